// The online tables under load, over loopback: starts lomirka-server, seats automatic clients at
// tables of four persons and plays whole games; reports moves a second, the time from a move to
// its update at every client of the table, and the server's memory per table.
#include <getopt.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "online/seat_client.h"
#include "online/ws_client.h"
#include "platform/system/json.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    int tables = 500;
    int games = 1;
    double speed = 10;
    std::string server = LOMIRKA_SERVER;
};

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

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

class Load {
public:
    Load(boost::asio::io_context& io, const online::ServerUrl& url, const Settings& s)
        : io_(io), url_(url), s_(s) {}

    void start() {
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
    std::string failure;

private:
    struct Seat {
        std::unique_ptr<online::SeatClient> client;
        std::shared_ptr<online::WsClient> ws;
        int table = 0;
    };

    void seat(int table, online::SeatClient::Settings settings) {
        auto* s = new Seat;  // lives as long as the run
        s->table = table;
        bool host = settings.create;
        s->client = std::make_unique<online::SeatClient>(
            std::move(settings), online::SeatClient::Sinks{[this, table, host](const std::string& line) {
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
        h.closed = [this, s](const std::string& why) {
            if (!s->client->done() && failure.empty()) failure = why;
            if (!s->client->done()) io_.stop();
        };
        s->ws = online::WsClient::connect(io_, url_, std::move(h));
        clients_.push_back(s);
    }

    void send(Seat& s, std::vector<std::string> messages) {
        for (std::string& m : messages) {
            if (m.find("\"type\":\"move\"") != std::string::npos) {
                int turn = platform::JsonParse::of(m).root.member("turn").getInt();
                tables_[s.table].sent[turn] = {Clock::now(), 4};
            }
            s.ws->send(std::move(m));
        }
    }

    void received(Seat& s, std::string_view text) {
        Table& t = tables_[s.table];
        bool wasDone = s.client->done();
        int turn = s.client->view().turn;
        auto answers = s.client->receive(text);
        if (text.find("\"kind\":\"played\"") != std::string::npos &&
            text.find("\"human\":true") != std::string::npos) {
            auto it = t.sent.find(turn);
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
            if (++done_ == int(clients_.size()) && int(clients_.size()) == 4 * s_.tables) io_.stop();
        }
    }

    boost::asio::io_context& io_;
    online::ServerUrl url_;
    Settings s_;
    std::vector<Table> tables_;
    std::vector<Seat*> clients_;
    std::vector<double> latencies_;
    long moves_ = 0;
    int done_ = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    static const option kOptions[] = {{"tables", required_argument, nullptr, 't'},
                                      {"games", required_argument, nullptr, 'g'},
                                      {"speed", required_argument, nullptr, 's'},
                                      {"server", required_argument, nullptr, 'p'},
                                      {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
        if (c == 't')
            s.tables = std::max(1, std::atoi(optarg));
        else if (c == 'g')
            s.games = std::max(1, std::atoi(optarg));
        else if (c == 's')
            s.speed = std::atof(optarg);
        else if (c == 'p')
            s.server = optarg;
        else {
            std::fprintf(stderr, "usage: online_load [--tables N] [--games K] [--speed F] [--server PATH]\n");
            return 2;
        }
    }
    int out[2];
    if (::pipe(out) != 0) return 1;
    pid_t server = ::fork();
    if (server == 0) {
        ::dup2(out[1], 1);
        std::string speed = std::to_string(s.speed), limit = std::to_string(8 * s.tables + 16);
        ::execl(s.server.c_str(), s.server.c_str(), "--port", "0", "--speed", speed.c_str(),
                "--address-limit", limit.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char first[128] = {};
    ssize_t n = ::read(out[0], first, sizeof first - 1);
    std::cmatch m;
    if (n <= 0 || !std::regex_search(first, m, std::regex("ws://127\\.0\\.0\\.1:([0-9]+)"))) {
        std::fprintf(stderr, "online_load: the server did not start\n");
        return 1;
    }
    auto url = online::ServerUrl::parse("ws://127.0.0.1:" + m[1].str());
    long idleKb = residentKb(server);
    boost::asio::io_context io;
    Load load(io, *url, s);
    auto start = Clock::now();
    load.start();
    long peakKb = idleKb;
    std::function<void()> sample;
    boost::asio::steady_timer timer(io);
    sample = [&] {
        peakKb = std::max(peakKb, residentKb(server));
        timer.expires_after(std::chrono::milliseconds(200));
        timer.async_wait([&](boost::system::error_code ec) {
            if (!ec) sample();
        });
    };
    sample();
    io.run();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = cpuSeconds(server);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    if (!load.failure.empty())
        std::fprintf(stderr, "online_load: a client lost its connection: %s\n", load.failure.c_str());
    std::printf("%d tables, %d clients, %d seats done, %d games each, server clock x%g\n", s.tables,
                load.clients(), load.done(), s.games, s.speed);
    std::printf("%ld person moves in %.1f s: %.0f moves/s\n", load.moves(), seconds,
                double(load.moves()) / seconds);
    std::printf("move to every client's update: p50 %.2f ms, p99 %.2f ms\n",
                percentile(load.latencies(), 0.5), percentile(load.latencies(), 0.99));
    std::printf("server: %.1f s of CPU (%.0f%% of one core), %.1f KB per table (peak %ld KB, idle %ld KB)\n",
                cpu, 100 * cpu / seconds, double(peakKb - idleKb) / s.tables, peakKb, idleKb);
    return load.done() == 4 * s.tables ? 0 : 1;
}
