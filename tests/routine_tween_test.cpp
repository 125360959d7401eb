/*
 * Checks the timing of routines and tweens against the engine's own clock, which the tests move on
 * by frames or by seconds. Routines and tween callbacks write to the log, and the log the fixture
 * collects shows what ran and in which order. Objects are read directly for positions and angles.
 * Several tests also destroy or stop something half way, to see that nothing runs afterwards.
 */
#include <gtest/gtest.h>

#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// The text is taken by value because a coroutine keeps its parameters in its frame; a reference to
// the caller's temporary would be dead after the wait.
Routine waitThenLog(double seconds, std::string text) {
    log(text + " begins");
    co_await WaitSeconds{seconds};
    log(text + " ends");
}

// Routines are started on a component, so the tests need one that does nothing else.
struct Host : Component {};

}  // namespace

TEST_F(EngineTest, RoutineRunsToItsFirstWaitWhenStartedAndResumesOnTime) {
    auto* host = CreateObject("host")->AddComponent<Host>();
    host->StartCoroutine(waitThenLog(0.5, "r"));
    EXPECT_EQ(logged.lines(), std::vector<std::string>{"r begins"});
    // Half a second is 30 frames at 60 frames a second: after 29 the routine still waits, and the
    // next one resumes it.
    frames(29);
    EXPECT_FALSE(logged.contains("r ends"));
    frames(1);
    EXPECT_TRUE(logged.contains("r ends"));
    // A finished routine must leave the engine's list, or the list would grow with each one
    // started.
    EXPECT_EQ(engine.routines.count(), 0u);
}

TEST_F(EngineTest, StoppedRoutinesAndRoutinesOfDestroyedObjectsNeverResume) {
    GameObject* o = CreateObject("host");
    auto* host = o->AddComponent<Host>();
    RoutineHandle a = host->StartCoroutine(waitThenLog(0.1, "a"));
    host->StartCoroutine(waitThenLog(0.1, "b"));
    host->StopCoroutine(a);
    host->StopCoroutine(a);                // twice: harmless
    host->StopCoroutine(RoutineHandle{});  // never started: harmless
    // Routine a was stopped by its handle, while b still waits and must end with its object.
    Destroy(o);
    engine.runFor(1);
    EXPECT_FALSE(logged.contains("a ends"));
    EXPECT_FALSE(logged.contains("b ends"));
}

TEST_F(EngineTest, WaitUntilResumesOnceTheConditionHolds) {
    bool ready = false;
    auto* host = CreateObject("host")->AddComponent<Host>();
    // The lambda captures nothing and gets the flag as a parameter. It is a temporary gone after
    // this statement, so captures would be gone when the routine resumes; the reference in the
    // routine's frame stays good as long as ready lives.
    host->StartCoroutine([](bool& flag) -> Routine {
        co_await WaitUntil{[&flag] { return flag; }};
        log("ready");
    }(ready));
    engine.runFor(1);
    EXPECT_FALSE(logged.contains("ready"));
    ready = true;
    frames(1);
    EXPECT_TRUE(logged.contains("ready"));
}

TEST_F(EngineTest, TweenCompletesAfterTheCallThatStartedItEvenWithZeroDuration) {
    GameObject* o = CreateObject("o");
    // The callback is attached after the tween has been made. Completing inside the call would
    // come too early for it, so completion waits for the next frame although the position is
    // already set.
    DOMove(o, {100, 50, 0}, 0)->OnComplete([] { log("done"); });
    EXPECT_EQ(o->position(), (Vec3{100, 50, 0})) << "a zero duration takes effect at once";
    EXPECT_FALSE(logged.contains("done"));
    frames(1);
    EXPECT_TRUE(logged.contains("done"));
}

TEST_F(EngineTest, SnappedMoveTakesWholeUnitsAndEndsExactly) {
    GameObject* o = CreateObject("o");
    DOMove(o, {333, 77, 0}, 0.5f, true);
    // The 20 frames fall within the half second of the move, which takes 30, so these are
    // positions on the way and not the end.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        EXPECT_EQ(o->position().x, std::round(o->position().x));
    }
    engine.runFor(0.5);
    EXPECT_EQ(o->position(), (Vec3{333, 77, 0}));
}

TEST_F(EngineTest, RotationTakesTheShortestWay) {
    GameObject* o = CreateObject("o");
    o->localAngles = {0, 0, 350};
    // Linear easing makes half the time half the way: 0.1 of 0.2 seconds covers 10 of the 20
    // degrees, from 350 to 360, which is 0 after the remainder is taken.
    DOLocalRotate(o, {0, 0, 10}, 0.2f)->SetEase(Ease::Linear);
    engine.runFor(0.1);
    float z = std::fmod(o->localAngles.z + 360, 360);
    EXPECT_NEAR(z, 0, 1.0) << "half way from 350 to 10 through 0, not through 180";
}

TEST_F(EngineTest, KilledSequenceNeverCompletesAndStopsWhereItIs) {
    GameObject* o = CreateObject("o");
    auto seq = Sequence();
    seq->Append(DOLocalRotate(o, {0, 90, 0}, 0.2f));
    seq->Append(DOLocalRotate(o, {0, 0, 0}, 0.2f));
    seq->OnComplete([] { log("completed"); });
    // This is the middle of the first step, so the angle must stay at a value between the two
    // ends.
    engine.runFor(0.1);
    seq->Kill();
    float y = o->localAngles.y;
    engine.runFor(1);
    EXPECT_FALSE(logged.contains("completed"));
    EXPECT_EQ(o->localAngles.y, y);
}

TEST_F(EngineTest, SequenceRunsStepsInOrderWithIntervalsAndCallbacks) {
    GameObject* o = CreateObject("o");
    auto seq = Sequence();
    seq->Append(DOLocalMove(o, {10, 0, 0}, 0.2f));
    seq->AppendInterval(0.3f);
    seq->AppendCallback([] { log("callback"); });
    seq->Append(DOLocalMove(o, {10, 10, 0}, 0.2f));
    seq->OnComplete([] { log("completed"); });
    // The move ends at 0.2 and the interval at 0.5, when the callback is due; the second move ends
    // at 0.7. The checks come at 0.45, 0.55 and 0.8, clear of those moments.
    engine.runFor(0.45);
    EXPECT_FALSE(logged.contains("callback"));
    EXPECT_EQ(o->localPosition.x, 10);
    engine.runFor(0.1);
    EXPECT_TRUE(logged.contains("callback"));
    engine.runFor(0.25);
    EXPECT_EQ(logged.lines(), (std::vector<std::string>{"callback", "completed"}));
    EXPECT_EQ(o->localPosition, (Vec3{10, 10, 0}));
}

TEST_F(EngineTest, TweenOfDestroyedTargetEndsSilently) {
    GameObject* o = CreateObject("o");
    auto* image = o->AddComponent<Image>();
    DOFade(image, 0, 0.3f)->OnComplete([] { log("faded"); });
    auto seq = Sequence();
    seq->Append(DOScale(o, {2, 2, 2}, 0.3f));
    seq->OnComplete([] { log("scaled"); });
    // Two frames leave both 0.3 second tweens under way when their target goes.
    frames(2);
    Destroy(o);
    engine.runFor(1);
    EXPECT_TRUE(logged.lines().empty());
    EXPECT_EQ(engine.tweens.count(), 0u);
}

TEST_F(EngineTest, QuaternionRotationEndsAtTheTargetOrientation) {
    GameObject* o = CreateObject("o");
    DOLocalRotateQuaternion(o, Quaternion::euler({0, 0, 90}), 0.3f);
    // A little more than the duration, so that rounding in the frame times cannot leave the last
    // step undone.
    engine.runFor(0.35);
    EXPECT_NEAR(o->localAngles.z, 90, 0.01);
}
