#pragma once
#include "platform/random/random.h"
#include "table/model/table.h"

namespace model {

// The look ahead is bounded in work: rounds of plays to the end, one from each seat the card could
// go onto, each play at most kStrongPlayMoves moves, until kStrongRounds rounds are played or
// kStrongWork moves are spent (the round under way is finished).
inline constexpr int kStrongRounds = 16;
inline constexpr int kStrongPlayMoves = 300;
inline constexpr long kStrongWork = 12'000;

struct StrongChoice {
    int seat = -1;   // where the card goes; -1: nowhere takes it
    long moves = 0;  // played in the look ahead
};

// A strong computer's choice for its card (its own top card or the card it has just drawn): while
// the stock lasts, or when a single seat takes the card, the normal computer's. Once the stock is
// empty it plays the game to its end from each seat that takes the card, again and again, every
// seat playing as a normal computer (the human's as the automatic player), and chooses the seat
// from which it won most often. It knows what it has seen: the order in which the cards of every
// watched seat landed (Seat::orderSeen); of the other seats it knows only the top of the own pile
// and how many cards lie beneath it and in the reserve pile, and deals what it has not seen anew
// into those places for every round. The plays ahead draw from a generator of their own, seeded by
// one draw from `rng`.
StrongChoice strongChoice(const Table& table, int card, platform::Rng& rng);
inline int strongTarget(const Table& table, int card, platform::Rng& rng) {
    return strongChoice(table, card, rng).seat;
}

}  // namespace model
