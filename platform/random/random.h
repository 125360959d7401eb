#pragma once
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace platform {

// A seeded source of uniform integers that gives the same numbers for the same seed with every
// compiler and standard library: the 64-bit Mersenne Twister (fully fixed by the language) with a
// range reduction of our own, never the library's distributions.
class Rng {
public:
    explicit Rng(uint64_t seed = std::mt19937_64::default_seed) : engine_(seed) {}
    void seed(uint64_t value) { engine_.seed(value); }
    // Uniform in [0, bound); 0 when bound is 0. One 64-bit draw, more only when one is rejected.
    uint32_t below(uint32_t bound) {
        // Lemire's multiply-and-shift: the high half of x * bound is uniform once the low half has
        // left the few values (2^32 mod bound of them) that would favour some results.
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
    // 64 uniform bits, one draw: a seed for a generator of its own.
    uint64_t bits() { return engine_(); }
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    friend bool operator==(const Rng&, const Rng&) = default;

private:
    std::mt19937_64 engine_;
};

// The deck drawn card by card: each time a uniformly chosen one of the cards left goes next.
std::vector<int> shuffle(std::vector<int> deck, Rng& rng);
// The same draws in place: the cards left keep their order behind the ones already drawn.
template <class It>
void shuffleInPlace(It first, It last, Rng& rng) {
    for (; first != last; ++first) {
        It drawn = first + rng.below(uint32_t(last - first));
        auto card = *drawn;
        std::copy_backward(first, drawn, drawn + 1);
        *first = card;
    }
}

// The process-wide generators, both fixed by `--seed N` so that a run repeats exactly: the game's,
// for every draw that decides what happens, and the looks', for the tilt of a card and other
// draws that only change how things look, so that they never change the game.
class Random {
public:
    static void seed(uint64_t value);
    static Rng& generator();
    static Rng& looks();
};

}  // namespace platform
