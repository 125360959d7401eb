/*
 * Checks how the TCP client opens, replaces and ends its connections, against servers that accept,
 * refuse or do not answer. The shared fixture supplies a client, a server, a recorder of messages
 * and errors, and the log. Attempts finish on the connection's thread, so a test waits for a
 * recorded event or a log line before it looks at the state. Exact sequences of log lines fix the
 * order of the client's steps, and the peer's end shows whether a socket was really closed.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/net_client_fixture.h"

using net_test::frame;
using net_test::Peer;
using TcpConnectTest = net_test::ClientFixture;

namespace {

// Counts the entries of Linux's /proc/self/fd. The descriptor that opendir itself holds is counted
// too, the same in each call, so it cancels out when two counts are compared.
int openDescriptors() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count;
}

}  // namespace

TEST_F(TcpConnectTest, ConnectsAndLogsInOrder) {
    Peer peer = connectClient();
    ASSERT_TRUE(peer.valid());
    ASSERT_TRUE(peer.send(frame("hi")));
    ASSERT_TRUE(events.waitForMessages(1));  // the reader has started by now
    const std::vector<std::string> expected = {
        "call connect",
        "call ConnectCallback",
        "Socket connected to 127.0.0.1:" + std::to_string(server.port()),
        "call run True",
        "call getMessage",
    };
    auto lines = linesFromLast("call connect");
    // The reader may have logged more by now, so only the first five lines are compared. If there
    // were fewer, resize would add empty strings and the comparison would fail.
    lines.resize(expected.size());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(log.lines().front(), "call GameTcpClient");
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(TcpConnectTest, RefusedAttemptIsReportedTwiceOnTheConnectionsThread) {
    net_test::RefusingPort refusing;
    client.PORT = refusing.port();
    client.connect();
    ASSERT_TRUE(events.waitForErrors(2));
    const std::vector<std::string> expected = {
        "call connect", "call ConnectCallback",
        "call error",   "onError message:connect: Connection refused",
        "call error",   "onError message:open stream: Transport endpoint is not connected",
    };
    // The whole log of the attempt: a single connect gives both reports, and nothing follows them.
    EXPECT_EQ(linesFromLast("call connect"), expected);
    for (const auto& report : events.errors()) EXPECT_FALSE(report.onMainThread);
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.isConnecting());
}

// The attempt waits on the connection's thread: connect returns while it is still under way.
TEST_F(TcpConnectTest, ConnectReturnsAtOnceWhileTheAttemptWaits) {
    // This server's backlog is already taken up by the connection accepted below as the filler.
    // Until that one is accepted, the client's attempt can neither succeed nor be refused.
    net_test::StalledServer stalled;
    client.PORT = stalled.server.port();
    client.CONNECT_TIMEOUT = 60000;
    client.connect();
    EXPECT_TRUE(client.isConnecting());
    EXPECT_FALSE(client.isConnected());
    client.sendMessage("queued while connecting");
    Peer filler = stalled.server.accept();  // room in the backlog: the attempt goes through
    Peer peer = stalled.server.accept();
    ASSERT_TRUE(net_test::eventually([&] { return client.isConnected(); }));
    // Three bytes of mark, then the 23 characters of the text and a newline. The message given
    // before the connection existed is sent once it does.
    EXPECT_EQ(peer.receive(3 + 24), "\xEF\xBB\xBFqueued while connecting\n");
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(TcpConnectTest, TimedOutAttemptReportsNothingAndIsClosedWhenItCompletesLate) {
    net_test::StalledServer stalled;
    client.PORT = stalled.server.port();
    client.CONNECT_TIMEOUT = 100;
    client.connect();
    ASSERT_TRUE(logged("network connection failed!"));
    // No "call ConnectCallback" yet: the timeout gives up waiting while the attempt itself is
    // still open in the system.
    EXPECT_EQ(linesFromLast("call connect"),
              (std::vector<std::string>{"call connect", "network connection failed!"}));
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.isConnecting());

    Peer filler = stalled.server.accept();  // room in the backlog: the attempt goes through
    Peer late = stalled.server.accept();
    ASSERT_TRUE(late.valid());
    EXPECT_TRUE(late.closedByClient());
    EXPECT_TRUE(logged("call ConnectCallback"));  // its completion handler still ran
    // The late connection is logged as connected and then closed. The client must go on saying
    // that it is not connected, since it gave this attempt up.
    EXPECT_GE(log.indexOfPrefix("Socket connected to "), 0);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(TcpConnectTest, EachConnectClosesTheEarlierConnection) {
    Peer first = connectClient();
    Peer second = connectClient();
    ASSERT_TRUE(second.valid());
    // Connecting again closes the earlier socket from the client's side, which is not a failure
    // and so is not reported.
    EXPECT_TRUE(first.closedByClient());
    ASSERT_TRUE(second.send(frame("still here")));
    ASSERT_TRUE(events.waitForMessages(1));
    EXPECT_EQ(events.messages()[0], "still here");
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(TcpConnectTest, DescriptorsDoNotGrowAcrossReconnects) {
    net_test::RefusingPort refusing;
    client.PORT = refusing.port();
    client.connect();
    ASSERT_TRUE(events.waitForErrors(2));
    // Taken after one complete failed attempt, so that whatever the first attempt leaves open for
    // good is already in the count.
    int before = openDescriptors();
    // Each attempt adds two reports, and waiting for them lets it finish before the next begins.
    // Attempts 2 to 101 bring the total to 202.
    for (std::size_t i = 2; i <= 101; ++i) {
        client.connect();
        ASSERT_TRUE(events.waitForErrors(2 * i));
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(events.errors().size(), 202u);
}

TEST_F(TcpConnectTest, StopEndsTheReaderForGood) {
    Peer first = connectClient();
    client.stop();
    EXPECT_TRUE(first.closedByClient());
    EXPECT_FALSE(client.isConnected());

    Peer second = connectClient();  // still connects, but reads nothing
    ASSERT_TRUE(second.valid());
    ASSERT_TRUE(logged("call run False"));
    ASSERT_TRUE(second.send(frame("unread")));
    client.sendMessage("still sent");
    // Three bytes of mark, ten characters and a newline. Sending still works after stop, which
    // ended only the reading.
    EXPECT_EQ(second.receive(3 + 11), "\xEF\xBB\xBFstill sent\n");
    // Closed before the log is searched, so that no later line can undo the check that "call
    // getMessage" is absent.
    client.close();
    auto lines = linesFromLast("call connect");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "call run False"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "call getMessage"), lines.end());
    EXPECT_TRUE(events.messages().empty());
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(TcpConnectTest, DestroyedWhileConnectedOrConnecting) {
    {  // while messages stream in
        // Declared before the client, so that it is destroyed after it: the client's thread may
        // report to it until the client has gone.
        net_test::ClientRecorder recorder;
        auto receiving = std::make_unique<net::GameTcpClient>("127.0.0.1", server.port());
        recorder.listen(*receiving);
        receiving->connect();
        Peer peer = server.accept();
        std::string burst;
        for (int i = 0; i < 500; ++i) burst += frame("message " + std::to_string(i));
        ASSERT_TRUE(peer.send(burst));
        ASSERT_TRUE(recorder.waitForMessages(1));
        // Most of the burst may still be unread here. The destructor has to end the connection in
        // the middle of it without reporting an error.
        receiving.reset();
        EXPECT_TRUE(peer.closedByClient());
        EXPECT_TRUE(recorder.errors().empty());
    }
    for (bool timedOut : {false, true}) {  // while its attempt hangs on a server that does not answer
        SCOPED_TRACE(timedOut ? "after the attempt timed out" : "while the attempt is waited for");
        net_test::StalledServer stalled;
        net_test::ClientRecorder recorder;
        auto connecting = std::make_unique<net::GameTcpClient>("127.0.0.1", stalled.server.port());
        recorder.listen(*connecting);
        connecting->CONNECT_TIMEOUT = timedOut ? 50 : 60000;
        connecting->connect();
        if (timedOut) {
            ASSERT_TRUE(logged("network connection failed!"));
        }
        connecting.reset();
        // The destructor stops and then closes. No "call ConnectCallback" appears, since the
        // server still has not let the attempt through. A timeout adds its own line right after
        // the connect.
        std::vector<std::string> expected = {"call connect", "call stop", "call close"};
        if (timedOut) expected.insert(expected.begin() + 1, "network connection failed!");
        EXPECT_EQ(linesFromLast("call connect"), expected);
        EXPECT_TRUE(recorder.errors().empty());
    }
}
