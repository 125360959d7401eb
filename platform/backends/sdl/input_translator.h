#pragma once
#include <SDL.h>

#include <optional>

#include "platform/backends/sdl/output_fit.h"

namespace platform {
class Input;
}

namespace platform::sdl {

// Turns SDL's input events into the engine's, in logical units: mouse buttons and motion, the
// first finger with its phases (the mouse events SDL makes from touches are dropped, so one
// finger is one pointer), and the keys the game knows.
class InputTranslator {
public:
    // `window` maps window coordinates, those of SDL's mouse events.
    void handle(const SDL_Event& event, Input& input, const OutputFit& window, float windowWidth,
                float windowHeight);

private:
    std::optional<SDL_FingerID> finger_;
    int buttonsDown_ = 0;
};

}  // namespace platform::sdl
