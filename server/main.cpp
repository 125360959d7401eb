/*
 * Reads the command line into transport, service and cluster settings, builds the server from them
 * and runs its io_context until SIGINT or SIGTERM. Without NATS addresses the table service works
 * with a MemoryTableStore and the WebSocket transport directly. With them a router stands between
 * service and transport in both directions, and the tables live in a store the servers share. The
 * exit status is 2 for a bad command line, 1 when the store or the listening cannot be set up, and
 * 0 after a signal, --help or --version.
 */
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "online/address_list.h"
#include "server/cluster_router.h"
#include "server/memory_table_store.h"
#include "server/nats_table_store.h"
#include "server/table_service.h"
#include "server/ws_server.h"

namespace {

constexpr const char* kUsage =
    "usage: lomirka-server [--port N] [--bind ADDRESS] [--trace-state] [--allow-seed] [--speed F]\n"
    "                      [--address-limit N] [--max-tables N] [--idle-seconds S]\n"
    "                      [--queue-limit BYTES]\n"
    "                      [--nats URLS [--name NAME] [--bucket NAME] [--replicas N]]\n"
    "Runs the online tables of lomirka over WebSocket on ADDRESS (127.0.0.1) and port N (8787).\n"
    "With --nats (nats://HOST:PORT, comma-separated) the tables live in a JetStream bucket that\n"
    "several servers share; NAME tells this server from the others (HOST-PORT).\n";

// Parses a flag's value or ends the program with status 2. The whole text has to be a number:
// "80x" stops before its end, and "70000" for a 16-bit port is reported by from_chars as out of
// range. Both limits are themselves allowed.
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

// Server and bucket names go into NATS subjects and stream names.
bool validName(const std::string& name) {
    // Spaces have to stay out as well: the router's header is split at them, so a name with one
    // would shift the fields after it. A dot would split a NATS subject into further tokens.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum((unsigned char)c) || c == '-' || c == '_';
    });
}

std::string defaultName(const server::TransportSettings& transport) {
    // Zeroed, and one byte longer than gethostname may fill, so the name ends in a null even when
    // it is cut short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string name = std::string(host) + "-" + std::to_string(transport.port);
    // Dots and other signs become dashes: host "node.a" with port 8787 gives "node-a-8787".
    for (char& c : name)
        if (!std::isalnum((unsigned char)c) && c != '-') c = '-';
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes effect only when --nats gives addresses; without them the other three are checked and
    // then left unused.
    struct {
        std::vector<std::string> urls;
        std::string name, bucket = "lomirka-tables";
        int replicas = 3;
    } cluster;
    server::TransportSettings transport;
    server::ServiceLimits limits;
    static const option kOptions[] = {
        {"port", required_argument, nullptr, 'p'},        {"bind", required_argument, nullptr, 'b'},
        {"trace-state", no_argument, nullptr, 't'},       {"allow-seed", no_argument, nullptr, 's'},
        {"speed", required_argument, nullptr, 'f'},       {"address-limit", required_argument, nullptr, 'a'},
        {"max-tables", required_argument, nullptr, 'm'},  {"idle-seconds", required_argument, nullptr, 'i'},
        {"queue-limit", required_argument, nullptr, 'q'}, {"nats", required_argument, nullptr, 'n'},
        {"name", required_argument, nullptr, 'N'},        {"bucket", required_argument, nullptr, 'B'},
        {"replicas", required_argument, nullptr, 'r'},    {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'v'},           {nullptr, 0, nullptr, 0},
    };
    // The letters in kOptions are just case labels. The short option string is "h", so -h works,
    // while -p falls to the default case and prints the usage.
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
            case 'n':
                cluster.urls = online::addressList(optarg);
                break;
            case 'N':
                cluster.name = optarg;
                if (!validName(cluster.name)) {
                    std::fprintf(stderr, "lomirka-server: --name takes letters, digits, - and _\n%s", kUsage);
                    return 2;
                }
                break;
            case 'B':
                cluster.bucket = optarg;
                if (!validName(cluster.bucket)) {
                    std::fprintf(stderr, "lomirka-server: --bucket takes letters, digits, - and _\n%s",
                                 kUsage);
                    return 2;
                }
                break;
            case 'r':
                cluster.replicas = number<int>("--replicas", optarg, 1, 5);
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
    // getopt_long leaves optind at the first argument that is no option; the server takes none.
    if (optind < argc) {
        std::fprintf(stderr, "lomirka-server: unexpected argument %s\n%s", argv[optind], kUsage);
        return 2;
    }

    // Each line reaches a reader at once: tests and scripts follow it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A peer that hangs up (a NATS node going down) is an error to handle, not the end of the server.
    std::signal(SIGPIPE, SIG_IGN);
    auto trace = [](const std::string& line) {
        // Written by length, then ended by a line break, which also flushes the line-buffered
        // output.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    };
    boost::asio::io_context io;
    server::WsServer transportServer(io, transport);
    // The order of these declarations matters: destruction runs backwards, so the service goes
    // first, then the router, and the store, link and transport the router refers to outlive it.
    std::unique_ptr<server::NatsLink> link;
    std::unique_ptr<server::TableStore> store;
    std::unique_ptr<server::ClusterRouter> router;
    server::Outbox* outbox = &transportServer;
    if (!cluster.urls.empty()) {
        if (cluster.name.empty()) cluster.name = defaultName(transport);
        // A cluster that has just started elects its leaders first: it is asked again for a while.
        for (int tries = 0; !store; ++tries) {
            try {
                // A link made in an earlier round is kept, so only the store is tried again.
                if (!link)
                    link = std::make_unique<server::NatsLink>(
                        server::NatsLink::Settings{cluster.urls, cluster.name});
                store = std::make_unique<server::NatsTableStore>(*link, cluster.bucket, cluster.replicas);
            } catch (const std::exception& e) {
                // 240 pauses of 250 ms make about a minute, besides the time the attempts take;
                // the failure after that ends the program.
                if (tries == 240) {
                    std::fprintf(stderr, "lomirka-server: %s\n", e.what());
                    return 1;
                }
                // Every twentieth failure is reported, about every five seconds, so that a slow
                // start does not flood the log.
                if (tries % 20 == 19)
                    std::fprintf(stderr, "lomirka-server: waiting for NATS: %s\n", e.what());
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        }
        // The cluster's times are real seconds, on the server's clock.
        limits.holder = cluster.name;
        // Multiplied by the speed because the server's clock runs that much faster: at speed 4 the
        // lease is 6, the beat 1 and the silence limit 4.8 on that clock. Four beats fit into the
        // silence limit, so a single lost one does not make a server count as gone, and the lease
        // outlasts that limit.
        limits.leaseSeconds = 1.5 * transport.speed;
        server::ClusterRouter::Settings rs{cluster.name, 0.25 * transport.speed, 1.2 * transport.speed};
        router = std::make_unique<server::ClusterRouter>(
            io, *link, *store, transportServer, [&] { return transportServer.now(); }, rs);
        router->onChange([&] { transportServer.schedule(); });
        // From here the service's messages pass through the router, which knows whether a
        // connection is its own or relayed.
        outbox = router.get();
    } else {
        store = std::make_unique<server::MemoryTableStore>();
    }
    server::TableService service(*store, *outbox, limits, trace);
    uint16_t port = 0;
    try {
        if (router) {
            // The service needs the router as its outbox and the router needs the service, so the
            // second link is made here, before start() and listen() let anything in. What NATS
            // delivers meanwhile is only posted, and is handled once io.run() is going.
            router->serve(service);
            router->start();
            port = transportServer.listen(*router);
        } else {
            port = transportServer.listen(service);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lomirka-server: cannot listen on %s:%u: %s\n", transport.bind.c_str(),
                     unsigned(transport.port), e.what());
        return 1;
    }
    // Printed only once listening has succeeded, with the port listen() returned, which may differ
    // from the one asked for when that was 0.
    std::printf("listening on ws://%s:%u\n", transport.bind.c_str(), unsigned(port));
    std::fflush(stdout);
    // Registered after setup, so until here a signal has its default effect and ends the process
    // at once.
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) {
        // The other servers carry this one's tables on at once.
        if (router) service.releaseAll(transportServer.now());
        io.stop();
    });
    io.run();
    std::fflush(stdout);
    return 0;
}
