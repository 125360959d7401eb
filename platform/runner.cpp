#include "platform/runner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/engine.h"

namespace platform {

int runFrames(Engine& engine, const RunOptions& options, Backend* backend) {
    if (backend) engine.setAudioOutput(backend->audioOutput());
    if (!options.firstScene.empty()) engine.loadScene(options.firstScene);
    auto finished = [&] {
        if (engine.quitRequested()) return true;
        if (options.until >= 0 && engine.clock.time() >= options.until - 1e-9) return true;
        return options.done && options.done(engine);
    };
    if (!backend) {
        auto start = std::chrono::steady_clock::now();
        double realStart = 0, gameStart = engine.clock.time();
        bool following = false;
        while (!finished()) {
            bool follow = options.followWallClock && options.followWallClock();
            if (follow) {
                double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!following) {
                    realStart = real;
                    gameStart = engine.clock.time();
                }
                double ahead = (engine.clock.time() - gameStart) - (real - realStart);
                if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
            }
            following = follow;
            engine.step(options.frameTime);
        }
        return options.exitCode ? options.exitCode() : 0;
    }
    double last = backend->now();
    const double frame = 1.0 / 60;
    while (!finished()) {
        if (!backend->pollEvents(engine)) break;
        double now = backend->now();
        // A stall (window dragged, machine asleep) must not become one giant game step.
        double dt = std::clamp(now - last, 0.0, 0.25);
        last = now;
        engine.step(dt);
        backend->present(engine);
        backend->waitUntil(now + frame);
    }
    engine.setAudioOutput(nullptr);
    return options.exitCode ? options.exitCode() : 0;
}

}  // namespace platform
