/*
 * Checks how a flood of log lines is thinned out, using a clock variable that the test moves
 * itself, so no real time has to pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/log_rate.h"
#include "platform/system/log.h"

TEST(LogRate, AFloodShowsAFewLinesASecondAndOneLineCountingTheRestOfEachSecond) {
    platform::LogCapture logged;
    double now = 0;
    {
        net::LogRate rate([&] { return now; });
        for (int i = 0; i < 1000; ++i) {
            now = i / 500.0;  // two seconds of 500 lines each
            rate.log("message", "message " + std::to_string(i));
        }
        rate.log("error", "error 1");  // another kind has an allowance of its own
    }
    // The first summary comes before the next second's first line, the other when the limiter is
    // destroyed at the end of the block, hence after the error.
    std::vector<std::string> expected{"message 0",
                                      "message 1",
                                      "message 2",
                                      "message 3",
                                      "message 4",
                                      "message: 495 more lines in a second",
                                      "message 500",
                                      "message 501",
                                      "message 502",
                                      "message 503",
                                      "message 504",
                                      "error 1",
                                      "message: 495 more lines in a second"};
    EXPECT_EQ(logged.lines(), expected);
}

TEST(LogRate, LinesThatComeSlowlyAllGoThroughWithoutASummary) {
    platform::LogCapture logged;
    double now = 0;
    {
        net::LogRate rate([&] { return now; });
        // Four lines a second stay under the allowance of five.
        for (int i = 0; i < 20; ++i, now += 0.25) rate.log("message", "line");
    }
    EXPECT_EQ(logged.count("line"), 20);
    EXPECT_EQ(logged.lines().size(), 20u);
}
