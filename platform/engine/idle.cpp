/*
 * Combines the engine's state after a frame into whether another must follow at once, and keeps a
 * separate flag by which code can ask for one.
 */
#include "platform/engine/idle.h"

#include <atomic>

#include "platform/engine/engine.h"
#include "platform/engine/fader.h"

namespace platform {
namespace {

std::atomic<bool> requested{false};

bool pointerHeld(const Input& input) {
    return input.touchCount() > 0 || input.GetMouseButton(0) || input.GetMouseButton(1) ||
           input.GetMouseButton(2);
}

}  // namespace

bool frameNeededBesideTweens(const Engine& engine) {
    const Input& input = engine.input;
    return SceneFader::fading() || engine.routines.anyWaitsOnCondition() || input.anyPending() ||
           !input.events().empty() || pointerHeld(input) || engine.world.anyAwaitingStart() ||
           !engine.lastFrameQuietBesideTweens();
}

bool frameNeededNow(const Engine& engine) {
    return engine.tweens.moving() || frameNeededBesideTweens(engine);
}

void requestFrame() {
    requested.store(true);
}

bool frameRequested() {
    return requested.load();
}

bool takeFrameRequest() {
    // Reading and clearing in one step means a request from another thread cannot fall between the
    // two; several requests before a take count as one.
    return requested.exchange(false);
}

}  // namespace platform
