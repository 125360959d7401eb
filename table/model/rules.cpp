/*
 * Answers the questions of play without changing the table: what the deck holds, which seats take
 * a card, who has won and whose turn follows. The placement answers all rest on the inline
 * `targets`, which fills a caller's array and returns how many entries are valid.
 */
#include "table/model/rules.h"

namespace model {

std::vector<int> deckValues(int deck) {
    std::vector<int> values;
    // Each suit ends at rank 14: 36 cards give 9 a suit, 106 to 114, and 52 give 13, 102 to 114.
    int base = deck == 36 ? 106 : 102;
    for (int suit = 0; suit < 4; ++suit) {
        for (int j = 0; j < deck / 4; ++j) values.push_back(base + j);
        base += 100;
    }
    return values;
}

std::vector<int> targets(const Table& table, int card) {
    int seats[kSeatCount];
    return std::vector<int>(seats, seats + targets(table, card, seats));
}

void missedPlacements(const Table& table, bool checkSecondCard, std::vector<int>& seats) {
    const auto& own = table.activeSeat().own;
    seats.clear();
    int candidates = own.empty() ? 0 : own.size() >= 2 && checkSecondCard ? 2 : 1;
    for (int i = candidates - 1; i >= 0; --i) {
        int accepting[kSeatCount];
        for (int n = targets(table, own[i], accepting); n > 0; --n) seats.push_back(accepting[n - 1]);
    }
}

int computerTarget(const Table& table, int card, platform::Rng& rng) {
    int seats[kSeatCount];
    int count = targets(table, card, seats);
    if (count == 0) return -1;
    return seats[rng.below(uint32_t(count))];
}

int winner(const Table& table) {
    if (!table.stock.empty()) return -1;
    for (int k = 0; k < kSeatCount; ++k)
        if (table.seats[k].present && table.seats[k].cardCount() == 0) return k;
    return -1;
}

int nextSeat(int seat, int increment) {
    seat += increment;
    // From seat 4, 4 + 1 = 5 wraps to 1, past the centre pile; an increment of 0 leaves the seat
    // as it is.
    return seat > kPlayerSeats ? 1 : seat;
}

}  // namespace model
