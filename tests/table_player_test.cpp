#include <gtest/gtest.h>

#include "table_fixture.h"

using namespace platform;

class PlayerTest : public TableTest {
protected:
    PlayerTest() {
        load();
        clearTable();
    }
    Card* loose(int value, bool faceUp = true) {
        Card* c = make(value, faceUp);
        c->cards = &stock();
        stock().push_back(c);
        return c;
    }
    void give(Player* p, Card* c) {
        std::erase(*c->cards, c);
        p->takeCard(c);
    }
};

TEST_F(PlayerTest, TakenCardsStackTopFirstAndTurnOverIntoTheReserveKeepingOrder) {
    Player* p = seat(2);
    Card* a = loose(105);
    Card* b = loose(206);
    Card* c = loose(307);
    frames(1);
    for (Card* x : {a, b, c}) give(p, x);
    EXPECT_EQ(values(p->cards), (std::vector<int>{307, 206, 105}));
    EXPECT_EQ(p->getDeckTopCard(), c);
    engine.runFor(0.6);
    EXPECT_EQ(c->gameObject()->parent(), p->gameObject());
    int flipsBefore = sounds("sfx_card_flip");
    CardList& reserve = p->rotateDeck();
    EXPECT_EQ(&reserve, &p->cards1);
    EXPECT_EQ(values(p->cards1), (std::vector<int>{307, 206, 105}));
    EXPECT_EQ(p->cards1.back(), a);
    EXPECT_TRUE(p->cards.empty());
    EXPECT_EQ(sounds("sfx_card_flip") - flipsBefore, 3);
    for (Card* x : {a, b, c}) {
        EXPECT_EQ(x->owner, nullptr);
        EXPECT_EQ(x->cards, &p->cards1);
        EXPECT_FALSE(x->isOpened);
    }
    EXPECT_TRUE(p->getDeck1()->activeSelf());
    engine.runFor(0.6);
    EXPECT_EQ(a->gameObject()->parent(), game->canvas);
    EXPECT_EQ(a->gameObject()->position().xy(), p->getDeck1()->position().xy());
    EXPECT_EQ(p->getPlayerCardsCount(), 3);
}

TEST_F(PlayerTest, TurningAnEmptyPileOverShowsTheReserveAnchorOnly) {
    Player* p = seat(1);
    EXPECT_FALSE(p->getDeck1()->activeSelf());
    EXPECT_TRUE(p->rotateDeck().empty());
    EXPECT_TRUE(p->getDeck1()->activeSelf());
}

TEST_F(PlayerTest, OnlyTheCentrePileTakesTheMarkerOff) {
    frames(1);
    for (int k : {0, 3}) {
        Card* c = loose(110 + k);
        c->gameObject()->tag = Game::DRAGGED_TAG;
        give(seat(k), c);
        EXPECT_EQ(c->gameObject()->tag, k == 0 ? "Untagged" : "DRAGGED") << "seat " << k;
    }
}

TEST_F(PlayerTest, TopCardQueriesAndCountsCoverBothPiles) {
    Player* p = seat(3);
    EXPECT_EQ(p->getDeckTopCard(Game::DRAGGED_TAG), nullptr);
    p->setDectTopCardUntagged();
    own(3, 102);
    Card* top = own(3, 103);
    reserve(3, 104);
    reserve(3, 105);
    reserve(3, 106);
    EXPECT_EQ(p->getPlayerCardsCount(), 5);
    EXPECT_EQ(p->getDeckTopCard(Game::DRAGGED_TAG), top);
    EXPECT_EQ(top->gameObject()->tag, "DRAGGED");
    p->setDectTopCardUntagged();
    EXPECT_EQ(top->gameObject()->tag, "Untagged");
}

TEST_F(PlayerTest, MarksRecolourThePlateAndNoneRestoresTheDesign) {
    Player* p = seat(1);
    auto bg = [&] { return p->goNameBg->GetComponent<Image>()->color; };
    auto fg = [&] { return p->goName->GetComponent<Text>()->color; };
    Color designBg = bg(), designFg = fg();
    EXPECT_EQ(p->goName->GetComponent<Text>()->text, p->playerName);
    p->Mark(MarkTypes::Selected);
    EXPECT_EQ(bg(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(fg(), (Color{1, 1, 1, 1}));
    p->Mark(MarkTypes::Active);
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
    engine.runFor(0.15);
    EXPECT_GT(p->canvasGroup->alpha, 0);
    engine.runFor(0.2);
    EXPECT_EQ(p->canvasGroup->alpha, 0);
}

TEST_F(PlayerTest, ClearDestroysBothPilesAndHidesTheReserveAnchor) {
    own(2, 102);
    reserve(2, 103);
    seat(2)->showDeck1(true);
    seat(2)->Clear();
    frames(1);
    EXPECT_EQ(seat(2)->getPlayerCardsCount(), 0);
    EXPECT_EQ(cardObjects(), 0);
    EXPECT_FALSE(seat(2)->getDeck1()->activeSelf());
}
