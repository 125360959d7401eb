/*
 * Runs the program and maps failures to exit codes; UsageError, itself a std::exception, is caught
 * first to add the usage text.
 */
#include <cstdio>
#include <exception>

#include "app/options.h"

int main(int argc, char** argv) {
    try {
        return lomirka::runProgram(lomirka::parseOptions(argc, argv));
    } catch (const lomirka::UsageError& e) {
        std::fprintf(stderr, "lomirka: %s\n%s", e.what(), lomirka::usageText());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lomirka: %s\n", e.what());
        return 1;
    }
}
