/*
 * Writes the table as one line of JSON by appending to a string, member by member in a fixed
 * order. The overload for a model table does all the writing; the one for a Game first gathers
 * what the screen adds into a ViewTrace and hands it on. A null view thus gives the same line
 * without the screen's members, which keeps traces with and without a screen comparable.
 */
#include "table/state_trace.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "table/game.h"

using namespace platform;

namespace {

// Quotes and backslashes get a backslash, control characters a four-digit code; other bytes pass
// as they are, so UTF-8 names stay whole. The cast matters where char is signed: bytes of such
// letters would be negative there and be taken for control characters.
void appendString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Room for the six characters of an escape and the closing zero; a tab ends in 0009.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A template because it serves both the model's piles and the view's vector; it needs only size()
// and indexing. An empty list gives [].
template <class Cards>
void appendValues(std::string& out, const Cards& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
    out += ']';
}

const char* boolean(bool v) {
    return v ? "true" : "false";
}

}  // namespace

std::string pileName(model::Pile pile) {
    // Seat 0 has the centre as its own pile, so it is told apart by number and not by kind.
    switch (pile.kind) {
        case model::Pile::Kind::Own:
            return pile.seat == 0 ? "center" : "own" + std::to_string(pile.seat);
        case model::Pile::Kind::Reserve:
            return "res" + std::to_string(pile.seat);
        case model::Pile::Kind::Stock:
            break;
    }
    return "stock";
}

std::string stateJson(const model::Table& table, const std::vector<std::string>& names,
                      std::string_view event, int winner, const std::vector<model::Event>& moves,
                      const ViewTrace* view, bool stockCount) {
    using model::Phase;
    // Without a view nothing can be paused, and the lock follows from the phase alone.
    bool paused = view && view->paused;
    bool locked = paused || table.phase == Phase::Dealing || table.phase == Phase::Waiting ||
                  table.phase == Phase::Over;
    // Each finished game gives its winner one win, so the sum numbers the games: wins of 2, 1, 0
    // and 1 make 4.
    int gamesEnded = 0;
    for (const model::Seat& seat : table.seats) gamesEnded += seat.wins;

    std::string out = "{";
    if (view) {
        char t[32];
        std::snprintf(t, sizeof t, "%.3f", view->t);
        out += "\"t\":";
        out += t;
        out += ',';
    }
    out += "\"event\":";
    appendString(out, event);
    out += ",\"activePlayer\":" + std::to_string(table.active);
    out += std::string(",\"isLocked\":") + boolean(locked);
    out += std::string(",\"isPaused\":") + boolean(paused);
    out += std::string(",\"isGameOver\":") + boolean(table.phase == Phase::Over);
    out += ",\"cards\":";
    // The member keeps its name but changes its type: a number here, an array of card values
    // otherwise. A reader of the line must know which it asked for.
    if (stockCount)
        out += std::to_string(table.stock.size());
    else
        appendValues(out, table.stock);
    out += ",\"players\":[";
    // Absent seats are written too, with "enabled" false, so that a seat's place in the array
    // equals its number.
    for (int k = 0; k < model::kSeatCount; ++k) {
        const model::Seat& seat = table.seats[k];
        if (k) out += ',';
        out += "{\"num\":" + std::to_string(k) + ",\"playerName\":";
        // A list of names shorter than the seats gives empty names rather than a read past its
        // end.
        appendString(out, k < int(names.size()) ? names[k] : std::string());
        out += std::string(",\"enabled\":") + boolean(seat.present);
        out += ",\"wins\":" + std::to_string(seat.wins) + ",\"cards\":";
        appendValues(out, seat.own);
        out += ",\"cards1\":";
        appendValues(out, seat.reserve);
        out += '}';
    }
    out += "],\"deck\":" + std::to_string(table.deck);
    out += ",\"game\":" + std::to_string(gamesEnded);
    out += ",\"winner\":" + std::to_string(winner);
    if (view) {
        out += ",\"cardObjects\":" + std::to_string(view->cardObjects);
        out += ",\"dragged\":";
        appendValues(out, view->dragged);
    }
    out += ",\"moves\":[";
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i) out += ',';
        // Pile names hold only letters and digits, so they go in without escaping.
        out += "{\"card\":" + std::to_string(moves[i].card) + ",\"from\":\"" + pileName(moves[i].from) +
               "\",\"to\":\"" + pileName(moves[i].to) + "\"}";
    }
    out += "]}";
    return out;
}

std::string stateJson(const Game& game, std::string_view event, int winner,
                      const std::vector<model::Event>& moves) {
    ViewTrace view;
    view.t = Engine::current().clock.time();
    view.paused = game.paused();
    Engine::current().world.forEach(
        [&](GameObject* o) { view.cardObjects += o->GetComponent<Card>() != nullptr; }, true);
    const model::Table& table = game.table();
    // Asks the game about every card on the table, so "dragged" lists all that may be picked up,
    // not one in the hand. The order is the stock, then each seat's own and reserve pile, which
    // keeps lines comparable.
    auto addDragged = [&](const model::CardPile& pile) {
        for (int value : pile)
            if (game.mayPickUp(value)) view.dragged.push_back(value);
    };
    addDragged(table.stock);
    for (const model::Seat& seat : table.seats) {
        addDragged(seat.own);
        addDragged(seat.reserve);
    }
    return stateJson(table, game.seatNames(), event, winner, moves, &view);
}
