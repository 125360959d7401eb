#pragma once
#include <algorithm>
#include <functional>

#include "platform/engine/backend.h"

// A window stand-in whose clock moves only when the frame loop waits; `onPresent` sees every
// frame as the window would draw it.
class ClockBackend : public platform::Backend {
public:
    bool pollEvents(platform::Engine&) override { return open; }
    void present(platform::Engine& engine) override {
        ++presented;
        if (onPresent) onPresent(engine);
    }
    platform::AudioOutput* audioOutput() override { return nullptr; }
    double now() override { return time; }
    void waitUntil(double seconds) override { time = std::max(time, seconds); }

    double time = 100;
    int presented = 0;
    bool open = true;
    std::function<void(platform::Engine&)> onPresent;
};
