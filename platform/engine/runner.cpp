#include "platform/engine/runner.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/idle.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"

namespace platform {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// A stall (window dragged, machine asleep) must not become one giant step of a moving scene.
constexpr double kMaxMovingStep = 0.25;

bool runEnded(Engine& engine, const RunOptions& options) {
    if (engine.quitRequested()) return true;
    if (options.until >= 0 && engine.clock.time() >= options.until - 1e-9) return true;
    return options.done && options.done(engine);
}

// Frames in which nothing would happen, before the next moment at which something is due: after a
// quiet frame, while nothing moves, no input or other thread's work waits and no frame was asked
// for, up to the next routine's wake, the end of the run or the moment `done` waits for. The
// skipped frames are counted out on both clocks one by one, so that every later frame falls on the
// same time as without skipping.
uint64_t framesToSkip(const Engine& engine, const RunOptions& options) {
    bool asked = takeFrameRequest();
    if (!options.skipQuietFrames || asked || !engine.lastFrameQuiet() || frameNeededNow(engine) ||
        mainThreadWorkWaiting() || !engine.routines.timedOnlyOn(engine.clock, engine.gameClock))
        return 0;
    // Due moments on the UI clock (routines, the end of the run, what `done` waits for) and on the
    // game clock (its routines, while it runs).
    double uiDue = engine.routines.nextWakeOn(engine.clock);
    auto earlier = [&](double t) {
        if (t >= 0 && (uiDue < 0 || t < uiDue)) uiDue = t;
    };
    earlier(options.until);
    if (options.doneDue) earlier(options.doneDue(engine));
    bool gameRuns = !engine.gameClock.paused() && engine.gameClock.speed > 0;
    double gameDue = gameRuns ? engine.routines.nextWakeOn(engine.gameClock) : -1;
    if (uiDue < 0 && gameDue < 0) return 0;
    // Both clocks counted out as the frames would move them, up to the frame in which one is due.
    Clock ui = engine.clock, game = engine.gameClock;
    for (uint64_t frames = 0;; ++frames) {
        ui.advanceGameTime(options.frameTime);
        game.advance(options.frameTime);
        if ((uiDue >= 0 && ui.time() >= uiDue - 1e-9) || (gameDue >= 0 && game.time() >= gameDue - 1e-9))
            return frames;
    }
}

// Each frame moves the game clock by one frame time, at any clock speed: the speed only sets how
// fast the game clock follows the wall clock while it has to.
void runHeadless(Engine& engine, const RunOptions& options) {
    auto start = std::chrono::steady_clock::now();
    double realStart = 0, gameStart = engine.clock.time();
    bool following = false;
    while (!runEnded(engine, options)) {
        bool follow = options.followWallClock && options.followWallClock();
        if (follow) {
            double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!following) {
                realStart = real;
                gameStart = engine.clock.time();
            }
            double ahead = (engine.clock.time() - gameStart) / engine.clock.speed - (real - realStart);
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
        following = follow;
        if (!follow) engine.skipFrames(framesToSkip(engine, options), options.frameTime);
        engine.stepGameTime(options.frameTime);
    }
}

}  // namespace

WindowedRun::WindowedRun(Engine& engine, const RunOptions& options, Backend& backend)
    : engine_(engine), options_(options), backend_(backend) {
    engine_.setAudioOutput(backend_.audioOutput());
    if (!options_.firstScene.empty()) engine_.loadScene(options_.firstScene);
    lastFrame_ = backend_.now() - options_.frameTime;
}

WindowedRun::~WindowedRun() {
    engine_.setAudioOutput(nullptr);
}

bool WindowedRun::finished() {
    return runEnded(engine_, options_);
}

double WindowedRun::nextFrameDue() const {
    if (frameNeededBesideTweens(engine_) || frameRequested()) return lastFrame_ + options_.frameTime;
    if (engine_.tweens.moving())
        return lastFrame_ +
               std::max(options_.frameTime, engine_.tweens.frameInterval() / engine_.clock.speed);
    double wake = engine_.routines.nextWakeTime();
    // The end of the run is due like a routine, so that an idle scene ends on time too.
    if (options_.until >= 0 && (wake < 0 || options_.until < wake)) wake = options_.until;
    if (wake < 0) return kNever;
    return lastFrame_ + std::max(wake - engine_.clock.time(), 0.0) / engine_.clock.speed;
}

bool WindowedRun::frame() {
    if (finished() || !backend_.pollEvents(engine_)) return false;
    double now = backend_.now();
    if (!takeFrameRequest() && drawn_ && now < nextFrameDue()) return true;

    // The first frame shows the scene as it starts. After an idle spell nothing was moving, so the
    // pause goes into one step, up to a frame time before the next routine wakes: what that routine
    // starts (the hint's hand, a computer's flight) then plays from its beginning, as on a fixed
    // step, instead of making up the pause.
    double dt = drawn_ ? std::max(now - lastFrame_, 0.0) : 0;
    if (!idle_) dt = std::min(dt, kMaxMovingStep);
    if (idle_) {
        double wake = engine_.routines.nextWakeTime();
        double lead = (wake - engine_.clock.time()) / engine_.clock.speed - options_.frameTime;
        if (wake >= 0 && lead > 0 && lead < dt) {
            engine_.step(lead);
            dt -= lead;
        }
    }
    lastFrame_ = now;
    engine_.step(dt);
    backend_.present(engine_);
    drawn_ = true;
    idle_ = !frameNeededNow(engine_);
    return !finished();
}

int runFrames(Engine& engine, const RunOptions& options, Backend* backend) {
    if (!backend) {
        if (!options.firstScene.empty()) engine.loadScene(options.firstScene);
        runHeadless(engine, options);
    } else {
        WindowedRun run(engine, options, *backend);
        constexpr double kLongWait = 0.1;
        while (run.frame()) {
            double due = run.nextFrameDue();
            if (due - backend->now() > kLongWait) flushLog();
            backend->waitUntil(due);
        }
    }
    return options.exitCode ? options.exitCode() : 0;
}

}  // namespace platform
