/*
 * Checks how a table is dealt, paused, restarted and given its texts, up to the first turn. Most
 * tests load a table with a deck size and player count, run the clock until the deal has landed,
 * and compare the model with the cards and seats in the scene. Where a finished game is needed,
 * they lay a position with an empty stock in which some present player has no cards or can place
 * his last one, since that ends the game at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/register.h"
#include "config/texts.h"
#include "platform/random/random.h"
#include "screens/win_box.h"
#include "table_fixture.h"

using namespace platform;
using model::Phase;

using SetupTest = TableTest;

TEST_F(SetupTest, DealHoldsTheWholeDeckAndLeavesOneCardFaceUpInTheCentre) {
    for (int deck : {36, 52}) {
        load(deck);
        EXPECT_EQ(sounds("sfx_card_move"), deck);
        EXPECT_EQ(table().phase, Phase::Dealing);
        untilDealt();
        std::vector<int> all = table().stock;
        all.push_back(table().seats[0].top());
        // Sorting lets the whole deck be compared at once, so a lost card and a doubled one both
        // fail.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, model::deckValues(deck));
        ASSERT_EQ(table().seats[0].own.size(), 1u);
        EXPECT_TRUE(card(table().seats[0].top())->isOpened);
        ASSERT_EQ(static_cast<int>(table().stock.size()), deck - 1);
        // Only the three cards nearest the back are active: with 35 in the stock, indices 32, 33
        // and 34. Adding 3 to the index avoids an unsigned subtraction that could wrap.
        for (size_t i = 0; i < table().stock.size(); ++i)
            EXPECT_EQ(card(table().stock[i])->gameObject()->activeSelf(), i + 3 >= table().stock.size()) << i;
        expectConserved(deck);
        // Keeps the first deal's records out of the counts made for the second deck.
        logged.clear();
    }
}

TEST_F(SetupTest, WithTwoPlayersTheFirstTurnNeverGoesToAHiddenSeat) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Random::seed(seed);
        load(52, 2);
        // The starting seat is read before the deal lands, because a draw of seat 1 or 2 has to
        // move on to a seat that plays, while a draw of 3 or 4 must stand. Several seeds are used
        // to meet both.
        int drawn = table().active;
        untilDealt();
        EXPECT_FALSE(seat(1)->enabled);
        EXPECT_FALSE(seat(2)->enabled);
        EXPECT_FALSE(table().seats[1].present);
        EXPECT_GE(table().active, 3) << "seed " << seed;
        if (drawn >= 3) {
            EXPECT_EQ(table().active, drawn);
        }
    }
}

TEST_F(SetupTest, AtATwoPlayerTableThePlatesOfAbsentSeatsStayHiddenThroughEveryDeal) {
    load(36, 2);
    for (int deal = 0; deal < 2; ++deal) {
        SCOPED_TRACE(deal);
        // The plates are checked on each frame of the deal, as a plate that flashed up briefly
        // would be missed by a look at the end.
        for (; table().phase == Phase::Dealing; frames(1))
            for (int k = 1; k <= 4; ++k)
                ASSERT_EQ(seat(k)->canvasGroup->alpha, k > 2 ? 1 : 0) << "seat " << k;
        model::Table t = empty();
        for (int k : {0, 3}) t.seats[k].own = {113 + 100 * k};
        // With the stock empty, a present seat without cards would count as the winner, so the two
        // absent seats have to be marked as such.
        t.seats[1].present = t.seats[2].present = false;
        t.seats[4].own = {114};
        humansTurn(t);
        // The ace goes onto seat 3's king and empties the human's pile, which ends the game and
        // lets the restart give the second deal.
        playCard(114, 3);
        ASSERT_EQ(table().phase, Phase::Over);
        game->onRestartGame();
    }
}

TEST_F(SetupTest, ATurnLoopThatGoesNowhereStopsAsStalled) {
    load();
    untilDealt();
    model::Table t = laidOut({{110}}, {111});
    t.active = 1;
    // With no player present, each step passes straight on without waiting, so the clock never
    // moves and only the limit of 1000 steps ends the loop.
    for (int k = 1; k <= 4; ++k) t.seats[k].present = false;
    bool stalled = false;
    auto token =
        Game::OnStateEvent.subscribe([&](Game&, std::string_view e, int) { stalled |= e == "stalled"; });
    lay(t);
    startTurns(0);
    frames(2);
    // The subscriber holds a reference to a local variable, so it must be gone before the test
    // returns.
    Game::OnStateEvent.unsubscribe(token);
    EXPECT_TRUE(stalled);
    EXPECT_TRUE(logged.contains("the turn loop took 1000 steps while the game clock stood still; it stops"));
}

TEST_F(SetupTest, StoredChoicesOutsideTheMenuValuesDealFiftyTwoCardsToFourSeats) {
    // Each pair is a deck size and a player count, too small or too large or, like 37, between the
    // valid sizes; both values fall back together.
    for (auto [deck, players] : std::vector<std::pair<int, int>>{{0, 0}, {37, 9}, {100, 1}}) {
        load(deck, players);
        untilDealt();
        EXPECT_EQ(table().deck, 52);
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(seat(k)->enabled);
        expectConserved(52);
    }
}

TEST_F(SetupTest, APauseDuringTheDealFreezesEveryCardAndStartsNoStep) {
    load();
    engine.runFor(0.5);
    game->onMenuClick();
    std::vector<Vec3> at;
    for (int value : table().stock) at.push_back(card(value)->gameObject()->position());
    // Far longer than the rest of the deal, so a card or a step still running on the clock would
    // show itself.
    engine.runFor(10);
    EXPECT_EQ(table().phase, Phase::Dealing);
    EXPECT_EQ(logged.indexOfPrefix("goNextPlayer"), -1);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(card(table().stock[i])->gameObject()->position(), at[i]);
}

TEST_F(SetupTest, ContinuingDuringTheDealLetsItLandAndStartsOneChain) {
    load();
    engine.runFor(0.5);
    game->onMenuClick();
    engine.runFor(3);
    game->onContinue();
    EXPECT_EQ(table().phase, Phase::Dealing);
    untilDealt();
    // The deal hands over to the turn loop with increment 0, so the seat drawn plays first. A
    // second such line would mean that both the deal and the continuing had started a chain.
    EXPECT_EQ(logged.count("goNextPlayer increment:0 activePlayer:" + std::to_string(table().active)), 1);
    expectOneChain(stepStartsDuring(20));
    expectConserved(52);
}

TEST_F(SetupTest, RestartClearsTheTableDestroysItsCardsAndDealsAnew) {
    load();
    untilDealt();
    game->onRestartGame();
    EXPECT_TRUE(logged.contains("onRestartGame"));
    EXPECT_NE(table().phase, Phase::Dealing);  // ignored outside the game-over state
    // The human places his last card and wins; the table restarts while the card still flies.
    model::Table t = empty();
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {113 + 100 * k};
    t.seats[4].own = {114};
    humansTurn(t);
    // Gives the seat's title a colour other than its usual one, so the check after the restart
    // proves that it is put back.
    seat(2)->Mark(MarkTypes::Selected);
    playCard(114, 2);
    ASSERT_EQ(table().phase, Phase::Over);
    ASSERT_TRUE(card(114)->isFlying());
    frames(3);
    game->onRestartGame();
    EXPECT_EQ(table().phase, Phase::Dealing);
    EXPECT_EQ(table().seats[4].wins, 1);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_TRUE(table().seats[k].own.empty());
        EXPECT_EQ(seat(k)->goName->GetComponent<Text>()->color, seat(k)->oldTitleColor) << k;
        EXPECT_EQ(seat(k)->goNameBg->GetComponent<Image>()->color, seat(k)->oldTitleBgColor) << k;
    }
    // The old cards' objects are counted after a frame has passed, which gives their destruction
    // time to take effect; leftovers would raise the count above 52.
    frames(1);
    EXPECT_EQ(cardObjects(), 52);
    untilDealt();
    engine.runFor(0.4);
    EXPECT_EQ(game->resultPanel()->canvasGroup->alpha, 0);
    expectConserved(52);
}

TEST_F(SetupTest, RestartAsksForTheRestartAdOnlyAfterAGameEnded) {
    registerAdsComponents();
    Instantiate("prefabs/AdsManager");
    load();
    untilDealt();
    game->onRestartGame();
    EXPECT_FALSE(logged.contains("call showInterstitialForScene: restart"));
    model::Table t = empty();
    t.seats[0].own = {113};
    t.active = 1;
    lay(t);
    startTurns(1);
    ASSERT_EQ(table().phase, Phase::Over);
    // The log is emptied so that the positions 0 and 1 below prove the order: the restart is
    // logged first and the ad is asked for right after it.
    logged.clear();
    game->onRestartGame();
    EXPECT_EQ(logged.indexOf("onRestartGame"), 0);
    EXPECT_EQ(logged.indexOf("call showInterstitialForScene: restart"), 1);
}

// The table's own texts (seat names, the turn line, the missed-move message, the result's title)
// come from the text tables of the language chosen, and follow a change made over the pause panel.
TEST_F(SetupTest, TheTablesTextsFollowTheLanguage) {
    // The destructor puts the language back however the test is left, so later tests still find
    // Russian texts.
    struct RussianAfterwards {
        ~RussianAfterwards() { Texts::use(Language::Russian); }
    } restore;
    Texts::use(Language::English);
    load();
    model::Table t = laidOut({{113}, {104}, {213}, {313}, {105}}, {102, 110});
    humansTurn(t);
    auto plate = [&](int k) { return seat(k)->goName->GetComponent<Text>()->text; };
    EXPECT_EQ(plate(1), "Marco");
    EXPECT_EQ(plate(0), "centre");
    EXPECT_EQ(game->turnLine()->text, "Your turn!");
    game->showMessageBox({1});
    EXPECT_EQ(game->missedMessage()->Find("message")->GetComponent<Text>()->text,
              "Your card could have gone to\u00a0<color=red>Marco</color>");
    // Leaves another seat's name in the turn line during the human's turn. After the change of
    // language the line must be the same sentence translated, not a fresh one about whose turn it
    // is.
    game->showActivePlayerName(2);
    EXPECT_EQ(game->turnLine()->text, "Bruno is playing");

    game->onMenuClick();
    Texts::use(Language::Russian);  // as the settings over the pause panel do
    game->onContinue();
    EXPECT_EQ(plate(1), "Марко");
    EXPECT_EQ(plate(4), "Вы");
    EXPECT_EQ(game->turnLine()->text, "Ходит игрок Бруно");
    game->showGameOver(3);
    EXPECT_EQ(game->resultPanel()->title->text, "Победил игрок Отто");
}
