/*
 * Checks the computer levels of the card game: their stored names, the easy level's occasional
 * miss and the strong level's look-ahead. A card is its suit times 100 plus its rank, seat 0 is
 * the centre pile and an own pile is listed top first. Randomness comes from generators with fixed
 * seeds, so a run repeats exactly, and two generators given one seed let a test compare two
 * decisions made from the same random state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "table/model/level.h"
#include "table/model/rules.h"
#include "table/model/strong.h"
#include "table/model/turns.h"

using namespace model;

// Each level must survive the trip to its name and back; a name that no level has gives nullopt
// rather than some default level.
TEST(ModelLevels, HaveTheirStoredNames) {
    for (Level level : {Level::Easy, Level::Normal, Level::Strong})
        EXPECT_EQ(levelNamed(levelName(level)), level) << levelName(level);
    EXPECT_EQ(levelNamed("hard"), std::nullopt);
}

// The referee's view of an easy computer: seat 2's five fits seat 1's four. Now and then it misses
// that, draws a ten that fits nowhere and keeps it; then the missed-move message names seat 1 and
// every other player seat hands it its top card.
TEST(ModelLevels, AnEasyComputerMissesNowAndThenAndEveryOtherPlayerHandsItACard) {
    int misses = 0;
    const int turns = 600;
    for (uint64_t seed = 1; seed <= turns; ++seed) {
        Table t;
        t.active = 1;
        t.seats[0].own = {113};
        t.seats[1].own = {104};
        t.seats[2].own = {105};
        t.seats[3].own = {313, 312};
        t.seats[4].own = {114};
        t.stock = {110};
        platform::Rng rng(seed);
        Turns loop = turnLoop(t, rng, 1, 0, Level::Easy);
        // Stops at a play or when the loop has no more steps; the assertion below tells the two
        // apart.
        while (loop.next() && loop.step().kind != Step::Kind::Played) {
        }
        const Step& played = loop.step();
        ASSERT_EQ(played.kind, Step::Kind::Played);
        if (played.move == Move::place(105, 1)) {
            EXPECT_TRUE(played.outcome->missed.empty());
            continue;
        }
        ++misses;
        EXPECT_EQ(played.move, Move::place(110, 2)) << "the drawn ten is kept";
        EXPECT_EQ(played.outcome->missed, std::vector<int>{1});
        // The ten lies on the five, then seats 1, 3 and 4 hand over in that order, each card going
        // on top: 104, 313, 114.
        EXPECT_EQ(t.seats[2].own, (std::vector<int>{114, 313, 104, 110, 105}));
        EXPECT_TRUE(t.seats[1].own.empty());
        EXPECT_EQ(t.seats[3].own, std::vector<int>{312});
        EXPECT_TRUE(t.seats[4].own.empty());
        EXPECT_EQ(t.seats[0].own, std::vector<int>{113}) << "the centre pile never gives";
    }
    // The number of misses varies with the seeds chosen, so the band is wide: from a third to
    // three times turns * kEasyMissRate.
    EXPECT_GT(misses, turns * kEasyMissRate / 3);
    EXPECT_LT(misses, turns * kEasyMissRate * 3);
}

namespace {

// The stock is empty; seat 2's five fits seats 1, 3 and the centre. Seats 1, 3 and 4 hold reserve
// piles; `seen` tells whether their making was watched.
Table endgame(bool seen) {
    Table t;
    t.active = 2;
    t.seats[0].own = {104};
    t.seats[1].own = {204, 209};
    t.seats[1].reserve = {102, 203, 311, 412, 113, 207};
    t.seats[2].own = {105, 306, 208};
    t.seats[2].reserve = {110, 310};
    t.seats[3].own = {304, 114, 214};
    t.seats[3].reserve = {108, 109, 309, 402, 403};
    t.seats[4].own = {206, 107};
    t.seats[4].reserve = {112, 212, 312, 111, 211};
    for (int k : {1, 3, 4}) t.seats[k].orderSeen = seen;
    return t;
}

}  // namespace

TEST(ModelLevels, AStrongComputerDecidesTheSameWhateverOrderTheReservesItDidNotWatchLieIn) {
    const Table t = endgame(false);
    platform::Rng first(5);
    const StrongChoice choice = strongChoice(t, 105, first);
    EXPECT_TRUE(choice.seat == 0 || choice.seat == 1 || choice.seat == 3) << choice.seat;
    for (uint64_t shuffle = 1; shuffle <= 6; ++shuffle) {
        Table reordered = t;
        platform::Rng order(shuffle);
        for (int k : {1, 3, 4}) {
            auto& reserve = reordered.seats[k].reserve;
            platform::shuffleInPlace(reserve.begin(), reserve.end(), order);
        }
        auto& own = reordered.seats[3].own;  // beneath the top too
        // The top card 304 stays where it is, so the five still fits the same seats.
        std::swap(own[1], own[2]);
        // Each call gets a fresh generator at seed 5, so only the order of the cards could change
        // the result.
        platform::Rng same(5);
        EXPECT_EQ(strongChoice(reordered, 105, same).seat, choice.seat) << shuffle;
        platform::Rng again(5);
        EXPECT_EQ(strongChoice(reordered, 105, again).moves, choice.moves) << shuffle;
    }
}

TEST(ModelLevels, AStrongComputerLooksAheadOnlyOnceTheStockIsEmptyAndWithinItsBound) {
    struct Case {
        const char* what;
        bool stock, seen;
        int card;
        bool looksAhead;
    } cases[] = {
        {"several seats take it, the reserves watched", false, true, 105, true},
        {"several seats take it, the reserves not watched", false, false, 105, true},
        {"the stock still has cards", true, true, 105, false},
        {"only seat 4 takes it", false, true, 407, false},
    };
    for (const Case& c : cases) {
        Table t = endgame(c.seen);
        if (c.stock) t.stock = {405};
        // Makes the seven seat 2's top card; of the tops 104, 204, 304 and 206 it fits just the
        // six of seat 4.
        if (c.card == 407) t.seats[2].own = {407, 105};
        platform::Rng rng(3), normal(3);
        StrongChoice choice = strongChoice(t, c.card, rng);
        EXPECT_EQ(choice.moves > 0, c.looksAhead) << c.what;
        int seats[kSeatCount];
        int count = targets(t, c.card, seats);
        // The bound allows kStrongPlayMoves beyond kStrongWork for each target; the five has three
        // targets, seats 0, 1 and 3.
        EXPECT_LE(choice.moves, kStrongWork + count * kStrongPlayMoves) << c.what;
        if (!c.looksAhead) {
            // Without look-ahead the choice must equal the ordinary random pick, which here starts
            // from the same seed.
            EXPECT_EQ(choice.seat, computerTarget(t, c.card, normal)) << c.what;
        }
        EXPECT_TRUE(std::count(seats, seats + count, choice.seat)) << c.what;
    }
}
