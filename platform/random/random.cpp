/*
 * Maps raw draws to integer ranges and keeps two separate process-wide generators that one seed
 * sets.
 */
#include "platform/random/random.h"

namespace platform {

int Rng::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracted in 64 bits, since the span may exceed int: the widest range gives 4294967295,
    // which still fits uint32_t.
    uint32_t span = uint32_t(int64_t(maxExclusive) - minInclusive);
    return int(int64_t(minInclusive) + below(span));
}

std::vector<int> shuffle(std::vector<int> deck, Rng& rng) {
    shuffleInPlace(deck.begin(), deck.end(), rng);
    return deck;
}

Rng& Random::generator() {
    static Rng rng{std::random_device{}()};
    return rng;
}

Rng& Random::looks() {
    static Rng rng{std::random_device{}()};
    return rng;
}

void Random::seed(uint64_t value) {
    generator().seed(value);
    // Altered so that the two generators do not produce the same sequence.
    looks().seed(value ^ 0x9E3779B97F4A7C15ull);
}

}  // namespace platform
