// A strong computer's decision time in WebAssembly under node, on the positions strong_bench uses:
// the mean over the positions of real games, and the position that looks ahead most. Build and run
// from the source tree as the page is built (emscripten is what ./test --web installs):
//   NODE_PATH=/usr/share/nodejs em++ -std=c++20 -O3 -fexceptions -I. -Iweb/compat -sENVIRONMENT=node \
//     -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 bench/web/strong_decision.cpp table/model/[!t]*.cpp \
//     table/model/table.cpp platform/random/random.cpp -o /tmp/strong.js && node /tmp/strong.js
#include <chrono>
#include <cstdio>

#include "bench/strong_positions.h"

namespace {

double millisecondsOf(const StrongPosition& p, platform::Rng& rng) {
    auto start = std::chrono::steady_clock::now();
    model::strongChoice(p.table, p.card, rng);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    for (auto [deck, players] : {std::pair{52, 4}, std::pair{52, 3}, std::pair{36, 2}}) {
        const auto positions = strongPositions(deck, players, 200);
        platform::Rng rng(1);
        double total = 0;
        for (const StrongPosition& p : positions) total += millisecondsOf(p, rng);
        const StrongPosition heaviest = heaviestStrongPosition(positions);
        double best = 1e9;
        for (int run = 0; run < 20; ++run) {
            platform::Rng same(1);
            best = std::min(best, millisecondsOf(heaviest, same));
        }
        std::printf("%dp%d: %zu decisions, mean %.3f ms; the heaviest %.3f ms\n", players, deck,
                    positions.size(), total / double(positions.size()), best);
    }
}
