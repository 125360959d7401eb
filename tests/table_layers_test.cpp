// What lies above what on the table: every panel, the missed-move message and the hint's hand above
// every card, flying and held ones included, and a flying card never takes a tap meant for a panel.
#include <gtest/gtest.h>

#include "screens/pause_box.h"
#include "screens/win_box.h"
#include "table_fixture.h"

using namespace platform;

namespace {

class LayersTest : public TableTest {
protected:
    LayersTest() { load(); }
    // The child of the canvas that holds the object, or the object itself.
    GameObject* onCanvas(GameObject* o) {
        while (o->parent() != game->tableCanvas()) o = o->parent();
        return o;
    }
    int place(GameObject* o) { return onCanvas(o)->GetSiblingIndex(); }
    // Every card of the table lies below `o`.
    void expectAboveEveryCard(GameObject* o, const std::string& what) {
        int above = place(o);
        int highest = -1;
        engine.world.forEach([&](GameObject* c) {
            if (c->GetComponent<Card>() && c->parent()) highest = std::max(highest, place(c));
        });
        EXPECT_LT(highest, above) << what;
    }
    void expectLayers(const std::string& when) {
        for (GameObject* o : {game->hintHand(), game->missedMessage(), game->pausePanel()->gameObject(),
                              game->resultPanel()->gameObject()})
            expectAboveEveryCard(o, o->name + " " + when);
        EXPECT_LT(place(game->hintHand()), place(game->missedMessage())) << when;
        EXPECT_LT(place(game->missedMessage()), place(game->pausePanel()->gameObject())) << when;
        EXPECT_LT(place(game->missedMessage()), place(game->resultPanel()->gameObject())) << when;
    }
    bool flying() {
        for (const auto& s : table().seats)
            for (int value : s.own)
                if (card(value)->isFlying()) return true;
        return false;
    }
};

}  // namespace

TEST_F(LayersTest, PanelsTheMessageAndTheHandLieAboveFlyingHeldAndLandedCards) {
    model::Table t = laidOut({{113}, {109}, {213}, {313}, {105, 106}}, {102, 107, 110});
    humansTurn(t);
    expectLayers("at the start of his turn");
    game->showHelpHand();
    expectLayers("while the hand swings");

    playCard(110, 1);  // the drawn 10 onto seat 1's 9; he plays on
    press(where(107));
    ASSERT_TRUE(game->heldCard());
    expectLayers("while a card is held");
    release(where(107));

    t = laidOut({{113}, {104}, {213}, {313}, {105}}, {102, 110});
    humansTurn(t);
    playCard(110, 4);  // kept while the 5 fitted seat 1: the message names it and three cards fly
    ASSERT_EQ(sounds("snd_running_out"), 1);
    ASSERT_TRUE(flying());
    expectLayers("while penalty cards fly");
    game->onMenuClick();
    expectLayers("when the pause opens over flying cards");
}

TEST_F(LayersTest, ThePauseDimsACardInFlightAndItsButtonTakesATapOverThatCard) {
    // The deal's cards fly from above the table down to the stock, across the pause panel.
    GameObject* resume = game->pausePanel()->gameObject()->Find("pauseBox/btnContinue");
    Card* over = nullptr;
    for (int i = 0; i < 600 && !over; ++i) {
        frames(1);
        for (int value : table().stock) {
            Card* c = card(value);
            Vec2 d = c->gameObject()->position().xy() - resume->position().xy();
            if (c->isFlying() && std::abs(d.x) < 100 && std::abs(d.y) < 40) over = c;
        }
    }
    ASSERT_NE(over, nullptr) << "no dealt card crossed the continue button";
    game->onMenuClick();
    frames(20);
    expectAboveEveryCard(game->pausePanel()->gameObject(), "pause");
    int continued = 0;
    auto token = game->pausePanel()->OnContinue.subscribe([&] { ++continued; });
    tap(resume);
    EXPECT_EQ(continued, 1);
    game->pausePanel()->OnContinue.unsubscribe(token);
}
