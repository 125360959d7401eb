// Numbers as text, as the log writes them and the configuration reads them. The same table runs in
// the web build, whose C++ library has its own floating-point conversions (web/compat/charconv).
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <system_error>

#include "platform/system/text_format.h"

using platform::numberText;

// The text has the fewest digits that read back as the same value, and takes the shorter of plain
// and exponent form. 0.001 is as long as 1e-03 and stays plain, while 0.0001 is longer than 1e-04.
// A long whole number shows the value actually stored, hence the ending 768.
TEST(NumberText, ShortestFormThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    for (auto c : {Case{0, "0"}, Case{-0.0, "-0"}, Case{123456, "123456"}, Case{0.001, "0.001"},
                   Case{0.0001, "1e-04"}, Case{1e-7, "1e-07"}, Case{1e16, "1e+16"}, Case{1e20, "1e+20"},
                   Case{1.5e300, "1.5e+300"}, Case{123456789012.0, "123456789012"},
                   Case{1234567890123456789.0, "1234567890123456768"}, Case{2.0 / 3, "0.6666666666666666"}})
        EXPECT_EQ(numberText(c.value), c.text) << c.text;
    // Floats need a conversion of their own: 0.3f widened to double would need many more digits
    // than "0.3".
    struct FloatCase {
        float value;
        const char* text;
    };
    for (auto c :
         {FloatCase{0.3f, "0.3"}, FloatCase{16777216.0f, "16777216"}, FloatCase{1e-45f, "1e-45"},
          FloatCase{3.4028235e38f, "3.4028235e+38"}, FloatCase{-2.5f, "-2.5"}, FloatCase{0.1f, "0.1"}})
        EXPECT_EQ(numberText(c.value), c.text) << c.text;
}

// Reading takes no leading space or plus sign and stops at the first character that does not fit:
// "0x10" gives 0 after one character.
TEST(NumberText, DecimalReadingStopsWhereTheNumberEnds) {
    struct Case {
        std::string text;
        bool ok;
        double value;
        size_t used;
    };
    for (const auto& c : {Case{"1.5", true, 1.5, 3}, Case{"-20", true, -20, 3}, Case{"2e3", true, 2000, 3},
                          Case{"0x10", true, 0, 1}, Case{"7,5", true, 7, 1}, Case{"+1", false, 0, 0},
                          Case{" 1", false, 0, 0}, Case{"", false, 0, 0}, Case{"-", false, 0, 0}}) {
        // No successful case expects -1, so a value left unwritten would be noticed.
        double value = -1;
        auto [end, ec] = std::from_chars(c.text.data(), c.text.data() + c.text.size(), value);
        EXPECT_EQ(ec == std::errc(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(size_t(end - c.text.data()), c.used) << c.text;
    }
    // 1e40 is beyond the largest float, about 3.4e38, and must be an error and not infinity.
    float f = 0;
    std::string big = "1e40";
    EXPECT_EQ(std::from_chars(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
}
