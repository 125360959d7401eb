/*
 * Draws integers from one shared generator, seeded from the system's random device until seed is
 * called.
 */
#include "platform/random.h"

namespace platform {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

void Random::seed(uint64_t value) { engine().seed(value); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends, so Range(0, 6) asks for 0 to 5.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine());
}

}  // namespace platform
