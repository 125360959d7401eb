// The window's frame loop on a hand-driven clock: it runs frames while something moves and
// sleeps, frame-free, until the next due routine, input or posted work.
#include <limits>

#include "platform/engine/backend.h"
#include "platform/engine/idle.h"
#include "platform/engine/runner.h"
#include "platform/engine/tween.h"
#include "platform/system/main_thread.h"
#include "support/clock_backend.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

struct Host : Component {};

class FrameLoopTest : public EngineTest {
protected:
    // A frame asked for, or work posted, by a test run before in the same process is no concern
    // of this one.
    FrameLoopTest() {
        takeFrameRequest();
        runMainThreadQueue();
    }
    // Lets the loop wait as it asks, up to `seconds` of the backend's clock.
    void runUntil(double seconds) {
        while (loop.frame()) {
            double due = loop.nextFrameDue();
            if (due > seconds) {
                backend.time = seconds;
                return;
            }
            backend.waitUntil(due);
        }
    }
    RunOptions run = [] {
        RunOptions r;
        r.frameTime = 0.02;
        return r;
    }();
    ClockBackend backend;
    WindowedRun loop{engine, run, backend};
};

constexpr double kNever = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(FrameLoopTest, AnIdleWorldDrawsOnceAndSleepsUntilInput) {
    EXPECT_TRUE(loop.frame());
    EXPECT_EQ(backend.presented, 1);
    EXPECT_EQ(loop.nextFrameDue(), kNever);
    backend.time = 130;
    loop.frame();
    EXPECT_EQ(engine.frameCount(), 1u);

    engine.input.queueMouseMove({10, 10});
    EXPECT_EQ(loop.nextFrameDue(), 100 + 0.02);  // at most one frame time after the last
    loop.frame();
    EXPECT_EQ(engine.frameCount(), 2u);
    EXPECT_NEAR(engine.clock.time(), 30, 1e-9);  // the first frame at 0, the whole idle spell in one step
    loop.frame();  // the frame after input runs too, for what reacts one frame later
    EXPECT_EQ(engine.frameCount(), 2u);
    backend.time += 0.02;
    loop.frame();
    EXPECT_EQ(engine.frameCount(), 3u);
    EXPECT_EQ(loop.nextFrameDue(), kNever);
}

TEST_F(FrameLoopTest, SleepsUntilTheNextRoutineWakesOnTheGameClock) {
    engine.clock.speed = 2;
    auto* host = CreateObject("host")->AddComponent<Host>();
    bool woke = false;
    host->StartCoroutine([](bool& flag) -> Routine {
        co_await WaitSeconds{3};
        flag = true;
    }(woke));
    loop.frame();  // starts the host
    EXPECT_EQ(loop.nextFrameDue(), backend.time + 0.02) << "the frame after a start runs too";
    backend.time += 0.02;
    loop.frame();
    double due = backend.time + (3 - engine.clock.time()) / 2;  // game time runs at double speed
    EXPECT_NEAR(loop.nextFrameDue(), due, 1e-9);
    runUntil(due);
    EXPECT_TRUE(woke);
    EXPECT_LE(engine.frameCount(), 4u);
}

// The fast animation speed: the game clock runs twice as fast as the UI clock, so its waits end in
// half the real time.
TEST_F(FrameLoopTest, SleepsNoLongerThanAWaitOnTheFasterGameClockLasts) {
    engine.gameClock.speed = 2;
    auto* host = CreateObject("host")->AddComponent<Host>();
    host->gameObject()->setClock(&engine.gameClock);
    bool woke = false;
    host->StartCoroutine([](bool& flag) -> Routine {
        co_await WaitSeconds{3};
        flag = true;
    }(woke));
    loop.frame();  // starts the host
    backend.time += run.frameTime;
    loop.frame();
    double due = backend.time + (3 - engine.gameClock.time()) / 2;
    EXPECT_NEAR(loop.nextFrameDue(), due, 1e-9);
    runUntil(due);
    EXPECT_TRUE(woke);
}

TEST_F(FrameLoopTest, RunsEveryFrameWhileATweenMovesAndCapsAStall) {
    GameObject* o = CreateObject("o");
    loop.frame();
    DOMove(o, {100, 0, 0}, 1);
    uint64_t before = engine.frameCount();
    runUntil(backend.time + 0.5);
    EXPECT_NEAR(double(engine.frameCount() - before), 25, 1);
    backend.time += 10;  // a stall while moving is no giant step
    double clock = engine.clock.time();
    loop.frame();
    EXPECT_NEAR(engine.clock.time() - clock, 0.25, 1e-9);
}

// What a routine starts when it wakes after an idle spell (the hint's hand, a computer's flight)
// plays from its beginning in the frames that follow, as it does on a fixed step: the spell is not
// one step that the new tween must first make up.
TEST_F(FrameLoopTest, ATweenStartedAfterAnIdleSpellPlaysFromItsStart) {
    for (double oversleep : {0.0, 0.004, 0.3}) {
        SCOPED_TRACE(oversleep);
        GameObject* o = CreateObject("o");
        auto* host = o->AddComponent<Host>();
        host->StartCoroutine([](GameObject* target) -> Routine {
            co_await WaitSeconds{10};
            DOMove(target, {100, 0, 0}, 1)->SetEase(Ease::Linear);
        }(o));
        loop.frame();  // starts the host
        backend.time += run.frameTime;
        loop.frame();
        backend.waitUntil(loop.nextFrameDue() + oversleep);
        loop.frame();
        EXPECT_LE(o->localPosition.x, 100 * (run.frameTime + oversleep) + 1e-3);
        EXPECT_GT(o->localPosition.x, 0);
        runUntil(backend.time + 0.5);
        EXPECT_NEAR(o->localPosition.x, 50 + 100 * oversleep, 100 * run.frameTime + 1e-3);
        Destroy(o);
        runUntil(backend.time + 2);
    }
}

TEST_F(FrameLoopTest, AnIdleSceneEndsAtItsTimeLimit) {
    run.until = 7;
    auto* host = CreateObject("host")->AddComponent<Host>();
    host->StartCoroutine([]() -> Routine { co_await WaitSeconds{60}; }());
    EXPECT_TRUE(loop.frame());
    backend.time += 0.02;
    EXPECT_TRUE(loop.frame());
    EXPECT_NEAR(loop.nextFrameDue(), 100 + 7, 0.05);  // the limit comes before the routine
    backend.waitUntil(loop.nextFrameDue());
    EXPECT_FALSE(loop.frame());
    EXPECT_NEAR(engine.clock.time(), 7, 0.05);
}

TEST_F(FrameLoopTest, WorkPostedFromAnotherThreadWakesTheLoop) {
    loop.frame();
    EXPECT_EQ(loop.nextFrameDue(), kNever);
    bool ran = false;
    postToMainThread([&] { ran = true; });
    requestFrame();  // what a backend's wake hook does
    loop.frame();
    EXPECT_TRUE(ran);
}

TEST_F(FrameLoopTest, EndsWhenTheWindowClosesOrTheGameQuits) {
    EXPECT_TRUE(loop.frame());
    backend.open = false;
    EXPECT_FALSE(loop.frame());
    backend.open = true;
    engine.requestQuit();
    EXPECT_FALSE(loop.frame());
}
