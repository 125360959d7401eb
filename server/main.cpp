#include <getopt.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/memory_table_store.h"
#include "server/table_service.h"
#include "server/ws_server.h"

namespace {

constexpr const char* kUsage =
    "usage: lomirka-server [--port N] [--bind ADDRESS] [--trace-state] [--allow-seed] [--speed F]\n"
    "                      [--address-limit N] [--max-tables N] [--idle-seconds S] [--queue-limit BYTES]\n"
    "Runs the online tables of lomirka over WebSocket on ADDRESS (127.0.0.1) and port N (8787).\n";

template <class T>
T number(const char* flag, const char* text, T lowest, T highest) {
    T value{};
    std::string_view s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < lowest || value > highest) {
        std::fprintf(stderr, "lomirka-server: %s needs a number from %g to %g\n%s", flag, double(lowest),
                     double(highest), kUsage);
        std::exit(2);
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    server::TransportSettings transport;
    server::ServiceLimits limits;
    static const option kOptions[] = {
        {"port", required_argument, nullptr, 'p'},        {"bind", required_argument, nullptr, 'b'},
        {"trace-state", no_argument, nullptr, 't'},       {"allow-seed", no_argument, nullptr, 's'},
        {"speed", required_argument, nullptr, 'f'},       {"address-limit", required_argument, nullptr, 'a'},
        {"max-tables", required_argument, nullptr, 'm'},  {"idle-seconds", required_argument, nullptr, 'i'},
        {"queue-limit", required_argument, nullptr, 'q'}, {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'v'},           {nullptr, 0, nullptr, 0},
    };
    for (int c; (c = getopt_long(argc, argv, "h", kOptions, nullptr)) != -1;) {
        switch (c) {
            case 'p':
                transport.port = number<uint16_t>("--port", optarg, 0, 65535);
                break;
            case 'b':
                transport.bind = optarg;
                break;
            case 't':
                limits.traceState = true;
                break;
            case 's':
                limits.allowSeed = true;
                break;
            case 'f':
                transport.speed = number<double>("--speed", optarg, 0.01, 10000);
                break;
            case 'a': {
                limits.connectionsPerAddress = number<int>("--address-limit", optarg, 1, 1000000);
                // Creating and joining tables grows with it, so that one address may fill its seats.
                limits.seatAskBurst = std::max(limits.seatAskBurst, double(limits.connectionsPerAddress));
                limits.seatAsksPerSecond =
                    std::max(limits.seatAsksPerSecond, limits.connectionsPerAddress / 8.0);
                break;
            }
            case 'm':
                limits.maxTables = number<std::size_t>("--max-tables", optarg, 1, 1000000);
                break;
            case 'i':
                // A connection that finishes no handshake, or answers no ping, for this long is closed.
                transport.idleSeconds = transport.handshakeSeconds =
                    number<double>("--idle-seconds", optarg, 0.1, 3600);
                break;
            case 'q':
                // A reader this many bytes behind is dropped.
                transport.maxQueuedBytes =
                    number<std::size_t>("--queue-limit", optarg, 1024, std::size_t(1) << 30);
                break;
            case 'h':
                std::fputs(kUsage, stdout);
                return 0;
            case 'v':
                std::fputs("lomirka-server " LOMIRKA_VERSION "\n", stdout);
                return 0;
            default:
                std::fputs(kUsage, stderr);
                return 2;
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "lomirka-server: unexpected argument %s\n%s", argv[optind], kUsage);
        return 2;
    }

    // Each line reaches a reader at once: tests and scripts follow it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    boost::asio::io_context io;
    server::MemoryTableStore store;
    server::WsServer transportServer(io, transport);
    server::TableService service(store, transportServer, limits, [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    uint16_t port = 0;
    try {
        port = transportServer.listen(service);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lomirka-server: cannot listen on %s:%u: %s\n", transport.bind.c_str(),
                     unsigned(transport.port), e.what());
        return 1;
    }
    std::printf("listening on ws://%s:%u\n", transport.bind.c_str(), unsigned(port));
    std::fflush(stdout);
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
    io.run();
    std::fflush(stdout);
    return 0;
}
