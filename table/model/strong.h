#pragma once
#include "platform/random/random.h"
#include "table/model/table.h"

namespace model {

// The look ahead is bounded in work: at most kStrongRollouts plays to the end for each seat the card
// could go onto, each of at most kStrongRolloutMoves moves.
inline constexpr int kStrongRollouts = 24;
inline constexpr int kStrongRolloutMoves = 300;

// A strong computer's choice for its card (its own top card or the card it has just drawn): while
// the stock lasts, or when a single seat takes the card, the normal computer's. Once the stock is
// empty it plays the game to its end from each seat that takes the card, many times over the
// orders the reserve piles might lie in, every seat playing as a normal computer (the human's as
// the automatic player), and chooses the seat from which it won most often. It knows what a
// careful player knows: every own pile, and which cards each reserve pile holds, but not their
// order beneath the card it has just drawn; the plays ahead draw only from a generator of their
// own, seeded by one draw from `rng`.
int strongTarget(const Table& table, int card, platform::Rng& rng);

}  // namespace model
