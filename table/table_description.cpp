/*
 * Puts the table into sentences for a listener. tableDescription() opens with the winner or the
 * turn, then adds one sentence for the centre, for each seat in play and for the stock, with the
 * wording taken from Texts.
 */
#include "table/table_description.h"

#include "config/texts.h"
#include "screens/win_box.h"
#include "table/missed_message.h"

namespace {

// A text of the tables read as a sentence: a full stop unless it has a mark of its own.
std::string sentence(std::string text) {
    // Looks at the last byte only, which is enough because these marks are single bytes in UTF-8.
    // Empty text stays empty.
    if (!text.empty() && text.back() != '!' && text.back() != '.' && text.back() != '?') text += '.';
    return text;
}

// "Марко: король, 5 карт." A turned-over pile shows no card on top, only its count.
std::string pileText(const std::string& label, const model::Seat& seat) {
    // The leading space parts this sentence from the one before.
    std::string text = " " + label + ": ";
    if (seat.cardCount() == 0) return text + Texts::get("describe.noCards") + ".";
    if (seat.top()) text += rankName(seat.top()) + ", ";
    return text + cardCount(seat.cardCount()) + ".";
}

}  // namespace

std::string rankName(int card) {
    // The last two decimal digits are the rank: 207 asks for "card.rank7".
    return Texts::get("card.rank" + std::to_string(card % 100));
}

std::string tableDescription(const model::Table& table, const std::vector<std::string>& names, int winner) {
    auto name = [&names](int seat) { return seat < int(names.size()) ? names[seat] : std::string(); };
    std::string text;
    // The winner goes first: once there is one, the turn is not told.
    if (winner > 0)
        text = sentence(winner == table.human ? Texts::get("result.youWon")
                                              : formatWithName(Texts::get("result.title"), name(winner)));
    else if (table.active > 0 && table.phase != model::Phase::Dealing)
        text = sentence(table.active == table.human
                            ? Texts::get("table.yourTurn")
                            : formatWithName(Texts::get("table.turnOf"), name(table.active)));
    text += pileText(Texts::get("describe.centre"), table.seats[model::kCentre]);
    for (int seat = 1; seat <= model::kPlayerSeats; ++seat)
        if (table.seats[seat].present) text += pileText(name(seat), table.seats[seat]);
    text += " " + Texts::get("describe.stock") + ": " +
            (table.stock.empty() ? Texts::get("describe.noCards") : cardCount(int(table.stock.size()))) + ".";
    // While dealing there is no opening sentence, so the text begins with the centre's space. The
    // stock's sentence is always there, so front() has a character to read.
    return text.front() == ' ' ? text.substr(1) : text;
}
