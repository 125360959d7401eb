/*
 * Checks a single card on an emptied table: its making, flips, moves and return to a saved state.
 * Time passes only as the tests run frames or seconds, so they can look just before and just after
 * an animation should end. Flip sounds are counted from the log, and landings through the card's
 * OnMoveFinish event.
 */
#include <gtest/gtest.h>

#include "table_fixture.h"

using namespace platform;

class CardTest : public TableTest {
protected:
    CardTest() {
        load();
        clearTable();
    }
    // Runs a frame before handing the card out; a test that needs a card still in its first frame
    // calls make itself.
    Card* fresh(int value) {
        Card* c = make(value, false);
        frames(1);
        return c;
    }
    int flips() { return logged.count("call PlaySound _name:sfx_card_flip"); }
};

TEST_F(CardTest, CreateGivesNameSuitRankAndAFaceDownCardAboveTheTable) {
    struct Case {
        int value, suit, rank;
        const char* name;
    } cases[] = {{114, 1, 14, "Card_114"}, {406, 4, 6, "Card_406"}, {302, 3, 2, "Card_302"}};
    // The hundreds of a value are the suit and the rest is the rank: 406 is suit 4, rank 6.
    for (const Case& c : cases) {
        Card* card = fresh(c.value);
        EXPECT_EQ(card->gameObject()->name, c.name);
        EXPECT_EQ(card->getCardSuit(), c.suit);
        EXPECT_EQ(card->getCardValueWithoutSuit(), c.rank);
        EXPECT_FALSE(card->isOpened);
        EXPECT_FALSE(card->getIsBusy());
        EXPECT_EQ(card->gameObject()->localPosition, (Vec3{0, 1200, 0}));
        // A quarter turn about y puts the front edge-on, which is how a face is hidden; the
        // visible face has y at 0.
        EXPECT_EQ(card->front->localAngles, (Vec3{0, 90, 0}));
        EXPECT_EQ(card->front->rectSize, (Vec2{168, 240}));
    }
}

TEST_F(CardTest, AnimatedFlipIsBusyForItsTwoHalvesAndPlaysOnce) {
    Card* card = fresh(114);
    card->Flip(true);
    EXPECT_TRUE(card->isOpened);
    EXPECT_TRUE(card->getIsBusy());
    EXPECT_EQ(flips(), 1);
    // The flip ends between 0.38 s and 0.43 s, so the card is checked on both sides of that
    // moment.
    engine.runFor(0.38);
    EXPECT_TRUE(card->getIsBusy());
    engine.runFor(0.05);
    EXPECT_FALSE(card->getIsBusy());
    EXPECT_EQ(card->front->localAngles.y, 0);
    EXPECT_EQ(card->back->localAngles.y, 90);
}

TEST_F(CardTest, ACardTurnedFaceUpAsItIsMadeStaysFaceUp) {
    Card* card = make(114, true);
    // The card was opened before its first frame; these frames would show a start-up step turning
    // it back.
    frames(2);
    EXPECT_EQ(card->front->worldAngles().y, 0);
    EXPECT_EQ(card->back->worldAngles().y, 90);
    Card* shown = make(213, false);
    shown->showFaceUp();
    frames(2);
    EXPECT_TRUE(shown->isOpened);
    EXPECT_EQ(shown->front->worldAngles().y, 0);
    // The one sound counted belongs to the first card, made already open.
    EXPECT_EQ(flips(), 1) << "a card shown face up makes no sound";
}

TEST_F(CardTest, FlipWithoutAnimationIsDoneAtOnceAndStillSounds) {
    Card* card = fresh(114);
    card->Flip(false);
    EXPECT_FALSE(card->getIsBusy());
    EXPECT_TRUE(card->isOpened);
    EXPECT_EQ(card->front->worldAngles().y, 0);
    EXPECT_EQ(flips(), 1);
    // Opening a card that is open already must neither turn it nor sound again.
    card->OpenCard();
    EXPECT_EQ(flips(), 1);
    EXPECT_TRUE(card->isOpened);
}

TEST_F(CardTest, TiltsStayInTheirRanges) {
    Card* card = fresh(114);
    // The tilts vary from call to call, so many rounds are sampled; Flip toggles, so both faces
    // take turns.
    for (int i = 0; i < 200; ++i) {
        card->Flip(false);
        float flipTilt = (card->isOpened ? card->front : card->back)->worldAngles().z;
        EXPECT_GE(flipTilt, -10);
        EXPECT_LE(flipTilt, 9);
        card->Move({500, 500}, false);
        engine.runFor(0.25);
        float settle = card->gameObject()->localAngles.z;
        // Angles above 180 stand for negative tilts: 355 becomes -5.
        if (settle > 180) settle -= 360;
        EXPECT_GE(settle, -7.01f);
        EXPECT_LE(settle, 6.01f);
    }
}

TEST_F(CardTest, AnimatedMoveLandsUnderItsParentAfterHalfASecond) {
    Card* card = fresh(114);
    Player* seat = this->seat(2);
    int finished = 0;
    GameObject* parentAtFinish = nullptr;
    card->OnMoveFinish.subscribe([&](Card* c) {
        ++finished;
        parentAtFinish = c->gameObject()->parent();
    });
    card->Move(seat->gameObject(), {300, 400}, true);
    // In flight the card hangs on the table canvas, beneath the panels, and joins the seat only on
    // landing.
    EXPECT_EQ(card->gameObject()->parent(), game->tableCanvas());
    EXPECT_EQ(card->gameObject()->GetSiblingIndex(), belowPanels());
    engine.runFor(0.48);
    EXPECT_EQ(finished, 0);
    engine.runFor(0.04);
    EXPECT_EQ(finished, 1);
    // The card already has its new parent when the event fires, so subscribers may rely on it.
    EXPECT_EQ(parentAtFinish, seat->gameObject());
    EXPECT_EQ(card->gameObject()->position().xy(), (Vec2{300, 400}));
    EXPECT_EQ(card->gameObject()->GetSiblingIndex(), seat->gameObject()->childCount() - 1);
}

TEST_F(CardTest, MoveWithoutParentStaysOnTheCanvasAndUnanimatedMoveFinishesAtOnce) {
    Card* card = fresh(114);
    GameObject* before = card->gameObject()->parent();
    int finished = 0;
    card->OnMoveFinish.subscribe([&](Card*) { ++finished; });
    card->Move({100, 100}, false);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(card->gameObject()->parent(), before);
    card->Move({200, 200}, true);
    engine.runFor(0.6);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(card->gameObject()->parent(), game->tableCanvas());
}

TEST_F(CardTest, ASecondMoveDuringAFlightWinsAndTheFirstNeverFinishes) {
    Card* card = fresh(114);
    std::vector<Vec2> landings;
    card->OnMoveFinish.subscribe([&](Card* c) { landings.push_back(c->gameObject()->position().xy()); });
    card->Move(seat(1)->gameObject(), {100, 100}, true);
    // The first flight has about 0.2 s left here. The full second run after the new move would
    // also show a late landing of the first, or a late change of parent to the seat.
    engine.runFor(0.3);
    card->Move({900, 900}, true);
    engine.runFor(1);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0], (Vec2{900, 900}));
    EXPECT_EQ(card->gameObject()->parent(), game->tableCanvas());
}

TEST_F(CardTest, CardDestroyedInFlightEndsItsTweensWithoutCompletion) {
    Card* card = fresh(114);
    int finished = 0;
    card->OnMoveFinish.subscribe([&](Card*) { ++finished; });
    card->Flip(true);
    card->Move(seat(1)->gameObject(), {100, 100}, true);
    // Both the flip and the move are still running when the card goes; the second that follows
    // outlasts both.
    frames(3);
    Destroy(card->gameObject());
    engine.runFor(1);
    EXPECT_EQ(finished, 0);
}

TEST_F(CardTest, BackToPreviousStateFlipsOnlyWhenTheFaceChanged) {
    for (bool turned : {false, true}) {
        Card* card = fresh(114);
        card->Move({300, 300}, false);
        card->fixPreviousState();
        EXPECT_TRUE(logged.contains("fixPreviousState isOpened: False"));
        card->Move({600, 700}, false);
        if (turned) card->Flip(true);
        // Flips are compared with this count because the log keeps growing over both rounds.
        int before = flips();
        // In the turned round this comes while the opening flip is still running, and the card
        // must still end up closed.
        card->backToPreviousState();
        EXPECT_EQ(flips() - before, turned ? 1 : 0);
        EXPECT_FALSE(card->isOpened);
        engine.runFor(0.6);
        EXPECT_EQ(card->gameObject()->position().xy(), (Vec2{300, 300}));
        EXPECT_EQ(card->gameObject()->parent(), game->tableCanvas());
    }
    // The log gives the current face first, then the saved one: True False comes from the turned
    // round.
    EXPECT_TRUE(logged.contains("backToPreviousState isOpened: True False"));
    EXPECT_TRUE(logged.contains("backToPreviousState isOpened: False False"));
}
