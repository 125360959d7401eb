// The command line's habits: --opt=value and --opt value, -- ends the options, unambiguous
// abbreviations, --help and --version end the parse, and clear refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

using lomirka::Options;

namespace {

// The program's name goes in front as argv[0]. The pointers are taken after that insertion and the
// words do not change again, so they stay valid through the parse. The closing null is not part of
// the count.
Options parse(std::vector<std::string> words) {
    words.insert(words.begin(), "lomirka");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return lomirka::parseOptions(int(words.size()), argv.data());
}

// A line that is wrongly let through gives "accepted", which then shows up in the comparison with
// the expected reason. Other exceptions are not caught and fail the test.
std::string refusal(const std::vector<std::string>& words) {
    try {
        parse(words);
    } catch (const lomirka::UsageError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

TEST(OptionParse, ValuesComeAfterAnEqualsSignOrAsTheNextWord) {
    // Only the first equals sign separates, so "--prefs=a=b.json" keeps "a=b.json" whole. A lone
    // "-" counts as a value, not as an option.
    for (const auto& words :
         {std::vector<std::string>{"--seed=7", "--prefs=a=b.json", "--log=-", "--bot-miss=0.5"},
          std::vector<std::string>{"--seed", "7", "--prefs", "a=b.json", "--log", "-", "--bot-miss",
                                   "0.5"}}) {
        Options o = parse(words);
        EXPECT_EQ(o.seed, 7u) << words[0];
        EXPECT_EQ(o.prefsPath, "a=b.json");
        EXPECT_EQ(o.log, "-");
        EXPECT_EQ(o.botMiss, 0.5);
    }
    Options o = parse({"--headl", "--trace-s", "--scene", "Menu"});
    EXPECT_TRUE(o.headless) << "an unambiguous abbreviation";
    EXPECT_TRUE(o.traceState);
    EXPECT_EQ(o.scene, "Menu");
}

TEST(OptionParse, HelpAndVersionEndTheParse) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    // The words behind --help are not looked at: the unknown option would otherwise be refused,
    // and so would the 9 players below.
    EXPECT_TRUE(parse({"--headless", "--help", "--no-such-option"}).help);
    Options o = parse({"--version", "--players", "9"});
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.help);
}

TEST(OptionParse, BadCommandLinesAreRefusedWithTheReason) {
    // "--s" could be --seed, --scene or --speed. After "--" even a word with dashes is an
    // argument, so "--bot" is refused as one.
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } cases[] = {
        {{"--no-such-option"}, "unknown option --no-such-option"},
        {{"--no-such=3"}, "unknown option --no-such=3"},
        {{"-x"}, "unknown option -x"},
        {{"--s", "1"}, "option --s is ambiguous"},
        {{"--seed"}, "--seed needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--", "--bot"}, "unexpected argument --bot"},
        {{"Menu"}, "unexpected argument Menu"},
        {{"--seed=x"}, "--seed needs a number, not \"x\""},
        {{"--seed=-1"}, "--seed needs a number, not \"-1\""},
        {{"--speed", "inf"}, "--speed needs a finite number"},
        {{"--players=5"}, "--players must be 2, 3 or 4"},
        {{"--deck", "40"}, "--deck must be 36 or 52"},
        {{"--bot-miss=1.5"}, "--bot-miss must lie between 0 and 1"},
        {{"--until=-2"}, "--until must not be negative"},
        {{"--games=0"}, "--games must be at least 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.words), c.reason) << c.words[0];
}

TEST(OptionParse, TheUsageFitsEightyColumns) {
    std::istringstream lines(lomirka::usageText());
    for (std::string line; std::getline(lines, line);) {
        size_t columns = 0;
        // In UTF-8 the bytes of the form 10xxxxxx continue a character and are skipped, so a
        // Cyrillic letter of two bytes counts as one column.
        for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 79u) << line;
    }
}
