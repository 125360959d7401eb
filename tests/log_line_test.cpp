#include "platform/system/log_line.h"

#include <gtest/gtest.h>

#include <string>

TEST(LogLine, EscapesReplacesAndCuts) {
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
        // Bytes that are not UTF-8 (a stray byte, an overlong form, a cut sequence) are replaced.
        {"a\xFF b\xC0\xAF c\xD0", 4096, "a\uFFFD b\uFFFD\uFFFD c\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::oneLogLine(c.text, c.limit), c.line) << c.line;
}
