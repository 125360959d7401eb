#include <gtest/gtest.h>

#include <map>

#include "table/rules.h"
#include "table_fixture.h"

using namespace platform;

TEST(TableRules, ACardGoesOntoExactlyOneRankBelowAndTheLowestOntoAnAce) {
    struct Case {
        int deck, card, top;
        bool fits;
    } cases[] = {
        {36, 106, 114, true},  {36, 406, 214, true},  {36, 106, 105, false}, {36, 107, 306, true},
        {36, 107, 114, false}, {36, 114, 413, true},  {36, 110, 110, false}, {52, 102, 114, true},
        {52, 102, 113, false}, {52, 106, 405, true},  {52, 106, 114, false}, {52, 103, 202, true},
        {52, 214, 113, true},  {52, 114, 114, false}, {37, 102, 114, true},  {35, 106, 114, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::fits(c.card, c.top, c.deck), c.fits)
            << c.card << " on " << c.top << " deck " << c.deck;
    EXPECT_EQ(rules::minimalRank(36), 6);
    EXPECT_EQ(rules::minimalRank(52), 2);
}

TEST(TableRules, StoredChoicesOutsideTheMenuValuesReadAsTheDefaults) {
    for (auto [stored, read] : std::map<int, int>{{0, 52}, {37, 52}, {100, 52}, {-1, 52}, {36, 36}, {52, 52}})
        EXPECT_EQ(rules::readDeckSize(stored), read) << stored;
    for (auto [stored, read] : std::map<int, int>{{0, 4}, {1, 4}, {9, 4}, {2, 2}, {3, 3}, {4, 4}})
        EXPECT_EQ(rules::readPlayersNum(stored), read) << stored;
}

TEST(TableRules, DroppingCharactersCountsLettersNotBytes) {
    EXPECT_EQ(rules::dropCharacters(" или <b>", 4), " <b>");
    EXPECT_EQ(rules::dropCharacters("abc", 5), "");
    EXPECT_EQ(rules::dropCharacters("ёж", 1), "ж");
}

class RulesTest : public TableTest {
protected:
    RulesTest() {
        load();
        clearTable();
    }
    std::vector<int> nums(const std::vector<Player*>& list) {
        std::vector<int> v;
        for (Player* p : list) v.push_back(p->num);
        return v;
    }
    Text* message() { return game->msgBox->Find("message")->GetComponent<Text>(); }
    float messageAlpha() { return game->msgBox->GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(RulesTest, PlacementTestReadsOnlyTheOwnTopCard) {
    Card* six = make(106, true);
    EXPECT_FALSE(game->testSelectedPlayerForDropCard(seat(2), six));
    reserve(2, 114);
    EXPECT_FALSE(game->testSelectedPlayerForDropCard(seat(2), six));
    own(2, 114);
    own(2, 105);
    EXPECT_TRUE(game->testSelectedPlayerForDropCard(seat(2), six));
    own(0, 205);
    EXPECT_TRUE(game->testSelectedPlayerForDropCard(seat(0), six));
}

TEST_F(RulesTest, ComputerPlacesOnARandomLegalSeatNeverItsOwnAndTheCentreCounts) {
    turnOf(2);
    std::map<int, int> chosen;
    for (int i = 0; i < 300; ++i) {
        for (int k : {0, 2, 3}) own(k, 105);
        Card* six = own(2, 206);
        frames(1);
        EXPECT_TRUE(game->findCardTargets(six, false));
        EXPECT_EQ(six->owner->getDeckTopCard(), six);
        ++chosen[six->owner->num];
        clearTable();
    }
    EXPECT_EQ(chosen.count(2), 0u);
    EXPECT_GT(chosen[0], 60);
    EXPECT_GT(chosen[3], 60);
}

TEST_F(RulesTest, ComputerCardThatFitsNowhereStaysOrGoesOntoItsOwnPile) {
    turnOf(1);
    EXPECT_FALSE(game->findCardTargets(nullptr, true));
    Card* drawn = onStock(109);
    frames(1);
    EXPECT_FALSE(game->findCardTargets(drawn, false));
    EXPECT_EQ(drawn->cards, &stock());
    EXPECT_FALSE(game->findCardTargets(drawn, true));
    EXPECT_EQ(seat(1)->getDeckTopCard(), drawn);
    expectConserved(1);
}

TEST_F(RulesTest, MissedMoveListNamesSecondCardSeatsThenTopCardSeatsHighestFirst) {
    turnOf(4);
    own(0, 107);
    own(1, 104);
    own(2, 107);
    own(3, 104);
    own(4, 105);  // the card under the top: fits seats 1 and 3
    own(4, 108);  // the top: fits seats 0 and 2
    EXPECT_EQ(nums(game->availableTakeCardOtherPlayers(false)), (std::vector<int>{2, 0}));
    EXPECT_EQ(nums(game->availableTakeCardOtherPlayers(true)), (std::vector<int>{3, 1, 2, 0}));
    own(4, 208);  // top and the card under it of one rank: each accepting seat twice
    EXPECT_EQ(nums(game->availableTakeCardOtherPlayers(true)), (std::vector<int>{2, 0, 2, 0}));
    clearTable();
    turnOf(4);
    own(1, 104);
    own(4, 105);
    EXPECT_EQ(nums(game->availableTakeCardOtherPlayers(true)), (std::vector<int>{1}));
    seat(4)->cards.clear();
    EXPECT_TRUE(game->availableTakeCardOtherPlayers(true).empty());
}

TEST_F(RulesTest, MessageNamesTheMissedSeatsInRed) {
    struct Case {
        std::vector<int> seats;
        const char* text;
    } cases[] = {
        {{2}, "Можно было положить карту игроку <color=red>Бруно</color>"},
        {{3, 1}, "Можно было положить карту игрокам <color=red>Отто</color> или <color=red>Марко</color>"},
        {{0}, "Можно было положить карту в центр"},
        {{1, 0}, "Можно было положить карту игрокам <color=red>Марко</color> или <color=red>центр</color>"},
        {{3, 3}, "Можно было положить карту игрокам <color=red>Отто</color> или <color=red>Отто</color>"},
    };
    for (const Case& c : cases) {
        std::vector<Player*> list;
        for (int k : c.seats) list.push_back(seat(k));
        game->showMessageBox(list);
        EXPECT_EQ(message()->text, c.text);
    }
    EXPECT_EQ(game->msgBox->GetSiblingIndex(), game->canvas->childCount() - 1);
}

TEST_F(RulesTest, MessageShowsForItsHoldAndASecondOneIsNotBlankedByTheFirst) {
    game->showMessageBox({seat(1)});
    engine.runFor(0.31);
    EXPECT_EQ(messageAlpha(), 1);
    engine.runFor(2.0);
    game->showMessageBox({seat(2)});
    engine.runFor(1.5);  // the first message's fade-out would have run by now
    EXPECT_EQ(messageAlpha(), 1);
    EXPECT_NE(message()->text.find("Бруно"), std::string::npos);
    engine.runFor(1.7);
    EXPECT_EQ(messageAlpha(), 0);
}

TEST_F(RulesTest, RemovingACardUncoversTheThirdFromTheTopOfTheStock) {
    for (int v = 102; v < 108; ++v) onStock(v);
    for (Card* c : stock()) c->gameObject()->SetActive(false);
    game->removeCardFromDeck(stock().back());
    std::vector<bool> visible;
    for (Card* c : stock()) visible.push_back(c->gameObject()->activeSelf());
    EXPECT_EQ(visible, (std::vector<bool>{false, false, true, false, false}));
    game->removeCardFromDeck(stock().back());
    game->removeCardFromDeck(stock().back());
    for (Card* c : stock()) EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(RulesTest, PenaltyTakesEveryOtherPlayersTopCardButNeverTheCentrePile) {
    own(0, 110);
    own(1, 111);
    own(2, 112);
    own(2, 212);
    own(3, 113);
    Card* marked = seat(3)->getDeckTopCard(Game::DRAGGED_TAG);
    reserve(1, 114);
    own(4, 109);
    frames(1);
    game->sendCardsToDrowsel(seat(4));
    EXPECT_EQ(sounds("snd_running_out"), 1);
    EXPECT_EQ(values(seat(4)->cards), (std::vector<int>{113, 212, 111, 109}));
    EXPECT_EQ(values(seat(0)->cards), (std::vector<int>{110}));
    EXPECT_EQ(values(seat(2)->cards), (std::vector<int>{112}));
    EXPECT_EQ(values(seat(1)->cards1), (std::vector<int>{114}));
    EXPECT_EQ(marked->gameObject()->tag, "Untagged");
    expectConserved(7);
    clearTable();
    game->sendCardsToDrowsel(seat(4));
    EXPECT_EQ(sounds("snd_running_out"), 2);
}

class RotateRequestTest : public RulesTest {
protected:
    // The human's turn with an empty stock and reserve; his top card fits nowhere.
    RotateRequestTest() {
        turnOf(4);
        own(4, 102);
        own(4, 103);
        own(4, 109);
        seat(4)->getDeckTopCard(Game::DRAGGED_TAG);
        own(0, 113);
        own(1, 105);
        own(2, 112);
        own(3, 111);
        frames(1);
    }
};

TEST_F(RotateRequestTest, TurnsTheHumansPileOverAndMarksOnlyTheReserveTop) {
    game->onRotatePlayerDeck();
    EXPECT_TRUE(logged.contains("onRotatePlayerDeck"));
    EXPECT_TRUE(seat(4)->cards.empty());
    EXPECT_EQ(values(seat(4)->cards1), (std::vector<int>{109, 103, 102}));
    std::vector<int> marked;
    for (Card* c : game->allCards())
        if (c->gameObject()->tag == Game::DRAGGED_TAG) marked.push_back(c->cardValue);
    EXPECT_EQ(marked, std::vector<int>{102});
    EXPECT_EQ(sounds("snd_running_out"), 0);
    expectConserved(7);
}

TEST_F(RotateRequestTest, ActsOnlyWhenTheHumanMayActNow) {
    struct Case {
        const char* what;
        std::function<void(Game&)> set;
    } cases[] = {
        {"a computer's turn", [](Game& g) { g.activePlayer = 2; }},
        {"locked", [](Game& g) { g.isLocked = true; }},
        {"paused", [](Game& g) { g.isPaused = true; }},
        {"over", [](Game& g) { g.isGameOver = true; }},
        {"a card held", [](Game& g) { g.obj = g.players[1]->cards.front()->gameObject(); }},
    };
    for (const Case& c : cases) {
        c.set(*game);
        game->onRotatePlayerDeck();
        EXPECT_EQ(seat(4)->cards.size(), 3u) << c.what;
        EXPECT_EQ(values(seat(1)->cards), std::vector<int>{105}) << c.what;
        turnOf(4);
        game->isPaused = game->isGameOver = false;
        game->obj.reset();
    }
}

TEST_F(RotateRequestTest, NeverTurnsOverOntoAReserveThatStillHoldsCards) {
    reserve(4, 310);
    game->onRotatePlayerDeck();
    EXPECT_EQ(values(seat(4)->cards), (std::vector<int>{109, 103, 102}));
    EXPECT_EQ(values(seat(4)->cards1), std::vector<int>{310});
    expectConserved(8);
}

TEST_F(RotateRequestTest, WithCardsInTheStockOnlyAMissedPlacementIsPunished) {
    onStock(414);
    own(2, 108);  // the human's 9 fits here
    game->onRotatePlayerDeck();
    EXPECT_EQ(sounds("snd_running_out"), 1);
    EXPECT_TRUE(seat(4)->cards1.empty());
    EXPECT_EQ(values(seat(4)->cards), (std::vector<int>{111, 108, 105, 109, 103, 102}));
}
