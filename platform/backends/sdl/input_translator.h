#pragma once
#include <SDL.h>

#include <optional>

#include "platform/backends/sdl/letterbox.h"

namespace platform {
class Input;
}

namespace platform::sdl {

// Turns SDL's input events into the engine's, in logical units: mouse buttons and motion, the
// first finger with its phases (the mouse events SDL makes from touches are dropped, so one
// finger is one pointer), and the keys the game knows. While the full-screen ad stand-in shows,
// presses go to it (its close control closes it, Escape too); a press on the visible banner
// clicks the banner.
class InputTranslator {
public:
    // `window` maps window coordinates, those of SDL's mouse events.
    void handle(const SDL_Event& event, Input& input, const Letterbox& window, float windowWidth,
                float windowHeight);

private:
    enum class Target { Game, Interstitial, Banner };
    Target pressTarget(Vec2 logical) const;
    void release(Target target, Vec2 logical);

    std::optional<SDL_FingerID> finger_;
    Target fingerTarget_ = Target::Game;
    int buttonsDown_ = 0;
    Target buttonTarget_ = Target::Game;
};

}  // namespace platform::sdl
