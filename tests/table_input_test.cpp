#include <gtest/gtest.h>

#include "table_fixture.h"

using namespace platform;

// The human's turn, prepared, on a table laid out by hand: every computer seat and the centre
// hold one card, the stock two.
class InputTest : public TableTest {
protected:
    InputTest() { load(); }
    void layOut(std::vector<int> tops, std::vector<int> human, std::vector<int> stockCards) {
        model::Table t = empty();
        for (int k = 0; k <= 3; ++k) t.seats[k].own = {tops[k]};
        t.seats[4].own = human;
        t.stock = stockCards;
        humansTurn(t);
    }
    Color plate(int k) { return seat(k)->goNameBg->GetComponent<Image>()->color; }
    bool selected(int k) { return plate(k) == Player::kSelectedPlate; }
    int penalties() { return sounds("snd_running_out"); }
    bool stepStarted(int increment) {
        return logged.contains("goNextPlayer increment:" + std::to_string(increment) + " activePlayer:4");
    }
    int humanTop() { return table().seats[4].top(); }
};

TEST_F(InputTest, PickingUpLiftsTheMarkedCardFaceUpAndStopsTheHint) {
    layOut({113, 213, 313, 413}, {105}, {102, 110});
    Card* drawn = card(110);
    Card* cover = make(309, true);  // an unmarked card lying on top of the marked one
    cover->gameObject()->setPosition(game->stockPlace()->position());
    ASSERT_TRUE(engine.routines.isRunning(game->hintRoutine()));
    press(where(110));
    ASSERT_EQ(game->heldCard(), drawn);
    EXPECT_TRUE(drawn->isOpened);
    EXPECT_EQ(drawn->gameObject()->parent(), game->tableCanvas());
    EXPECT_FALSE(engine.routines.isRunning(game->hintRoutine()));
    EXPECT_TRUE(logged.contains("fixPreviousState isOpened: False"));
    engine.runFor(0.35);
    EXPECT_EQ(drawn->gameObject()->localScale.x, 1.3f);
    // A second press while the card is held picks nothing new up.
    press(where(humanTop()));
    EXPECT_EQ(game->heldCard(), drawn);
}

TEST_F(InputTest, PressOnACardWhoseFlipRunsLeavesItEnlargedButNotHeld) {
    layOut({113, 213, 313, 413}, {105}, {102, 110});
    Card* drawn = card(110);
    drawn->Flip(true);
    press(where(110));
    EXPECT_FALSE(game->heldCard());
    EXPECT_FALSE(game->pickedCard());
    EXPECT_FALSE(engine.routines.isRunning(game->hintRoutine()));
    engine.runFor(1);
    EXPECT_EQ(drawn->gameObject()->localScale.x, 1.3f);
    drag(anchor(2));
    EXPECT_FALSE(selected(2));
}

TEST_F(InputTest, PressWhereNoCardIsMarkedPicksNothingAndTapsOnTheFeltAreLogged) {
    layOut({113, 213, 313, 413}, {105}, {102, 110});
    press(anchor(2));
    EXPECT_FALSE(game->heldCard());
    drag(anchor(1));
    release(anchor(1));
    EXPECT_EQ(table().seats[2].own, std::vector<int>{313});
    press({900, 300});
    release({900, 300});
    EXPECT_TRUE(logged.contains("Clicked Game"));
}

TEST_F(InputTest, DraggedCardStopsAtTheCanvasBorderWhileTheHighlightFollowsThePointer) {
    layOut({113, 104, 313, 413}, {105}, {102, 110});
    press(where(105));
    drag({700, 700});
    EXPECT_NEAR(where(105).x, 700, 1e-3);
    drag({1070, 700});
    EXPECT_NEAR(where(105).x, 700, 1e-3);
    EXPECT_NEAR(where(105).y, 700, 1e-3);
    EXPECT_TRUE(selected(4));
    drag(anchor(1));
    EXPECT_NEAR(where(105).x, anchor(1).x, 1e-3);
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(selected(4));
    drag(anchor(2));  // seat 2 refuses a 5: the human's own seat is the target again
    EXPECT_TRUE(selected(4));
    EXPECT_EQ(plate(1), seat(1)->oldTitleBgColor);
    EXPECT_EQ(game->dropTarget(), seat(4));
}

TEST_F(InputTest, ACardDroppedOverAPileByAnyOfItsPartsLandsThere) {
    // Every pile takes the 5.
    const std::vector<int> tops{104, 204, 304, 404};
    for (int to = 0; to <= 4; ++to)
        for (Vec2 grip : {Vec2{0, -100}, Vec2{-75, -110}, Vec2{70, 105}}) {
            SCOPED_TRACE("seat " + std::to_string(to) + " held at " + std::to_string(int(grip.x)) + "," +
                         std::to_string(int(grip.y)));
            layOut(tops, {105}, {102, 110});
            press(where(105) + grip);
            drag({540, 760});
            drag(anchor(to) + grip);  // the card's centre over the pile's
            EXPECT_NEAR(where(105).x, anchor(to).x, 1e-3);
            release(anchor(to) + grip);
            EXPECT_EQ(table().seats[to].top(), 105);
        }
}

TEST_F(InputTest, ADropBetweenTwoPilesGoesToTheOneTheCardCoversMost) {
    // The centre and seat 2 above it both take the 5; the card is held by its upper edge, so that
    // the pointer lies nearer seat 2 while the card covers more of the centre.
    layOut({104, 113, 204, 413}, {105}, {102, 110});
    press(where(105) + Vec2{0, 110});
    engine.runFor(0.35);  // grown to its held size
    drag({540, 760});
    Vec2 between = (anchor(0) + anchor(2)) * 0.5f;
    Vec2 mostlyOverCentre = between + Vec2{0, -30};
    drag(mostlyOverCentre + Vec2{0, 110});
    EXPECT_TRUE(game->litPile() == 0);
    EXPECT_FALSE(game->litPile() == 2);
    release(mostlyOverCentre + Vec2{0, 110});
    EXPECT_EQ(table().seats[0].top(), 105);

    layOut({104, 113, 204, 413}, {105}, {102, 110});
    press(where(105));
    engine.runFor(0.35);
    drag({540, 760});
    drag(between + Vec2{0, 40});
    EXPECT_TRUE(game->litPile() == 2);
    release(between + Vec2{0, 40});
    EXPECT_EQ(table().seats[2].top(), 105);
}

// Wherever the card is let go, the pile lit under it is where it lands, and with no pile lit it
// goes back where it was taken, with no move made.
TEST_F(InputTest, ThePileLitUnderTheHeldCardIsExactlyWhereItLands) {
    struct Case {
        const char* what;
        Vec2 offset;  // from seat 1's pile
        int lit;      // -1: none
        int lands;    // -1: back on the stock
    } cases[] = {
        {"over seat 1, which takes it", {0, 0}, 1, 1},
        {"half over seat 1", {0, 150}, 1, 1},
        {"over the centre, which takes it", {380, 0}, 0, 0},
        {"between them, more over seat 1", {150, 0}, 1, 1},
        {"over seat 2, which refuses it", {380, 420}, -1, -1},
        {"over nothing", {190, -360}, -1, -1},
        {"over the own pile", {230, -720}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layOut({109, 209, 313, 413}, {105}, {102, 110});
        press(where(110));
        drag({540, 760});
        drag(anchor(1) + c.offset);
        EXPECT_EQ(game->litPile(), c.lit);
        release(anchor(1) + c.offset);
        EXPECT_EQ(game->litPile(), -1);
        const auto& pile = c.lands < 0 ? table().stock : table().seats[c.lands].own;
        EXPECT_NE(std::find(pile.begin(), pile.end(), 110), pile.end());
    }
}

TEST_F(InputTest, ATapSendsTheCardWhereItFitsInTheOrderTheMessageNamesSeats) {
    struct Case {
        const char* what;
        std::vector<int> tops;  // centre and seats 1 to 3
        int value;              // the own top card (a 5) or the stock's top (a 10)
        int to;                 // the seat whose pile it ends on
        bool penalised;
        int increment;  // -1: he plays on
    } cases[] = {
        {"the own top card, one seat takes it", {113, 104, 313, 413}, 105, 1, false, -1},
        {"the own top card, three seats take it", {104, 204, 313, 404}, 105, 3, false, -1},
        {"the own top card, the centre takes it", {104, 213, 313, 413}, 105, 0, false, -1},
        {"the own top card, nobody takes it: put back", {113, 213, 313, 413}, 105, 4, false, 0},
        {"the drawn card, two seats take it", {109, 213, 209, 413}, 110, 2, false, -1},
        // The centre keeps it: it hands no penalty card.
        {"the drawn card while the own top fitted", {109, 104, 313, 413}, 110, 0, true, -1},
        {"the drawn card, nobody takes it: kept", {113, 213, 313, 413}, 110, 4, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layOut(c.tops, {105}, {102, 110});
        logged.clear();
        press(where(c.value));
        drag(where(c.value) + Vec2{10, -12});  // a finger's wobble is still a tap
        release(where(c.value));
        const auto& own = table().seats[c.to].own;
        EXPECT_NE(std::find(own.begin(), own.end(), c.value), own.end());
        EXPECT_EQ(penalties(), c.penalised ? 1 : 0);
        EXPECT_EQ(stepStarted(0), c.increment == 0);
        EXPECT_EQ(stepStarted(1), c.increment == 1);
        EXPECT_FALSE(game->heldCard());
        expectConserved(7);
    }
    // A pointer that moves a card further than a tap drops it where it lies.
    layOut({113, 104, 313, 413}, {105}, {102, 110});
    press(where(105));
    drag(where(105) + Vec2{0, 60});
    release(where(105) + Vec2{0, 60});
    EXPECT_EQ(table().seats[4].top(), 105);
    EXPECT_TRUE(stepStarted(0));
}

TEST_F(InputTest, PlacementTableOfTheHumansMoves) {
    struct Case {
        const char* what;
        std::vector<int> tops;  // centre and seats 1 to 3
        bool drawn;             // the stock's top card (a 10) is played, else the own top card (a 5)
        int to;
        bool penalised;
        int increment;  // -1: the human plays on without a new step
        int endsWith;   // the seat whose own pile holds the card in the end
    } cases[] = {
        {"own top card to another seat", {113, 104, 313, 413}, false, 1, false, -1, 1},
        {"drawn card to another seat", {113, 109, 313, 413}, true, 1, false, -1, 1},
        // The penalty follows the placement, so seat 1 hands the placed card straight back.
        {"drawn card to another seat, own top fitted", {113, 109, 104, 413}, true, 1, true, -1, 4},
        {"drawn card kept, it fitted", {113, 109, 313, 413}, true, 4, true, 1, 4},
        {"drawn card kept, the card under it fitted", {113, 213, 104, 413}, true, 4, true, 1, 4},
        {"drawn card kept, nothing fitted", {113, 213, 313, 413}, true, 4, false, 1, 4},
        {"own top card put back", {113, 104, 313, 413}, false, 4, false, 0, 4},
    };
    for (const Case& c : cases) {
        layOut(c.tops, {105}, {102, 110});
        logged.clear();
        int value = c.drawn ? 110 : 105;
        Card* played = card(value);
        playCard(value, c.to);
        const auto& own = table().seats[c.endsWith].own;
        EXPECT_NE(std::find(own.begin(), own.end(), value), own.end()) << c.what;
        bool playsOn = c.increment < 0 && value == humanTop();
        EXPECT_EQ(played->gameObject()->tag, playsOn ? "DRAGGED" : "Untagged") << c.what;
        EXPECT_EQ(penalties(), c.penalised ? 1 : 0) << c.what;
        EXPECT_EQ(stepStarted(0), c.increment == 0) << c.what;
        EXPECT_EQ(stepStarted(1), c.increment == 1) << c.what;
        EXPECT_FALSE(game->heldCard()) << c.what;
        EXPECT_EQ(game->pickedCard(), played) << c.what;
        EXPECT_FALSE(selected(c.to)) << c.what;
        if (c.increment < 0 && humanTop()) {
            EXPECT_EQ(card(humanTop())->gameObject()->tag, "DRAGGED") << c.what;
        }
        engine.runFor(0.35);
        EXPECT_EQ(played->gameObject()->localScale.x, 1) << c.what;
        engine.runFor(0.2);
        EXPECT_EQ(where(value), anchor(c.endsWith)) << c.what;
        expectConserved(7);
    }
}

TEST_F(InputTest, KeepingADrawnCardOfTheSameRankNamesTheAcceptingSeatTwice) {
    layOut({113, 104, 313, 413}, {105}, {205});
    playCard(205, 4);
    auto* text = game->missedMessage()->Find("message")->GetComponent<Text>();
    EXPECT_EQ(text->text.substr(0, text->text.find('\n')),
              "Можно было положить карту игрокам <color=red>Марко</color> или <color=red>Марко</color>");
}

TEST_F(InputTest, PuttingTheTopCardBackStartsTheSameTurnAgainAfterItsWaits) {
    layOut({113, 213, 313, 413}, {105}, {102, 110});
    playCard(105, 4);
    EXPECT_EQ(table().phase, model::Phase::Waiting);
    engine.runFor(1.55);
    EXPECT_EQ(table().phase, model::Phase::Showing);
    EXPECT_EQ(game->turnLine()->text, "Ваш ход!");
    engine.runFor(0.35);
    EXPECT_TRUE(game->humanMayAct());
    EXPECT_EQ(card(105)->gameObject()->tag, "DRAGGED");
}

TEST_F(InputTest, TapDuringAComputersTurnChangesNothing) {
    model::Table t = laidOut({{113}, {104}, {313}, {413}, {105}}, {102, 110});
    t.active = 1;
    lay(t);
    game->prepareCardsToHumanPlayer();  // markers left from the human's last turn
    startTurns(1);                      // seat 2's turn
    press(where(105));
    release(where(105));  // a tap
    EXPECT_EQ(table().seats[4].own, std::vector<int>{105});
    press(where(105));
    drag(anchor(1));
    release(anchor(1));
    EXPECT_FALSE(game->heldCard());
    EXPECT_EQ(table().seats[4].own, std::vector<int>{105});
    EXPECT_EQ(where(105), anchor(4));
    engine.runFor(6.5);  // nor does it act once the human's turn comes
    ASSERT_TRUE(game->humanMayAct());
    EXPECT_FALSE(game->heldCard());
}

TEST_F(InputTest, FirstTouchDrivesTheDragLikeTheMouse) {
    layOut({113, 104, 313, 413}, {105}, {102, 110});
    engine.input.queueTouch(0, TouchPhase::Began, where(105));
    frames(2);
    engine.input.queueTouch(0, TouchPhase::Moved, anchor(1));
    frames(2);
    engine.input.queueTouch(0, TouchPhase::Ended, anchor(1));
    frames(2);
    EXPECT_EQ(table().seats[1].top(), 105);
}

TEST_F(InputTest, TurnOverControlShowsOnlyWhenTheHumanCanUseIt) {
    layOut({113, 213, 313, 413}, {105}, {});
    ASSERT_TRUE(game->rotateControl()->activeSelf());
    tap(game->rotateControl());
    EXPECT_TRUE(logged.contains("onRotatePlayerDeck"));
    EXPECT_EQ(table().seats[4].reserve, std::vector<int>{105});
    EXPECT_FALSE(game->rotateControl()->activeSelf());
    EXPECT_TRUE(table().stock.empty());
    EXPECT_EQ(card(105)->gameObject()->tag, "DRAGGED");
    game->onMenuClick();
    frames(1);
    EXPECT_FALSE(game->rotateControl()->activeSelf());
}

TEST_F(InputTest, APlayRightAfterPuttingTheTopBackWaitsForHisTurnAndStartsNoSecondChain) {
    layOut({113, 213, 313, 413}, {105}, {102, 110});
    playCard(105, 4);  // put back: a new turn step for the same seat
    engine.runFor(1.55);
    ASSERT_EQ(game->turnLine()->text, "Ваш ход!");  // shown, 0.3 s before his cards are prepared
    playCard(110, 4);
    EXPECT_EQ(table().stock.back(), 110) << "kept before his turn";
    EXPECT_EQ(table().active, 4);
    engine.runFor(0.3);
    ASSERT_TRUE(game->humanMayAct());
    playCard(110, 4);
    EXPECT_EQ(table().seats[4].top(), 110);
    EXPECT_EQ(table().active, 1);
    expectOneChain(stepStartsDuring(15));
    expectConserved(7);
}

// A finger carries the card above itself; let go of over bare felt, the card goes back where it was
// taken and nothing is played: no state event, no penalty, still the human's turn.
TEST_F(InputTest, AFingerCarriesTheCardAboveItAndADropOnBareFeltPutsItBack) {
    for (int value : {105, 110}) {  // the own top card, the stock's
        SCOPED_TRACE(value);
        layOut({113, 104, 313, 413}, {105}, {102, 110});
        Vec2 taken = where(value);
        int events = 0;
        auto token = Game::OnStateEvent.subscribe([&](Game&, std::string_view, int) { ++events; });
        auto touch = [&](TouchPhase phase, Vec2 at) {
            engine.input.queueTouch(0, phase, at);
            frames(2);
        };
        touch(TouchPhase::Began, taken);
        Vec2 felt{540, 700};
        touch(TouchPhase::Moved, felt);
        EXPECT_NEAR((where(value) - felt - Vec2{0, Game::kFingerLift}).length(), 0, 0.01);
        touch(TouchPhase::Ended, felt);
        engine.runFor(1);
        Game::OnStateEvent.unsubscribe(token);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(where(value), taken);
        EXPECT_EQ(humanTop(), 105);
        EXPECT_EQ(table().stock.back(), 110);
        EXPECT_EQ(penalties(), 0);
        EXPECT_EQ(table().phase, model::Phase::HumanPlays);
        EXPECT_EQ(game->heldCard(), nullptr);
    }
}
