#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/random/random.h"
#include "table/model/table.h"

namespace model {

// How well the computer seats play.
enum class Level : uint8_t {
    Easy,    // now and then misses a placement it could have made, and is punished for it
    Normal,  // places every card it can, onto a seat chosen at random
    Strong,  // as Normal while the stock lasts; then looks ahead to choose the seat
};

inline constexpr double kEasyMissRate = 0.05;  // of the placements an easy computer could make

// "easy", "normal", "strong": how a level is stored and named on the command line.
const char* levelName(Level level);
std::optional<Level> levelNamed(std::string_view name);

// True with the chance `rate`, drawn from the generator; nothing is drawn when `rate` is 0.
bool misses(double rate, platform::Rng& rng);

// The seat a computer seat at `level` puts `card` onto: its own top card, or the card it has just
// drawn. -1 when it does not place it (then it draws, or keeps the drawn card). A normal computer
// draws from the generator just as computerTarget does.
int computerTarget(const Table& table, int card, Level level, platform::Rng& rng);

}  // namespace model
