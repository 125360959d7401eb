/*
 * Checks the rules around a missed move, first as plain functions that build the message, its
 * reading time and its card counts, then on a running table. The table tests lay out a chosen
 * position, play a card or start the turn loop, advance the engine's clock and read back both the
 * model's piles and the scene objects. In a player's own pile the front of the vector is the top
 * card, while the stock and the reserve are drawn from the back. The language is shared by the
 * whole process, so a test that changes it puts Russian back.
 */
#include <gtest/gtest.h>

#include <map>

#include "config/settings.h"
#include "config/texts.h"
#include "platform/random/random.h"
#include "platform/system/resources.h"
#include "table/missed_message.h"
#include "table_fixture.h"

using namespace platform;

// The first case drops a space and three Cyrillic letters, which are four characters but seven
// bytes in UTF-8. Asking for more than there is gives an empty string, and a two-byte letter must
// go whole, or half of it would be left.
TEST(TableRules, DroppingCharactersCountsLettersNotBytes) {
    EXPECT_EQ(dropCharacters(" или <b>", 4), " <b>");
    EXPECT_EQ(dropCharacters("abc", 5), "");
    EXPECT_EQ(dropCharacters("ёж", 1), "ж");
}

// In both languages; a preposition before the centre's name keeps to it across a line end.
TEST(TableRules, MessageNamesTheMissedSeatsInRed) {
    Resources::setRoot(LOMIRKA_RESOURCES);
    // The index is the seat number, with 0 for the centre, so seat list {3, 1} reads names[3] and
    // then names[1], in the order given.
    const std::vector<std::string> names{"центр", "Марко", "Бруно", "Отто", "Вы"};
    struct Case {
        std::vector<int> seats;
        const char* text;
    } russian[] =
        {
            {{2}, "Можно было положить карту игроку <color=red>Бруно</color>"},
            {{3, 1},
             "Можно было положить карту игрокам <color=red>Отто</color> или <color=red>Марко</color>"},
            {{0}, "Можно было положить карту в\u00a0центр"},
            {{1, 0},
             "Можно было положить карту игрокам <color=red>Марко</color> или <color=red>центр</color>"},
            {{3, 3}, "Можно было положить карту игрокам <color=red>Отто</color> или <color=red>Отто</color>"},
        },
      english[] = {
          {{2}, "Your card could have gone to\u00a0<color=red>Бруно</color>"},
          {{3, 1}, "Your card could have gone to\u00a0<color=red>Отто</color> or <color=red>Марко</color>"},
          {{0}, "Your card could have gone to\u00a0the\u00a0центр"},
      };
    Texts::use(Language::Russian);
    for (const Case& c : russian) EXPECT_EQ(missedMoveText(c.seats, names), c.text);
    Texts::use(Language::English);
    for (const Case& c : english) EXPECT_EQ(missedMoveText(c.seats, names), c.text);
    Texts::use(Language::Russian);
}

TEST(TableRules, AMessageStaysLongEnoughToBeRead) {
    // Four letters get the shortest time, 2.5 s, and 500 characters stop at the longest, 6 s;
    // between these bounds the time grows with the text.
    EXPECT_EQ(readingSeconds("Мало"), 2.5f);
    float one = readingSeconds("Можно было положить карту игроку <color=red>Бруно</color>");
    float two = readingSeconds(
        "Можно было положить карту игрокам <color=red>Отто</color> или <color=red>Марко</color>");
    EXPECT_GT(one, 3.0f);
    EXPECT_GT(two, one + 0.5f);
    EXPECT_EQ(readingSeconds(std::string(500, 'x')), 6.0f);
}

TEST(TableRules, CountsOfCardsTakeTheFormOfTheirNumber) {
    Resources::setRoot(LOMIRKA_RESOURCES);
    struct Case {
        Language language;
        int n;
        const char* text;
    } cases[] = {
        {Language::Russian, 1, "1 карта"},   {Language::Russian, 2, "2 карты"},
        {Language::Russian, 4, "4 карты"},   {Language::Russian, 5, "5 карт"},
        {Language::Russian, 11, "11 карт"},  {Language::Russian, 12, "12 карт"},
        {Language::Russian, 21, "21 карта"}, {Language::Russian, 23, "23 карты"},
        {Language::English, 1, "1 card"},    {Language::English, 3, "3 cards"},
        {Language::English, 21, "21 cards"},
    };
    for (const Case& c : cases) {
        Texts::use(c.language);
        EXPECT_EQ(cardCount(c.n), c.text);
    }
    Texts::use(Language::Russian);
}

class RulesTest : public TableTest {
protected:
    // Opens a table before the test body runs; the body then replaces the dealt position with its
    // own.
    RulesTest() { load(); }
    Text* message() { return game->missedMessage()->Find("message")->GetComponent<Text>(); }
    float messageAlpha() { return game->missedMessage()->GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(RulesTest, MessageShowsForItsHoldOnTopAndASecondOneIsNotBlankedByTheFirst) {
    game->showMessageBox({1});
    EXPECT_EQ(message()->text, "Можно было положить карту игроку <color=red>Марко</color>");
    EXPECT_GT(game->missedMessage()->GetSiblingIndex(), belowPanels());  // above every card
    float hold = readingSeconds(message()->text);
    engine.runFor(0.31);
    EXPECT_EQ(messageAlpha(), 1);
    // The second message starts 0.31 + hold - 0.5 = hold - 0.19 s after the first, while the first
    // is still fully shown and its fade-out still lies ahead.
    engine.runFor(hold - 0.5);
    game->showMessageBox({2});
    engine.runFor(1.5);  // the first message's fade-out would have run by now
    EXPECT_EQ(messageAlpha(), 1);
    EXPECT_NE(message()->text.find("Бруно"), std::string::npos);
    // This reaches 1.5 + hold - 1.2 = hold + 0.3 s of the second message, the end of its fade-in
    // and hold; 0.9 s more covers the fade-out. The first text's hold serves here because the two
    // texts differ only in a five-letter name.
    engine.runFor(hold - 1.2);
    EXPECT_EQ(messageAlpha(), 1);
    engine.runFor(0.9);
    EXPECT_EQ(messageAlpha(), 0);
}

// Seat 2, an easy computer, misses its five onto seat 1's four now and then: the table names it
// and every other player seat hands it a card.
TEST_F(RulesTest, AnEasyComputersMissIsNamedAndPunishedOnTheTable) {
    Settings::storeComputerLevel(model::Level::Easy);
    bool missed = false;
    // A miss depends on chance, so seeds are tried in turn until one gives it, and the same seed
    // then gives the same miss on each run.
    for (uint64_t seed = 1; seed <= 300 && !missed; ++seed) {
        platform::Random::seed(seed);
        model::Table t = laidOut({{113}, {104}, {105}, {313, 312}, {114}}, {110});
        t.active = 1;
        lay(t);
        // Steps from seat 1 to seat 2 with no opening wait, so one second is enough for the draw,
        // the penalty and the message's fade-in.
        startTurns(1, 0);
        engine.runFor(1);
        // A miss leaves five cards: its own 105, the 110 it drew and kept, and one from each of
        // the three other players.
        missed = table().seats[2].own.size() == 5;
    }
    ASSERT_TRUE(missed);
    // The penalty cards come from seats 1, 3 and 4 in that order and each lands on top, so the
    // last one given, 114, stands first. The centre gives nothing.
    EXPECT_EQ(table().seats[2].own, (std::vector<int>{114, 313, 104, 110, 105}));
    EXPECT_EQ(message()->text,
              "Бруно ошибся!\nМожно было положить карту игроку <color=red>Марко</color>\n"
              "Каждый игрок отдал ему карту: 3 карты");
    EXPECT_EQ(messageAlpha(), 1);
}

// The reading time is the reader's: at the fast speed the message shows as long as at the normal one.
TEST_F(RulesTest, TheMessageShowsAsLongAtTheFastSpeed) {
    // Doubles the game clock alone. A message timed by that clock would be gone after about half
    // its hold, well before the first check.
    engine.gameClock.speed = 2;
    game->showMessageBox({1}, 3);
    float hold = readingSeconds(message()->text);
    engine.runFor(0.3 + hold - 0.1);
    EXPECT_EQ(messageAlpha(), 1);
    engine.runFor(0.5);
    EXPECT_EQ(messageAlpha(), 0);
}

TEST_F(RulesTest, ADrawnCardUncoversTheThirdFromTheTopOfTheStock) {
    model::Table t = empty();
    for (int k = 0; k <= 3; ++k) t.seats[k].own = {113 + 100 * k};
    t.seats[4].own = {105};
    t.stock = {102, 103, 104, 106, 107, 108};
    humansTurn(t);
    auto visible = [&] {
        std::vector<int> v;
        for (int value : table().stock)
            if (card(value)->gameObject()->activeSelf()) v.push_back(value);
        return v;
    };
    EXPECT_EQ(visible(), (std::vector<int>{106, 107, 108}));
    // The 108 fits no other pile, so dropping it on seat 4 keeps it. The stock loses its back card
    // and 104 becomes the third from the top.
    playCard(108, 4);
    EXPECT_EQ(visible(), (std::vector<int>{104, 106, 107}));
}

TEST_F(RulesTest, PenaltyCardsFlyToThePenalisedSeatWithoutTheirMarkerAndTheSoundPlaysOnce) {
    model::Table t = empty();
    t.seats[0].own = {110};
    t.seats[1].own = {109};
    t.seats[2].own = {104};
    t.seats[3].own = {213};
    t.seats[4].own = {105};  // it fits seat 2
    t.stock = {102, 311};
    humansTurn(t);
    playCard(311, 4);  // the drawn jack kept although the 5 under it fitted
    EXPECT_EQ(sounds("snd_running_out"), 1);
    EXPECT_EQ(table().seats[4].own, (std::vector<int>{213, 104, 109, 311, 105}));
    EXPECT_EQ(table().seats[0].own, std::vector<int>{110});
    EXPECT_NE(message()->text.find("Бруно"), std::string::npos);
    EXPECT_NE(message()->text.find("\nКаждый игрок отдал вам карту: 3 карты"), std::string::npos);
    // A flight takes 0.5 s, so by now the cards must lie exactly on the seat's anchor.
    engine.runFor(0.55);
    for (int value : {213, 104, 109}) {
        EXPECT_EQ(where(value), anchor(4)) << value;
        EXPECT_EQ(card(value)->gameObject()->parent(), seat(4)->gameObject()) << value;
        EXPECT_EQ(card(value)->gameObject()->tag, "Untagged") << value;
    }
    expectConserved(7);
}

class RotateRequestTest : public RulesTest {
protected:
    // The human's turn with an empty stock and reserve; his top card fits nowhere.
    RotateRequestTest() {
        model::Table t = laidOut({{113}, {105}, {112}, {111}, {109, 103, 102}});
        humansTurn(t);
    }
};

TEST_F(RotateRequestTest, TurnsTheHumansPileOverAndMarksOnlyTheReserveTop) {
    ASSERT_TRUE(game->rotateControl()->activeSelf());
    tap(game->rotateControl());
    EXPECT_TRUE(logged.contains("onRotatePlayerDeck"));
    EXPECT_TRUE(table().seats[4].own.empty());
    // The vector keeps its order although the pile is turned over, because the reserve is drawn
    // from the back: 109 was the top of the own pile, and 102 is now the top of the reserve.
    EXPECT_EQ(table().seats[4].reserve, (std::vector<int>{109, 103, 102}));
    EXPECT_EQ(marked(), std::vector<int>{102});
    EXPECT_EQ(sounds("snd_running_out"), 0);
    EXPECT_FALSE(game->rotateControl()->activeSelf());
    EXPECT_TRUE(seat(4)->getDeck1()->activeSelf());
    engine.runFor(0.55);
    for (int value : {109, 103, 102}) {
        EXPECT_FALSE(card(value)->isOpened);
        EXPECT_EQ(where(value), seat(4)->getDeck1()->position().xy());
        EXPECT_EQ(card(value)->gameObject()->parent(), game->tableCanvas());
    }
    expectConserved(7);
}

TEST_F(RotateRequestTest, ActsOnlyWhileTheHumanMayActNow) {
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    } cases[] = {
        {"paused", [this] { game->onMenuClick(); }, [this] { game->onContinue(); }},
        {"a card held", [this] { press(where(109)); }, [this] { release(where(109)); }},
    };
    // Each state is undone before the next is set, so a refusal can come only from the state under
    // test.
    for (const Case& c : cases) {
        c.set();
        game->onRotatePlayerDeck();
        EXPECT_EQ(table().seats[4].own.size(), 3u) << c.what;
        c.undo();
    }
    playCard(109, 4);  // put back: the turn step waits before the human plays again
    game->onRotatePlayerDeck();
    EXPECT_EQ(table().seats[4].own.size(), 3u) << "before his turn is shown";
    // The step takes 1.5 s of waiting and 0.3 s of showing the turn, so 1.85 s brings the human's
    // turn back and the same call now works.
    engine.runFor(1.85);
    game->onRotatePlayerDeck();
    EXPECT_TRUE(table().seats[4].own.empty());
}
