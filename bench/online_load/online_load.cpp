// The online tables under load, over loopback: starts lomirka-server (or, with --cluster N, N of
// them over a three-node NATS cluster, each table's seats at one of them in turn), seats automatic
// clients at tables of four persons and plays whole games; reports moves a second, the time from a
// move to its update at every client of the table, the servers' memory per table and, over NATS,
// the nodes' CPU per move.
#include <getopt.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "online/seat_client.h"
#include "online/ws_client.h"
#include "platform/system/json.h"
#include "tests/support/free_port.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    int tables = 500;
    int games = 1;
    double speed = 10;
    std::string server = LOMIRKA_SERVER;
    int servers = 0;  // over a three-node NATS cluster; 0: one server with its tables in memory
};

// Reads the VmRSS line of /proc/<pid>/status, which the kernel gives in kB; std::stol skips the
// blanks after the colon and stops before the unit. Without such a line, as for a process that has
// ended, the answer is 0.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// User and system time since the process started, fields 14 and 15 of /proc/<pid>/stat. The
// program name in field 2 may hold spaces and brackets, so counting starts after the last ')',
// where field 3 begins. The pid must not have been reaped yet, since its stat file goes with it.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::stol(f);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// One table's clients, and the moves whose updates are still on their way to some of them.
struct Table {
    std::string code;
    int seated = 0;
    std::map<int, std::pair<Clock::time_point, int>> sent;  // turn: when, clients still to hear of it
};

// Drives the seats from callbacks on one io_context, run by one thread, so its maps and counters
// need no lock. A table begins with its host alone; the host's ROOM line brings in the three
// guests, and from then on each received message yields the answers to send.
class Load {
public:
    // Every seat of table t connects to urls[t % urls.size()].
    Load(boost::asio::io_context& io, std::vector<online::ServerUrl> urls, const Settings& s)
        : io_(io), urls_(std::move(urls)), s_(s) {}

    void start() {
        // Sized once, before the first connection: received() keeps a reference to a table while
        // the client's sinks may run, and growing the vector would invalidate it.
        tables_.resize(s_.tables);
        for (int t = 0; t < s_.tables; ++t) {
            online::SeatClient::Settings host;
            host.create = true;
            host.players = 4;
            host.persons = 4;
            host.bot = true;
            host.games = s_.games;
            seat(t, std::move(host));
        }
    }
    int done() const { return done_; }
    int clients() const { return int(clients_.size()); }
    long moves() const { return moves_; }
    std::vector<double>& latencies() { return latencies_; }
    // The first reason given for a connection that closed before its seat was done; main() prints
    // it.
    std::string failure;

private:
    struct Seat {
        std::unique_ptr<online::SeatClient> client;
        std::shared_ptr<online::WsClient> ws;
        int table = 0;
    };

    // Adds one client and opens its connection. The handlers keep the raw Seat pointer, so the
    // Seat must outlive every callback; clients_ stores pointers too, so its growth moves no Seat.
    void seat(int table, online::SeatClient::Settings settings) {
        auto* s = new Seat;  // lives as long as the run
        s->table = table;
        // Read before settings is moved into the client below.
        bool host = settings.create;
        s->client = std::make_unique<online::SeatClient>(
            std::move(settings), online::SeatClient::Sinks{[this, table, host](const std::string& line) {
                                                               // Only the host's sink acts, and only on its ROOM
                                                               // line: "ROOM ABCD" gives the code "ABCD", with
                                                               // which three guests join to fill the four seats.
                                                               if (!host || line.rfind("ROOM ", 0) != 0)
                                                                   return;
                                                               tables_[table].code = line.substr(5);
                                                               for (int k = 0; k < 3; ++k) {
                                                                   online::SeatClient::Settings guest;
                                                                   guest.code = tables_[table].code;
                                                                   guest.bot = true;
                                                                   guest.games = s_.games;
                                                                   seat(table, std::move(guest));
                                                               }
                                                           },
                                                           {}});
        online::WsClient::Handlers h;
        h.opened = [this, s] { send(*s, s->client->connected()); };
        h.message = [this, s](std::string_view text) { received(*s, text); };
        // A close after the seat is done is expected, as received() asks for it. An earlier one
        // ends the whole run, because that table can no longer finish its games.
        h.closed = [this, s](const std::string& why) {
            if (!s->client->done() && failure.empty()) failure = why;
            if (!s->client->done()) io_.stop();
        };
        s->ws = online::WsClient::connect(io_, urls_[std::size_t(table) % urls_.size()], std::move(h));
        clients_.push_back(s);
    }

    void send(Seat& s, std::vector<std::string> messages) {
        for (std::string& m : messages) {
            // Moves are recognised by their exact JSON text, without blanks around the colon. The
            // time is noted before the message leaves, and the count starts at 4 because the mover
            // waits for the update as well. The turn has to be parsed here, before the string is
            // moved into the socket.
            if (m.find("\"type\":\"move\"") != std::string::npos) {
                int turn = platform::JsonParse::of(m).root.member("turn").getInt();
                tables_[s.table].sent[turn] = {Clock::now(), 4};
            }
            s.ws->send(std::move(m));
        }
    }

    void received(Seat& s, std::string_view text) {
        Table& t = tables_[s.table];
        // Both values are taken before receive() handles the text, which can change them: the
        // update belongs to the turn the client was at, and the change to done must be counted
        // once per seat.
        bool wasDone = s.client->done();
        int turn = s.client->view().turn;
        auto answers = s.client->receive(text);
        if (text.find("\"kind\":\"played\"") != std::string::npos &&
            text.find("\"human\":true") != std::string::npos) {
            auto it = t.sent.find(turn);
            // One sample per move, taken when the last of the four clients has handled the update:
            // arrivals after 1, 2, 2 and 5 ms give a single 5 ms. A move that has not reached all
            // four adds neither a sample nor a count.
            if (it != t.sent.end() && --it->second.second == 0) {
                latencies_.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - it->second.first).count());
                t.sent.erase(it);
                ++moves_;
            }
        }
        send(s, std::move(answers));
        if (s.client->done() && !wasDone) {
            s.ws->close();
            // The loop has to be stopped explicitly, since main()'s sampling timer always leaves
            // work in it. That happens once all the seats exist and are done, 2000 of them for 500
            // tables.
            if (++done_ == int(clients_.size()) && int(clients_.size()) == 4 * s_.tables) io_.stop();
        }
    }

    boost::asio::io_context& io_;
    std::vector<online::ServerUrl> urls_;
    Settings s_;
    std::vector<Table> tables_;
    std::vector<Seat*> clients_;
    std::vector<double> latencies_;
    long moves_ = 0;
    int done_ = 0;
};

// Sorts the caller's vector in place and takes index p * n, capped at the last one: 0.5 of 4
// samples is index 2. No samples give 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A program of its own with its standard output on a pipe; its pid, and the pipe to read.
std::pair<pid_t, int> spawn(std::vector<std::string> argv) {
    int out[2];
    if (::pipe(out) != 0) return {-1, -1};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        // execv wants a null-terminated array of pointers and does not search PATH, so argv[0]
        // must be a path. The strings stay alive in the child's own copy of argv.
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The read end now belongs to the caller. With the parent's write end closed, a child that
    // exits without printing shows up as end of file instead of a read that never returns.
    return {pid, out[0]};
}

// Three NATS nodes in a JetStream cluster on free ports, their data in a folder of their own.
struct NatsNodes {
    std::vector<pid_t> pids;
    std::vector<std::string> urls;
    std::string folder;

    bool start() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/online-load.XXXXXX";
        if (!::mkdtemp(pattern)) return false;
        folder = pattern;
        int client[3], route[3];
        // All six ports are chosen before the first node starts, because each node's command line
        // names the route ports of the other two.
        for (int i = 0; i < 3; ++i) client[i] = freePort(), route[i] = freePort();
        for (int i = 0; i < 3; ++i) {
            std::string routes, name = "n" + std::to_string(i + 1);
            for (int j = 0; j < 3; ++j)
                if (j != i)
                    routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") +
                              std::to_string(route[j]);
            auto [pid, fd] =
                spawn({"/usr/sbin/nats-server", "-a", "127.0.0.1", "-p", std::to_string(client[i]), "-js",
                       "-sd", folder + "/" + name, "--server_name", name, "--cluster_name", "load",
                       "--cluster", "nats://127.0.0.1:" + std::to_string(route[i]), "--routes", routes, "-l",
                       folder + "/" + name + ".log"});
            ::close(fd);
            pids.push_back(pid);
            urls.push_back("nats://127.0.0.1:" + std::to_string(client[i]));
        }
        return true;
    }
    // The node addresses with a different one at the head for neighbouring servers: first = 1
    // gives nodes 1, 0, 2, and first = 4 gives the same, as 4 % 3 is 1.
    std::string list(int first) const {
        std::string l = urls[std::size_t(first) % 3];
        for (int i = 0; i < 3; ++i)
            if (i != first % 3) l += "," + urls[std::size_t(i)];
        return l;
    }
    double cpu() const {
        double total = 0;
        for (pid_t p : pids) total += cpuSeconds(p);
        return total;
    }
    // Signals all the nodes before waiting, so that they shut down side by side, and deletes their
    // folder only after they have exited, since they keep data and logs there.
    void stop() {
        for (pid_t p : pids) ::kill(p, SIGTERM);
        for (pid_t p : pids) ::waitpid(p, nullptr, 0);
        std::filesystem::remove_all(folder);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    static const option kOptions[] = {
        {"tables", required_argument, nullptr, 't'},  {"games", required_argument, nullptr, 'g'},
        {"speed", required_argument, nullptr, 's'},   {"server", required_argument, nullptr, 'p'},
        {"cluster", required_argument, nullptr, 'c'}, {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
        // Counts of zero or less, and text that is no number, become 1; so --cluster 0 still means
        // one server over NATS.
        if (c == 't')
            s.tables = std::max(1, std::atoi(optarg));
        else if (c == 'g')
            s.games = std::max(1, std::atoi(optarg));
        else if (c == 's')
            s.speed = std::atof(optarg);
        else if (c == 'p')
            s.server = optarg;
        else if (c == 'c')
            s.servers = std::max(1, std::atoi(optarg));
        else {
            std::fprintf(
                stderr,
                "usage: online_load [--tables N] [--games K] [--speed F] [--server PATH] [--cluster N]\n");
            return 2;
        }
    }
    NatsNodes nats;
    if (s.servers && !nats.start()) return 1;
    std::vector<pid_t> servers;
    std::vector<online::ServerUrl> urls;
    for (int i = 0; i < std::max(1, s.servers); ++i) {
        // Port 0 lets the system choose, so servers do not collide; the address is read back from
        // the output. The address limit grows with the load, as all clients come from loopback:
        // 500 tables give 4016 for 2000 clients.
        std::vector<std::string> argv{s.server,
                                      "--port",
                                      "0",
                                      "--speed",
                                      std::to_string(s.speed),
                                      "--address-limit",
                                      std::to_string(8 * s.tables + 16)};
        if (s.servers)
            argv.insert(argv.end(), {"--nats", nats.list(i), "--name", "load" + std::to_string(i + 1)});
        auto [pid, fd] = spawn(argv);
        char first[128] = {};
        // Blocks until the server first prints something, which must contain its address. The
        // buffer is zeroed and one byte is held back, so the text stays terminated for the regex.
        ssize_t n = ::read(fd, first, sizeof first - 1);
        std::cmatch m;
        if (n <= 0 || !std::regex_search(first, m, std::regex("ws://127\\.0\\.0\\.1:([0-9]+)"))) {
            std::fprintf(stderr, "online_load: the server did not start\n");
            return 1;
        }
        servers.push_back(pid);
        urls.push_back(*online::ServerUrl::parse("ws://127.0.0.1:" + m[1].str()));
    }
    auto serversKb = [&] {
        long kb = 0;
        for (pid_t p : servers) kb += residentKb(p);
        return kb;
    };
    // The baseline for memory per table: every server has announced its address and no client has
    // connected yet.
    long idleKb = serversKb();
    double natsIdleCpu = s.servers ? nats.cpu() : 0;
    boost::asio::io_context io;
    Load load(io, urls, s);
    auto start = Clock::now();
    load.start();
    long peakKb = idleKb;
    // A std::function declared ahead of its body, so that the timer's handler can call it again.
    // It and the timer are captured by reference and must outlive io.run().
    std::function<void()> sample;
    boost::asio::steady_timer timer(io);
    // Looks at the servers' memory every 200 ms on the same thread as the clients; a peak between
    // two looks goes unseen.
    sample = [&] {
        peakKb = std::max(peakKb, serversKb());
        timer.expires_after(std::chrono::milliseconds(200));
        timer.async_wait([&](boost::system::error_code ec) {
            if (!ec) sample();
        });
    };
    sample();
    // Returns when Load stops it, either with all seats done or at the first connection lost
    // early.
    io.run();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = 0;
    // CPU has to be read before the processes are reaped below. The servers' figure includes their
    // start-up, while the nodes' has its idle reading subtracted.
    for (pid_t p : servers) cpu += cpuSeconds(p);
    double natsCpu = s.servers ? nats.cpu() - natsIdleCpu : 0;
    // The servers go first, while the NATS nodes they are connected to still run.
    for (pid_t p : servers) ::kill(p, SIGTERM);
    for (pid_t p : servers) ::waitpid(p, nullptr, 0);
    if (s.servers) nats.stop();
    if (!load.failure.empty())
        std::fprintf(stderr, "online_load: a client lost its connection: %s\n", load.failure.c_str());
    std::printf("%d tables, %d clients, %d seats done, %d games each, server clock x%g, %s\n", s.tables,
                load.clients(), load.done(), s.games, s.speed,
                s.servers ? (std::to_string(s.servers) + " servers over a 3-node NATS cluster").c_str()
                          : "1 server, tables in memory");
    std::printf("%ld person moves in %.1f s: %.0f moves/s\n", load.moves(), seconds,
                double(load.moves()) / seconds);
    std::printf("move to every client's update: p50 %.2f ms, p99 %.2f ms\n",
                percentile(load.latencies(), 0.5), percentile(load.latencies(), 0.99));
    // Growth over idle is shared among the tables: a peak of 70000 KB over an idle 20000 KB at 500
    // tables is 100 KB each. CPU may pass 100% of a core: 30 s used within 20 s prints 150%.
    std::printf("servers: %.1f s of CPU (%.0f%% of one core), %.1f KB per table (peak %ld KB, idle %ld KB)\n",
                cpu, 100 * cpu / seconds, double(peakKb - idleKb) / s.tables, peakKb, idleKb);
    if (s.servers && load.moves())
        std::printf("NATS nodes: %.1f s of CPU (%.0f%% of one core), %.2f ms of CPU per person move\n",
                    natsCpu, 100 * natsCpu / seconds, 1000 * natsCpu / double(load.moves()));
    // Success requires every seat to have finished its games, so a lost connection before that
    // ends in exit code 1.
    return load.done() == 4 * s.tables ? 0 : 1;
}
