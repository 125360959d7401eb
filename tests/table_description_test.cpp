/*
 * Checks the text that puts a table into words, in Russian and in English, and the rank names that
 * text uses. One hand-built table is copied and varied for a computer's turn, the deal and a late
 * game, and each variant is compared with a complete expected sentence. The language is a global
 * setting, so it is chosen before each call and put back after each test.
 */
#include "table/table_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/texts.h"
#include "support/engine_fixture.h"

namespace {

class TableDescriptionTest : public EngineTest {
protected:
    // Both tests end with English selected, and the setting outlives the fixture.
    ~TableDescriptionTest() override { Texts::use(Language::Russian); }
};

// Four seats in play, the person's turn: the centre's top card, each seat's top card and count,
// then the stock.
model::Table fourSeats() {
    model::Table t;
    t.deck = 36;
    t.phase = model::Phase::HumanPlays;
    t.active = 4;
    t.seats[0].own = {107};
    // The top card comes first in `own`: 213 is named as the king, and 106 only adds to the count.
    t.seats[1].own = {213, 106};
    t.seats[2].own = {};
    t.seats[3].own = {311};
    // These 20 cards and the one in `own` make 21, which takes the singular "карта" in Russian but
    // the plural "cards" in English.
    t.seats[3].reserve = {108, 109, 110, 112, 114, 206, 207, 208, 209, 210,
                          211, 212, 213, 214, 306, 307, 308, 309, 310, 312};
    t.seats[4].own = {406};
    t.stock = {407, 408, 409, 410, 411};
    return t;
}

}  // namespace

TEST_F(TableDescriptionTest, TellsWhoseTurnTheTopCardsAndTheCountsInTheLanguageChosen) {
    // Indexed by seat, with the centre at 0; the lower-case name is expected capitalised where it
    // opens a sentence.
    const std::vector<std::string> ru = {"центр", "Марко", "Бруно", "Отто", "Вы"};
    const std::vector<std::string> en = {"centre", "Marco", "Bruno", "Otto", "You"};
    const std::string piles =
        "Центр: семёрка, 1 карта. Марко: король, 2 карты. Бруно: нет карт. Отто: валет, 21 карта. "
        "Вы: шестёрка, 1 карта. Колода: 5 карт.";
    const std::string englishPiles =
        "Centre: seven, 1 card. Marco: king, 2 cards. Bruno: no cards. Otto: jack, 21 cards. "
        "You: six, 1 card. Stock: 5 cards.";
    model::Table mine = fourSeats();
    model::Table theirs = fourSeats();
    theirs.active = 1;
    model::Table dealing = fourSeats();
    dealing.phase = model::Phase::Dealing;
    dealing.active = 0;
    // Three players: seat 2 sits out; seat 1 has turned its pile over (no card shows); no stock left.
    model::Table late = fourSeats();
    // An absent seat is left out of the text altogether, while a present seat without cards is
    // told as having none.
    late.seats[2].present = false;
    late.seats[1].reserve = {213, 106};
    late.seats[1].own.clear();
    late.stock.clear();
    struct Case {
        const char* what;
        Language language;
        // Held by reference, so the tables must be named locals that outlive the array.
        const model::Table& table;
        // Seat of the winner, 0 for none; a winner replaces the turn sentence even though `active`
        // is still set.
        int winner;
        std::string text;
    } cases[] = {
        {"the person's turn", Language::Russian, mine, 0, "Ваш ход! " + piles},
        {"a computer's turn", Language::English, theirs, 0, "Marco is playing. " + englishPiles},
        {"the deal", Language::Russian, dealing, 0, piles},
        {"the person has won", Language::Russian, mine, 4, "Вы выиграли. " + piles},
        {"a computer has won", Language::English, theirs, 3, "Otto wins. " + englishPiles},
        {"a turned pile and an empty stock", Language::English, late, 0,
         "Your turn! Centre: seven, 1 card. Marco: 2 cards. Otto: jack, 21 cards. You: six, 1 card. Stock: "
         "no cards."},
    };
    for (const Case& c : cases) {
        Texts::use(c.language);
        EXPECT_EQ(tableDescription(c.table, c.language == Language::Russian ? ru : en, c.winner), c.text)
            << c.what;
    }
    // `front()` is evaluated only when the check fails, so never on an empty log.
    EXPECT_TRUE(logged.lines().empty()) << logged.lines().front();
}

TEST_F(TableDescriptionTest, NamesEveryRankOfBothDecks) {
    const char* russian[] = {"двойка",  "тройка",  "четвёрка", "пятёрка", "шестёрка", "семёрка", "восьмёрка",
                             "девятка", "десятка", "валет",    "дама",    "король",   "туз"};
    const char* english[] = {"two",  "three", "four", "five",  "six",  "seven", "eight",
                             "nine", "ten",   "jack", "queen", "king", "ace"};
    for (int rank = 2; rank <= 14; ++rank) {
        Texts::use(Language::Russian);
        // The hundreds digit cycles through 1 to 4 while the last two digits hold the rank: 2
        // gives 302, 3 gives 403, 4 gives 104.
        EXPECT_EQ(rankName(100 * (rank % 4 + 1) + rank), russian[rank - 2]) << rank;
        Texts::use(Language::English);
        EXPECT_EQ(rankName(100 * (rank % 4 + 1) + rank), english[rank - 2]) << rank;
    }
}
