#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/backends/sdl/game_window.h"
#include "platform/backends/sdl/input_translator.h"
#include "platform/backends/sdl/mixer_output.h"
#include "platform/engine/backend.h"

namespace platform::sdl {

// The game in a window with sound: input from SDL, frames drawn by the scene painter, sounds
// through SDL_mixer. Work posted from other threads wakes a sleeping loop.
class SdlBackend : public Backend {
public:
    // With `scene`, the pictures it shows start decoding before the window opens.
    explicit SdlBackend(const WindowSettings& settings, const Engine* scene = nullptr);
    ~SdlBackend() override;

    bool pollEvents(Engine& engine) override;
    void present(Engine& engine) override;
    AudioOutput* audioOutput() override { return &audio_; }
    double now() override;
    void waitUntil(double seconds) override;

    GameWindow& window() { return window_; }

private:
    void followShape(Engine& engine);
    void redraw();

    GameWindow window_;
    MixerOutput audio_;
    InputTranslator input_;
    Uint32 wakeEvent_;
    Uint64 start_;
    const Engine* shown_ = nullptr;     // the engine drawn last, for redraws between frames
    std::optional<SDL_Event> carried_;  // taken while waiting, handled by the next poll
    bool damaged_ = false;              // the window needs drawing again (exposed, resized)
};

}  // namespace platform::sdl
