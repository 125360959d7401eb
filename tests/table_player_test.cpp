/*
 * Checks one seat's part of the table by calling Player directly: taking cards, turning the pile
 * over, marking the plate and fading out. The fixture loads the scene and clears the table, so the
 * cards that count are those a test makes or lays itself. Flags, parents and sounds can be read at
 * once, while places and fades need the engine's clock to run first.
 */
#include <gtest/gtest.h>

#include "table_fixture.h"

using namespace platform;

class PlayerTest : public TableTest {
protected:
    PlayerTest() {
        load();
        clearTable();
    }
};

TEST_F(PlayerTest, TakenCardsFlyOntoTheSeatAndTurnOverIntoTheReserveAnchor) {
    Player* p = seat(2);
    Card* a = make(105, true);
    Card* b = make(206, true);
    Card* c = make(307, true);
    frames(1);
    for (Card* x : {a, b, c}) p->takeCard(x);
    engine.runFor(0.6);
    for (Card* x : {a, b, c}) {
        EXPECT_EQ(x->gameObject()->parent(), p->gameObject());
        EXPECT_EQ(x->gameObject()->position().xy(), p->getDeck()->position().xy());
    }
    EXPECT_EQ(c->gameObject()->GetSiblingIndex(), p->gameObject()->childCount() - 1)
        << "the last one lies on top";
    int flipsBefore = sounds("sfx_card_flip");
    // Top card first, the reverse of the order in which the cards were taken.
    p->rotateDeck({c, b, a});
    EXPECT_EQ(sounds("sfx_card_flip") - flipsBefore, 3);
    EXPECT_TRUE(p->getDeck1()->activeSelf());
    // The cards turn face down at once, before they have flown to the reserve.
    for (Card* x : {a, b, c}) EXPECT_FALSE(x->isOpened);
    engine.runFor(0.6);
    for (Card* x : {a, b, c}) {
        // Reserve cards hang on the table's canvas, unlike own cards, which are children of their
        // seat.
        EXPECT_EQ(x->gameObject()->parent(), game->tableCanvas());
        EXPECT_EQ(x->gameObject()->position().xy(), p->getDeck1()->position().xy());
    }
}

TEST_F(PlayerTest, TurningAnEmptyPileOverShowsTheReserveAnchorOnly) {
    Player* p = seat(1);
    EXPECT_FALSE(p->getDeck1()->activeSelf());
    p->rotateDeck({});
    EXPECT_TRUE(p->getDeck1()->activeSelf());
}

TEST_F(PlayerTest, OnlyTheCentrePileTakesTheMarkerOff) {
    frames(1);
    for (int k : {0, 3}) {
        Card* c = make(110 + k, true);
        c->gameObject()->tag = Game::DRAGGED_TAG;
        seat(k)->takeCard(c);
        EXPECT_EQ(c->gameObject()->tag, k == 0 ? "Untagged" : "DRAGGED") << "seat " << k;
    }
}

TEST_F(PlayerTest, MarksRecolourThePlateAndNoneRestoresTheDesign) {
    Player* p = seat(1);
    auto bg = [&] { return p->goNameBg->GetComponent<Image>()->color; };
    auto fg = [&] { return p->goName->GetComponent<Text>()->color; };
    Color designBg = bg(), designFg = fg();
    EXPECT_EQ(p->goName->GetComponent<Text>()->text, p->playerName);
    p->Mark(MarkTypes::Selected);
    EXPECT_EQ(bg(), Player::kSelectedPlate);
    EXPECT_EQ(fg(), (Color{1, 1, 1, 1}));
    p->Mark(MarkTypes::Active);
    // One mark replaces another without None between them: Active brings the design's background
    // back and changes just the text.
    EXPECT_EQ(bg(), designBg);
    EXPECT_EQ(fg(), (Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
    p->Mark(MarkTypes::None);
    EXPECT_EQ(bg(), designBg);
    EXPECT_EQ(fg(), designFg);
}

TEST_F(PlayerTest, DisablingSetsTheFlagAtOnceAndFadesOut) {
    Player* p = seat(2);
    p->setEnabled(false);
    EXPECT_FALSE(p->enabled);
    EXPECT_EQ(p->canvasGroup->alpha, 1);
    // The fade is still running after 0.15 seconds and over by 0.35.
    engine.runFor(0.15);
    EXPECT_GT(p->canvasGroup->alpha, 0);
    engine.runFor(0.2);
    EXPECT_EQ(p->canvasGroup->alpha, 0);
}

TEST_F(PlayerTest, ANewGameDestroysEveryCardAndHidesTheReserveAnchors) {
    model::Table t = empty();
    t.seats[2].own = {102};
    t.seats[2].reserve = {103};
    t.stock = {104};
    lay(t);
    EXPECT_TRUE(seat(2)->getDeck1()->activeSelf());
    EXPECT_EQ(cardObjects(), 3);
    game->clearGame();
    // The cards are counted a frame after clearing, so they need not vanish within the call.
    frames(1);
    EXPECT_EQ(cardObjects(), 0);
    EXPECT_FALSE(seat(2)->getDeck1()->activeSelf());
}
