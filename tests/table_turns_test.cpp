/*
 * Checks the turn loop against the clock: who plays next, when a card moves, and what pausing, the
 * speed setting or the end of the game does to it. At normal speed a step waits 1.5 s and shows
 * the turn for 0.3 s before the computer acts; a drawn card is then shown for another 0.3 s, and a
 * flight lasts 0.5 s. The tests look shortly before and after these moments, so a changed duration
 * fails them. Table time runs on the game clock, which the speed setting scales, while the
 * engine's own clock keeps speed 1.
 */
#include <gtest/gtest.h>

#include "config/settings.h"
#include "platform/engine/idle.h"
#include "platform/engine/runner.h"
#include "screens/pause_box.h"
#include "screens/win_box.h"
#include "support/clock_backend.h"
#include "table_fixture.h"

using namespace platform;
using model::Phase;

class TurnTest : public TableTest {
protected:
    // Opens a table first; each test then lays its own position over the dealt one.
    TurnTest() { load(); }
    const std::string& banner() { return game->turnLine()->text; }
    float handAlpha() { return game->hintHand()->GetComponent<Image>()->color.a; }
};

TEST_F(TurnTest, TurnPassesOverHiddenSeatsInOneFrameAndWaitsOnlyForThePresentOne) {
    model::Table t = empty();
    t.seats[1].present = t.seats[2].present = false;
    for (int k : {0, 3, 4}) t.seats[k].own = {110 + k};
    t.stock = {107};
    t.active = 4;
    lay(t);
    startTurns(1);
    EXPECT_EQ(table().active, 3);
    EXPECT_EQ(table().phase, Phase::Waiting);
    // Each line names the seat being left, so 4, 1 and 2 show the walk through the two absent
    // seats before seat 3 gets its wait.
    for (const char* line :
         {"goNextPlayer increment:1 activePlayer:4", "goNextPlayer increment:1 activePlayer:1",
          "goNextPlayer increment:1 activePlayer:2"})
        EXPECT_TRUE(logged.contains(line)) << line;
    engine.runFor(1.45);
    EXPECT_EQ(table().phase, Phase::Waiting);
    engine.runFor(0.06);
    EXPECT_EQ(table().phase, Phase::Showing);
    EXPECT_EQ(banner(), "Ходит игрок Отто");
    EXPECT_EQ(game->turnLight()->position(), seat(3)->gameObject()->position());
    // Seat 3 draws the 7, which fits nowhere, keeps it, and the turn comes back to seat 4.
    engine.runFor(0.31 + 0.3 + 1.5 + 0.31);
    EXPECT_EQ(table().seats[3].top(), 107);
    EXPECT_EQ(table().active, 4);
    EXPECT_EQ(banner(), "Ваш ход!");
}

TEST_F(TurnTest, ComputerPlaysAgainWhileItCanOnePlacementEveryStep) {
    model::Table t = empty();
    t.seats[1].own = {106, 107, 108};
    t.seats[2].own = {105};
    t.seats[0].own = {111};
    t.seats[3].own = {113};
    t.seats[4].own = {112};
    // Seat 1 runs out of cards after three placements. With an empty stock that would win the
    // game; this card keeps it going and is what the seat draws next.
    t.stock = {102};
    t.active = 1;
    lay(t);
    startTurns(0);
    double t0 = engine.clock.time();
    for (int placed = 1; placed <= 3; ++placed) {
        // The target is counted from the start and not from the last check, so frame rounding does
        // not add up. For the second card it is 3.55 s, just before 2 x 1.8 = 3.6 s.
        engine.runFor(t0 + 1.8 * placed - 0.05 - engine.clock.time());
        EXPECT_EQ(table().seats[2].top(), 104 + placed) << placed;
        engine.runFor(0.1);
        EXPECT_EQ(table().seats[2].top(), 105 + placed) << placed;
        EXPECT_EQ(table().active, 1);
    }
    // Then it draws: the card is shown face up for 0.3 s and, fitting nowhere, kept.
    Card* drawn = card(102);
    // The checks so far end at 5.45 s, so this reaches 7.2 s, the fourth step. While the drawn
    // card is shown it still belongs to the stock, and it moves to the seat only when it is kept.
    engine.runFor(1.75);
    EXPECT_TRUE(drawn->isOpened);
    EXPECT_TRUE(drawn->gameObject()->activeSelf());
    EXPECT_EQ(table().stock, std::vector<int>{102});
    engine.runFor(0.3);
    EXPECT_EQ(table().seats[1].top(), 102);
    engine.runFor(0.55);
    EXPECT_EQ(where(102), anchor(1));
    // The next seat's wait is well under way by now, so the turn has passed on from seat 1.
    engine.runFor(1.3);
    EXPECT_EQ(table().active, 2);
    expectConserved(8);
}

TEST_F(TurnTest, ComputerWithNothingToDrawTurnsItsPileOverAndDrawsTheOldestCardASecondLater) {
    model::Table t = empty();
    t.seats[1].own = {109, 110};  // the top fits nowhere; the 10 fits seat 2
    t.seats[2].own = {209};
    t.seats[0].own = {113};
    t.seats[3].own = {313};
    t.seats[4].own = {413};
    t.active = 1;
    lay(t);
    // Without an opening wait the pile is turned over after the 0.3 s of showing. The draw is due
    // one second later, at 1.3 s, so the checks at 1.25 s and 1.35 s stand on either side of it.
    startTurns(0, 0);
    engine.runFor(0.35);
    EXPECT_TRUE(table().seats[1].own.empty());
    // The order stays the same but the end in play changes: 109 was the top of the own pile, while
    // the reserve gives 110 from its back.
    EXPECT_EQ(table().seats[1].reserve, (std::vector<int>{109, 110}));
    EXPECT_TRUE(seat(1)->getDeck1()->activeSelf());
    Card* oldest = card(110);
    engine.runFor(0.9);
    EXPECT_FALSE(oldest->isOpened);
    engine.runFor(0.1);
    EXPECT_TRUE(oldest->isOpened);
    EXPECT_EQ(table().seats[1].reserve.back(), 110);
    engine.runFor(0.3);
    EXPECT_EQ(table().seats[2].top(), 110);
    expectConserved(6);
}

TEST_F(TurnTest, GameEndIsFoundOnceWithTheLowestEmptySeatWinning) {
    model::Table t = empty();
    // Seats 2 and 3 are both without cards, so the lower number decides for seat 2. The end is
    // found before the turn moves on, which leaves seat 1 active.
    for (int k : {0, 1, 4}) t.seats[k].own = {110 + k};
    t.active = 1;
    lay(t);
    seat(1)->Mark(MarkTypes::Active);
    startTurns(1);
    EXPECT_EQ(table().phase, Phase::Over);
    EXPECT_EQ(table().active, 1);
    EXPECT_EQ(logged.count("Win palyer Бруно"), 1);
    EXPECT_EQ(table().seats[2].wins, 1);
    EXPECT_EQ(sounds("sfx_fail"), 1);
    // Time goes on after the end to show that the loop has stopped and does not count the win or
    // play the sound again.
    engine.runFor(5);
    EXPECT_EQ(table().seats[2].wins, 1);
    EXPECT_EQ(sounds("sfx_fail"), 1);
    EXPECT_EQ(game->resultPanel()->title->text, "Победил игрок Бруно");
    // The mark set before the end is still there, as the end of the game does not clear it.
    EXPECT_EQ(seat(1)->goName->GetComponent<Text>()->color, (Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
}

TEST_F(TurnTest, AGameTheHumanWinsSaysSoAndPlaysTheWinningSound) {
    model::Table t = empty();
    // Only the human's pile is empty, so the same check that finds a computer's win now finds his.
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {102 + k};
    t.active = 3;
    lay(t);
    startTurns(0);
    EXPECT_EQ(table().phase, Phase::Over);
    EXPECT_EQ(sounds("sfx_win"), 1);
    EXPECT_EQ(game->resultPanel()->title->text, "Вы выиграли");
}

namespace {

// Seat 1 places its six and then its seven onto seat 2, one step after the other.
model::Table twoPlacements(model::Table t) {
    t.seats[1].own = {106, 107};
    t.seats[2].own = {105};
    t.seats[0].own = {111};
    t.seats[3].own = {113};
    t.seats[4].own = {112};
    t.active = 1;
    return t;
}

}  // namespace

TEST_F(TurnTest, TheAnimationSpeedOfTheSettingsPacesTheTableButNotTheScreen) {
    lay(twoPlacements(empty()));
    Settings::storeAnimationSpeed(Settings::kFastSpeed);  // as the settings screen does while playing
    startTurns(0);
    // The step comes at 1.8 / 2 = 0.9 s, between the checks at 0.85 s and 0.95 s.
    engine.runFor(0.85);  // the step's 1.8 s at twice the pace
    EXPECT_EQ(table().seats[2].top(), 105);
    engine.runFor(0.1);
    EXPECT_EQ(table().seats[2].top(), 106);
    engine.runFor(0.25);  // and the flight's 0.5 s
    EXPECT_EQ(where(106), anchor(2));
    EXPECT_EQ(engine.clock.speed, 1);

    load();  // a table opened later takes the stored pace: the deal lands in half its 3.1 s
    double start = engine.clock.time();
    untilDealt();
    EXPECT_NEAR(engine.clock.time() - start, 1.55, 0.05);
}

TEST_F(TurnTest, AtTheVeryFastPaceAComputersStepsRunFourTimesAsFastAndThePersonsTwice) {
    Settings::storeAnimationSpeed(Settings::kVeryFastSpeed);
    lay(twoPlacements(empty()));
    startTurns(0);
    // The step comes at 1.5 / 2 + 0.3 / 4 = 0.825 s, between the checks at 0.8 s and 0.85 s.
    engine.runFor(0.8);  // the first wait at the person's pace (0.75 s), the showing at the computers'
    EXPECT_EQ(table().seats[2].top(), 105);
    engine.runFor(0.05);
    EXPECT_EQ(table().seats[2].top(), 106);
    EXPECT_EQ(engine.gameClock.speed, Settings::kVeryFastSpeed);
    engine.runFor(0.13);  // the flight's 0.5 s
    EXPECT_EQ(where(106), anchor(2));
    engine.runFor(0.35);  // the next step: 1.8 s in 0.45 s
    EXPECT_EQ(table().seats[2].top(), 107);

    model::Table t = empty();
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {113 + 100 * k};
    t.seats[4].own = {105};
    t.stock = {102};
    humansTurn(t);
    // Very fast is meant for the computers' steps, so the human's turn drops the clock to the fast
    // pace. The two slower settings are not changed by whose turn it is.
    EXPECT_EQ(engine.gameClock.speed, Settings::kFastSpeed);
    EXPECT_EQ(Settings::tablePace(Settings::kFastSpeed, true), Settings::kFastSpeed);
    EXPECT_EQ(Settings::tablePace(Settings::kNormalSpeed, true), Settings::kNormalSpeed);
}

TEST_F(TurnTest, ATapDuringAComputersStepLandsTheCardsInFlightAndThePlayGoesOnAsBefore) {
    lay(twoPlacements(empty()));
    startTurns(0);
    engine.runFor(1.85);
    ASSERT_EQ(table().seats[2].top(), 106);
    ASSERT_TRUE(card(106)->isFlying());
    // The press is on the table, not on a card to be played. It ends the flight at its target at
    // once but leaves the pending step alone.
    press({540, 300});
    EXPECT_FALSE(card(106)->isFlying());
    EXPECT_EQ(where(106), anchor(2));
    release({540, 300});
    // Runs to a fixed moment on the game clock, 0.05 s before the second step at 2 x 1.8 = 3.6 s,
    // whatever time the press and release took.
    engine.runFor(3.55 - engine.gameClock.time());
    EXPECT_EQ(table().seats[2].top(), 106) << "the next step keeps its time";
    engine.runFor(0.1);
    EXPECT_EQ(table().seats[2].top(), 107);
}

class HumanTurnTest : public TurnTest {
protected:
    HumanTurnTest() {
        model::Table t = empty();
        // Kings lie on the other piles and take neither the human's 5 nor the 2 and 3 in the
        // stock, so nothing is missed and a drawn card can simply be kept.
        for (int k = 0; k <= 3; ++k) t.seats[k].own = {113 + 100 * k};
        t.seats[4].own = {105};
        t.stock = {102, 103};
        humansTurn(t);
    }
};

TEST_F(HumanTurnTest, PreparationMarksTheOwnTopAndStockTopAndArmsOneHintTimer) {
    EXPECT_EQ(banner(), "Ваш ход!");
    EXPECT_EQ(marked(), (std::vector<int>{103, 105}));
    size_t routines = engine.routines.count();
    // Preparing again must replace the hint timer and not add one; otherwise the count of routines
    // would grow and the hand would swing more than once.
    game->prepareCardsToHumanPlayer();
    game->prepareCardsToHumanPlayer();
    EXPECT_EQ(engine.routines.count(), routines);
    engine.runFor(10.05);
    EXPECT_GT(handAlpha(), 0);
    EXPECT_GT(game->hintHand()->GetSiblingIndex(), belowPanels());  // above every card
    engine.runFor(2);
    EXPECT_EQ(handAlpha(), 0);
    EXPECT_EQ(game->hintHand()->position(), game->stockPlace()->position());
}

// A window sleeps while the human thinks; when it wakes for the hint, the hand swings (at the
// hint's own frame rate) in the frames it draws just as it does on the fixed step of a screenshot,
// and the card it points at glows the brighter meanwhile.
TEST_F(HumanTurnTest, TheHintSwingsInAWindowAsOnTheFixedStep) {
    // Runs one way of drawing frames for 12 s, enough for the 10 s wait and the whole swing. Times
    // are taken from the start of the run, so the two ways can be compared.
    auto swing = [&](auto run) {
        std::vector<std::pair<double, float>> seen;  // time since the turn was prepared, hand opacity
        double from = engine.clock.time();
        run([&] { seen.emplace_back(engine.clock.time() - from, handAlpha()); }, from + 12);
        return seen;
    };
    auto fixedStep = swing([&](auto look, double until) {
        while (engine.clock.time() < until) {
            frames(1);
            look();
        }
    });
    float glowAtMidSwing = 0;
    // Prepares the same turn again, which starts the hint's 10 s wait afresh for the windowed run.
    humansTurn(table());
    RunOptions options;
    ClockBackend window;
    WindowedRun loop(engine, options, window);
    auto windowed = swing([&](auto look, double until) {
        window.onPresent = [&](Engine&) {
            look();
            // Here until - 12 is the start of the run, so this picks the frame about 10.8 s in,
            // the middle of the swing.
            if (std::abs(engine.clock.time() - (until - 12 + 10.8)) < 0.02)
                glowAtMidSwing = card(103)->glow->GetComponent<Image>()->color.a;
        };
        // The window and the engine count time from different starting points, so the end is
        // carried over as the time still left.
        double end = window.time + (until - engine.clock.time());
        while (loop.frame() && loop.nextFrameDue() < end) window.waitUntil(loop.nextFrameDue());
    });
    // Gives the first and last moment at which the hand is practically opaque, or -1 for both if
    // it never is.
    auto shownFor = [](const std::vector<std::pair<double, float>>& seen) {
        double first = -1, last = -1;
        for (auto [t, a] : seen)
            if (a > 0.99f) {
                if (first < 0) first = t;
                last = t;
            }
        return std::pair{first, last};
    };
    auto [fixedFrom, fixedTo] = shownFor(fixedStep);
    auto [windowFrom, windowTo] = shownFor(windowed);
    EXPECT_GT(fixedTo - fixedFrom, 1.0) << "fully shown for the swing's middle second";
    EXPECT_NEAR(windowFrom, fixedFrom, 0.05);
    EXPECT_NEAR(windowTo, fixedTo, 0.05);
    // 1.7 s of swing at the hint's 24 frames a second, and a few frames of the turn around it.
    EXPECT_GT(windowed.size(), 36u) << "the window draws the swing at its own frame rate";
    // At 60 frames a second, 1.7 s alone would take about 102 frames, so this bound catches a
    // window that draws at full rate.
    EXPECT_LT(windowed.size(), 60u) << "and no faster";
    EXPECT_EQ(glowAtMidSwing, 1);
    engine.runFor(1);
    EXPECT_EQ(card(103)->glow->GetComponent<Image>()->color.a, Card::kSoftGlow);
}

TEST_F(HumanTurnTest, WhileTheHumanThinksTheTableNeedsNoFrameUntilTheHint) {
    engine.runFor(1);
    EXPECT_FALSE(frameNeededNow(engine));
    // After one of the ten seconds about nine are left, and nothing else may be due sooner, or the
    // window would wake for no reason.
    double hintDue = engine.routines.nextWakeTime() - engine.clock.time();
    EXPECT_GT(hintDue, 8.5);
    EXPECT_LT(hintDue, 9.5);
}

TEST_F(HumanTurnTest, HintKeepsItsRhythmThroughAPauseWithoutShowing) {
    game->onMenuClick();
    // The hint falls due at 10 s, under the pause panel, and is skipped. Its timer runs on through
    // the pause, so the next one comes at 20 s: not yet at 19.2 s, but showing at 20.2 s.
    engine.runFor(10.2);
    EXPECT_EQ(handAlpha(), 0);
    game->onContinue();
    engine.runFor(9);
    EXPECT_EQ(handAlpha(), 0);
    engine.runFor(1);
    EXPECT_GT(handAlpha(), 0);
}

TEST_F(HumanTurnTest, HintSwingsOverTheReserveAnchorOnceTheStockIsEmpty) {
    model::Table t = table();
    t.stock.clear();
    t.seats[4].reserve = {109};
    humansTurn(t);
    EXPECT_TRUE(seat(4)->getDeck1()->activeSelf());
    EXPECT_EQ(marked(), (std::vector<int>{105, 109}));
    engine.runFor(12);
    EXPECT_EQ(game->hintHand()->position(), seat(4)->getDeck1()->position());
}

TEST_F(HumanTurnTest, KeepingADrawnCardEndsTheHintAndPreparesNothingForTheNextSeat) {
    model::Table t = table();
    t.stock.clear();
    t.seats[4].reserve = {109};
    humansTurn(t);
    playCard(109, 4);
    EXPECT_EQ(table().active, 1);
    EXPECT_FALSE(engine.routines.isRunning(game->hintRoutine()));
    EXPECT_FALSE(seat(1)->getDeck1()->activeSelf()) << "the next seat's reserve anchor stays hidden";
    EXPECT_FALSE(seat(4)->getDeck1()->activeSelf());
}

TEST_F(HumanTurnTest, PenaltyCardsCoveringTheMarkedTopTakeItsMarkerAway) {
    model::Table t = table();
    t.seats[1].own = {109};
    t.seats[2].own = {104};  // the human's 5 fits here
    t.stock = {102, 110};
    humansTurn(t);
    // The 10 goes onto seat 1's 9 and is the top card there when the penalty is collected, so it
    // comes straight back. Seats 1, 2 and 3 give in that order, which leaves 413 on top and now
    // marked in place of the covered 5.
    playCard(110, 1);  // the drawn 10 placed elsewhere: punished, and he plays on
    EXPECT_EQ(sounds("snd_running_out"), 1);
    EXPECT_EQ(table().seats[4].own, (std::vector<int>{413, 104, 110, 105}));
    EXPECT_EQ(marked(), (std::vector<int>{102, 413}));
}

TEST_F(HumanTurnTest, ContinuingGivesTheHumanHisTurnBackAsItWas) {
    game->onMenuClick();
    EXPECT_TRUE(game->paused());
    EXPECT_FALSE(game->humanMayAct());
    engine.runFor(3);
    int steps = stepsBegun();
    // Goes through the panel's own button handler, so its link to the game is tested as well.
    game->pausePanel()->onContinueClick();
    EXPECT_TRUE(logged.contains("onContinue"));
    EXPECT_EQ(stepsBegun(), steps) << "no new turn step";
    EXPECT_TRUE(game->humanMayAct());
    EXPECT_EQ(banner(), "Ваш ход!");
    EXPECT_EQ(marked(), (std::vector<int>{103, 105}));
    engine.runFor(1);  // the rest of the continuing click is not his
    playCard(103, 4);
    EXPECT_EQ(table().seats[4].top(), 103);
}

TEST_F(TurnTest, PauseDuringAStepFreezesItAndContinuingResumesTheSameChain) {
    model::Table t = empty();
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {113 + 100 * k};
    t.seats[4].own = {202};
    for (int v = 102; v < 112; ++v) t.stock.push_back(v);
    t.active = 3;
    lay(t);
    startTurns(1);  // to seat 4, the human
    engine.runFor(0.5);
    game->onMenuClick();
    engine.runFor(2);  // under the pause panel nothing goes on
    EXPECT_EQ(table().phase, Phase::Waiting);
    press(where(202));
    EXPECT_FALSE(game->heldCard());
    release(where(202));
    game->onContinue();
    // The pause added nothing to the 0.5 s already waited: 1.45 s is still short of the 1.5 s
    // wait, and 1.85 s is past the whole step of 1.8 s.
    engine.runFor(0.95);
    EXPECT_EQ(table().phase, Phase::Waiting);
    engine.runFor(0.4);
    EXPECT_EQ(table().phase, Phase::HumanPlays);
    playCard(111, 4);  // the drawn card kept: the computers play
    // If the continuing had started a chain beside the frozen one, the computers' steps would now
    // come from two chains at once.
    expectOneChain(stepStartsDuring(12));

    // A computer's step under way while paused goes on from where it was.
    game->onMenuClick();
    int steps = stepsBegun();
    engine.runFor(5);
    EXPECT_EQ(stepsBegun(), steps);
    game->onContinue();
    expectOneChain(stepStartsDuring(10));
}

TEST_F(TurnTest, ContinuingAfterTheGameIsOverLeavesItOver) {
    model::Table t = empty();
    t.seats[0].own = {113};
    t.active = 1;
    lay(t);
    startTurns(1);
    ASSERT_EQ(table().phase, Phase::Over);
    // The pause panel can be opened after the end too, and continuing must then close it without
    // starting the turn loop again.
    game->onMenuClick();
    game->onContinue();
    EXPECT_FALSE(game->paused());
    EXPECT_EQ(table().phase, Phase::Over);
    int steps = stepsBegun();
    engine.runFor(5);
    EXPECT_EQ(stepsBegun(), steps);
}
