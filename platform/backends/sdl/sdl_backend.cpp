#include "platform/backends/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/idle.h"
#include "platform/system/late_library.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"

namespace platform::sdl {
namespace {

// Other threads wake a sleeping loop with an event of their own (the main thread's wake hook);
// frames asked for on the main thread are seen before it sleeps. It looks again this often all
// the same.
constexpr double kRequestLookInterval = 1.0;

}  // namespace

SdlBackend::SdlBackend(const WindowSettings& settings, const Engine* scene)
    : window_(settings, scene), wakeEvent_(SDL_RegisterEvents(1)), start_(SDL_GetPerformanceCounter()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    log("window " + std::to_string(w) + "x" + std::to_string(h) + ", renderer " + window_.rendererName());
    Uint32 wake = wakeEvent_;
    // The hook holds the event number, not this object. The frame is requested before the event is
    // pushed, so the request already stands when the sleeper wakes.
    setMainThreadWakeHook([wake] {
        requestFrame();
        SDL_Event e{};
        e.type = wake;
        SDL_PushEvent(&e);
    });
}

SdlBackend::~SdlBackend() {
    setMainThreadWakeHook(nullptr);
}

bool SdlBackend::pollEvents(Engine& engine) {
    followShape(engine);
    OutputFit box = window_.windowBox(engine.screen());
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    SDL_Event e;
    bool open = true;
    auto next = [&] {
        if (!carried_) return SDL_PollEvent(&e) == 1;
        e = *carried_;
        carried_.reset();
        return true;
    };
    while (next()) {
        if (e.type == SDL_QUIT) open = false;
        window_.noteWindowEvent(e);
        // F11 belongs to the window, not to the game.
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) window_.toggleFullScreen();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            damaged_ = true;
            followShape(engine);
            box = window_.windowBox(engine.screen());
            SDL_GetWindowSize(window_.window(), &w, &h);
        }
        input_.handle(e, engine.input, box, float(w), float(h));
    }
    if (damaged_) redraw();
    window_.prepare(engine);
    return open;
}

// The screen takes the window's shape as soon as it has changed, also when no window manager tells
// (the whole screen without one).
void SdlBackend::followShape(Engine& engine) {
    Screen screen = window_.screen();
    if (screen == engine.screen()) return;
    engine.setScreen(screen);
    damaged_ = true;
}

void SdlBackend::present(Engine& engine) {
    bool first = !shown_;
    shown_ = &engine;
    damaged_ = false;
    if (window_.draw(engine, first) || first) window_.show();
    if (first) {
        // What only later frames need loads now that the first one is on the screen.
        LateLibrary::release();
        audio_.startOpening();
    }
    audio_.refreshGains();
}

void SdlBackend::redraw() {
    if (!shown_) return;
    damaged_ = false;
    window_.draw(*shown_, true);
    window_.show();
}

double SdlBackend::now() {
    return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
}

void SdlBackend::waitUntil(double seconds) {
    for (;;) {
        double left = seconds - now();
        if (left <= 0) return;
        double slice = std::min(left, kRequestLookInterval);
        SDL_Event e;
        // Rounded up, as 0.0004 s cut down to 0 ms would not sleep. With 0.25 s left and no event,
        // the waits are about 100, 100 and 50 ms.
        if (SDL_WaitEventTimeout(&e, std::max(1, int(std::ceil(slice * 1000)))) == 1) {
            carried_ = e;
            return;
        }
        if (frameRequested()) return;
    }
}

}  // namespace platform::sdl
