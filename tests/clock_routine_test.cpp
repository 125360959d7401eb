/*
 * Checks how routines and tweens wait, on the UI clock, on the pausable game clock, on a trigger
 * or on another routine. An object's clock governs the routines and tweens started on it unless
 * another clock is passed. Routines write to the log as they go, so the order of its lines shows
 * when each one was resumed. The tests also check that parked work asks for no frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/idle.h"
#include "platform/engine/tween.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

struct Host : Component {};

// The text is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary would dangle after the first wait.
Routine waitThenLog(double seconds, std::string text) {
    co_await WaitSeconds{seconds};
    log(text);
}

// A child that waits, then logs; its parent logs when the child has ended.
Routine child(double seconds) {
    log("child begins");
    // With 0 seconds the routine never suspends, which gives the case of a child that ends within
    // its start.
    if (seconds > 0) co_await WaitSeconds{seconds};
    log("child ends");
}
Routine parent(double seconds) {
    log("parent begins");
    co_await child(seconds);
    log("parent goes on");
}

}  // namespace

TEST_F(EngineTest, APausedGameClockFreezesItsRoutinesAndTweensWhileTheUiClockRunsOn) {
    GameObject* table = CreateObject("table");
    // Set on the table alone: the card, created under it, follows the same clock.
    table->setClock(&engine.gameClock);
    GameObject* card = CreateObject("card", table);
    GameObject* panel = CreateObject("panel");
    auto* tableHost = table->AddComponent<Host>();
    auto* panelHost = panel->AddComponent<Host>();
    tableHost->StartCoroutine(waitThenLog(1, "table wait over"));
    panelHost->StartCoroutine(waitThenLog(1, "panel wait over"));
    // The clock passed here overrides that of the host, so this wait runs on through the pause.
    tableHost->StartCoroutine(waitThenLog(1, "hint on the UI clock"), engine.clock);
    DOMove(card, {100, 0, 0}, 1)->SetEase(Ease::Linear);
    DOMove(panel, {100, 0, 0}, 1)->SetEase(Ease::Linear);
    engine.runFor(0.5);
    engine.gameClock.pause();
    Vec3 frozen = card->position();
    EXPECT_NEAR(frozen.x, 50, 1);
    // Half of the one-second UI waits is left. The table's wait is just as long but does not count
    // while its clock stands still.
    EXPECT_NEAR(engine.routines.nextWakeTime(), engine.clock.time() + 0.5, 1e-6)
        << "only the UI waits are due";
    engine.runFor(3);
    EXPECT_EQ(card->position(), frozen);
    EXPECT_EQ(panel->position().x, 100);
    EXPECT_TRUE(logged.contains("panel wait over"));
    EXPECT_TRUE(logged.contains("hint on the UI clock"));
    EXPECT_FALSE(logged.contains("table wait over"));
    EXPECT_FALSE(engine.tweens.moving());
    EXPECT_FALSE(frameNeededNow(engine));
    // A negative wake time means that nothing is due, although the table's routine is still
    // parked.
    EXPECT_LT(engine.routines.nextWakeTime(), 0);

    engine.gameClock.resume();
    // Game time is now 0.5 + 0.45 = 0.95 s, just short of the wait's end; the next 0.1 s crosses
    // it.
    engine.runFor(0.45);
    EXPECT_FALSE(logged.contains("table wait over"));
    EXPECT_NEAR(card->position().x, 95, 1.5);
    engine.runFor(0.1);
    EXPECT_TRUE(logged.contains("table wait over"));
    EXPECT_EQ(card->position().x, 100);
}

TEST_F(EngineTest, ASequenceRunsOnTheClockOfItsFirstTweenAndANewSceneStartsTheGameClock) {
    Resources::setRoot(LOMIRKA_TEST_DATA);
    GameObject* card = CreateObject("card");
    card->setClock(&engine.gameClock);
    // A sequence belongs to no object, so it has no clock until the first tween is appended.
    auto seq = Sequence();
    seq->Append(DOLocalMove(card, {10, 0, 0}, 0.2f));
    seq->OnComplete([] { log("done"); });
    engine.gameClock.pause();
    engine.runFor(1);
    EXPECT_FALSE(logged.contains("done"));
    engine.loadScene("Two");
    EXPECT_FALSE(engine.gameClock.paused());
}

TEST_F(EngineTest, ATriggerResumesItsRoutineWithinTheCallAndNeedsNoFrames) {
    auto* host = CreateObject("host")->AddComponent<Host>();
    Trigger trigger;
    trigger.fire();  // nobody waits: nothing happens
    // The lambda takes the trigger as a parameter instead of capturing it: the closure dies with
    // this statement, while parameters stay in the coroutine's frame.
    host->StartCoroutine([](Trigger& t) -> Routine {
        log("waits");
        co_await t;
        log("fired");
        co_await t;
        log("fired again");
    }(trigger));
    EXPECT_TRUE(trigger.awaited());
    engine.runFor(5);
    EXPECT_FALSE(logged.contains("fired"));
    EXPECT_FALSE(frameNeededNow(engine));
    EXPECT_LT(engine.routines.nextWakeTime(), 0);
    trigger.fire();
    EXPECT_TRUE(logged.contains("fired"));
    // The first fire has already carried the routine to its second wait, with no frame in between.
    EXPECT_TRUE(trigger.awaited());
    trigger.fire();
    EXPECT_TRUE(logged.contains("fired again"));
    EXPECT_EQ(engine.routines.count(), 0u);
}

TEST_F(EngineTest, AnAwaitedRoutineRunsToItsEndBeforeItsParentGoesOn) {
    auto* host = CreateObject("host")->AddComponent<Host>();
    host->StartCoroutine(parent(0));  // a child without waits: the parent goes on at once
    EXPECT_EQ(logged.lines(),
              (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent goes on"}));
    // The whole log is compared again below, so the first run's lines must go.
    logged.clear();

    GameObject* table = CreateObject("table");
    table->setClock(&engine.gameClock);
    table->AddComponent<Host>()->StartCoroutine(parent(1));
    // Parent and child count as separate routines, even while the parent only waits.
    EXPECT_EQ(engine.routines.count(), 2u);
    engine.runFor(0.5);
    engine.gameClock.pause();  // the child runs on its parent's clock
    engine.runFor(2);
    EXPECT_FALSE(logged.contains("child ends"));
    engine.gameClock.resume();
    engine.runFor(0.55);
    EXPECT_EQ(logged.lines(),
              (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent goes on"}));
    EXPECT_EQ(engine.routines.count(), 0u);
}

TEST_F(EngineTest, StoppingAParentEndsItsChildAndAStoppedChildLetsItsParentGoOn) {
    auto* host = CreateObject("host")->AddComponent<Host>();
    RoutineHandle p = host->StartCoroutine(parent(1));
    host->StopCoroutine(p);
    // Stopping the parent takes the awaited child with it at once, without waiting for a frame.
    EXPECT_EQ(engine.routines.count(), 0u);
    engine.runFor(2);
    EXPECT_FALSE(logged.contains("child ends"));

    logged.clear();
    RoutineHandle q = host->StartCoroutine(parent(1));
    // Relies on ids being handed out one after another; the assertion below catches it if that
    // changes.
    RoutineHandle c{q.id + 1};  // the child was started right after its parent
    ASSERT_TRUE(engine.routines.isRunning(c));
    host->StopCoroutine(c);
    // Stopping the child resumes the parent within the call, yet the rest of the child's body is
    // skipped.
    EXPECT_TRUE(logged.contains("parent goes on"));
    EXPECT_FALSE(logged.contains("child ends"));

    logged.clear();
    GameObject* doomed = CreateObject("doomed");
    doomed->AddComponent<Host>()->StartCoroutine(parent(1));
    Destroy(doomed);
    engine.runFor(2);
    EXPECT_EQ(engine.routines.count(), 0u);
    EXPECT_FALSE(logged.contains("parent goes on"));
}
