/*
 * Checks how the query part of a link becomes option words for the program. One call sorts the
 * pairs three ways: allowed names turn into words with dashes, a room is kept apart, and the
 * remaining names are listed as ignored. The tests compare whole lists, so the order of the words
 * counts too.
 */
#include "app/web/query_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lomirka::optionsFromQuery;
using Words = std::vector<std::string>;

TEST(QueryOptions, AllowedNamesBecomeDesktopOptionWords) {
    struct Case {
        std::string query;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?seed=5&bot&speed=20", {"--seed", "5", "--bot", "--speed", "20"}},
        {"?new-game&bot", {"--new-game", "--bot"}},
        {"?players=2&deck=36&games=1&bot-miss=0.25&trace-state&trace-ui&scene=Menu",
         {"--players", "2", "--deck", "36", "--games", "1", "--bot-miss", "0.25", "--trace-state",
          "--trace-ui", "--scene", "Menu"}},
        {"seed=7", {"--seed", "7"}},                                    // without the question mark
        {"?scene=My%20Scene&&bot=", {"--scene", "My Scene", "--bot"}},  // decoded; empty pairs skipped
        {"?scene=a+b%2", {"--scene", "a b%2"}},                         // a broken escape stays as written
        {"?seed", {}},                                                  // a valued name without a value
    };
    for (const auto& c : cases) EXPECT_EQ(optionsFromQuery(c.query).words, c.words) << c.query;
}

// A link must not point the game at other files or another server.
TEST(QueryOptions, EverythingElseIsIgnoredAndNamed) {
    auto q =
        optionsFromQuery("?cfg-url=http://evil.example/&prefs=/tmp/x&resources=/&headless&--seed=1&seed=2");
    // Only the plain seed gets through. The name written with its dashes is not an allowed name,
    // so its value 1 does not appear.
    EXPECT_EQ(q.words, (Words{"--seed", "2"}));
    // Ignored names are listed in the order of the link and without their values.
    EXPECT_EQ(q.ignored, (Words{"cfg-url", "prefs", "resources", "headless", "--seed"}));
}

TEST(QueryOptions, ARoomIsTheTableALinkOpensAndNoOptionWord) {
    struct Case {
        std::string query;
        std::string room;
        Words words;
    };
    const Case cases[] = {
        {"?room=ABCDEFGH2", "ABCDEFGH2", {}},
        {"?seed=3&room=abc-def-gh2&bot", "abc-def-gh2", {"--seed", "3", "--bot"}},
        {"?room=ABC%20DEF", "ABC DEF", {}},  // decoded; the game reads the code as typed
        {"?room", "", {}},
        {"?room=A&room=B", "B", {}},
    };
    for (const auto& c : cases) {
        auto q = optionsFromQuery(c.query);
        // When the name comes twice the last one holds, so A followed by B gives B. A name without
        // a value leaves the room empty.
        EXPECT_EQ(q.room, c.room) << c.query;
        EXPECT_EQ(q.words, c.words) << c.query;
        // A row that gives a room must have nothing ignored; for a row without one this check does
        // not ask.
        EXPECT_TRUE(q.ignored.empty() || c.room.empty()) << c.query;
    }
}
