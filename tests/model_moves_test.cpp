/*
 * Checks how one move changes the table. The tests build a small table, pass it with a move to
 * apply() and compare the resulting table, the events, the seats that were missed and who moves
 * next. The piles run in different directions: an own pile has its top card first, the stock and a
 * reserve have theirs last. Starting a game through deal() and then land(), and ending it through
 * declareWinner(), are checked in the same way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "table/model/moves.h"
#include "table/model/rules.h"

using namespace model;
using Kind = Event::Kind;

namespace {

// Seats 0 to 3 show one card each; the human (seat 4, active) holds `human`, top first; the stock
// ends with a 10 on top.
Table humansTurn(std::vector<int> tops, std::vector<int> human) {
    Table t;
    t.active = 4;
    t.phase = Phase::HumanPlays;
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {tops[k]};
    t.seats[4].own = human;
    t.stock = {102, 110};
    return t;
}

// Reduces an outcome to the order of its event kinds, so that a case can list them without cards
// or piles.
std::vector<Kind> kinds(const Outcome& out) {
    std::vector<Kind> v;
    for (const Event& e : out.events) v.push_back(e.kind);
    return v;
}

}  // namespace

// The five fits a four, the ten fits a nine, and the kings take neither. In the third case the ten
// goes onto seat 1's nine although the five fitted seat 2's four. Seat 1 then gives the ten back,
// seat 2 its four and seat 3 its king, which leaves 113, 104, 110, 105.
TEST(ModelMoves, HumansPlacementsTheirPenaltiesAndWhoMovesNext) {
    struct Case {
        const char* what;
        std::vector<int> tops;  // centre and seats 1 to 3
        bool drawn;             // the stock's 10 is played, else the own top card (a 5)
        int to;
        std::vector<Kind> events;
        std::vector<int> missed;
        // Placing on another seat lets the human play on, even after a penalty, while keeping the
        // drawn card ends the turn. Putting the own top back leaves the same seat to move and
        // costs nothing, although seat 1's four would have taken the five.
        Next next;
        std::vector<int> humanOwn;  // afterwards, top first
    } cases[] = {
        {"own top onto another seat", {113, 104, 113, 113}, false, 1, {Kind::Placed}, {}, Next::PlaysOn, {}},
        {"drawn card onto another seat",
         {113, 109, 113, 113},
         true,
         1,
         {Kind::Placed},
         {},
         Next::PlaysOn,
         {105}},
        // The penalty follows the placement, so seat 1 hands the card straight back.
        {"drawn card elsewhere while the own top fitted",
         {113, 109, 104, 113},
         true,
         1,
         {Kind::Placed, Kind::Penalised, Kind::Handed, Kind::Handed, Kind::Handed},
         {2},
         Next::PlaysOn,
         {113, 104, 110, 105}},
        {"drawn card kept although it fitted",
         {113, 109, 113, 113},
         true,
         4,
         {Kind::Kept, Kind::Penalised, Kind::Handed, Kind::Handed, Kind::Handed},
         {1},
         Next::NextSeat,
         {113, 113, 109, 110, 105}},
        {"drawn card kept, the card under it fitted",
         {113, 113, 104, 113},
         true,
         4,
         {Kind::Kept, Kind::Penalised, Kind::Handed, Kind::Handed, Kind::Handed},
         {2},
         Next::NextSeat,
         {113, 104, 113, 110, 105}},
        {"drawn card kept, nothing fitted",
         {113, 113, 113, 113},
         true,
         4,
         {Kind::Kept},
         {},
         Next::NextSeat,
         {110, 105}},
        {"own top put back", {113, 104, 113, 113}, false, 4, {Kind::PutBack}, {}, Next::SameSeat, {105}},
    };
    for (const Case& c : cases) {
        Table t = humansTurn(c.tops, {105});
        Move move = Move::place(c.drawn ? 110 : 105, c.to);
        ASSERT_TRUE(legal(t, move)) << c.what;
        Outcome out = apply(t, move);
        EXPECT_EQ(kinds(out), c.events) << c.what;
        EXPECT_EQ(out.missed, c.missed) << c.what;
        EXPECT_EQ(out.next, c.next) << c.what;
        EXPECT_EQ(out.table.seats[4].own, c.humanOwn) << c.what;
        // The first event is the move itself and penalty events follow it, so index 0 is the
        // played card in the penalised cases too.
        EXPECT_EQ(out.events[0].from, c.drawn ? Pile::stock() : Pile::own(4)) << c.what;
        EXPECT_EQ(out.events[0].to, Pile::own(c.to)) << c.what;
        EXPECT_EQ(out.table.stock.size(), c.drawn ? 1u : 2u) << c.what;
    }
}

TEST(ModelMoves, PenaltyTakesEveryOtherPlayersTopCardButNeverTheCentreOrAReserve) {
    Table t;
    t.active = 4;
    t.seats[0].own = {110};
    t.seats[1].own = {111};
    t.seats[1].reserve = {114};
    t.seats[2].own = {212, 112};
    t.seats[3].own = {308};  // the human's 9, now under the kept card, fitted here
    t.seats[4].own = {109, 108};
    t.stock = {205, 310};
    // The ten fits no top card, but the nine beneath it fits seat 3's eight, so keeping the ten is
    // penalised. Seats 1, 2 and 3 give in that order, each card going on top: 111, 212, 308.
    Outcome out = apply(t, Move::place(310, 4));
    ASSERT_EQ(out.missed, std::vector<int>{3});
    std::vector<std::pair<int, int>> handed;  // card, giver
    for (const Event& e : out.events)
        if (e.kind == Kind::Handed) handed.push_back({e.card, e.from.seat});
    EXPECT_EQ(handed, (std::vector<std::pair<int, int>>{{111, 1}, {212, 2}, {308, 3}}));
    EXPECT_EQ(out.table.seats[4].own, (std::vector<int>{308, 212, 111, 310, 109, 108}));
    EXPECT_EQ(out.table.seats[0].own, std::vector<int>{110});
    EXPECT_EQ(out.table.seats[1].reserve, std::vector<int>{114});
    EXPECT_EQ(out.table.seats[2].own, std::vector<int>{112});
    EXPECT_TRUE(out.table.seats[3].own.empty());

    // Nobody else holds an own card: the penalty is named and moves nothing.
    Table lonely;
    lonely.active = 4;
    lonely.stock = {202};
    lonely.seats[0].own = {108};
    lonely.seats[1].reserve = {111};
    lonely.seats[4].own = {109};
    // Asking to turn over is penalised when the own top fits somewhere: the nine would go onto the
    // centre's eight. The pile itself stays as it is, because the stock still holds a card.
    Outcome alone = apply(lonely, Move::turnOver());
    EXPECT_EQ(kinds(alone), std::vector<Kind>{Kind::Penalised});
    EXPECT_EQ(alone.missed, std::vector<int>{0});
    EXPECT_EQ(alone.table, lonely);
}

TEST(ModelMoves, TurnOverNeedsAnEmptyStockAndReserveAndKeepsTheOwnOrder) {
    struct Case {
        const char* what;
        std::vector<int> stock, reserve;
        bool turns;
    } cases[] = {
        {"stock and reserve empty", {}, {}, true},
        {"the stock still holds cards", {414}, {}, false},
        {"the reserve still holds cards", {}, {310}, false},
    };
    for (const Case& c : cases) {
        // The other seats hold no cards, so the nine on top fits nowhere and a refused turn-over
        // brings no penalty event.
        Table t;
        t.active = 4;
        t.stock = c.stock;
        t.seats[4].own = {109, 103, 102};
        t.seats[4].reserve = c.reserve;
        Outcome out = apply(t, Move::turnOver());
        EXPECT_EQ(out.next, Next::PlaysOn) << c.what;
        if (!c.turns) {
            EXPECT_TRUE(out.events.empty()) << c.what;
            EXPECT_EQ(out.table, t) << c.what;
            continue;
        }
        EXPECT_TRUE(out.table.seats[4].own.empty()) << c.what;
        // The reserve's top (its last card) is the oldest card of the former own pile.
        EXPECT_EQ(out.table.seats[4].reserve, (std::vector<int>{109, 103, 102})) << c.what;
        ASSERT_EQ(out.events.size(), 3u);
        for (const Event& e : out.events) {
            EXPECT_EQ(e.kind, Kind::TurnedOver);
            EXPECT_EQ(e.from, Pile::own(4));
            EXPECT_EQ(e.to, Pile::reserve(4));
        }
    }
    // Without an own card there is nothing to turn, even though stock and reserve are both empty.
    Table empty;
    empty.active = 4;
    empty.seats[4].reserve = {};
    EXPECT_TRUE(apply(empty, Move::turnOver()).events.empty());
}

TEST(ModelMoves, OnlyTopCardsMayBePlayedAndOnlyOntoSeatsThatAcceptThemOrTheOwnPile) {
    // The own top 105 and the stock's 110 can be played; 203 lies beneath the one and 102 beneath
    // the other. A zero card and a seat number outside the table are refused. Turning over is
    // legal even while the stock holds cards; what comes of it is decided in apply().
    Table t = humansTurn({113, 104, 113, 113}, {105, 203});
    struct Case {
        Move move;
        bool legal;
    } cases[] = {
        {Move::place(105, 1), true}, {Move::place(105, 4), true},  {Move::place(105, 2), false},
        {Move::place(110, 4), true}, {Move::place(203, 4), false}, {Move::place(102, 4), false},
        {Move::place(0, 4), false},  {Move::place(105, 7), false}, {Move::turnOver(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(legal(t, c.move), c.legal) << c.move.card << " to " << c.move.to;
    // With the stock empty the card to draw is the reserve's last one, so 307 becomes playable.
    t.stock.clear();
    t.seats[4].reserve = {307};
    EXPECT_TRUE(legal(t, Move::place(307, 4)));
}

TEST(ModelMoves, DealDrawsTheStartSeatThenShufflesAndKeepsTheWins) {
    Table played;
    played.deck = 36;
    played.seats[3].wins = 2;
    played.seats[3].own = {110};
    played.stock = {111};
    // The second generator repeats the draws deal() makes from the first, in the same order: the
    // start seat, then the shuffle. Another order inside deal() would use the random numbers
    // differently and break the comparison.
    platform::Rng a(5), b(5);
    Table t = deal(played, a);
    EXPECT_EQ(t.active, b.range(1, 5));
    EXPECT_EQ(t.stock, platform::shuffle(deckValues(36), b));
    EXPECT_EQ(t.seats[3].wins, 2);
    EXPECT_TRUE(t.seats[3].own.empty());
    EXPECT_EQ(t.phase, Phase::Dealing);

    Table afterTwo = t;  // the seats a game of two players left out come back for four
    afterTwo.seats[1].present = afterTwo.seats[2].present = false;
    for (auto [players, dealt] :
         {std::pair{2, t}, std::pair{3, t}, std::pair{4, t}, std::pair{4, afterTwo}}) {
        Outcome out = land(dealt, players);
        EXPECT_EQ(out.table.seats[0].own, std::vector<int>{t.stock.back()});
        EXPECT_EQ(out.table.stock.size(), 35u);
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].kind, Kind::Opened);
        // Seats are left out from the low end: two players sit at 3 and 4, three at 2 to 4.
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(out.table.seats[k].present, k > 4 - players) << players;
    }
}

TEST(ModelMoves, TheWinnersCountGrowsAndTheGameIsOver) {
    Table t;
    t.seats[2].wins = 3;
    Table over = declareWinner(t, 2);
    EXPECT_EQ(over.seats[2].wins, 4);
    EXPECT_EQ(over.phase, Phase::Over);
    // At the largest int the count stays put, since one more would overflow, which is undefined
    // for a signed int.
    t.seats[2].wins = std::numeric_limits<int>::max();
    EXPECT_EQ(declareWinner(t, 2).seats[2].wins, std::numeric_limits<int>::max()) << "no wrap to below 0";
}
