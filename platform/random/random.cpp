#include "platform/random/random.h"

namespace platform {

// Lemire's multiply-and-shift: the high half of x * bound is uniform once the low half has left the
// few values (2^32 mod bound of them) that would favour some results.
uint32_t Rng::below(uint32_t bound) {
    if (bound == 0) return 0;
    uint64_t product = uint64_t(uint32_t(engine_() >> 32)) * bound;
    uint32_t low = uint32_t(product);
    if (low < bound) {
        uint32_t threshold = uint32_t(-bound) % bound;
        while (low < threshold) {
            product = uint64_t(uint32_t(engine_() >> 32)) * bound;
            low = uint32_t(product);
        }
    }
    return uint32_t(product >> 32);
}

int Rng::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = uint32_t(int64_t(maxExclusive) - minInclusive);
    return int(int64_t(minInclusive) + below(span));
}

std::vector<int> shuffle(std::vector<int> deck, Rng& rng) {
    std::vector<int> drawn;
    drawn.reserve(deck.size());
    while (!deck.empty()) {
        auto index = rng.below(uint32_t(deck.size()));
        drawn.push_back(deck[index]);
        deck.erase(deck.begin() + index);
    }
    return drawn;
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
    looks().seed(value ^ 0x9E3779B97F4A7C15ull);
}

}  // namespace platform
