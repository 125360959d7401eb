#include <benchmark/benchmark.h>

#include "bench/second_thread.h"
#include "bench/strong_positions.h"

// One decision of a strong computer once the stock is empty, over the positions of real games, and
// at the position that looks ahead most (its work is bounded by model::kStrongWork moves plus one
// round). The page allows a decision 2 ms.
static void BM_StrongDecision(benchmark::State& state) {
    const auto positions = strongPositions(int(state.range(0)), int(state.range(1)), 200);
    SecondThread alive;
    platform::Rng rng(1);
    size_t i = 0;
    long moves = 0;
    for (auto _ : state)
        moves += model::strongChoice(positions[i % positions.size()].table,
                                     positions[i % positions.size()].card, rng)
                     .moves,
            ++i;
    state.counters["moves"] = double(moves) / double(state.iterations());
}

static void BM_StrongHeaviestDecision(benchmark::State& state) {
    const StrongPosition p =
        heaviestStrongPosition(strongPositions(int(state.range(0)), int(state.range(1)), 200));
    SecondThread alive;
    long moves = 0;
    for (auto _ : state) {
        platform::Rng rng(1);
        moves = model::strongChoice(p.table, p.card, rng).moves;
    }
    state.counters["moves"] = double(moves);
}

BENCHMARK(BM_StrongDecision)
    ->ArgNames({"deck", "players"})
    ->Args({52, 4})
    ->Args({52, 3})
    ->Args({36, 2})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrongHeaviestDecision)
    ->ArgNames({"deck", "players"})
    ->Args({52, 4})
    ->Args({52, 3})
    ->Args({36, 2})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
