// The table follows a change of the screen's shape at once: a phone turned, a window resized.
#include <gtest/gtest.h>

#include "platform/engine/ui.h"
#include "table/canvas_extensions.h"
#include "table/layout/table_places.h"
#include "table_fixture.h"

using namespace platform;

namespace {

// One lying and one standing shape, both set while a game is already on the table.
const Screen kLying = screenFor(844, 390);
const Screen kTablet = screenFor(820, 1180);

class ReshapeTest : public TableTest {
protected:
    // Computed anew from the engine's present screen, so it follows each setScreen(). It checks
    // that the game applies the layout; whether the layout itself is sound is tested in
    // table_places_test.cpp.
    TablePlaces places() { return layOutTable({engine.screen(), std::nullopt}); }
    void expectLaidOut() {
        TablePlaces t = places();
        for (int k = 0; k < model::kSeatCount; ++k) EXPECT_EQ(anchor(k), t.seats[k].pile) << "seat " << k;
        EXPECT_EQ(game->stockPlace()->position().xy(), t.stock);
        Rect felt = CanvasExtensions::ScreenRect(FindObject("Game"));
        EXPECT_EQ(felt.width, engine.screen().width) << "the felt fills the screen";
        EXPECT_EQ(felt.height, engine.screen().height);
    }
};

}  // namespace

TEST_F(ReshapeTest, CardsFlyingWhenThePhoneTurnsLandWhereTheirPilesNowAre) {
    load();
    frames(20);  // the deal is under way: cards fly to the stock
    // Without a card in the air the turn of the screen would prove nothing about flights.
    ASSERT_TRUE(
        std::any_of(table().stock.begin(), table().stock.end(), [&](int v) { return card(v)->isFlying(); }));
    engine.setScreen(kLying);
    frames(1);
    expectLaidOut();
    untilDealt();
    engine.runFor(1);
    // These flights began before the screen changed, yet they must end at the new place of the
    // stock, not at the one they set out for.
    for (int value : table().stock) EXPECT_EQ(where(value), places().stock) << value;
    EXPECT_EQ(where(table().seats[0].top()), places().seats[0].pile);

    engine.setScreen(kTablet);  // and back to standing, the cards lying on their piles
    frames(1);
    expectLaidOut();
    // No time is given for a flight here: cards at rest have to move with their piles within the
    // one frame.
    for (int value : table().stock) EXPECT_EQ(where(value), places().stock) << value;
    EXPECT_EQ(where(table().seats[0].top()), places().seats[0].pile);
}

TEST_F(ReshapeTest, AHeldCardStaysUnderTheFingerAndGoesBackToWhereItsPileNowIs) {
    load();
    untilDealt();
    humansTurn(laidOut({{113}, {104}, {213}, {313}, {105}}, {102, 110}));
    Vec2 taken = where(105);
    press(taken);
    drag(taken + Vec2{0, 300});
    ASSERT_EQ(game->heldCard(), card(105));
    // The card's offset from the finger, which now stands 300 above the point of the press. It
    // need not be zero, so it is measured before the screen changes.
    Vec2 grab = where(105) - Vec2{taken.x, taken.y + 300};

    engine.setScreen(kLying);
    frames(1);
    expectLaidOut();
    Vec2 finger{900, 700};
    drag(finger);
    // If the card lay 10 above the finger before, it must now lie at 710, with the finger at 700.
    EXPECT_NEAR((where(105) - finger - grab).length(), 0, 0.01)
        << "the card keeps its place under the finger";
    // Escape gives up the drag. The key goes down and up in separate frames, and the second that
    // follows lets the card fly home.
    engine.input.queueKey(KeyCode::Escape, true);
    frames(1);
    engine.input.queueKey(KeyCode::Escape, false);
    engine.runFor(1);
    EXPECT_EQ(game->heldCard(), nullptr);
    EXPECT_EQ(where(105), places().seats[4].pile) << "back on the own pile where it now lies";

    // Played on the seat where it now lies.
    playCard(105, 1);
    engine.runFor(1);
    EXPECT_EQ(table().seats[1].top(), 105);
    EXPECT_EQ(where(105), places().seats[1].pile);
}

// The hint's hand points at the pile to draw from, standing or lying, and never covers its counter.
TEST_F(ReshapeTest, TheHintsHandKeepsOffThePilesCounter) {
    load();
    untilDealt();
    for (Screen screen : {Screen{}, kLying}) {
        for (bool stockEmpty : {false, true}) {
            SCOPED_TRACE(std::string(screen.landscape() ? "lying" : "standing") +
                         (stockEmpty ? ", the reserve" : ", the stock"));
            engine.setScreen(screen);
            model::Table t = laidOut({{113}, {104}, {213}, {313}, {105}},
                                     stockEmpty ? std::vector<int>{} : std::vector<int>{102, 110});
            // With the stock empty the human draws from his reserve, so the hint and the counter
            // to keep clear move there.
            if (stockEmpty) t.seats[4].reserve = {102, 110};
            humansTurn(t);
            GameObject* count =
                stockEmpty ? seat(4)->getDeck1()->Find("count") : game->stockPlace()->Find("count");
            Rect counter = CanvasExtensions::ScreenRect(count);
            // Just past the waiting time, so the hint is due when the frames below are sampled.
            engine.runFor(Game::SHOW_HELP_INTERVAL + 0.1);
            bool seen = false;
            for (int i = 0; i < 100; ++i) {
                frames(1);
                GameObject* hand = game->hintHand();
                Affine2 m = hand->localToWorld();
                Rect r = hand->rect();
                // A mirrored hand would swap its two corners, so they are put in order again: x
                // values of 300 and 220 give a rectangle from 220 with a width of 80.
                Vec2 a = m.apply({r.x, r.y}), b = m.apply({r.xMax(), r.yMax()});
                Rect shown{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
                bool covers = shown.x < counter.xMax() && counter.x < shown.xMax() &&
                              shown.y < counter.yMax() && counter.y < shown.yMax();
                bool showing = hand->GetComponent<Image>()->color.a > 0;
                // Guards against an empty pass: a hand that stayed invisible would cover nothing
                // in any frame.
                seen |= showing;
                ASSERT_FALSE(covers && showing) << "frame " << i;
            }
            EXPECT_TRUE(seen) << "no hint";
        }
    }
}
