#include <gtest/gtest.h>

#include "platform/markup.h"

using namespace platform;

TEST(MarkupTest, SplitsColouredRunsAndKeepsUnknownTagsAsText) {
    auto runs = parseMarkup("Игрок <color=red>Север</color> пропустил <b>ход</b>", Color::white());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, "Север");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].color, Color::white());
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(stripMarkup("<color=#00ff00>a</color><i>b</i></color>"), "a<i>b</i></color>");
    EXPECT_EQ(stripMarkup("<color=nonsense>x"), "<color=nonsense>x");
}
