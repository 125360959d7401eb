/*
 * Decides where a run's pictures go: to a window, to one saved file or nowhere.
 * prepareWindowProcess comes first; makeBackend then builds the window from its stored place and
 * the asked size, or returns null; rememberWindow stores the place after the last frame. For a
 * screenshot makeBackend rewires the run's callbacks instead, so the frame loop itself draws the
 * picture and ends.
 */
#include "app/window.h"

#include <stdexcept>
#include <string>

#include "config/settings.h"
#include "platform/engine/engine.h"
#include "platform/system/late_library.h"
#include "platform/system/log.h"
#include "platform/system/prefs.h"

#ifdef LOMIRKA_HAS_WINDOW
#include "platform/backends/sdl/game_window.h"
#include "platform/backends/sdl/sdl_backend.h"
#endif

namespace lomirka {
namespace {

#ifdef LOMIRKA_HAS_WINDOW
namespace sdl = platform::sdl;

// Shared by the three callbacks of prepareScreenshot, which keep it alive as long as the run needs
// it. taken and saved differ when the picture was drawn but could not be written.
struct Screenshot {
    Screenshot(const sdl::WindowSettings& settings, std::string path, double at)
        : window(settings), path(std::move(path)), at(at) {}
    sdl::GameWindow window;
    std::string path;
    double at;
    bool taken = false;
    bool saved = false;

    void take(const platform::Engine& engine) {
        taken = true;
        window.draw(engine, true);
        saved = window.savePicture(path);
    }
};

// Wraps the callbacks already in run, so whatever sets done, doneDue or exitCode must do so before
// this; a later assignment would drop the screenshot's part.
void prepareScreenshot(const Options& o, platform::RunOptions& run) {
    if (run.until >= 0 && run.until < o.screenshotAt) throw UsageError("--until ends the run before --at");
    // The software renderer draws the same picture with a display or without one.
    sdl::WindowSettings settings;
    settings.renderer = sdl::RendererKind::Software;
    settings.allowNoDisplay = true;
    if (o.size) {
        settings.width = o.size->width;
        settings.height = o.size->height;
    }
    auto shot = std::make_shared<Screenshot>(settings, o.screenshot, o.screenshotAt);
    run.until = -1;  // the picture ends the run
    run.done = [shot, before = run.done](platform::Engine& engine) {
        // The margin accepts a clock that rounding leaves a hair early: 1.9999999999 counts as 2.
        if (engine.clock.time() >= shot->at - 1e-9) {
            shot->take(engine);
            return true;
        }
        return before && before(engine);
    };
    // The earlier of the two moments, a negative one meaning none: with the picture at 2, an
    // earlier callback's 5 gives 2, its 1 stays 1, and its -1 gives 2.
    run.doneDue = [shot, before = run.doneDue](const platform::Engine& engine) {
        double due = before ? before(engine) : -1;
        return due < 0 || shot->at < due ? shot->at : due;
    };
    run.exitCode = [shot, before = run.exitCode] {
        if (!shot->taken)
            platform::log("no picture: the run ended before " + std::to_string(shot->at) + " s");
        int code = before ? before() : 0;
        // An unsaved picture fails the run even when the wrapped callback reports success; a saved
        // one leaves that callback's code in force.
        return shot->saved ? code : 1;
    };
}
#endif

}  // namespace

void prepareWindowProcess([[maybe_unused]] const Options& options) {
#ifdef LOMIRKA_HAS_WINDOW
    if (options.headless) return;
    sdl::prepareProcessEnvironment();
    // Libraries needed only later (libcurl for the ad request) load once the window's first frame
    // is on the screen; a screenshot shows no frame before its last.
    if (options.screenshot.empty()) platform::LateLibrary::holdBack();
#endif
}

std::unique_ptr<platform::Backend> makeBackend(const Options& o, platform::RunOptions& run,
                                               [[maybe_unused]] const platform::Engine& engine) {
#ifdef LOMIRKA_HAS_WINDOW
    if (!o.screenshot.empty()) {
        // The run is changed through the reference, and the null returned next makes it a run
        // without a window.
        prepareScreenshot(o, run);
        return nullptr;
    }
    if (o.headless) return nullptr;
    sdl::WindowSettings settings;
    if (auto w = Settings::load().window)
        settings.place = sdl::WindowGeometry{w->x, w->y, w->width, w->height, w->fullScreen};
    if (o.size) {
        settings.width = o.size->width;
        settings.height = o.size->height;
    }
    try {
        return std::make_unique<sdl::SdlBackend>(settings, &engine);
    } catch (const sdl::NoDisplay& e) {
        throw std::runtime_error(std::string(e.what()) +
                                 "; start it with --headless, or --screenshot PATH --at S");
    }
#else
    (void)run;
    if (o.headless) return nullptr;
    throw UsageError("this build has no window; start it with --headless");
#endif
}

void rememberWindow([[maybe_unused]] platform::Backend* backend) {
#ifdef LOMIRKA_HAS_WINDOW
    // The cast gives null for a null backend too, so headless and screenshot runs leave the stored
    // place alone.
    auto* sdlBackend = dynamic_cast<sdl::SdlBackend*>(backend);
    if (!sdlBackend) return;
    sdl::WindowGeometry g = sdlBackend->window().place();
    Settings::storeWindow({g.x, g.y, g.width, g.height, g.fullScreen});
    platform::PlayerPrefs::Save();
#endif
}

}  // namespace lomirka
