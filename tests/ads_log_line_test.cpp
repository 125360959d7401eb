/*
 * Checks the one-line log form of a text against a table of cases: control characters become
 * visible escapes, quotes stay as they are, and text over the byte limit is cut with its full size
 * noted.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/log_line.h"

TEST(AdsLogLine, EscapesAndCuts) {
    struct Case {
        std::string text;
        size_t limit;
        std::string line;
    } cases[] = {
        {"{\"a\": 1}", 4096, "{\"a\": 1}"},
        {"a\nError: forged\r\n", 4096, "a\\nError: forged\\r\\n"},
        {std::string("\t\x01\x7f\0z", 5), 4096, "\\t\\x01\\x7F\\x00z"},
        {"abcdef", 4, "abcd... [cut, 6 bytes]"},
        // A cut never splits a UTF-8 sequence: "ж" is two bytes.
        {"abж", 3, "ab... [cut, 4 bytes]"},
        {"abж", 4, "abж"},
    };
    for (const auto& c : cases) EXPECT_EQ(oneLogLine(c.text, c.limit), c.line) << c.line;
}
