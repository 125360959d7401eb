/*
 * Checks how a Message is written as JSON and read back, that a new one carries the current time,
 * and that unusable text gives a default Message.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "net/message.h"

using net::Message;

TEST(NetMessageTest, WritesCompactJsonInMemberOrder) {
    // Fills the fields one by one, because the constructor with two texts sets the time from the
    // clock.
    auto make = [](std::string login, std::string text, std::int64_t time) {
        Message m;
        m.login = std::move(login);
        m.message = std::move(text);
        m.time = time;
        return m;
    };
    struct Case {
        Message m;
        const char* json;
    };
    const Case cases[] = {
        {Message(), R"({"login":"","message":"","time":0})"},
        {make("client", "TEST MESSAGE", 1700000000),
         R"({"login":"client","message":"TEST MESSAGE","time":1700000000})"},
        {make("a\"b", "x\\y\nz\t\x01", 1), R"({"login":"a\"b","message":"x\\y\nz\t\u0001","time":1})"},
        {make("Привет", "мир", 4102444800), R"({"login":"Привет","message":"мир","time":4102444800})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m.toJson(), c.json);
        auto back = Message::fromJson(c.json);
        EXPECT_EQ(back.login, c.m.login);
        EXPECT_EQ(back.message, c.m.message);
        EXPECT_EQ(back.time, c.m.time);
    }
}

TEST(NetMessageTest, StampsTheCurrentTime) {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Message m("client", "TEST MESSAGE");
    EXPECT_EQ(m.login, "client");
    // The clock may tick between the two readings, so two seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(m.time), static_cast<double>(now), 2.0);
}

TEST(NetMessageTest, TextsThatAreNoMessageLeaveItDefault) {
    // Broken JSON, valid JSON that is no object, and fields of the wrong type all end in a default
    // Message, without an exception.
    for (const char* text :
         {"", "TEST", "[1,2]", R"({"login":5,"time":"x"})", R"({"login":)", "\xff\xfe", "null"}) {
        auto m = Message::fromJson(text);
        EXPECT_EQ(m.login, "") << text;
        EXPECT_EQ(m.message, "") << text;
        EXPECT_EQ(m.time, 0) << text;
    }
}
