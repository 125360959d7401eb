#pragma once
#include <cstdint>
#include <random>

namespace platform {

// The one source of random numbers of the process; `--seed N` fixes it so a run repeats exactly.
class Random {
public:
    static void seed(uint64_t value);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    static std::mt19937_64& engine();
};

}  // namespace platform
