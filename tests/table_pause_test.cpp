/*
 * Stops a game through the pause control, or through its click handler where the pointer cannot be
 * used, and lets five seconds pass. The model, the cards' places and the number of turn steps
 * begun must stay as they were; continuing must then carry on the one chain of steps under way and
 * lose no card. Each case loads the scene afresh, lays its own table, runs the clock to one moment
 * and hands over to the shared check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "screens/pause_box.h"
#include "table_fixture.h"

using namespace platform;
using model::Phase;

// Pausing and continuing through the pointer, at any moment of a game.
class PauseTest : public TableTest {
protected:
    PauseTest() { load(); }
    void pause() { tap(FindObject("btnPause")); }
    void resume() { tap(FindObject("pause/pauseBox/btnContinue")); }
    std::map<int, Vec3> cardPlaces() {
        std::map<int, Vec3> at;
        for (int value : model::deckValues(52))
            if (Card* c = card(value)) at[value] = c->gameObject()->position();
        return at;
    }
    // A computer seat (1) with a card to place, the human with one to keep.
    model::Table computersTurn() {
        // An own pile lists its top card first, the stock its top card last: seat 1 shows 106,
        // which fits seat 2's 105, and 404 is the next card to be drawn.
        model::Table t = laidOut({{111}, {106, 107}, {105}, {313}, {210}}, {402, 403, 404});
        t.active = 1;
        return t;
    }
};

TEST_F(PauseTest, NothingMovesUnderThePausePanelAndTheGameGoesOnFromWhereItWas) {
    struct Case {
        const char* what;
        std::function<void()> reach;
        bool viaControl = true;
    } cases[] = {
        {"during the deal", [this] { engine.runFor(1.2); }},
        {"during a computer's wait",
         [this] {
             lay(computersTurn());
             startTurns(0);
             engine.runFor(0.7);
         }},
        {"a card in flight",
         [this] {
             lay(computersTurn());
             startTurns(0);
             engine.runFor(2.0);
             ASSERT_TRUE(card(106)->isFlying());
         }},
        {"a drawn card shown face up",
         [this] {
             model::Table t = computersTurn();
             // A 9 is not one above the 11, 5, 13 or 10 on the other piles, so seat 1 has to draw,
             // and the clock can stop while that card is shown.
             t.seats[1].own = {109};
             lay(t);
             startTurns(0);
             engine.runFor(1.85);
         }},
        {"during the human's drag",  // a second finger on the pause controls
         [this] {
             model::Table t = computersTurn();
             t.active = 4;
             humansTurn(t);
             press(where(404));
             drag(anchor(2));
         },
         false},
        {"after the game is over",  // the result panel covers the pause control
         [this] {
             model::Table t = empty();
             // With no stock and no cards at seats 1, 2 and 4, the first step already ends the
             // game.
             t.seats[0].own = {113};
             t.seats[3].own = {404};
             t.active = 3;
             lay(t);
             startTurns(1);
             ASSERT_EQ(table().phase, Phase::Over);
         },
         false},
    };
    for (const Case& c : cases) {
        load();
        logged.clear();
        c.reach();
        // Copied before the click, so a change made by the click itself would show too.
        model::Table before = table();
        if (c.viaControl)
            pause();
        else
            game->onMenuClick();
        // Read once the pause is in force: cards may fly right up to the click, but not after it.
        auto at = cardPlaces();
        int steps = stepsBegun();
        engine.runFor(5);
        EXPECT_TRUE(game->paused()) << c.what;
        EXPECT_EQ(table(), before) << c.what;
        EXPECT_EQ(cardPlaces(), at) << c.what;
        EXPECT_EQ(stepsBegun(), steps) << c.what;
        if (c.viaControl || table().phase == Phase::Over)
            resume();
        else
            game->pausePanel()->onContinueClick();
        EXPECT_FALSE(game->paused()) << c.what;
        EXPECT_EQ(stepsBegun(), steps) << c.what << ": continuing starts no turn step";
        // Only the drag case still holds a card here; it is let go so that the turn can go on.
        if (game->heldCard()) release(anchor(2));
        expectOneChain(stepStartsDuring(12));
        int cards = int(before.stock.size());
        for (const model::Seat& seat : before.seats) cards += seat.cardCount();
        expectConserved(cards);
    }
}

TEST_F(PauseTest, AQuickPlayAfterContinuingStartsNoSecondChain) {
    model::Table t = computersTurn();
    t.active = 4;
    humansTurn(t);
    pause();
    engine.runFor(2);
    resume();
    playCard(404, 4);  // at once, before a re-shown turn could have prepared his cards
    engine.runFor(1);
    playCard(404, 4);  // (unless the continuing click took that press for itself)
    EXPECT_EQ(table().seats[4].top(), 404);
    EXPECT_NE(table().active, 4);
    expectOneChain(stepStartsDuring(15));
    // Six cards on the seats and three in the stock.
    expectConserved(9);
}
