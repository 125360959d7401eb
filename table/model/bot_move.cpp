/*
 * Picks the automatic move by trying the own top card, then the drawn card, then the turn-over,
 * without changing the table.
 */
#include "table/model/bot_move.h"

#include "table/model/level.h"
#include "table/model/rules.h"

namespace model {
namespace {

int firstTarget(const Table& t, int card) {
    int seats[kSeatCount];
    return targets(t, card, seats) > 0 ? seats[0] : -1;
}

}  // namespace

std::optional<Move> botMove(const Table& t, double missRate, platform::Rng& rng) {
    const Seat& me = t.seats[t.human];
    if (int top = me.top()) {
        int to = firstTarget(t, top);
        if (to >= 0 && !misses(missRate, rng)) return Move::place(top, to);
    }
    // Also reached when the own top card fitted but was missed; the drawn card then has its own
    // separate chance of a miss.
    if (int drawn = topOf(t, t.stock.empty() ? Pile::reserve(t.human) : Pile::stock())) {
        int to = firstTarget(t, drawn);
        return Move::place(drawn, to >= 0 && !misses(missRate, rng) ? to : t.human);
    }
    if (t.stock.empty() && me.reserve.empty() && !me.own.empty()) return Move::turnOver();
    return std::nullopt;
}

}  // namespace model
