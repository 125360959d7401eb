// Keyboard play: the arrow keys move a focus over the cards the human may pick up and, while he
// holds one, over the seats; Enter or Space picks up and puts down; Escape puts a held card back.
#include <gtest/gtest.h>

#include "platform/engine/fader.h"
#include "screens/pause_box.h"
#include "table_fixture.h"

using namespace platform;

namespace {

class KeysTest : public TableTest {
protected:
    KeysTest() { load(); }
    void key(KeyCode k) {
        engine.input.queueKey(k, true);
        engine.input.queueKey(k, false);
        frames(3);
    }
    bool focusAt(GameObject* place) { return game->marks().focusAt() == place->position(); }
    bool lit(int k) {
        return game->litPile() == k && game->marks().frameAt() == seat(k)->getDeck()->position();
    }
    // A card carried by the keys rests over the focused seat's pile.
    bool carriedTo(int k) {
        engine.runFor(0.2);
        return game->focusedSeat() == k && where(game->heldCard()->cardValue) == anchor(k);
    }
};

}  // namespace

TEST_F(KeysTest, AWholeTurnPlayedWithTheKeys) {
    model::Table t = empty();
    t.seats[0].own = {113};
    t.seats[1].own = {104};  // takes the own top card, the 5
    t.seats[2].own = {209};  // takes the first card drawn, the 10
    t.seats[3].own = {313};
    t.seats[4].own = {105, 112};
    t.stock = {102, 108, 110};  // the 8 fits nowhere
    humansTurn(t);
    EXPECT_FALSE(game->marks().focusAt()) << "no focus until a key is used";

    key(KeyCode::Right);  // the first key shows the focus, on the card that should go first
    EXPECT_EQ(game->focusedCard(), 105);
    EXPECT_TRUE(focusAt(seat(4)->getDeck()));
    key(KeyCode::Right);
    EXPECT_EQ(game->focusedCard(), 110);
    EXPECT_TRUE(focusAt(game->stockPlace()));
    key(KeyCode::Left);
    key(KeyCode::Return);  // picks the 5 up; the focus goes to the seat that takes it
    ASSERT_EQ(game->heldCard(), card(105));
    EXPECT_TRUE(carriedTo(1));
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(game->marks().focusAt());
    key(KeyCode::Space);
    EXPECT_EQ(table().seats[1].top(), 105);

    // The Queen fits nowhere: the focus starts on the drawn 10.
    EXPECT_EQ(game->focusedCard(), 110);
    key(KeyCode::Return);
    EXPECT_TRUE(carriedTo(2));
    key(KeyCode::Left);  // to seat 1, whose 5 refuses it: no pile lit, a drop would go home
    EXPECT_TRUE(carriedTo(1));
    EXPECT_FALSE(lit(1));
    EXPECT_TRUE(seat(4)->goNameBg->GetComponent<Image>()->color == Player::kSelectedPlate);
    key(KeyCode::Escape);  // back onto the stock, face down again
    EXPECT_FALSE(game->heldCard());
    engine.runFor(0.6);
    EXPECT_EQ(where(110), game->stockPlace()->position().xy());
    EXPECT_FALSE(card(110)->isOpened);
    EXPECT_EQ(table().stock.back(), 110);
    EXPECT_FALSE(SceneFader::fading()) << "Back with a card held does not leave the table";
    EXPECT_TRUE(engine.routines.isRunning(game->hintRoutine()));

    key(KeyCode::Return);
    EXPECT_TRUE(carriedTo(2));
    key(KeyCode::Up);  // seat 2 is the highest: the focus stays
    EXPECT_TRUE(carriedTo(2));
    key(KeyCode::Return);
    EXPECT_EQ(table().seats[2].top(), 110);

    key(KeyCode::Return);  // the 8 fits nowhere: it is carried home and kept
    EXPECT_TRUE(carriedTo(4));
    EXPECT_TRUE(lit(4));
    key(KeyCode::Return);
    EXPECT_EQ(table().seats[4].top(), 108);
    EXPECT_EQ(sounds("snd_running_out"), 0);
    EXPECT_EQ(table().active, 1);
    EXPECT_FALSE(game->marks().focusAt());

    // During the computers' turns the keys do nothing.
    key(KeyCode::Return);
    key(KeyCode::Right);
    EXPECT_FALSE(game->heldCard());
    EXPECT_EQ(game->focusedCard(), 0);
}

TEST_F(KeysTest, ArrowsWalkTheSeatsInPlayByWhereTheyLie) {
    model::Table t = empty();
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {104 + 100 * k};
    t.seats[4].own = {105};
    t.stock = {110};
    humansTurn(t);
    key(KeyCode::Return);
    ASSERT_TRUE(carriedTo(3)) << "a tap's choice: the highest seat that takes it";
    struct Step {
        KeyCode key;
        int to;
    } steps[] = {{KeyCode::Left, 0}, {KeyCode::Up, 2},   {KeyCode::Down, 0},  {KeyCode::Left, 1},
                 {KeyCode::Left, 1}, {KeyCode::Down, 4}, {KeyCode::Right, 0}, {KeyCode::Right, 3},
                 {KeyCode::Down, 4}, {KeyCode::Up, 0}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_TRUE(carriedTo(s.to)) << s.to;
    }
}

TEST_F(KeysTest, BackPutsAPointerHeldCardBackAndElseDoesWhatBackDoesAtTheTable) {
    model::Table t = empty();
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {113 + 100 * k};
    t.seats[4].own = {105};
    t.stock = {110};
    humansTurn(t);
    press(where(105));
    drag({540, 760});
    key(KeyCode::Escape);
    EXPECT_FALSE(game->heldCard());
    release({540, 760});
    engine.runFor(0.6);
    EXPECT_EQ(where(105), anchor(4));
    EXPECT_EQ(card(105)->gameObject()->parent(), seat(4)->gameObject());
    EXPECT_EQ(table().seats[4].own, std::vector<int>{105});
    auto leavingOrAsking = [&] {
        return SceneFader::fading() || game->pausePanel()->gameObject()->activeSelf();
    };
    EXPECT_FALSE(leavingOrAsking());
    key(KeyCode::Escape);  // leaves for the menu, or asks first when the game cannot be kept
    EXPECT_TRUE(leavingOrAsking());
}
