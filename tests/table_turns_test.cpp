#include <gtest/gtest.h>

#include "screens/pause_box.h"
#include "screens/win_box.h"
#include "table_fixture.h"

using namespace platform;

class TurnTest : public TableTest {
protected:
    TurnTest() {
        load();
        clearTable();
    }
    void step(int increment, float delay = 1.5f) {
        game->StartCoroutine(game->goNextPlayer(increment, delay));
    }
    const std::string& banner() { return game->curPlayerName->text; }
    float handAlpha() { return game->hand->GetComponent<Image>()->color.a; }
    std::vector<int> marked() {
        std::vector<int> v;
        for (Card* c : game->allCards())
            if (c->gameObject()->tag == Game::DRAGGED_TAG) v.push_back(c->cardValue);
        return v;
    }
};

TEST_F(TurnTest, TurnPassesOverHiddenSeatsInOneFrameAndWaitsOnlyForThePresentOne) {
    for (int k : {1, 2}) seat(k)->enabled = false;
    for (int k : {0, 3, 4}) own(k, 110 + k);
    onStock(107);
    turnOf(4);
    step(1);
    EXPECT_EQ(game->activePlayer, 3);
    EXPECT_TRUE(game->isLocked);
    EXPECT_TRUE(logged.contains("goNextPlayer increment:1 activePlayer:4"));
    EXPECT_TRUE(logged.contains("goNextPlayer increment:1 activePlayer:1"));
    EXPECT_TRUE(logged.contains("goNextPlayer increment:1 activePlayer:2"));
    engine.runFor(1.45);
    EXPECT_TRUE(game->isLocked);
    engine.runFor(0.06);
    EXPECT_FALSE(game->isLocked);
    EXPECT_EQ(banner(), "Ходит игрок Отто");
    EXPECT_EQ(game->lightning->position(), seat(3)->gameObject()->position());
    // Seat 3 draws the 7, which fits nowhere, keeps it, and the turn comes back to seat 4.
    engine.runFor(0.31 + 0.3 + 1.5 + 0.31);
    ASSERT_NE(seat(3)->getDeckTopCard(), nullptr);
    EXPECT_EQ(seat(3)->getDeckTopCard()->cardValue, 107);
    EXPECT_EQ(game->activePlayer, 4);
    EXPECT_EQ(banner(), "Ваш ход!");
}

TEST_F(TurnTest, ComputerPlaysAgainWhileItCanOnePlacementEveryStep) {
    for (int v : {108, 107, 106}) own(1, v);
    own(2, 105);
    own(0, 111);
    own(3, 113);
    own(4, 112);
    onStock(102);
    turnOf(1);
    step(0);
    double t0 = engine.clock.time();
    for (int placed = 1; placed <= 3; ++placed) {
        engine.runFor(t0 + 1.8 * placed - 0.05 - engine.clock.time());
        EXPECT_EQ(seat(2)->getDeckTopCard()->cardValue, 104 + placed) << placed;
        engine.runFor(0.1);
        EXPECT_EQ(seat(2)->getDeckTopCard()->cardValue, 105 + placed) << placed;
        EXPECT_EQ(game->activePlayer, 1);
    }
    // Then it draws: the card is shown face up for 0.3 s and, fitting nowhere, kept.
    Card* drawn = stock().back();
    engine.runFor(1.75);
    EXPECT_TRUE(drawn->isOpened);
    EXPECT_EQ(drawn->cards, &stock());
    engine.runFor(0.3);
    EXPECT_EQ(seat(1)->getDeckTopCard(), drawn);
    engine.runFor(1.85);
    EXPECT_EQ(game->activePlayer, 2);
    expectConserved(8);
}

TEST_F(TurnTest, ComputerWithNothingToDrawTurnsItsPileOverAndDrawsTheOldestCardASecondLater) {
    own(1, 110);
    own(1, 109);  // the top fits nowhere; 110 fits seat 2
    own(2, 209);
    own(0, 113);
    own(3, 113);
    own(4, 113);
    turnOf(1);
    step(0, 0);
    engine.runFor(0.35);
    EXPECT_TRUE(seat(1)->cards.empty());
    EXPECT_EQ(values(seat(1)->cards1), (std::vector<int>{109, 110}));
    Card* oldest = seat(1)->cards1.back();
    engine.runFor(0.9);
    EXPECT_FALSE(oldest->isOpened);
    engine.runFor(0.1);
    EXPECT_TRUE(oldest->isOpened);
    EXPECT_EQ(oldest->cards, &seat(1)->cards1);
    engine.runFor(0.3);
    EXPECT_EQ(seat(2)->getDeckTopCard(), oldest);
    expectConserved(6);
}

TEST_F(TurnTest, GameEndIsFoundOnceWithTheLowestEmptySeatWinning) {
    for (int k : {0, 1, 4}) own(k, 110 + k);
    turnOf(1);
    seat(1)->Mark(MarkTypes::Active);
    step(1);
    EXPECT_TRUE(game->isGameOver);
    EXPECT_TRUE(game->isLocked);
    EXPECT_EQ(game->activePlayer, 1);
    EXPECT_EQ(logged.count("Win palyer Бруно"), 1);
    EXPECT_EQ(seat(2)->wins, 1);
    EXPECT_EQ(sounds("sfx_fail"), 1);
    EXPECT_TRUE(game->checkGameOver());
    step(1);
    engine.runFor(5);
    EXPECT_EQ(seat(2)->wins, 1);
    EXPECT_EQ(sounds("sfx_fail"), 1);
    EXPECT_EQ(game->winBox->title->text, "Победил игрок Бруно");
    EXPECT_EQ(seat(1)->goName->GetComponent<Text>()->color, (Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
}

TEST_F(TurnTest, NoWinnerWhileTheStockHoldsCards) {
    onStock(102);
    EXPECT_FALSE(game->checkGameOver());
    stock().clear();
    for (int k = 0; k <= 4; ++k) own(k, 102 + k);
    EXPECT_FALSE(game->checkGameOver());
    seat(4)->cards.clear();
    EXPECT_TRUE(game->checkGameOver());
    EXPECT_EQ(sounds("sfx_win"), 1);
    EXPECT_EQ(game->winBox->title->text, "Вы выиграли");
}

class HumanTurnTest : public TurnTest {
protected:
    HumanTurnTest() {
        for (int k = 0; k <= 3; ++k) own(k, 113);
        own(4, 105);
        onStock(102);
        onStock(103);
        turnOf(4);
        step(0);
        engine.runFor(1.81);
    }
};

TEST_F(HumanTurnTest, PreparationMarksTheOwnTopAndStockTopAndArmsOneHintTimer) {
    EXPECT_EQ(banner(), "Ваш ход!");
    EXPECT_EQ(marked(), (std::vector<int>{103, 105}));
    size_t routines = engine.routines.count();
    game->prepareCardsToHumanPlayer();
    game->prepareCardsToHumanPlayer();
    EXPECT_EQ(engine.routines.count(), routines);
    engine.runFor(10.05);
    EXPECT_GT(handAlpha(), 0);
    EXPECT_EQ(game->hand->GetSiblingIndex(), game->canvas->childCount() - 1);
    engine.runFor(2);
    EXPECT_EQ(handAlpha(), 0);
    EXPECT_EQ(game->hand->position(), game->superDeck->position());
}

TEST_F(HumanTurnTest, HintKeepsCyclingThroughAPauseWithoutShowing) {
    game->onMenuClick();
    engine.runFor(10.2);
    EXPECT_EQ(handAlpha(), 0);
    game->isPaused = false;  // the timer alone, without the continue step
    engine.runFor(10);
    EXPECT_GT(handAlpha(), 0);
}

TEST_F(HumanTurnTest, HintSwingsOverTheReserveAnchorOnceTheStockIsEmpty) {
    stock().clear();
    reserve(4, 109);
    game->prepareCardsToHumanPlayer();
    EXPECT_TRUE(seat(4)->getDeck1()->activeSelf());
    EXPECT_EQ(marked(), (std::vector<int>{105, 109}));
    engine.runFor(12);
    EXPECT_EQ(game->hand->position(), seat(4)->getDeck1()->position());
}

TEST_F(HumanTurnTest, PreparationOnAComputersTurnMarksNothingAndStartsNoTimer) {
    game->activePlayer = 2;
    seat(4)->setDectTopCardUntagged();
    stock().back()->setTagUntagged();
    size_t routines = engine.routines.count();
    game->StopCoroutine(game->helpRoutine);
    game->prepareCardsToHumanPlayer();
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(engine.routines.count(), routines - 1);
}

TEST_F(HumanTurnTest, PenaltyCardsCoveringTheMarkedTopTakeItsMarkerAway) {
    game->sendCardsToDrowsel(seat(4));
    game->prepareCardsToHumanPlayer();
    EXPECT_EQ(marked(), (std::vector<int>{103, 113}));
}

TEST_F(HumanTurnTest, ContinuingGivesTheHumanTheTurnAgainAtOnce) {
    game->onMenuClick();
    EXPECT_TRUE(game->isLocked);
    engine.runFor(3);
    game->pauseBox->onContinueClick();
    EXPECT_TRUE(logged.contains("onContinue"));
    EXPECT_TRUE(logged.contains("goNextPlayer increment:0 activePlayer:4"));
    engine.runFor(0.05);
    EXPECT_FALSE(game->isLocked);
    EXPECT_EQ(banner(), "Ваш ход!");
}

TEST_F(TurnTest, PauseDuringAStepKeepsTheTableLockedAndContinuingStartsNoSecondChain) {
    for (int k = 0; k <= 4; ++k) own(k, 113);
    for (int v = 102; v < 112; ++v) onStock(v);
    own(4, 202);
    turnOf(3);
    step(1);  // to seat 4, the human
    engine.runFor(0.5);
    game->onMenuClick();
    engine.runFor(2);  // the step runs to its end under the pause panel
    EXPECT_TRUE(game->isLocked);
    press(where(seat(4)->getDeckTopCard()));
    EXPECT_FALSE(game->obj);
    release(where(seat(4)->getDeckTopCard()));
    game->onContinue();
    EXPECT_LE(mostStepsDuring(3), 1);

    // A computer's step under way while paused: continuing lets it finish and start the next itself.
    turnOf(1);
    step(0);
    engine.runFor(0.2);
    game->onMenuClick();
    engine.runFor(0.5);
    game->onContinue();
    EXPECT_TRUE(game->isLocked);  // still in the step's first wait
    EXPECT_LE(mostStepsDuring(10), 1);
}

TEST_F(TurnTest, ContinuingAfterTheGameIsOverLeavesTheTableLocked) {
    own(0, 113);
    turnOf(1);
    step(1);
    ASSERT_TRUE(game->isGameOver);
    game->onMenuClick();
    game->onContinue();
    EXPECT_FALSE(game->isPaused);
    EXPECT_TRUE(game->isLocked);
    EXPECT_EQ(game->runningSteps, 0);
}
