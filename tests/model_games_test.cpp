/*
 * Checks single computer moves on tables built by hand, then plays whole seeded games through
 * autoplay. In those games a Checker is told of each step and checks that the deck stays complete,
 * while the tests look at the winners and the win counts at the end. All chance comes from a
 * seeded Rng, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "table/model/autoplay.h"
#include "table/model/bot_move.h"
#include "table/model/rules.h"

using namespace model;

TEST(ModelBot, PlaysTheTopCardWhereItFitsElseDrawsElseTurnsOver) {
    struct Case {
        const char* what;
        std::vector<int> own, stock, reserve;
        // The chance of overlooking a placement that is possible: 0 overlooks none, 1 all of them.
        double miss;
        Move move;
    } cases[] = {
        {"top fits seat 1", {105}, {110}, {}, 0, Move::place(105, 1)},
        {"both placements missed: the drawn card is kept", {105}, {112}, {}, 1, Move::place(112, 4)},
        {"top fits nowhere: the drawn queen goes on seat 2", {109}, {112}, {}, 0, Move::place(112, 2)},
        {"nothing fits: the drawn card is kept", {109}, {110}, {}, 0, Move::place(110, 4)},
        {"stock empty: draws from the reserve", {109}, {}, {110}, 0, Move::place(110, 4)},
        {"nothing to draw: turns over", {109}, {}, {}, 0, Move::turnOver()},
        {"no own card: draws", {}, {105}, {}, 0, Move::place(105, 1)},
    };
    for (const Case& c : cases) {
        Table t;
        t.active = 4;
        // Of the cards used above, 105 goes only on the 104 of seat 1 and 112 only on the 211 of
        // seat 2, whatever the hundreds; 109 and 110 go nowhere. A place on seat 4, the mover's
        // own, means the card is kept.
        t.seats[0].own = {113};
        t.seats[1].own = {104};
        t.seats[2].own = {211};
        t.seats[3].own = {113};
        t.seats[4].own = c.own;
        t.seats[4].reserve = c.reserve;
        t.stock = c.stock;
        platform::Rng rng(1);
        auto move = botMove(t, c.miss, rng);
        ASSERT_TRUE(move) << c.what;
        EXPECT_EQ(*move, c.move) << c.what;
        EXPECT_TRUE(legal(t, *move)) << c.what;
    }
    Table empty;
    empty.active = 4;
    platform::Rng rng(1);
    // With no own card, stock or reserve there is no move at all, not even turning over.
    EXPECT_FALSE(botMove(empty, 0, rng));
}

TEST(ModelBot, DrawsAMissOnlyForAPossiblePlacement) {
    Table t;
    t.active = 4;
    t.seats[1].own = {104};
    t.seats[4].own = {109};
    t.stock = {110};
    // Two generators from one seed stay equal until one is used, so comparing them shows whether
    // the move drew a random number.
    platform::Rng rng(3), untouched(3);
    botMove(t, 0.5, rng);  // neither the top nor the drawn card fits anywhere
    EXPECT_EQ(rng, untouched);
    // 105 fits on 104, so now there is a placement to miss and a number is drawn.
    t.seats[4].own = {105};
    botMove(t, 0.5, rng);
    EXPECT_NE(rng, untouched);
}

namespace {

// Checks every state of the games it watches.
class Checker : public GameObserver {
public:
    explicit Checker(int deck) : deck_(deck) {}
    void landed(const Table& t, const Outcome&) { expectWholeDeck(t); }
    // Passes and moves both count as steps, which gives the test of seeds a measure of how long
    // the games ran.
    void passed(const Table&, int) { ++steps; }
    void played(const Table& t, const Move&, const Outcome&, bool human) {
        expectWholeDeck(t);
        EXPECT_EQ(t.active == t.human, human);
        ++steps;
    }
    void over(const Table& t, int winner) {
        EXPECT_TRUE(t.stock.empty());
        EXPECT_EQ(t.seats[winner].cardCount(), 0);
        EXPECT_TRUE(t.seats[winner].present);
        winners.push_back(winner);
    }
    void expectWholeDeck(const Table& t) {
        // Gathers every pile into one sorted list. Comparing that with the full deck finds a lost
        // card and a doubled one alike.
        std::vector<int> all = t.stock;
        for (const Seat& seat : t.seats) {
            all.insert(all.end(), seat.own.begin(), seat.own.end());
            all.insert(all.end(), seat.reserve.begin(), seat.reserve.end());
        }
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all, deckValues(deck_)) << "a card was lost or lies in two piles";
    }
    std::vector<int> winners;
    long steps = 0;

private:
    int deck_;
};

}  // namespace

TEST(ModelGames, OverManySeededGamesNoCardIsLostTheWinnerHoldsNoneAndWinsAddUp) {
    for (int deck : {36, 52})
        for (int players : {2, 3, 4})
            for (auto [miss, level] : {std::pair{0.0, Level::Normal}, std::pair{0.3, Level::Normal},
                                       std::pair{0.0, Level::Easy}, std::pair{0.0, Level::Strong}}) {
                Checker checker(deck);
                Table table;
                table.deck = deck;
                // The seed depends only on deck and player count, 363 for 36 cards and three
                // players, so the four pairs of miss and level start from the same generator.
                platform::Rng rng(uint64_t(deck * 10 + players));
                const int games = 25;
                // The same table goes from game to game, which is how the wins add up to 25.
                for (int g = 0; g < games; ++g) autoplay(table, rng, Autoplay{players, level, miss}, checker);
                int wins = 0;
                for (const Seat& seat : table.seats) wins += seat.wins;
                EXPECT_EQ(wins, games);
                ASSERT_EQ(int(checker.winners.size()), games);
                // Seats fill from 4 downwards: two players sit at 3 and 4, three at 2 to 4. The
                // loop below checks that the empty seats won nothing, and has none to visit with
                // four players.
                for (int w : checker.winners) EXPECT_GT(w, 4 - players);
                for (int k = 1; k <= 4 - players; ++k) EXPECT_EQ(table.seats[k].wins, 0);
            }
}

TEST(ModelGames, TheSameSeedPlaysTheSameGames) {
    auto play = [](uint64_t seed) {
        Table table;
        platform::Rng rng(seed);
        Checker checker(52);
        for (int g = 0; g < 3; ++g) autoplay(table, rng, Autoplay{4, Level::Normal, 0.2}, checker);
        // The final table and the step count are compared together, so games that end alike but
        // run to different lengths still differ.
        return std::make_pair(table, checker.steps);
    };
    EXPECT_EQ(play(7), play(7));
    EXPECT_NE(play(7), play(8));
}
