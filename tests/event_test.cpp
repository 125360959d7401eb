/*
 * Checks that Event calls its subscribers on raise, lets handlers change the list during a raise,
 * and can be used from several threads at once. Each subscribe gives a token, and unsubscribe
 * needs that token.
 */
#include "platform/system/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using platform::Event;

TEST(EventTest, RaisesEverySubscriberUntilUnsubscribed) {
    Event<int> event;
    EXPECT_FALSE(event.hasSubscribers());
    event.raise(1);  // nobody listens: nothing happens
    int sum = 0, count = 0;
    auto a = event.subscribe([&](int v) { sum += v; });
    event.subscribe([&](int) { ++count; });
    event.raise(5);
    event.unsubscribe(a);
    event.raise(7);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(event.hasSubscribers());
}

TEST(EventTest, HandlersMayChangeTheListWhileRaised) {
    Event<const std::string&> event;
    int calls = 0;
    // Declared before the handler, which reads it by reference when it runs; by then subscribe has
    // filled it.
    Event<const std::string&>::Token self = 0;
    self = event.subscribe([&](const std::string&) {
        ++calls;
        event.unsubscribe(self);
        event.subscribe([&](const std::string&) { ++calls; });
    });
    event.raise("a");  // the handler added during the raise waits for the next one
    EXPECT_EQ(calls, 1);
    // The first handler is gone, so only the one it added runs: 1 + 1 = 2.
    event.raise("b");
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, SafeFromManyThreads) {
    Event<> event;
    std::atomic<int> calls = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto token = event.subscribe([&] { ++calls; });
                event.raise();
                event.unsubscribe(token);
            }
        });
    for (auto& thread : threads) thread.join();
    // Each of the 4 x 200 raises reaches at least the handler its own thread has just added. It
    // may also reach those of other threads, so 800 is a lower bound.
    EXPECT_GE(calls.load(), 800);
    EXPECT_FALSE(event.hasSubscribers());
}
