#include <gtest/gtest.h>

#include <algorithm>

#include "ads/register.h"
#include "platform/random.h"
#include "screens/win_box.h"
#include "table/rules.h"
#include "table_fixture.h"

using namespace platform;

using SetupTest = TableTest;

TEST_F(SetupTest, DealHoldsTheWholeDeckAndLeavesOneCardFaceUpInTheCentre) {
    for (int deck : {36, 52}) {
        load(deck);
        EXPECT_EQ(sounds("sfx_card_move"), deck);
        EXPECT_TRUE(game->isLocked);
        untilDealt();
        std::vector<int> all;
        for (Card* c : game->allCards()) all.push_back(c->cardValue);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, rules::deckValues(deck));
        ASSERT_EQ(seat(0)->cards.size(), 1u);
        EXPECT_TRUE(seat(0)->cards[0]->isOpened);
        ASSERT_EQ(static_cast<int>(stock().size()), deck - 1);
        for (size_t i = 0; i < stock().size(); ++i)
            EXPECT_EQ(stock()[i]->gameObject()->activeSelf(), i + 3 >= stock().size()) << i;
        expectConserved(deck);
        logged.clear();
    }
    EXPECT_EQ(rules::deckValues(36).front(), 106);
    EXPECT_EQ(rules::deckValues(36).back(), 414);
    EXPECT_EQ(rules::deckValues(52).front(), 102);
}

TEST_F(SetupTest, WithTwoPlayersTheFirstTurnNeverGoesToAHiddenSeat) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Random::seed(seed);
        load(52, 2);
        int drawn = game->activePlayer;
        untilDealt();
        EXPECT_FALSE(seat(1)->enabled);
        EXPECT_FALSE(seat(2)->enabled);
        EXPECT_GE(game->activePlayer, 3) << "seed " << seed;
        if (drawn >= 3) {
            EXPECT_EQ(game->activePlayer, drawn);
        }
    }
}

TEST_F(SetupTest, StoredChoicesOutsideTheMenuValuesDealFiftyTwoCardsToFourSeats) {
    for (auto [deck, players] : std::vector<std::pair<int, int>>{{0, 0}, {37, 9}, {100, 1}}) {
        load(deck, players);
        untilDealt();
        EXPECT_EQ(game->deckCardsCount, 52);
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(seat(k)->enabled);
        expectConserved(52);
    }
}

TEST_F(SetupTest, ContinuingDuringTheDealLeavesTheFirstStepToTheDealsEnd) {
    load();
    engine.runFor(0.5);
    game->onMenuClick();
    game->onContinue();
    EXPECT_TRUE(game->isLocked);
    EXPECT_EQ(game->runningSteps, 0);
    untilDealt();
    EXPECT_LE(mostStepsDuring(20), 1);
}

TEST_F(SetupTest, ADealLandingUnderThePausePanelMovesNothingUntilContinuing) {
    load();
    game->onMenuClick();
    untilDealt();
    engine.runFor(10);
    EXPECT_EQ(logged.indexOfPrefix("goNextPlayer"), -1);
    EXPECT_TRUE(game->isLocked);
    game->onContinue();
    EXPECT_EQ(game->runningSteps, 1);
}

TEST_F(SetupTest, RestartClearsTheTableDestroysItsCardsAndDealsAnew) {
    load();
    untilDealt();
    EXPECT_TRUE(logged.contains("onRestartGame") == false);
    game->onRestartGame();
    EXPECT_TRUE(logged.contains("onRestartGame"));
    EXPECT_FALSE(game->isDealing);  // ignored outside the game-over state
    // Cards still flying when the table restarts: the stock has just gone to seat 1, a penalty to seat 4.
    while (!stock().empty()) {
        Card* c = stock().back();
        game->removeCardFromDeck(c);
        seat(1)->takeCard(c);
    }
    game->activePlayer = 4;
    game->sendCardsToDrowsel(seat(4));
    seat(2)->Mark(MarkTypes::Active);
    seat(4)->Mark(MarkTypes::Selected);
    game->isGameOver = true;
    game->winBox->show(true);
    frames(3);
    game->onRestartGame();
    EXPECT_FALSE(game->isGameOver);
    EXPECT_TRUE(game->isDealing);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(seat(k)->getPlayerCardsCount(), 0);
        EXPECT_EQ(seat(k)->goName->GetComponent<Text>()->color, seat(k)->oldTitleColor) << k;
        EXPECT_EQ(seat(k)->goNameBg->GetComponent<Image>()->color, seat(k)->oldTitleBgColor) << k;
    }
    frames(1);
    EXPECT_EQ(cardObjects(), 52);
    untilDealt();
    engine.runFor(0.4);
    EXPECT_EQ(game->winBox->canvasGroup->alpha, 0);
    expectConserved(52);
}

TEST_F(SetupTest, RestartAsksForTheRestartAdOnlyAfterAGameEnded) {
    registerAdsComponents();
    Instantiate("prefabs/AdsManager");
    load();
    untilDealt();
    game->onRestartGame();
    EXPECT_FALSE(logged.contains("call showInterstitialForScene: restart"));
    game->isGameOver = true;
    logged.clear();
    game->onRestartGame();
    EXPECT_EQ(logged.indexOf("onRestartGame"), 0);
    EXPECT_EQ(logged.indexOf("call showInterstitialForScene: restart"), 1);
}
