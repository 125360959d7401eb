#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/system/utf8.h"
#include "support/net_client_fixture.h"

using net_test::frame;
using net_test::Peer;
using TcpReceiveTest = net_test::ClientFixture;

namespace {

// Each byte becomes a write of its own, so the reader may meet the length, and any letter of
// several bytes, in pieces.
std::vector<std::string> oneBytePerWrite(const std::string& bytes) {
    std::vector<std::string> writes;
    for (char byte : bytes) writes.emplace_back(1, byte);
    return writes;
}

}  // namespace

TEST_F(TcpReceiveTest, DeliversEachMessageWholeHoweverTcpSplitsOrJoinsIt) {
    const std::string longest(254, 'z');
    const std::string cyrillic = frame("Привет, мир");
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::vector<std::string> messages;
    };
    // The explicit size 7 keeps the zero byte at the start, which would otherwise end the literal.
    // An empty frame still counts as a message. A lone first byte of a two-byte letter arrives as
    // the replacement character, EF BF BD.
    const Case cases[] = {
        {"a five-byte word after 00 05", {std::string("\x00\x05hello", 7)}, {"hello"}},
        {"the longest message", {frame(longest)}, {longest}},
        {"one byte per write", oneBytePerWrite(frame("split")), {"split"}},
        {"several in one write", {frame("first") + frame("") + frame("third")}, {"first", "", "third"}},
        {"a letter cut across writes", {cyrillic.substr(0, 4), cyrillic.substr(4)}, {"Привет, мир"}},
        {"Cyrillic one byte per write", oneBytePerWrite(cyrillic), {"Привет, мир"}},
        {"ill-formed text", {frame("ok\xD0")}, {"ok\xEF\xBF\xBD"}},
    };
    std::vector<Peer> peers;  // kept open: each connect closes the client's end of the earlier one
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder gathers messages over all the cases, so each case waits for and compares
        // only what came after this count.
        auto before = events.messages().size();
        // The reference is used only within this pass, since the next emplace_back may move the
        // vector's elements.
        Peer& peer = peers.emplace_back(connectClient());
        ASSERT_TRUE(peer.valid());
        for (const auto& bytes : c.writes) ASSERT_TRUE(peer.send(bytes));
        ASSERT_TRUE(events.waitForMessages(before + c.messages.size()));
        auto messages = events.messages();
        EXPECT_EQ(
            std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end()),
            c.messages);
    }
    EXPECT_TRUE(events.errors().empty());
    EXPECT_TRUE(client.isConnected());
}

TEST_F(TcpReceiveTest, AFloodOfSmallMessagesLogsAFewLinesASecondNotOneEach) {
    Peer peer = connectClient();
    ASSERT_TRUE(peer.valid());
    std::string flood;
    for (int i = 0; i < 5000; ++i) flood += frame("x");
    ASSERT_TRUE(peer.send(flood));
    ASSERT_TRUE(events.waitForMessages(5000));
    EXPECT_LT(log.count("call getMessage"), 500) << "every message got a line of its own";
}

TEST_F(TcpReceiveTest, OversizedMessageIsRejectedAndTheConnectionClosed) {
    Peer peer = connectClient();
    // One byte over the limit. The message is not delivered in part: the client reports it and
    // closes the connection.
    ASSERT_TRUE(peer.send(frame(std::string(255, 'x'))));
    ASSERT_TRUE(events.waitForErrors(1));
    EXPECT_EQ(events.errors()[0].text, "message longer than 254 bytes");
    EXPECT_TRUE(peer.closedByClient());
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(events.messages().empty());
}

TEST_F(TcpReceiveTest, PeerClosingIsReportedOnceWithoutAMessage) {
    struct Case {
        const char* name;
        std::string bytes;
        bool reset;
        std::vector<std::string> messages;
        const char* report;
    };
    // The first four bytes of the "last" frame are its length, 00 04, and "la", so the peer closes
    // with two bytes still owed. The reset case sends nothing first and fails in the read itself.
    const Case cases[] = {
        {"after a whole message", frame("last"), false, {"last"}, "connection closed by the peer"},
        {"in mid-message",
         frame("last").substr(0, 4),
         false,
         {},
         "connection closed by the peer in mid-message"},
        {"with a reset", "", true, {}, "read: Connection reset by peer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net_test::ClientRecorder recorder;
        net::GameTcpClient other("127.0.0.1", server.port());
        recorder.listen(other);
        other.connect();
        Peer peer = server.accept();
        // Waits for the client's side, so that the closing meets a running reader and not an
        // attempt still in progress.
        ASSERT_TRUE(net_test::eventually([&] { return other.isConnected(); }));
        ASSERT_TRUE(peer.send(c.bytes));
        c.reset ? peer.reset() : peer.close();
        ASSERT_TRUE(recorder.waitForErrors(1));
        EXPECT_FALSE(other.isConnected());
        other.close();  // the reader has ended: nothing more can come
        ASSERT_EQ(recorder.errors().size(), 1u);
        EXPECT_EQ(recorder.errors()[0].text, c.report);
        EXPECT_EQ(recorder.messages(), c.messages);
    }
}

TEST_F(TcpReceiveTest, RandomBytesFromThePeerEndInOneReport) {
    // A fixed seed, so each run sends the same bytes.
    std::mt19937 random(8);
    auto randomBytes = [&](std::size_t count) {
        std::string bytes(count, '\0');
        for (auto& byte : bytes) byte = static_cast<char>(random());
        return bytes;
    };
    std::vector<std::string> texts;
    std::string stream;
    for (int i = 0; i < 200; ++i) {
        // The remainder is 0 to 254, exactly the lengths that a message may have.
        texts.push_back(randomBytes(random() % 255));
        stream += frame(texts.back());
    }
    // Bytes without framing at the end. The client takes their first two as a length, so they may
    // be rejected as too long, break off in mid-message or even form further messages. That is why
    // more messages than texts are accepted below.
    stream += randomBytes(64);

    Peer peer = connectClient();
    for (std::size_t at = 0; at < stream.size();) {
        // Between 1 and 512 bytes at a time, so the cuts fall without regard to where the frames
        // begin.
        auto count = std::min<std::size_t>(1 + random() % 512, stream.size() - at);
        // A send may fail once the client has rejected the random tail and closed, which ends the
        // loop but not the test.
        if (!peer.send(std::string_view(stream).substr(at, count))) break;
        at += count;
    }
    peer.close();
    ASSERT_TRUE(events.waitForErrors(1));
    // Ends the reader before counting, so that a second report could not still be on its way.
    client.close();

    EXPECT_EQ(events.errors().size(), 1u);
    auto messages = events.messages();
    ASSERT_GE(messages.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(messages[i], platform::decodeUtf8(texts[i])) << i;
    // Decoding a second time changes nothing, so what was delivered is well-formed UTF-8,
    // including messages that came out of the random tail.
    for (const auto& message : messages) EXPECT_EQ(platform::decodeUtf8(message), message);
}
