#pragma once
#include <optional>

#include "platform/random/random.h"
#include "table/model/moves.h"

namespace model {

// The automatic player's move at the human's seat, as a careful person would play: the own top card
// onto the first seat that accepts it; else the drawn card onto the first seat that accepts it, or
// onto the own pile; else the turn-over request, when it can turn the pile over. With `missRate`
// above 0 each possible placement is missed with that chance, drawn from the generator. None when
// nothing is left to play.
std::optional<Move> botMove(const Table& table, double missRate, platform::Rng& rng);

}  // namespace model
