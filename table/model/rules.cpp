#include "table/model/rules.h"

namespace model {

int minimalRank(int deck) {
    return deck < 37 ? 6 : 2;
}

int requiredRank(int rank, int deck) {
    return rank > minimalRank(deck) ? rank - 1 : 14;
}

bool fits(int card, int top, int deck) {
    return top % 100 == requiredRank(card % 100, deck);
}

std::vector<int> deckValues(int deck) {
    std::vector<int> values;
    int base = deck == 36 ? 106 : 102;
    for (int suit = 0; suit < 4; ++suit) {
        for (int j = 0; j < deck / 4; ++j) values.push_back(base + j);
        base += 100;
    }
    return values;
}

bool accepts(const Table& table, int seat, int card) {
    int top = table.seats[seat].top();
    return top != 0 && fits(card, top, table.deck);
}

std::vector<int> targets(const Table& table, int card) {
    std::vector<int> seats;
    for (int k = 0; k < kSeatCount; ++k)
        if (k != table.active && accepts(table, k, card)) seats.push_back(k);
    return seats;
}

void missedPlacements(const Table& table, bool checkSecondCard, std::vector<int>& seats) {
    const auto& own = table.activeSeat().own;
    seats.clear();
    int candidates = own.empty() ? 0 : own.size() >= 2 && checkSecondCard ? 2 : 1;
    for (int i = candidates - 1; i >= 0; --i)
        for (int k = kSeatCount - 1; k >= 0; --k)
            if (k != table.active && accepts(table, k, own[i])) seats.push_back(k);
}

int computerTarget(const Table& table, int card, platform::Rng& rng) {
    int seats[kSeatCount];
    int count = 0;
    for (int k = 0; k < kSeatCount; ++k)
        if (k != table.active && accepts(table, k, card)) seats[count++] = k;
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
    return seat > kPlayerSeats ? 1 : seat;
}

}  // namespace model
