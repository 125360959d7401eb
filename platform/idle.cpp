/*
 * Tells whether the engine has work that needs a frame now, and keeps a flag through which code
 * can ask for one.
 */
#include "platform/idle.h"

#include <atomic>

#include "platform/engine.h"
#include "platform/fader.h"

namespace platform {
namespace {

// Atomic, so a request may come from another thread.
std::atomic<bool> frameRequested{false};

bool pointerHeld(const Input& input) {
    return input.touchCount() > 0 || input.GetMouseButton(0) || input.GetMouseButton(1) ||
           input.GetMouseButton(2);
}

}  // namespace

bool frameNeededNow(const Engine& engine) {
    const Input& input = engine.input;
    return engine.tweens.count() > 0 || SceneFader::fading() || engine.routines.anyWaitsOnCondition() ||
           input.anyPending() || !input.events().empty() || pointerHeld(input) ||
           engine.world.anyAwaitingStart() || !engine.lastFrameQuiet();
}

void requestFrame() {
    frameRequested.store(true);
}

bool takeFrameRequest() {
    // Reads and clears in one step, so no request is lost between the two; several requests before
    // a take count as one.
    return frameRequested.exchange(false);
}

}  // namespace platform
