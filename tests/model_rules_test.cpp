/*
 * Checks the rules that read a table and answer without making a move: which card fits which,
 * where a card may go, what a seat has missed, who comes next and who has won. Each table sets
 * just the piles its rule looks at. Suits play no part in what fits, and seat 0, the centre pile,
 * takes cards but gets no turn.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "table/model/rules.h"

using namespace model;

// The lowest rank depends on the deck size: 35 and 36 cards begin at the six, 37 and 52 at the
// two. The lowest card goes onto an ace and not onto the number below it, so with 36 cards 106
// fits 114 but not 105, while with 52 cards 106 fits 405 but not 114.
TEST(ModelRules, ACardGoesOntoExactlyOneRankBelowAndTheLowestOntoAnAce) {
    struct Case {
        int deck, card, top;
        bool fits;
    } cases[] = {
        {36, 106, 114, true},  {36, 406, 214, true},  {36, 106, 105, false}, {36, 107, 306, true},
        {36, 107, 114, false}, {36, 114, 413, true},  {36, 110, 110, false}, {52, 102, 114, true},
        {52, 102, 113, false}, {52, 106, 405, true},  {52, 106, 114, false}, {52, 103, 202, true},
        {52, 214, 113, true},  {52, 114, 114, false}, {37, 102, 114, true},  {35, 106, 114, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fits(c.card, c.top, c.deck), c.fits) << c.card << " on " << c.top << " deck " << c.deck;
    EXPECT_EQ(minimalRank(36), 6);
    EXPECT_EQ(minimalRank(52), 2);
}

TEST(ModelRules, DecksHoldEveryRankFromTheLowestToTheAceOfEachSuit) {
    for (int deck : {36, 52}) {
        auto values = deckValues(deck);
        ASSERT_EQ(int(values.size()), deck);
        std::map<int, int> perSuit;
        for (int v : values) {
            ++perSuit[v / 100];
            EXPECT_GE(v % 100, minimalRank(deck)) << v;
            EXPECT_LE(v % 100, 14) << v;
        }
        // The total is already checked, so a card of some fifth suit would leave one of these
        // counts short of 9 or 13.
        for (int suit = 1; suit <= 4; ++suit) EXPECT_EQ(perSuit[suit], deck / 4);
        EXPECT_EQ(values.front(), deck == 36 ? 106 : 102);
        EXPECT_EQ(values.back(), 414);
    }
}

TEST(ModelRules, OnlyTheOwnTopCardIsATargetAndNeverForTheActiveSeat) {
    // The table keeps its default deck, in which a six goes onto a five; with 36 cards 106 on 105
    // would be refused.
    Table t;
    t.active = 2;
    t.seats[1].reserve = {105};   // a reserve pile is never a target
    t.seats[2].own = {105};       // the active seat itself
    t.seats[3].own = {114, 105};  // only the top counts
    t.seats[0].own = {205};       // the centre pile counts
    t.seats[4].own = {305, 114};
    EXPECT_FALSE(accepts(t, 1, 106));
    EXPECT_FALSE(accepts(t, 3, 106));
    // accepts() looks at the pile alone; it is targets() that leaves out the active seat.
    EXPECT_TRUE(accepts(t, 2, 106));
    EXPECT_EQ(targets(t, 106), (std::vector<int>{0, 4}));
    EXPECT_EQ(targets(t, 107), std::vector<int>{});
}

// The eight fits the sevens of seats 2 and 0, the five under it the fours of seats 3 and 1, so 108
// over 105 gives 3, 1 and then 2, 0. Duplicates stay in when both cards have one rank.
TEST(ModelRules, MissedListNamesTheSecondCardsSeatsThenTheTopCardsHighestSeatFirst) {
    struct Case {
        const char* what;
        std::vector<int> own;  // the active seat 4's own pile, top first
        bool second;
        std::vector<int> missed;
    } cases[] = {
        {"top only", {108, 105}, false, {2, 0}},
        {"top and the card under it", {108, 105}, true, {3, 1, 2, 0}},
        {"both of one rank: each seat twice", {208, 108}, true, {2, 0, 2, 0}},
        {"a single card checks only itself", {108}, true, {2, 0}},
        {"nothing fits", {110, 111}, true, {}},
        {"an empty pile", {}, true, {}},
    };
    for (const Case& c : cases) {
        Table t;
        t.active = 4;
        t.seats[0].own = {107};
        t.seats[1].own = {104};
        t.seats[2].own = {107};
        t.seats[3].own = {104};
        t.seats[4].own = c.own;
        std::vector<int> missed{99};  // what it held before is replaced
        missedPlacements(t, c.second, missed);
        EXPECT_EQ(missed, c.missed) << c.what;
    }
}

TEST(ModelRules, ComputerChoosesEveryTargetEquallyAndDrawsNothingWithoutOne) {
    Table t;
    t.active = 2;
    for (int k : {0, 1, 3}) t.seats[k].own = {105};
    platform::Rng rng(9);
    std::map<int, int> chosen;
    for (int i = 0; i < 3000; ++i) ++chosen[computerTarget(t, 206, rng)];
    EXPECT_EQ(chosen.size(), 3u);
    // Three targets share 3000 draws, about 1000 each with a standard deviation near 26, so 120
    // leaves more than four deviations either way.
    for (int k : {0, 1, 3}) EXPECT_NEAR(chosen[k], 1000, 120) << k;

    // No top card takes the nine. The copy shows that the answer -1 uses up no random number, so
    // later draws are not shifted.
    platform::Rng before = rng;
    EXPECT_EQ(computerTarget(t, 209, rng), -1);
    EXPECT_EQ(rng, before);
}

TEST(ModelRules, AWinnerOnlyOnceTheStockIsEmptyTheLowestPresentEmptySeat) {
    struct Case {
        const char* what;
        std::vector<int> stock;
        std::vector<int> emptySeats;
        std::vector<int> absent;
        int winner;
    } cases[] = {
        {"stock holds a card", {102}, {2, 3}, {}, -1},
        {"nobody empty", {}, {}, {}, -1},
        {"two empty: the lower wins", {}, {3, 2}, {}, 2},
        {"an absent seat never wins", {}, {1, 4}, {1}, 4},
    };
    for (const Case& c : cases) {
        Table t;
        t.stock = c.stock;
        for (auto& seat : t.seats) seat.own = {110};
        for (int k : c.emptySeats) t.seats[k].own.clear();
        for (int k : c.absent) t.seats[k].present = false;
        EXPECT_EQ(winner(t), c.winner) << c.what;
    }
    Table t;
    t.seats[1].reserve = {110};  // a reserve card counts as a card
    for (int k : {0, 2, 3, 4}) t.seats[k].own = {110};
    EXPECT_EQ(winner(t), -1);
}

TEST(ModelRules, TheTurnGoesFromSeatFourToSeatOneAndNeverToTheCentre) {
    // The second argument is the number of steps to go on; 0 keeps the seat.
    EXPECT_EQ(nextSeat(4, 1), 1);
    EXPECT_EQ(nextSeat(4, 0), 4);
    EXPECT_EQ(nextSeat(2, 1), 3);
}

TEST(ModelRules, TheActiveSeatPicksUpItsTopCardAndTheDrawnOneAndTurnsOverOnlyWithNothingToDraw) {
    struct Case {
        const char* what;
        std::vector<int> stock, own, reserve;
        // First the front card of the own pile, then the card to draw: the back of the stock, or
        // of the reserve once the stock is empty. 0 stands for no card.
        std::array<int, 2> pickable;
        // Needs an own pile to turn as well as nothing to draw, so a seat without cards is not
        // offered it.
        bool turnOver;
    } cases[] = {
        {"from the stock", {102, 103}, {110, 111}, {}, {110, 103}, false},
        {"an empty own pile", {102}, {}, {}, {0, 102}, false},
        {"from the reserve once the stock is empty", {}, {110}, {104, 105}, {110, 105}, false},
        {"nothing left to draw", {}, {110, 111}, {}, {110, 0}, true},
        {"no card at all", {}, {}, {}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        Table t;
        t.active = 3;
        t.stock = c.stock;
        t.seats[3].own = c.own;
        t.seats[3].reserve = c.reserve;
        t.seats[4].own = {120};  // another seat's cards never count
        EXPECT_EQ(pickableCards(t), c.pickable) << c.what;
        EXPECT_EQ(turnOverOffered(t), c.turnOver) << c.what;
    }
}
