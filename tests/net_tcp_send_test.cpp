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
    ASSERT_EQ(events.errors().size(), 2u);
    client.sendMessage("after a refusal");

    net_test::StalledServer stalled;
    client.PORT = stalled.server.port();
    client.CONNECT_TIMEOUT = 50;
    client.connect();
    client.sendMessage("after a timeout");

    EXPECT_EQ(events.errors().size(), 2u);
    EXPECT_EQ(linesFromLast("call sendMessage: after a timeout"),
              (std::vector<std::string>{"call sendMessage: after a timeout"}));
}

TEST_F(TcpSendTest, SendBeforeAnyConnectIsReported) {
    client.sendMessage("too early");
    auto errors = events.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "send: Transport endpoint is not connected");
    EXPECT_TRUE(errors[0].onMainThread);
}

TEST_F(TcpSendTest, PeerResetNeitherEndsTheProcessNorIsReportedTwice) {
    Peer peer = connectClient();
    peer.reset();
    for (int i = 0; i < 50; ++i) client.sendMessage("into the void");  // no SIGPIPE
    ASSERT_TRUE(events.waitForErrors(1));
    client.close();
    EXPECT_EQ(events.errors().size(), 1u);
    EXPECT_FALSE(client.isConnected());
}

TEST_F(TcpSendTest, SendToAPeerThatStopsReadingGivesUpWithAReport) {
    net_test::Server slow(8, 4096);
    client.PORT = slow.port();
    client.SEND_TIMEOUT = 100;
    client.connect();
    Peer peer = slow.accept();  // never reads
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 64 && events.errors().empty(); ++i) client.sendMessage(chunk);
    auto errors = events.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "send: Connection timed out");
    EXPECT_FALSE(client.isConnected());
    client.sendMessage("later");  // dropped quietly, like any send on a closed connection
    EXPECT_EQ(events.errors().size(), 1u);
}
