/*
 * Times complete games run through the engine without a window, one per iteration, and reports
 * games a second and the engine-clock length of a game. Resources, component registration and log
 * capture are set up once outside the timed loop; settings, seed and engine are renewed inside it,
 * so each game starts afresh.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/second_thread.h"
#include "platform/engine/engine.h"
#include "platform/engine/runner.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"
#include "table/headless_run.h"
#include "table/register.h"

using namespace platform;

// Whole headless games with the automatic player at the human's seat: 4 players, 52 cards.
static void BM_BotGame(benchmark::State& state) {
    Resources::setRoot(LOMIRKA_RESOURCES);
    registerTableComponents();
    LogCapture quiet;
    SecondThread alive;
    uint64_t seed = 1;
    double gameClock = 0;
    for (auto _ : state) {
        PlayerPrefs::reset();
        PlayerPrefs::SetInt("cardsNum", 52);
        PlayerPrefs::SetInt("playersNum", 4);
        // Seeds run 1, 2, 3 and so on: games differ within a run, and the next run repeats the
        // sequence.
        Random::seed(seed++);
        auto engine = std::make_unique<Engine>();
        RunOptions run;
        run.firstScene = "Lomirka";
        HeadlessConfig config;
        config.bot = true;
        config.games = 1;
        attachHeadlessRun(config, run);
        if (runFrames(*engine, run, nullptr) != 0) state.SkipWithError("the game did not end");
        gameClock += engine->clock.time();
        quiet.clear();
    }
    state.counters["games/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["game clock s/game"] = gameClock / double(state.iterations());
}
BENCHMARK(BM_BotGame)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();
