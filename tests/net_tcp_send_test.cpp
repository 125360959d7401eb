/*
 * Checks what the client writes to its peer and what happens to messages that cannot be sent.
 * sendMessage queues the text, and the connection's thread writes it, after a byte order mark at
 * the start of each connection and with a newline behind each message. The tests cover sending
 * before, during and after an attempt, a peer that resets and a peer that reads slowly or not at
 * all. A broken connection must give exactly one report, however many messages follow it.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/message.h"
#include "support/net_client_fixture.h"

using net_test::Peer;
using TcpSendTest = net_test::ClientFixture;

namespace {

const std::string BOM = "\xEF\xBB\xBF";

}  // namespace

TEST_F(TcpSendTest, SendsTheByteOrderMarkOncePerConnectionThenEachMessageAsALine) {
    const std::string json = net::Message("client", "TEST MESSAGE").toJson();
    const std::string multiline = net::Message("client", "two\nlines").toJson();
    Peer first = connectClient();
    client.sendMessage(json);
    client.sendMessage(multiline);
    // Built from the same strings that were sent, so the client must pass them on unchanged and
    // add only the mark and the newlines.
    const std::string expected = BOM + json + "\n" + multiline + "\n";
    EXPECT_EQ(first.receive(expected.size()), expected);

    Peer second = connectClient();
    client.sendMessage(json);
    EXPECT_EQ(second.receive(BOM.size() + json.size() + 1), BOM + json + "\n");
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(TcpSendTest, SendAfterAFailedAttemptDoesNothing) {
    net_test::RefusingPort refusing;
    client.PORT = refusing.port();
    client.connect();
    ASSERT_TRUE(events.waitForErrors(2));
    client.sendMessage("after a refusal");

    net_test::StalledServer stalled;
    client.PORT = stalled.server.port();
    client.CONNECT_TIMEOUT = 50;
    client.connect();
    client.sendMessage("while connecting");  // queued, then dropped with the attempt
    ASSERT_TRUE(logged("network connection failed!"));
    client.sendMessage("after a timeout");
    Peer filler = stalled.server.accept();
    Peer late = stalled.server.accept();
    EXPECT_TRUE(late.closedByClient());
    // Neither the mark nor either message may have reached this late connection.
    EXPECT_EQ(late.receiveArrived(), "");

    // Both reports come from the refusal: the timeout and the three messages that could not be
    // sent added none.
    EXPECT_EQ(events.errors().size(), 2u);
    EXPECT_EQ(linesFromLast("call sendMessage: after a timeout").front(),
              "call sendMessage: after a timeout");
}

TEST_F(TcpSendTest, SendBeforeAnyConnectIsReported) {
    client.sendMessage("too early");
    // Read without waiting, because this report is made within the call, on the caller's thread.
    // It differs from a send after a failed attempt, which is dropped without a report.
    auto errors = events.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "send: Transport endpoint is not connected");
    EXPECT_TRUE(errors[0].onMainThread);
}

TEST_F(TcpSendTest, PeerResetNeitherEndsTheProcessNorIsReportedTwice) {
    Peer peer = connectClient();
    peer.reset();
    // Writing to a reset socket normally raises SIGPIPE, which ends the process by default. The
    // reader and the writer can both notice the reset, and together they may report it only once.
    for (int i = 0; i < 50; ++i) client.sendMessage("into the void");  // no SIGPIPE
    ASSERT_TRUE(events.waitForErrors(1));
    client.close();
    EXPECT_EQ(events.errors().size(), 1u);
    EXPECT_FALSE(client.isConnected());
}

// The caller never waits for the peer: a message far larger than the connection's buffers is
// queued at once and sent by the connection's thread while the peer reads.
TEST_F(TcpSendTest, LargeSendReturnsAtOnceAndGoesOutAsThePeerReads) {
    net_test::Server slow(8, 4096);
    client.PORT = slow.port();
    // Twice the size of the message below, so that it fits in the queue, with a send timeout too
    // long to matter.
    client.SEND_QUEUE_LIMIT = 64 << 20;
    client.SEND_TIMEOUT = 60000;
    client.connect();
    Peer peer = slow.accept();
    ASSERT_TRUE(net_test::eventually([&] { return client.isConnected(); }));
    const std::string large(32 << 20, 'x');
    client.sendMessage(large);  // with the peer not reading yet
    client.sendMessage("after");
    const std::string expected = BOM + large + "\n" + "after\n";
    // Compared as a plain condition, so that a failure does not print 32 MiB of text.
    EXPECT_TRUE(peer.receive(expected.size()) == expected);
    EXPECT_TRUE(events.errors().empty());
    EXPECT_TRUE(client.isConnected());
}

// A peer that stops reading is reported once, whether the queue outgrows its limit or waits too long.
TEST_F(TcpSendTest, PeerThatStopsReadingIsReportedOnceAndDropped) {
    // Each case leaves only one limit within reach. At most 32 MiB are sent, so a queue of 64 MiB
    // cannot overflow and the 100 ms run out first. In the other case 8 MiB, which is 8388608
    // bytes, are exceeded long before a minute has passed.
    const struct {
        const char* name;
        int sendTimeout;
        std::size_t queueLimit;
        std::string report;
    } cases[] = {
        {"nothing taken for SEND_TIMEOUT", 100, 64 << 20, "send: Connection timed out"},
        {"the queue over its limit", 60000, 8 << 20, "send: more than 8388608 bytes wait for the peer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net_test::Server slow(8, 4096);
        net_test::ClientRecorder recorder;
        net::GameTcpClient other("127.0.0.1", slow.port());
        recorder.listen(other);
        other.SEND_TIMEOUT = c.sendTimeout;
        other.SEND_QUEUE_LIMIT = c.queueLimit;
        other.connect();
        Peer peer = slow.accept();  // never reads
        ASSERT_TRUE(net_test::eventually([&] { return other.isConnected(); }));
        const std::string chunk(1 << 20, 'x');
        // Stops at the first report, as further messages would only be dropped.
        for (int i = 0; i < 32 && recorder.errors().empty(); ++i) other.sendMessage(chunk);
        ASSERT_TRUE(recorder.waitForErrors(1));
        // The report may arrive a moment before the client's state changes, so the state is waited
        // for as well.
        ASSERT_TRUE(net_test::eventually([&] { return !other.isConnected(); }));
        other.sendMessage("later");  // dropped quietly, like any send on a closed connection
        other.close();
        auto errors = recorder.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, c.report);
        EXPECT_TRUE(peer.closedByClient());
    }
}
