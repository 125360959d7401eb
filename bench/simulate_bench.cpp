#include <benchmark/benchmark.h>

#include "bench/second_thread.h"
#include "platform/random/random.h"
#include "table/simulation.h"

// Whole games on the table model alone, as `--simulate` plays them, on one core; the goal is at
// least 150,000 games a second for four players and 52 cards.
static void BM_SimulatedGame(benchmark::State& state) {
    SimulationConfig config;
    config.deck = int(state.range(0));
    config.players = int(state.range(1));
    config.botMiss = double(state.range(2)) / 100;
    const std::vector<std::string> names(5);
    config.games = 100;
    SecondThread alive;
    platform::Random::seed(1);
    long moves = 0;
    for (auto _ : state) moves += simulate(config, names).moves;
    double games = double(state.iterations()) * config.games;
    state.counters["games/s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
    state.counters["moves/game"] = double(moves) / games;
}
BENCHMARK(BM_SimulatedGame)
    ->ArgNames({"deck", "players", "miss%"})
    ->Args({52, 4, 0})
    ->Args({52, 4, 20})
    ->Args({36, 2, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
