// The desktop's message channel to a real server over loopback: what is sent while connecting
// goes once open, replies are taken on the caller's thread, closing and a lost server end it.
#include <gtest/gtest.h>

#include <memory>

#include "online/protocol.h"
#include "online/ws_channel.h"
#include "platform/system/json.h"
#include "support/ws_test_server.h"

namespace {

using platform::MessageChannel;

std::vector<std::string> takeUntil(MessageChannel& channel, std::size_t count) {
    std::vector<std::string> got;
    waitFor([&] {
        for (std::string& m : channel.take()) got.push_back(std::move(m));
        return got.size() >= count || channel.state() == MessageChannel::State::Closed;
    });
    return got;
}

std::string typeOf(const std::string& message) {
    return platform::JsonParse::of(message).root.member("type").getString();
}

TEST(OnlineChannel, SendsWhatWaitedAndTakesTheRepliesInOrder) {
    WsTestServer server;
    auto channel = online::openWsChannel(server.url());
    ASSERT_TRUE(channel);
    channel->send(online::createRequest(36, 2, "Аня", std::nullopt));  // before it is open
    channel->send(online::startRequest());
    auto got = takeUntil(*channel, 3);
    EXPECT_EQ(channel->state(), MessageChannel::State::Open);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(typeOf(got[0]), "seated");
    EXPECT_EQ(typeOf(got[1]), "update");
    EXPECT_TRUE(channel->closedWhy().empty());
    channel->close();
    EXPECT_EQ(channel->state(), MessageChannel::State::Closed);
    EXPECT_FALSE(channel->closedWhy().empty());
    channel->send(online::leaveRequest());  // dropped, no fault
}

TEST(OnlineChannel, EndsWhenTheServerGoesOrIsNone) {
    EXPECT_FALSE(online::openWsChannel("http://127.0.0.1:1/"));
    std::unique_ptr<MessageChannel> channel;
    {
        WsTestServer server;
        channel = online::openWsChannel(server.url());
        channel->send(online::createRequest(52, 3, "Bo", std::nullopt));
        takeUntil(*channel, 2);
        ASSERT_EQ(channel->state(), MessageChannel::State::Open);
    }
    EXPECT_TRUE(waitFor([&] { return channel->state() == MessageChannel::State::Closed; }));
    EXPECT_FALSE(channel->closedWhy().empty());
}

TEST(OnlineChannel, OpensThroughTheHostsOpener) {
    EXPECT_FALSE(MessageChannel::open("ws://127.0.0.1:1/"));
    MessageChannel::setOpener(online::openWsChannel);
    WsTestServer server;
    auto channel = MessageChannel::open(server.url());
    MessageChannel::setOpener(nullptr);
    ASSERT_TRUE(channel);
    channel->send(online::joinRequest("23456789A", "Ann"));
    auto got = takeUntil(*channel, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(typeOf(got[0]), "error");
}

}  // namespace
