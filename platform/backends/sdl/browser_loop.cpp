#include "platform/backends/sdl/browser_loop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/engine/backend.h"
#include "platform/system/log.h"

extern "C" void lomirka_sdl_runtime();  // web/sdl_runtime.js

namespace platform::sdl {
namespace {

struct BrowserLoop {
    BrowserLoop(Engine& engine, const RunOptions& options, Backend& backend, std::shared_ptr<void> keep)
        : keep(std::move(keep)), run(engine, options, backend), options(options), backend(backend) {}

    std::shared_ptr<void> keep;  // first in, last out: the run refers to what it holds
    WindowedRun run;
    const RunOptions& options;
    Backend& backend;
    bool framePending = false;
    bool drawn = false;
    long timer = 0;  // 0: none set

    void requestFrame() {
        if (timer) emscripten_clear_timeout(timer);
        timer = 0;
        if (framePending) return;
        framePending = true;
        emscripten_request_animation_frame(onFrame, this);
    }

    // The browser's frame callback comes at the display's pace; a later wake waits on a timer.
    void scheduleNext() {
        double wait = run.nextFrameDue() - backend.now();
        if (wait <= options.frameTime) return requestFrame();
        flushLog();
        if (!std::isfinite(wait)) return;
        if (timer) emscripten_clear_timeout(timer);
        timer = emscripten_set_timeout(onTimer, (wait - options.frameTime / 2) * 1000, this);
    }

    static EM_BOOL onFrame(double, void* data) {
        auto* loop = static_cast<BrowserLoop*>(data);
        loop->framePending = false;
        if (!loop->run.frame()) {
            loop->finish();
            return EM_FALSE;
        }
        if (!loop->drawn) {
            loop->drawn = true;
            EM_ASM({
                if (Module.onFirstFrame) Module.onFirstFrame();
            });
        }
        loop->scheduleNext();
        return EM_FALSE;
    }

    static void onTimer(void* data) {
        auto* loop = static_cast<BrowserLoop*>(data);
        loop->timer = 0;
        loop->requestFrame();
    }

    static int onEvent(void* data, SDL_Event* e) {
        // SDL marks the end of each poll with an event of its own; it is no news.
        if (e->type != SDL_POLLSENTINEL) static_cast<BrowserLoop*>(data)->requestFrame();
        return 0;
    }

    void finish() {
        SDL_DelEventWatch(onEvent, this);
        if (timer) emscripten_clear_timeout(timer);
        int code = options.exitCode ? options.exitCode() : 0;
        log("run ended, exit code " + std::to_string(code));
        delete this;
    }
};

}  // namespace

void runInBrowser(Engine& engine, const RunOptions& options, Backend& backend, std::shared_ptr<void> keep) {
    lomirka_sdl_runtime();
    auto* loop = new BrowserLoop(engine, options, backend, std::move(keep));
    // Input and work posted for the main thread both arrive as SDL events.
    SDL_AddEventWatch(BrowserLoop::onEvent, loop);
    loop->requestFrame();
}

}  // namespace platform::sdl
