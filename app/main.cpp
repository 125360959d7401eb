/*
 * Parses the command line, prints help or version or hands over to runProgram, and turns
 * exceptions into exit codes: 2 for bad usage, 1 for other errors.
 */
#include <cstdio>
#include <exception>

#include "app/options.h"
#include "platform/system/log.h"

int main(int argc, char** argv) {
    try {
        lomirka::Options options = lomirka::parseOptions(argc, argv);
        if (options.help || options.version) {
            std::fputs((options.help ? lomirka::usageText() : lomirka::versionText()).c_str(), stdout);
            // Output is buffered, so a full disk or similar write error may show only at this
            // flush.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        return lomirka::runProgram(options);
    } catch (const lomirka::UsageError& e) {
        // Flushed first so that waiting log lines come out before the error.
        platform::flushLog();
        std::fprintf(stderr, "lomirka: %s\nTry 'lomirka --help' for more information.\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        platform::flushLog();
        std::fprintf(stderr, "lomirka: %s\n", e.what());
        return 1;
    }
}
