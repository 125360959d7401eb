// What may be done, as the table shows it: a glow under each card the human may pick up, and each
// pile's counter.
#include <gtest/gtest.h>

#include "table_fixture.h"

using namespace platform;

namespace {

class MarksTest : public TableTest {
protected:
    MarksTest() { load(); }
    std::vector<int> glowing() {
        std::vector<int> v;
        engine.world.forEach([&](GameObject* o) {
            if (auto* c = o->GetComponent<Card>(); c && c->glow->activeInHierarchy())
                v.push_back(c->cardValue);
        });
        std::sort(v.begin(), v.end());
        return v;
    }
    // The counter on a pile's anchor: its number, or 0 while it is hidden.
    int count(GameObject* pile) {
        GameObject* badge = pile->Find("count");
        if (!badge->activeSelf()) return 0;
        return std::stoi(badge->Find("label")->GetComponent<Text>()->text);
    }
    void expectCounts(const std::string& when) {
        EXPECT_EQ(count(game->stockPlace()), int(table().stock.size())) << when;
        for (int k = 0; k < model::kSeatCount; ++k) {
            EXPECT_EQ(count(seat(k)->getDeck()), int(table().seats[k].own.size())) << when << " seat " << k;
            if (k == 0) continue;  // the centre pile is never turned over
            EXPECT_EQ(count(seat(k)->getDeck1()), int(table().seats[k].reserve.size())) << when << " " << k;
        }
    }
};

}  // namespace

TEST_F(MarksTest, TheCardsThatMayBePickedUpGlowOnlyWhileTheHumanMayAct) {
    model::Table t = laidOut({{113}, {104}, {213}, {313}, {105, 112}}, {102, 110});
    humansTurn(t);
    EXPECT_EQ(glowing(), (std::vector<int>{105, 110}));
    press(where(105));
    EXPECT_EQ(glowing(), std::vector<int>{}) << "nothing else may be picked up while a card is held";
    drag({540, 760});
    drag(anchor(1));
    release(anchor(1));
    EXPECT_EQ(glowing(), (std::vector<int>{110, 112}));
    game->onMenuClick();
    EXPECT_EQ(glowing(), std::vector<int>{});
    game->onContinue();
    EXPECT_EQ(glowing(), (std::vector<int>{110, 112}));
    playCard(110, 4);  // kept: the turn passes
    EXPECT_EQ(glowing(), std::vector<int>{});
    engine.runFor(5);
    EXPECT_EQ(glowing(), std::vector<int>{}) << "nor during the computers' turns";
}

TEST_F(MarksTest, EachPileCountsItsCardsFromTheDealOn) {
    int before = count(game->stockPlace());
    frames(45);
    EXPECT_GT(count(game->stockPlace()), before) << "the stock counts the dealt cards as they land";
    untilDealt();
    EXPECT_EQ(count(game->stockPlace()), 51);
    expectCounts("after the deal");

    model::Table t = empty();
    t.seats[0].own = {113};
    t.seats[1].own = {104, 204};
    t.seats[2].own = {213};
    t.seats[3].own = {313};
    t.seats[3].reserve = {310, 311};
    t.seats[4].own = {105, 112};
    t.stock = {102, 110};
    humansTurn(t);
    expectCounts("laid out");
    EXPECT_EQ(count(seat(2)->getDeck1()), 0) << "an empty pile shows no counter";
    playCard(110, 4);  // kept while the 5 fitted: three penalty cards come
    expectCounts("after a penalty");
    EXPECT_EQ(count(seat(4)->getDeck()), 6);
    EXPECT_EQ(count(game->stockPlace()), 1);
}

// The plate of the seat whose turn it is keeps its colour through a drag that marks other seats,
// and the turn line of a finished game is gone once the next deal starts.
TEST_F(MarksTest, TheActivePlateAndTheTurnLineShowWhoseTurnItIsAndNothingElse) {
    auto textColor = [&](int k) { return seat(k)->goName->GetComponent<Text>()->color; };
    model::Table t = laidOut({{113}, {104}, {213}, {313}, {105, 112}}, {102, 110});
    humansTurn(t);
    const Color active = textColor(4);
    ASSERT_NE(active, seat(4)->oldTitleColor);
    playCard(105, 1);  // the 5 onto the 4: the human plays on
    ASSERT_EQ(table().phase, model::Phase::HumanPlays);
    EXPECT_EQ(textColor(4), active) << "the human's plate after the drag";
    EXPECT_EQ(textColor(1), seat(1)->oldTitleColor);
    EXPECT_EQ(game->turnLine()->text, "Ваш ход!");

    // The human places his last cards and wins; continue deals anew.
    model::Table end = laidOut({{113}, {104}, {213}, {313}, {105}});
    humansTurn(end);
    playCard(105, 1);
    ASSERT_EQ(table().phase, model::Phase::Over);
    game->onRestartGame();
    frames(1);
    EXPECT_EQ(game->turnLine()->text, "") << "no turn line over the new deal";
}
