/*
 * Turns a level into its name and back, and chooses the seat for a computer's card; easy differs
 * from normal only by a possible miss beforehand.
 */
#include "table/model/level.h"

#include "table/model/rules.h"
#include "table/model/strong.h"

namespace model {
namespace {

// Indexed by the value of Level, so the order must follow the enum.
constexpr const char* kNames[] = {"easy", "normal", "strong"};

}  // namespace

const char* levelName(Level level) {
    return kNames[int(level)];
}

std::optional<Level> levelNamed(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kNames[i]) return Level(i);
    return std::nullopt;
}

bool misses(double rate, platform::Rng& rng) {
    return rate > 0 && rng.range(0, 1000000) < rate * 1000000;
}

int computerTarget(const Table& t, int card, Level level, platform::Rng& rng) {
    switch (level) {
        case Level::Easy:
            // Targets are looked for first, so a card that fits nowhere uses up no draw for the
            // miss.
            if (int seats[kSeatCount]; targets(t, card, seats) > 0 && misses(kEasyMissRate, rng)) return -1;
            break;
        case Level::Normal:
            break;
        case Level::Strong:
            return strongTarget(t, card, rng);
    }
    return computerTarget(t, card, rng);
}

}  // namespace model
