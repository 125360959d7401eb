/*
 * Checks that FrameBuffer cuts a stream of bytes back into the messages that were framed into it,
 * however the bytes arrive. Bytes are copied to space, announced with commit, and finished
 * messages are then taken with next until it has none left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/frame_buffer.h"
#include "support/net_test_server.h"

using net::FrameBuffer;
using net_test::frame;

namespace {

// Feeds `bytes` in chunks of `chunk` bytes and collects every message as soon as it is complete.
std::vector<std::string> feed(FrameBuffer& buffer, const std::string& bytes, std::size_t chunk) {
    std::vector<std::string> messages;
    for (std::size_t at = 0; at < bytes.size();) {
        // A chunk is cut to what is left of the input and to the room the buffer has, so the copy
        // stays inside both.
        std::size_t count = std::min({chunk, bytes.size() - at, buffer.spaceSize()});
        std::memcpy(buffer.space(), bytes.data() + at, count);
        buffer.commit(count);
        at += count;
        while (auto message = buffer.next()) messages.push_back(*message);
        // With no room left, count would be 0 on every round and the loop would not end.
        if (buffer.overfull()) break;
    }
    return messages;
}

}  // namespace

TEST(NetFrameBufferTest, DeliversEveryMessageWholeHoweverTheBytesAreSplit) {
    // 254 bytes is the longest text expected to fit a buffer of 256; the next test shows that 255
    // overfills it.
    const std::string longest(254, 'x');
    const std::vector<std::string> texts = {"hello", "", "Привет, мир", longest, "\xD0"};
    // The lone \xD0 starts a two-byte UTF-8 letter that never ends, so it is delivered as U+FFFD,
    // the bytes EF BF BD. The empty text still counts as a message.
    const std::vector<std::string> decoded = {"hello", "", "Привет, мир", longest, "\xEF\xBF\xBD"};
    std::string bytes;
    for (const auto& text : texts) bytes += frame(text);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{256}}) {
        FrameBuffer buffer(256);
        EXPECT_EQ(feed(buffer, bytes, chunk), decoded) << "chunk " << chunk;
        EXPECT_TRUE(buffer.empty());
        EXPECT_FALSE(buffer.overfull());
    }
}

TEST(NetFrameBufferTest, HoldsAnUnfinishedFrameAndRejectsOneThatCanNeverFit) {
    FrameBuffer buffer(256);
    EXPECT_TRUE(feed(buffer, frame("Привет").substr(0, 4), 256).empty());  // cut inside a letter
    // Part of a frame is waiting for its rest, which is not the same as a frame too long to ever
    // fit.
    EXPECT_FALSE(buffer.empty());
    EXPECT_FALSE(buffer.overfull());

    FrameBuffer tooLong(256);
    EXPECT_TRUE(feed(tooLong, frame(std::string(255, 'x')), 256).empty());
    EXPECT_TRUE(tooLong.overfull());
}
