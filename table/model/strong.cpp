#include "table/model/strong.h"

#include <algorithm>

#include "table/model/bot_move.h"
#include "table/model/playout.h"
#include "table/model/rules.h"

namespace model {
namespace {

// Every seat as a normal computer, the human's as the automatic player, up to a number of moves.
struct AheadSeats {
    platform::Rng& rng;
    int movesLeft = kStrongRolloutMoves;

    Move human(const Table& t) { return *botMove(t, 0, rng); }
    int computer(const Table& t, int card) { return computerTarget(t, card, rng); }
    void passed(const Table&, int) {}
    bool played(const Table&, const Move&, const Outcome&, bool) { return --movesLeft > 0; }
};

// The table as the strong computer knows it: each reserve pile's cards in one order, whatever
// order they lie in, but for the card on top of the pile it draws from when it has just drawn it.
Table known(const Table& t, int card, int& fixedSeat) {
    Table seen = t;
    fixedSeat = t.stock.empty() && topOf(t, Pile::reserve(t.active)) == card ? t.active : -1;
    for (int k = 0; k < kSeatCount; ++k) {
        auto& reserve = seen.seats[k].reserve;
        std::sort(reserve.begin(), reserve.end() - (k == fixedSeat ? 1 : 0));
    }
    return seen;
}

}  // namespace

int strongTarget(const Table& t, int card, platform::Rng& rng) {
    int seats[kSeatCount];
    int count = targets(t, card, seats);
    if (!t.stock.empty() || count < 2) return computerTarget(t, card, rng);

    int fixedSeat;
    const Table seen = known(t, card, fixedSeat);
    platform::Rng orders(rng.bits());
    int wins[kSeatCount] = {};
    Outcome out;
    for (int r = 0; r < kStrongRollouts; ++r) {
        Table guess = seen;
        for (int k = 0; k < kSeatCount; ++k) {
            auto& reserve = guess.seats[k].reserve;
            platform::shuffleInPlace(reserve.begin(), reserve.end() - (k == fixedSeat ? 1 : 0), orders);
        }
        const uint64_t playSeed = orders.bits();
        for (int i = 0; i < count; ++i) {
            Table ahead = guess;
            apply(ahead, Move::place(card, seats[i]), out);
            platform::Rng play(playSeed);
            AheadSeats players{play};
            wins[i] += playOut(ahead, players, out) == t.active;
        }
    }
    return seats[std::max_element(wins, wins + count) - wins];
}

}  // namespace model
