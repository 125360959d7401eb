/*
 * Checks the text forms of numbers and booleans, and that lines logged by eight threads at once
 * reach a LogCapture whole.
 */
#include "platform/system/log.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/system/text_format.h"

using namespace platform;

TEST(LogTest, NumbersUseTheShortestTextThatReadsBack) {
    struct Case {
        double v;
        const char* text;
    };
    for (auto c : {Case{0.5, "0.5"}, Case{1, "1"}, Case{1.5, "1.5"}, Case{-40, "-40"}, Case{0.1, "0.1"}})
        EXPECT_EQ(numberText(c.v), c.text);
    // Widened to double, 0.4f is about 0.400000006, so the short text comes out only if the value
    // is treated as a float.
    EXPECT_EQ(numberText(0.4f), "0.4");
    EXPECT_STREQ(boolText(true), "True");
    EXPECT_STREQ(boolText(false), "False");
}

TEST(LogTest, LinesFromManyThreadsNeverInterleave) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) log("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    // All writers must be done before the lines are counted: 8 threads of 200 make 1600.
    for (auto& th : threads) th.join();
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1600u);
    for (auto& l : lines) EXPECT_EQ(l.rfind("thread ", 0), 0u) << l;
    EXPECT_EQ(capture.indexOf("thread 3 line 7") >= 0, true);
}
