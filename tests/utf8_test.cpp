#include "platform/system/utf8.h"

#include <gtest/gtest.h>

using platform::decodeUtf8;

TEST(Utf8Test, KeepsWellFormedTextAndReplacesEachIllFormedSequenceOnce) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"", ""},
        {"hello", "hello"},
        {"Привет, мир", "Привет, мир"},
        {"\xE2\x82\xAC \xF0\x9F\x82\xA1", "\xE2\x82\xAC \xF0\x9F\x82\xA1"},  // three and four bytes
        {"\xD0", R},                                                         // cut after the lead byte
        {"ab\xE2\x82", "ab" + R},             // a three-byte sequence cut short
        {"\xF0\x9F\x82", R},                  // a four-byte sequence cut short
        {"\xD0\xD0\x9F", R + "П"},            // a lead byte without its continuation
        {"\x80\xBF", R + R},                  // stray continuation bytes
        {"\xC0\xAF", R + R},                  // overlong form
        {"\xED\xA0\x80", R + R + R},          // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
        {"\xFF\xFEx", R + R + "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.text) << testing::PrintToString(c.bytes);
}
