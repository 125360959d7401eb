#include <gtest/gtest.h>

#include "table_fixture.h"

using namespace platform;

// The human's turn, prepared, on a table laid out by hand: every computer seat and the centre
// hold one card, the stock two.
class InputTest : public TableTest {
protected:
    InputTest() {
        load();
        clearTable();
    }
    void layOut(std::vector<int> tops, std::vector<int> human, std::vector<int> stockCards) {
        for (int k = 0; k <= 3; ++k) own(k, tops[k]);
        for (int v : human) own(4, v);
        for (int v : stockCards) onStock(v);
        turnOf(4);
        game->prepareCardsToHumanPlayer();
        frames(1);
    }
    // Press on a card, drag it over a seat's anchor, release there.
    void playCard(Card* card, int toSeat) {
        press(where(card));
        drag(anchor(toSeat));
        release(anchor(toSeat));
    }
    Color plate(int k) { return seat(k)->goNameBg->GetComponent<Image>()->color; }
    bool selected(int k) { return plate(k) == Color{1, 0, 0, 1}; }
    int penalties() { return sounds("snd_running_out"); }
    bool stepStarted(int increment) {
        return logged.contains("goNextPlayer increment:" + std::to_string(increment) + " activePlayer:4");
    }
    Card* humanTop() { return seat(4)->getDeckTopCard(); }
};

TEST_F(InputTest, PickingUpLiftsTheMarkedCardFaceUpAndStopsTheHint) {
    layOut({113, 113, 113, 113}, {105}, {102, 110});
    Card* drawn = stock().back();
    Card* cover = make(309, true);  // an unmarked card lying on top of the marked one
    cover->gameObject()->setPosition(game->superDeck->position());
    ASSERT_TRUE(engine.routines.isRunning(game->helpRoutine));
    press(where(drawn));
    EXPECT_EQ(game->obj.get(), drawn->gameObject());
    EXPECT_EQ(game->selectedCard.get(), drawn);
    EXPECT_TRUE(drawn->isOpened);
    EXPECT_EQ(drawn->gameObject()->parent(), game->canvas);
    EXPECT_FALSE(engine.routines.isRunning(game->helpRoutine));
    EXPECT_TRUE(logged.contains("fixPreviousState isOpened: False"));
    engine.runFor(0.35);
    EXPECT_EQ(drawn->gameObject()->localScale.x, 1.3f);
    // A second press while the card is held picks nothing new up.
    press(where(humanTop()));
    EXPECT_EQ(game->obj.get(), drawn->gameObject());
}

TEST_F(InputTest, PressOnACardWhoseFlipRunsLeavesItEnlargedButNotHeld) {
    layOut({113, 113, 113, 113}, {105}, {102, 110});
    Card* drawn = stock().back();
    drawn->Flip(true);
    press(where(drawn));
    EXPECT_FALSE(game->obj);
    EXPECT_FALSE(game->selectedCard);
    EXPECT_FALSE(engine.routines.isRunning(game->helpRoutine));
    engine.runFor(1);
    EXPECT_EQ(drawn->gameObject()->localScale.x, 1.3f);
    drag(anchor(2));
    EXPECT_FALSE(selected(2));
}

TEST_F(InputTest, PressWhereNoCardIsMarkedPicksNothingAndTapsOnTheFeltAreLogged) {
    layOut({113, 113, 113, 113}, {105}, {102, 110});
    press(anchor(2));
    EXPECT_FALSE(game->obj);
    drag(anchor(1));
    release(anchor(1));
    EXPECT_EQ(values(seat(2)->cards), std::vector<int>{113});
    press({900, 300});
    release({900, 300});
    EXPECT_TRUE(logged.contains("Clicked Game"));
}

TEST_F(InputTest, DraggedCardStopsAtTheCanvasBorderWhileTheHighlightFollowsThePointer) {
    layOut({113, 104, 113, 113}, {105}, {102, 110});
    Card* top = humanTop();
    press(where(top));
    drag({700, 700});
    EXPECT_NEAR(where(top).x, 700, 1e-3);
    drag({1070, 700});
    EXPECT_NEAR(where(top).x, 700, 1e-3);
    EXPECT_NEAR(where(top).y, 700, 1e-3);
    EXPECT_TRUE(selected(4));
    drag(anchor(1));
    EXPECT_NEAR(where(top).x, anchor(1).x, 1e-3);
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(selected(4));
    drag(anchor(2));  // seat 2 refuses a 5: the human's own seat is the target again
    EXPECT_TRUE(selected(4));
    EXPECT_EQ(plate(1), seat(1)->oldTitleBgColor);
    EXPECT_EQ(game->selectedToDropPlayer, seat(4));
}

TEST_F(InputTest, PlacementTableOfTheHumansMoves) {
    struct Case {
        const char* what;
        std::vector<int> tops;   // centre and seats 1 to 3
        std::vector<int> human;  // own pile, bottom first
        bool drawn;              // the stock's top card (a 10) is played, else the own top card
        int to;
        bool penalised;
        int increment;  // -1: the human plays on without a new step
        int endsWith;   // the seat whose own pile holds the card in the end
    } cases[] = {
        {"own top card to another seat", {113, 104, 113, 113}, {105}, false, 1, false, -1, 1},
        {"drawn card to another seat", {113, 109, 113, 113}, {105}, true, 1, false, -1, 1},
        // The penalty follows the placement, so seat 1 hands the placed card straight back.
        {"drawn card to another seat, own top fitted", {113, 109, 104, 113}, {105}, true, 1, true, -1, 4},
        {"drawn card kept, it fitted", {113, 109, 113, 113}, {105}, true, 4, true, 1, 4},
        {"drawn card kept, the card under it fitted", {113, 113, 104, 113}, {105}, true, 4, true, 1, 4},
        {"drawn card kept, nothing fitted", {113, 113, 113, 113}, {105}, true, 4, false, 1, 4},
        {"own top card put back", {113, 104, 113, 113}, {105}, false, 4, false, 0, 4},
    };
    for (const Case& c : cases) {
        clearTable();
        logged.clear();
        layOut(c.tops, c.human, {102, 110});
        Card* card = c.drawn ? stock().back() : humanTop();
        playCard(card, c.to);
        EXPECT_EQ(card->owner, seat(c.endsWith)) << c.what;
        bool playsOn = c.increment != 1 && card == humanTop();
        EXPECT_EQ(card->gameObject()->tag, playsOn ? "DRAGGED" : "Untagged") << c.what;
        EXPECT_EQ(penalties(), c.penalised ? 1 : 0) << c.what;
        EXPECT_EQ(stepStarted(0), c.increment == 0) << c.what;
        EXPECT_EQ(stepStarted(1), c.increment == 1) << c.what;
        EXPECT_FALSE(game->obj) << c.what;
        EXPECT_EQ(game->selectedCard.get(), card) << c.what;
        EXPECT_FALSE(selected(c.to)) << c.what;
        if (c.increment < 0 && humanTop()) {
            EXPECT_EQ(humanTop()->gameObject()->tag, "DRAGGED") << c.what;
        }
        engine.runFor(0.35);
        EXPECT_EQ(card->gameObject()->localScale.x, 1) << c.what;
        expectConserved(7);
    }
}

TEST_F(InputTest, KeepingADrawnCardOfTheSameRankNamesTheAcceptingSeatTwice) {
    layOut({113, 104, 113, 113}, {105}, {205});
    playCard(stock().back(), 4);
    auto* text = game->msgBox->Find("message")->GetComponent<Text>();
    EXPECT_EQ(text->text,
              "Можно было положить карту игрокам <color=red>Марко</color> или <color=red>Марко</color>");
}

TEST_F(InputTest, PuttingTheTopCardBackStartsTheSameTurnAgainAfterItsWaits) {
    layOut({113, 113, 113, 113}, {105}, {102, 110});
    playCard(humanTop(), 4);
    EXPECT_TRUE(game->isLocked);
    engine.runFor(1.55);
    EXPECT_FALSE(game->isLocked);
    EXPECT_EQ(game->curPlayerName->text, "Ваш ход!");
    engine.runFor(0.35);
    EXPECT_EQ(game->runningSteps, 0);
    EXPECT_EQ(humanTop()->gameObject()->tag, "DRAGGED");
}

TEST_F(InputTest, TapDuringAComputersTurnChangesNothing) {
    layOut({113, 104, 113, 113}, {105}, {102, 110});
    game->activePlayer = 2;
    Card* top = humanTop();
    press(where(top));
    drag(anchor(1));
    release(anchor(1));
    EXPECT_FALSE(game->obj);
    EXPECT_EQ(top->owner, seat(4));
    EXPECT_EQ(where(top), anchor(4));
    game->activePlayer = 4;
    frames(2);
    EXPECT_FALSE(game->obj);
    EXPECT_EQ(top->owner, seat(4));
}

TEST_F(InputTest, FirstTouchDrivesTheDragLikeTheMouse) {
    layOut({113, 104, 113, 113}, {105}, {102, 110});
    Card* top = humanTop();
    engine.input.queueTouch(0, TouchPhase::Began, where(top));
    frames(2);
    engine.input.queueTouch(0, TouchPhase::Moved, anchor(1));
    frames(2);
    engine.input.queueTouch(0, TouchPhase::Ended, anchor(1));
    frames(2);
    EXPECT_EQ(top->owner, seat(1));
}

TEST_F(InputTest, TurnOverControlShowsOnlyWhenTheHumanCanUseIt) {
    layOut({113, 113, 113, 113}, {105}, {});
    frames(1);
    ASSERT_TRUE(game->btnRotateDeck->activeSelf());
    press(game->btnRotateDeck->position().xy());
    release(game->btnRotateDeck->position().xy());
    EXPECT_TRUE(logged.contains("onRotatePlayerDeck"));
    EXPECT_EQ(values(seat(4)->cards1), std::vector<int>{105});
    EXPECT_FALSE(game->btnRotateDeck->activeSelf());
    EXPECT_EQ(stock().size(), 0u);
    EXPECT_EQ(seat(4)->cards1.back()->gameObject()->tag, "DRAGGED");
}
