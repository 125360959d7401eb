// The server and headless seats as separate programs over loopback: whole games, a seat killed and
// taken back, and clients that break the protocol.
#include <gtest/gtest.h>

#include <fstream>

#include "support/online_server.h"
#include "support/state_lines.h"

namespace {

using namespace online_server;

std::string withoutNames(const std::string& line) {
    return std::regex_replace(line, std::regex("\"playerName\":\"[^\"]*\""), "\"playerName\":\"\"");
}

}  // namespace

TEST(OnlineLoopback, TwoHeadlessSeatsAndAComputerPlayWholeGamesAndASeededDealIsTheSimulatedGame) {
    Server server;
    ASSERT_FALSE(server.port.empty());
    TempFolder a, b, c;
    auto host = seat(server, a, {"--create", "--persons", "2", "--players", "3", "--games", "2"});
    std::string room = host->line();
    ASSERT_EQ(room.substr(0, std::min<size_t>(5, room.size())), "ROOM ");
    std::string code = room.substr(5);
    auto guest = seat(server, b, {"--join", code, "--games", "2"});
    auto alone = seat(server, c, {"--create", "--players", "3", "--seed", "7"});
    std::string aloneRoom = alone->line();
    ASSERT_EQ(aloneRoom.substr(0, std::min<size_t>(5, aloneRoom.size())), "ROOM ");
    std::string aloneCode = aloneRoom.substr(5);
    std::string hostOut, guestOut, aloneOut;
    EXPECT_EQ(host->finish(hostOut), 0);
    EXPECT_EQ(guest->finish(guestOut), 0);
    EXPECT_EQ(alone->finish(aloneOut), 0);
    auto lines = server.stop();

    std::vector<std::string> seen;
    for (const std::string& l : lines[code]) seen.push_back(stockAsCount(l));
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](auto& l) { return l.find("gameover") != std::string::npos; }),
              2);
    EXPECT_TRUE(states(hostOut) == seen);
    EXPECT_TRUE(states(guestOut) == seen);

    std::string simulated = [] {
        ChildProcess sim({kGame, "--simulate", "1", "--players", "3", "--seed", "7", "--trace-state"});
        std::string out;
        sim.finish(out);
        return out;
    }();
    std::vector<std::string> expected, got;
    for (const std::string& l : states(simulated)) expected.push_back(withoutNames(l));
    for (const std::string& l : lines[aloneCode]) got.push_back(withoutNames(l));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(OnlineLoopback, ASeatWhoseProgramIsKilledIsPlayedForAndTakenBackByItsNextRun) {
    // Slower than the others, so that the game outlasts the start of the seat's next run.
    Server server({"--speed", "40"});
    TempFolder a, b;
    auto host = seat(server, a, {"--create", "--persons", "2", "--players", "3"});
    std::string room = host->line();
    ASSERT_EQ(room.substr(0, std::min<size_t>(5, room.size())), "ROOM ");
    std::string code = room.substr(5);
    auto guest = seat(server, b, {"--join", code});
    for (int i = 0; i < 15; ++i) ASSERT_FALSE(guest->line().empty());
    guest->kill(SIGKILL);
    guest->wait();
    // The game goes on without it for a while: the host sees moves of the guest's seat.
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(host->line().empty());
    auto back = seat(server, b, {"--join", code});
    std::string hostOut, backOut;
    EXPECT_EQ(back->finish(backOut), 0);
    EXPECT_EQ(host->finish(hostOut), 0);
    auto lines = server.stop();
    std::vector<std::string> returned = states(backOut);
    ASSERT_FALSE(returned.empty());
    EXPECT_NE(returned.back().find("gameover"), std::string::npos);
    // Everything it saw after coming back is what the server decided.
    std::vector<std::string> seen;
    for (const std::string& l : lines[code]) seen.push_back(stockAsCount(l));
    ASSERT_GE(seen.size(), returned.size());
    EXPECT_TRUE(std::equal(returned.begin() + 1, returned.end(), seen.end() - long(returned.size()) + 1));
}

TEST(OnlineLoopback, BrokenClientsAreRefusedOrClosedWhileAGameGoesOnUntouched) {
    Server server({"--idle-seconds", "1"});
    TempFolder a;
    auto host = seat(server, a, {"--create", "--players", "4"});
    std::string room = host->line();
    ASSERT_EQ(room.substr(0, std::min<size_t>(5, room.size())), "ROOM ");

    struct Case {
        const char* what;
        std::string message;
        bool binary;
        const char* error;  // "": the connection is closed
    };
    const Case cases[] = {
        {"a frame over the size limit", std::string(100000, 'x'), false, ""},
        {"nesting deeper than allowed", std::string(1000, '[') + std::string(1000, ']'), false, "bad_json"},
        {"a binary frame", "{\"v\":1,\"type\":\"start\"}", true, "bad_json"},
        {"a forged token", R"({"v":1,"type":"resume","code":"222222222","token":"00"})", false, "no_table"},
        {"a move before sitting", R"({"v":1,"type":"move","turn":1,"turnOver":true})", false, "not_seated"},
        {"a name of control characters",
         "{\"v\":1,\"type\":\"create\",\"deck\":36,\"seats\":2,\"name\":\"\\u0007\"}", false, "bad_field"},
    };
    for (int round = 0; round < 20; ++round)
        for (const Case& c : cases) {
            RawClient client(server.port);
            std::string reply = client.ask(c.message, c.binary);
            if (*c.error)
                EXPECT_EQ(errorOf(reply), c.error) << c.what;
            else
                EXPECT_TRUE(reply.empty() || errorOf(reply) == "too_large") << c.what << ": " << reply;
        }

    // A connection that never says hello is closed.
    {
        asio::io_context io;
        tcp::socket socket(io);
        tcp::resolver resolver(io);
        asio::connect(socket, resolver.resolve("127.0.0.1", server.port));
        char byte;
        beast::error_code ec;
        socket.read_some(asio::buffer(&byte, 1), ec);
        EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
    }
    std::ifstream status("/proc/" + std::to_string(server.process().pid()) + "/status");
    std::string text((std::istreambuf_iterator<char>(status)), {});
    EXPECT_NE(text.find("Threads:\t1\n"), std::string::npos);

    std::string out;
    EXPECT_EQ(host->finish(out), 0);
    EXPECT_NE(states(out).back().find("gameover"), std::string::npos);
    server.stop();
}
