#pragma once
#include <gtest/gtest.h>

#include "net/game_tcp_client.h"
#include "net_client_recorder.h"
#include "net_test_server.h"
#include "platform/system/log.h"

namespace net_test {

// A client of an in-test server on 127.0.0.1, its log captured and its events recorded.
class ClientFixture : public testing::Test {
protected:
    void SetUp() override { events.listen(client); }

    // Connects the client to `server` and returns the server's end (invalid when none came), once
    // the client has taken the connection.
    Peer connectClient() {
        client.connect();
        Peer peer = server.accept();
        if (!eventually([&] { return client.isConnected(); })) return Peer();
        return peer;
    }

    bool logged(std::string_view line) const {
        return eventually([&] { return log.contains(line); });
    }

    // The log lines from the last `line` on.
    std::vector<std::string> linesFromLast(std::string_view line) const {
        auto all = log.lines();
        for (auto i = all.size(); i-- > 0;)
            if (all[i] == line) return {all.begin() + static_cast<std::ptrdiff_t>(i), all.end()};
        return {};
    }

    platform::LogCapture log;
    Server server;
    ClientRecorder events;
    net::GameTcpClient client{"127.0.0.1", server.port()};
};

}  // namespace net_test
