/*
 * Checks how parseMarkup splits tagged text into runs with a colour and a bold flag, and that
 * escapeMarkup lets any of the sample texts pass through that parser unchanged.
 */
#include "platform/engine/markup.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MarkupTest, SplitsColouredRunsAndKeepsUnknownTagsAsText) {
    auto runs = parseMarkup("Игрок <color=red>Север</color> пропустил <b>ход</b>", Color::white());
    // The plain text before, between and inside the tags makes four runs; the tags themselves are
    // in none.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, "Север");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].color, Color::white());
    EXPECT_TRUE(runs[3].bold);
    // Only the matched colour pair goes. The unknown i tags and the second closing tag, which has
    // nothing to close, stay as text.
    EXPECT_EQ(stripMarkup("<color=#00ff00>a</color><i>b</i></color>"), "a<i>b</i></color>");
    EXPECT_EQ(stripMarkup("<color=nonsense>x"), "<color=nonsense>x");
}

TEST(MarkupTest, EscapedTextShowsAsItIsAndLeavesTheRestAlone) {
    const std::string texts[] = {
        "<color=#00000000>hidden from here on",
        "</color></b> closes nothing of ours",
        "<b>bold?</b> <noparse>x</noparse> </noparse> <noparse>",
        "a < b > c",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto runs = parseMarkup("<color=red>" + escapeMarkup(text) + "</color> after", Color::white());
        // Exactly two runs means the escaped text neither opened a run of its own nor closed the
        // red around it early.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text, text);
        EXPECT_EQ(runs[0].color, (Color{1, 0, 0, 1}));
        EXPECT_FALSE(runs[0].bold);
        EXPECT_EQ(runs[1].text, " after");
        EXPECT_EQ(runs[1].color, Color::white());
    }
    EXPECT_EQ(escapeMarkup("plain text"), "plain text");
}
