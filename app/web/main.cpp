// The page's program: options from the address, the game set up as on the desktop, then its
// frames driven by the browser. Its words: the address's query, the remote ad configuration's
// address that the page itself names, the browser's languages, the online tables' server that the
// page names and the page's own address.
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/web/query_options.h"
#include "platform/backends/sdl/browser_loop.h"
#include "platform/system/log.h"
#include "platform/system/message_channel.h"
#include "platform/system/online_host.h"
#include "platform/system/web/web_socket_channel.h"

int main(int argc, char** argv) {
    using namespace lomirka;
    QueryOptions query = optionsFromQuery(argc > 1 ? argv[1] : "");
    for (auto& name : query.ignored) platform::log("option from the address ignored: " + name);
    std::vector<char*> args{argv[0]};
    for (auto& w : query.words) args.push_back(w.data());
    Options options;
    try {
        options = parseOptions(int(args.size()), args.data());
    } catch (const UsageError& e) {
        platform::log(std::string("options from the address ignored: ") + e.what());
    }
    options.headless = false;
    options.resourcesDir = "/resources";  // packed with the page
    options.log = "-";                    // the browser's console
    if (argc > 2) options.cfgUrl = argv[2];
    // The browser's languages stand for the system's locale.
    if (argc > 3) setenv("LANGUAGE", argv[3], 1);
    platform::MessageChannel::setOpener(platform::openWebSocketChannel);
    platform::OnlineHost::set(argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "", query.room);
    try {
        std::shared_ptr<Program> program = startProgram(options);
        platform::sdl::runInBrowser(*program->engine, program->run, *program->backend, program);
    } catch (const std::exception& e) {
        platform::log(std::string("lomirka: ") + e.what());
        return 1;
    }
    return 0;
}
