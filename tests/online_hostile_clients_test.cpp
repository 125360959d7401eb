// Clients that never read, and a long run of clients that break every rule, against the server as
// a program of its own over loopback: the others play on, and the server's memory, threads and
// open files stay where they were.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio/read.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "online/protocol.h"
#include "support/online_server.h"

namespace {

using namespace online_server;

// A seat at a table that stops reading once it has asked to join: a tiny receive window and a
// small segment size keep the kernel's buffers on both sides from taking in the whole game.
class SilentSeat {
public:
    SilentSeat(const std::string& port, const std::string& code) {
        tcp::socket& socket = ws_.next_layer();
        socket.open(tcp::v4());
        socket.set_option(asio::socket_base::receive_buffer_size(4096));
        int segment = 536;
        ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(std::stoi(port))));
        ws_.handshake("127.0.0.1", "/");
        ws_.write(asio::buffer(online::joinRequest(code, "Молчун")));
    }
    // Reads what is left; true when the server ended the connection within `limit`.
    bool drain(std::string& bytes, std::chrono::seconds limit) {
        bool ended = false;
        std::array<char, 65536> chunk;
        std::function<void()> next = [&] {
            ws_.next_layer().async_read_some(asio::buffer(chunk), [&](beast::error_code ec, std::size_t n) {
                bytes.append(chunk.data(), n);
                if (ec) {
                    ended = true;
                    return;
                }
                next();
            });
        };
        next();
        io_.run_for(limit);
        return ended;
    }

private:
    asio::io_context io_;
    websocket::stream<tcp::socket> ws_{io_};
};

// A line of the server's /proc status, as a number ("VmRSS" in kB, "Threads").
long statusOf(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

long openFiles(pid_t pid) {
    std::error_code ec;
    auto files = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
    return ec ? -1 : long(std::distance(files, {}));
}

// Waits until the server holds `files` files again, as when it had no connection; false when it
// still holds more after `limit`.
bool closesEverything(pid_t pid, long files, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (openFiles(pid) > files)
        if (std::chrono::steady_clock::now() > end)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

// One kind of rule breaking after another, each on connections of its own, against a table in play
// at which `token` holds a seat; the connections the server should close itself, without a word
// from them, stay open here until `closedByServer`.
class Hostile {
public:
    Hostile(const std::string& port, std::string code, std::string token)
        : port_(port), code_(std::move(code)), token_(std::move(token)) {}

    void round() {
        illegalMoves();
        forgedTokens();
        hugeAndNested();
        flood();
        halfOpen();
    }
    // True when the server has closed every connection left waiting within `limit`.
    bool closedByServer(std::chrono::seconds limit) {
        std::size_t ended = 0;
        std::array<char, 4096> chunk;
        std::function<void(tcp::socket&)> next = [&](tcp::socket& s) {
            s.async_read_some(asio::buffer(chunk), [&](beast::error_code ec, std::size_t) {
                if (ec) return void(++ended);
                next(s);
            });
        };
        for (auto& s : silent_) next(*s);
        for (auto& ws : mute_) next(ws->next_layer());
        io_.restart();
        io_.run_for(limit);
        bool all = ended == silent_.size() + mute_.size();
        silent_.clear();
        mute_.clear();
        io_.restart();
        io_.poll();
        return all;
    }

private:
    void illegalMoves() {
        RawClient c(port_);
        c.say(online::resumeRequest(code_, token_));
        // Its seat, then the table as it is.
        std::string seated = c.next();
        ASSERT_NE(seated.find("\"seated\""), std::string::npos) << seated;
        int turn = platform::JsonParse::of(c.next()).root.member("table").member("turn").getInt();
        const std::string moves[] = {
            online::moveRequest(turn - 1, false, 1),
            online::moveRequest(turn + 1000, true, 2),
            online::turnOverRequest(-turn),
            R"({"v":1,"type":"move","turn":1,"card":"own","to":9})",
            R"({"v":1,"type":"move","turn":"1","card":"own","to":1})",
            R"({"v":1,"type":"move","turn":1,"card":"theirs","to":1,"seat":2})",
            online::startRequest(),
            online::joinRequest(code_, "Второй"),
        };
        for (const std::string& m : moves) {
            ASSERT_TRUE(c.say(m));
            std::string reply;
            while (!(reply = c.next()).empty() && reply.find("\"error\"") == std::string::npos) {
            }
            EXPECT_FALSE(reply.empty()) << m;
        }
    }
    void forgedTokens() {
        std::uniform_int_distribution<int> hex(0, 15);
        for (int i = 0; i < 2; ++i) {
            std::string token;
            for (int k = 0; k < 32; ++k) token += "0123456789abcdef"[hex(rng_)];
            RawClient c(port_);
            std::string reply = c.ask(online::resumeRequest(i % 2 ? code_ : "ZZZZZZZZZ", token));
            EXPECT_TRUE(errorOf(reply) == "bad_token" || errorOf(reply) == "no_table") << reply;
        }
    }
    void hugeAndNested() {
        const std::string messages[] = {
            std::string(1 << 20, 'x'),
            std::string(1000, '[') + std::string(1000, ']'),
            std::string(500, '{') + std::string(500, '}'),
            "{\"v\":1,\"type\":\"create\",\"name\":\"" + std::string(1900, 'a') + "\"}",
        };
        for (const std::string& m : messages) {
            RawClient c(port_);
            std::string reply = c.ask(m);
            EXPECT_TRUE(reply.empty() || !errorOf(reply).empty()) << reply;
        }
        // A frame that announces 2^62 bytes.
        RawClient c(port_);
        const unsigned char header[] = {0x81, 0xff, 0x40, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
        beast::error_code ec;
        asio::write(c.ws.next_layer(), asio::buffer(header), ec);
        asio::streambuf rest;
        asio::read(c.ws.next_layer(), rest, ec);
        EXPECT_TRUE(ec) << "the connection stays open";
    }
    void flood() {
        RawClient c(port_);
        for (int i = 0; i < 300 && c.say(online::startRequest()); ++i) {
        }
        // Refused again and again, then closed.
        while (!c.next().empty()) {
        }
    }
    void halfOpen() {
        auto endpoint = tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(std::stoi(port_)));
        auto silent = std::make_unique<tcp::socket>(io_);
        silent->connect(endpoint);
        silent_.push_back(std::move(silent));
        auto halfAsked = std::make_unique<tcp::socket>(io_);
        halfAsked->connect(endpoint);
        asio::write(*halfAsked,
                    asio::buffer(std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n")));
        silent_.push_back(std::move(halfAsked));
        // A WebSocket that answers no ping.
        auto mute = std::make_unique<websocket::stream<tcp::socket>>(io_);
        mute->next_layer().connect(endpoint);
        mute->handshake("127.0.0.1", "/");
        mute_.push_back(std::move(mute));
    }

    std::string port_, code_, token_;
    asio::io_context io_;
    std::vector<std::unique_ptr<tcp::socket>> silent_;
    std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> mute_;
    std::mt19937 rng_{7};
};

}  // namespace

TEST(OnlineHostileClients, ASeatThatNeverReadsIsDroppedWhileTheOthersPlayTheirGamesToTheEnd) {
    Server server({"--queue-limit", "16384", "--idle-seconds", "600"});
    ASSERT_FALSE(server.port.empty());
    TempFolder a;
    auto host = seat(server, a, {"--create", "--persons", "2", "--players", "3", "--games", "2"});
    std::string code = roomOf(*host);
    ASSERT_FALSE(code.empty());
    SilentSeat silent(server.port, code);

    std::string out;
    EXPECT_EQ(host->finish(out), 0);
    EXPECT_EQ(gamesOver(states(out)), 2);
    // Connections that keep up stay open after a game; this one was ended before its first game did.
    std::string bytes;
    EXPECT_TRUE(silent.drain(bytes, std::chrono::seconds(30)));
    EXPECT_EQ(bytes.find("\"kind\":\"over\""), std::string::npos);
    EXPECT_NE(bytes.find("\"kind\":\"deal\""), std::string::npos);
    server.stop();
}

TEST(OnlineHostileClients, ALongRunOfHostileClientsLeavesTheServersMemoryThreadsAndFilesFlat) {
    std::vector<std::string> env;
#ifdef __SANITIZE_ADDRESS__
    // Freed memory held back to catch its later use would look like growth.
    env.push_back(std::string("ASAN_OPTIONS=") + (getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                  ":quarantine_size_mb=0");
#endif
    // At the real pace a game outlasts the run; 0.3 s without a handshake or a pong closes a connection.
    Server server({"--speed", "1", "--idle-seconds", "0.3", "--address-limit", "400"}, env);
    ASSERT_FALSE(server.port.empty());
    pid_t pid = server.process().pid();
    long idleFiles = openFiles(pid);
    std::string code, token;
    {
        RawClient host(server.port);
        auto seated = platform::JsonParse::of(host.ask(online::createRequest(52, 4, "Хозяин", std::nullopt)));
        code = seated.root.member("code").getString();
        token = seated.root.member("token").getString();
        ASSERT_FALSE(token.empty());
        ASSERT_TRUE(host.say(online::startRequest()));
    }
    Hostile hostile(server.port, code, token);
    // Each batch ends with every connection closed, so that the later ones hold no more at once;
    // the memory after it, or -1 when the server kept a connection open.
    auto batches = [&](int n) {
        long rss = 0;
        for (int b = 0; b < n; ++b) {
            for (int i = 0; i < 10; ++i) hostile.round();
            if (!hostile.closedByServer(std::chrono::seconds(30)) ||
                !closesEverything(pid, idleFiles, std::chrono::seconds(30)))
                return -1L;
            rss = statusOf(pid, "VmRSS");
        }
        return rss;
    };
    long warm = batches(3);
    ASSERT_GT(warm, 0);
    long end = batches(15);
    ASSERT_GT(end, 0);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' own books grow a little with what they have seen.
    const long slackKb = 4096;
#else
    const long slackKb = 1024;
#endif
    EXPECT_LT(end - warm, slackKb) << "kB of memory more after the run";
    EXPECT_EQ(statusOf(pid, "Threads"), 1);
    EXPECT_EQ(openFiles(pid), idleFiles);
    // The table played on meanwhile, and its seat is still there for its holder.
    RawClient back(server.port);
    EXPECT_NE(back.ask(online::resumeRequest(code, token)).find("\"seated\""), std::string::npos);
    server.stop();
}
