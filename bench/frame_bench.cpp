// One frame step of a full table: 60 cards under the canvas, 60 tweens, 10 routines, one hit test.
#include <benchmark/benchmark.h>

#include "bench/second_thread.h"
#include "platform/engine/engine.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"

using namespace platform;

namespace {

// Has no behaviour of its own; it is there to own the routines.
struct Host : Component {};

// Never finishes, so all ten stay alive for the whole measurement. At 60 steps a second each wakes
// about every third frame.
Routine ticker() {
    for (;;) co_await WaitSeconds{0.05};
}

void FrameStepFullTable(benchmark::State& state) {
    SecondThread alive;
    Engine engine;
    GameObject* canvas = CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    std::vector<GameObject*> cards;
    for (int i = 0; i < 60; ++i) {
        GameObject* card = CreateObject("Card_" + std::to_string(i), canvas);
        card->rectSize = {168, 240};
        card->AddComponent<Image>();
        GameObject* back = CreateObject("back", card);
        back->AddComponent<Image>();
        cards.push_back(card);
    }
    auto* host = canvas->AddComponent<Host>();
    for (int i = 0; i < 10; ++i) host->StartCoroutine(ticker());
    int frame = 0;
    for (auto _ : state) {
        // The moves last 0.5 s, about 30 steps, so the count drops once they end and every card
        // gets a new target. Card 1 goes to (13, 31) at frame 0 and would go to (223, 31) at frame
        // 30.
        if (engine.tweens.count() < 60)
            for (int i = 0; i < 60; ++i)
                DOMove(cards[i], {float((frame * 7 + i * 13) % 1080), float((i * 31) % 1920), 0}, 0.5f, true);
        engine.step(1.0 / 60);
        // The middle of the 1080 by 1920 area the targets span. DoNotOptimize keeps the unused
        // result from being optimized away.
        benchmark::DoNotOptimize(RaycastAll({540, 960}));
        ++frame;
    }
}

}  // namespace

BENCHMARK(FrameStepFullTable)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
