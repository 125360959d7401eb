/*
 * Checks that a game survives being written and read back, and that text which is not a whole,
 * consistent game is refused with a reason. The tables come from a game played automatically with
 * a fixed seed, so they are ones that play can reach. The refusals start from such a good table
 * and spoil one thing in it, so that the reason given can be tied to that one fault.
 */
#include "table/saved_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/random/random.h"
#include "table/model/autoplay.h"
#include "table/model/moves.h"
#include "table/model/rules.h"

using namespace model;

namespace {

// Tables as play leaves them: a deal, a game a good way in, a finished game.
struct Tables : GameObserver {
    Table dealt, midway, finished;
    int moves = 0;
    // The observer is told of each move, and the table is copied at the twentieth because the game
    // goes on changing it. In a game of fewer moves midway would stay as a new Table has it.
    void played(const Table& table, const Move&, const Outcome&, bool) {
        if (++moves == 20) midway = table;
    }
};

Tables tablesOfAGame(int deck, int players) {
    // One generator serves both the deal and the play, so the seed fixes the whole game and the
    // same three tables come out each time.
    platform::Rng rng(7);
    Tables t;
    Table fresh;
    fresh.deck = deck;
    t.dealt = deal(fresh, rng);
    Table game = t.dealt;
    // The game is played on the local copy, which leaves t.dealt as it was dealt; t is passed as
    // the observer and gets its midway table on the way.
    autoplay(game, rng, Autoplay{players, Level::Normal, 0.2}, t);
    t.finished = game;
    return t;
}

SavedGame saved(const Table& table, int players, int increment = 0) {
    return SavedGame{table, players, increment};
}

}  // namespace

TEST(SavedGameTest, ATableReadsBackAsItWasWritten) {
    for (auto [deck, players] : {std::pair{36, 2}, std::pair{52, 4}, std::pair{52, 3}}) {
        Tables t = tablesOfAGame(deck, players);
        // Guards the sample: a midway table with these piles empty would hardly test how lists of
        // cards are written.
        ASSERT_GT(t.midway.stock.size() + t.midway.seats[4].reserve.size(), 0u);
        ASSERT_EQ(t.finished.phase, Phase::Over);
        // The midway game carries a turn step of 1 and the others 0, so that a lost step shows up
        // in the comparison.
        for (const SavedGame& game :
             {saved(t.dealt, players), saved(t.midway, players, 1), saved(t.finished, players)}) {
            SCOPED_TRACE(game.json());
            std::string why;
            auto back = SavedGame::fromJson(game.json(), why);
            ASSERT_TRUE(back) << why;
            EXPECT_EQ(*back, game);
        }
    }
}

TEST(SavedGameTest, AnythingButAWholeGameOfAKnownVersionIsRefused) {
    Tables t = tablesOfAGame(36, 3);
    const SavedGame midway = saved(t.midway, 3);
    // With three players seat 1 is out of play and seat 2 is in. Cases below put cards into the
    // first and swap the two, so they rely on this.
    ASSERT_FALSE(t.midway.seats[1].present);
    ASSERT_TRUE(t.midway.seats[2].present);
    struct Case {
        const char* what;
        const char* why;  // what the refusal says
        std::function<std::string()> text;
    } cases[] = {
        {"no JSON", "JSON:", [] { return std::string("{\"version\":1,"); }},
        {"half a file", "JSON:", [&] { return midway.json().substr(0, midway.json().size() / 2); }},
        {"no version", "not a saved game", [] { return std::string("{\"deck\":36}"); }},
        {"a later version", "version 2 is not known",
         [&] {
             // The 11 characters replaced are the member name with its quotes, the colon and the
             // digit 1.
             std::string s = midway.json();
             return s.replace(s.find("\"version\":1"), 11, "\"version\":2");
         }},
        {"a card twice", "do not hold the deck once",
         [&] {
             SavedGame g = midway;
             // The card is copied and not moved, so it is both in the stock and in the pile of
             // seat 0.
             g.table.stock.push_back(g.table.seats[0].own.front());
             return g.json();
         }},
        {"a card missing", "do not hold the deck once",
         [&] {
             SavedGame g = midway;
             g.table.seats[0].own.pop_back();
             return g.json();
         }},
        {"a card of the other deck", "do not hold the deck once",
         [&] {
             SavedGame g = midway;
             g.table.seats[0].own.back() = 102;
             return g.json();
         }},
        {"a deck of 40", "a deck of 40",
         [&] {
             SavedGame g = midway;
             g.table.deck = 40;
             return g.json();
         }},
        {"players that are not the seats in play", "seats in play are not the players",
         [&] {
             SavedGame g = midway;
             // Three seats are present in the table, so a count of four contradicts it.
             g.players = 4;
             return g.json();
         }},
        {"cards with a seat out of play", "a seat that does not play",
         [&] {
             SavedGame g = midway;
             // The card is moved, which keeps the deck whole; the refusal must then come from the
             // seat that holds it and not from the count of cards.
             g.table.seats[1].own.push_back(g.table.seats[0].own.back());
             g.table.seats[0].own.pop_back();
             return g.json();
         }},
        {"no active seat", "no active seat",
         [&] {
             SavedGame g = midway;
             g.table.active = 0;
             return g.json();
         }},
        {"a turn step two seats on", "no turn step",
         [&] {
             SavedGame g = midway;
             g.increment = 2;
             return g.json();
         }},
        {"an unknown phase", "no known phase",
         [&] {
             std::string s = midway.json();
             // The mark is 9 characters long, so at + 9 is the first letter of the phase and the
             // next quote ends it. The name is replaced whatever phase the table is in.
             size_t at = s.find("\"phase\":\"");
             size_t end = s.find('"', at + 9);
             return s.replace(at, end + 1 - at, "\"phase\":\"thinking\"");
         }},
        {"a finished game without its winner", "without its winner",
         [&] {
             SavedGame g = midway;
             // Only the phase changes, and no winner is set to go with it.
             g.table.phase = Phase::Over;
             return g.json();
         }},
        {"a deal under way with a card dealt out", "still being dealt",
         [&] {
             SavedGame g = saved(t.dealt, 3);
             // The card goes from the stock to seat 0, so the deck is still complete and the fault
             // is that a deal not yet done has a card out.
             g.table.seats[0].own.push_back(g.table.stock.back());
             g.table.stock.pop_back();
             return g.json();
         }},
        {"a deal under way with no player seat", "seats in play are not the players",
         [&] {
             SavedGame g = saved(t.dealt, 4);
             for (int k = 1; k <= 4; ++k) g.table.seats[k].present = false;
             return g.json();
         }},
        {"a deal under way without the human", "seats in play are not the players",
         [&] {
             SavedGame g = saved(t.dealt, 4);
             // Seat 4 is the human's; the other seats stay as dealt, so its absence alone must be
             // enough for a refusal.
             g.table.seats[4].present = false;
             return g.json();
         }},
        {"seats in play no deal leaves", "seats in play are not the players",
         [&] {
             SavedGame g = midway;
             // The number of seats in play is still three, so counting them would not find this:
             // which seats they are has to be checked.
             std::swap(g.table.seats[1], g.table.seats[2]);
             return g.json();
         }},
        {"an empty centre pile", "an empty centre pile",
         [&] {
             SavedGame g = midway;
             auto& own = g.table.seats[4].own;
             // The cards of both piles go to seat 4 before the piles are cleared, so the deck is
             // still held exactly once.
             for (auto* pile : {&g.table.stock, &g.table.seats[0].own}) {
                 for (int card : *pile) own.push_back(card);
                 pile->clear();
             }
             return g.json();
         }},
        {"four seats", "not five seats",
         [&] {
             std::string s = midway.json();
             // The last such mark begins the fifth seat. Cutting there and closing the array and
             // the object leaves valid JSON with four seats, which works as long as the seats are
             // written last.
             size_t last = s.rfind(",{\"own\"");
             return s.substr(0, last) + "]}";
         }},
    };
    for (const Case& c : cases) {
        std::string why;
        std::string text = c.text();
        EXPECT_FALSE(SavedGame::fromJson(text, why)) << c.what << ": " << text;
        // The reason is checked as well, since a text refused for some other fault would otherwise
        // pass.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}
