/*
 * Writes a game as JSON and reads it back in two passes: readTable checks the shape and copies the
 * values as they stand, then fault checks that together they make a table that can be played on.
 * Each pass stops at the first problem and words it for `why`, and any problem means no game is
 * returned. One table of phase names serves both directions, so a phase reads back as it was
 * written.
 */
#include "table/saved_game.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/system/json.h"
#include "table/model/moves.h"
#include "table/model/rules.h"

using model::Phase;
using platform::JsonNode;

namespace {

// Each phase needs its row here: one without a row is written as an empty name, which phaseNamed
// does not find on reading. Changing a name makes games saved under the old one unreadable.
constexpr std::array<std::pair<Phase, const char*>, 7> kPhases{{
    {Phase::Dealing, "dealing"},
    {Phase::NextTurn, "nextTurn"},
    {Phase::Waiting, "waiting"},
    {Phase::Showing, "showing"},
    {Phase::HumanPlays, "humanPlays"},
    {Phase::ComputerPlays, "computerPlays"},
    {Phase::Over, "over"},
}};

const char* phaseName(Phase phase) {
    for (auto [p, name] : kPhases)
        if (p == phase) return name;
    return "";
}

std::optional<Phase> phaseNamed(const std::string& text) {
    for (auto [p, name] : kPhases)
        if (text == name) return p;
    return std::nullopt;
}

void writeCards(platform::JsonWriter& w, const char* key, const model::CardPile& cards) {
    w.key(key).beginArray();
    for (int card : cards) w.value(card);
    w.endArray();
}

// Appends to `cards`, so the pile must start empty. On failure the cards read so far stay in it,
// and the caller gives up the whole game. Card values are not judged here; fault compares them
// with the deck.
bool readCards(const JsonNode& list, model::CardPile& cards) {
    if (!list.isArray() || list.size() > model::kMostCards) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list.at(i).isInt()) return false;
        cards.push_back(list.at(i).getInt());
    }
    return true;
}

// The piles, read as they stand; `why` names the first thing that is not there.
bool readTable(const JsonNode& root, SavedGame& game, std::string& why) {
    model::Table& t = game.table;
    // These numbers are taken without a check; fault limits their ranges later.
    t.deck = root.member("deck").getInt();
    game.players = root.member("players").getInt();
    game.increment = root.member("increment").getInt();
    t.active = root.member("active").getInt();
    auto phase = phaseNamed(root.member("phase").getString());
    if (!phase) {
        why = "no known phase";
        return false;
    }
    t.phase = *phase;
    if (!readCards(root.member("stock"), t.stock)) {
        why = "the stock is not a list of cards";
        return false;
    }
    JsonNode seats = root.member("seats");
    // The count is checked before the loop reads seats by index, and a seat's place in the list is
    // its number.
    if (seats.size() != model::kSeatCount) {
        why = "not five seats";
        return false;
    }
    for (int k = 0; k < model::kSeatCount; ++k) {
        JsonNode seat = seats.at(k);
        model::Seat& s = t.seats[k];
        if (!readCards(seat.member("own"), s.own) || !readCards(seat.member("reserve"), s.reserve)) {
            why = "seat " + std::to_string(k) + " has no list of cards";
            return false;
        }
        if (!seat.member("present").isBool() || !seat.member("wins").isInt()) {
            why = "seat " + std::to_string(k) + " has no presence or wins";
            return false;
        }
        s.present = seat.member("present").getBool();
        // Optional, unlike presence and wins: a record without it reads as false.
        s.orderSeen = seat.member("orderSeen").isBool() && seat.member("orderSeen").getBool();
        s.wins = seat.member("wins").getInt();
    }
    return true;
}

// What must hold of a table that can be played on; empty when it all does.
std::string fault(const SavedGame& game) {
    const model::Table& t = game.table;
    // Checked first, because the deck size chooses the card list that the piles are compared with
    // below.
    if (t.deck != 36 && t.deck != 52) return "a deck of " + std::to_string(t.deck) + " cards";
    if (game.players < 2 || game.players > model::kPlayerSeats) return "not 2 to 4 players";
    if (game.increment != 0 && game.increment != 1) return "no turn step to go on with";
    if (t.active < 1 || t.active > model::kPlayerSeats) return "no active seat";
    std::vector<int> all(t.stock.begin(), t.stock.end());
    for (const model::Seat& s : t.seats) {
        all.insert(all.end(), s.own.begin(), s.own.end());
        all.insert(all.end(), s.reserve.begin(), s.reserve.end());
        if (s.wins < 0) return "wins below 0";
    }
    std::sort(all.begin(), all.end());
    // Comparing sorted lists finds a missing, doubled or foreign card at once: 36 cards with one
    // twice and another absent have the right count but differ. It relies on deckValues giving
    // ascending order.
    if (all != model::deckValues(t.deck)) return "the piles do not hold the deck once";
    if (!t.seats[model::kCentre].present || !t.seats[model::kCentre].reserve.empty())
        return "the centre pile is not as the rules have it";
    // `dealt` holds when exactly the seats for this number of players are present, `everyone` when
    // all player seats are. With 3 players and all four seats present, only `everyone` holds,
    // which passes while dealing and fails afterwards.
    bool dealt = true, everyone = true;
    for (int k = 1; k < model::kSeatCount; ++k) {
        const model::Seat& s = t.seats[k];
        dealt = dealt && s.present == model::seatPlays(k, game.players);
        everyone = everyone && s.present;
        if (!s.present && s.cardCount() > 0) return "cards with a seat that does not play";
    }
    if (game.dealing()) {
        // The piles are known to hold the deck once, so a full stock, 36 of 36, also proves that
        // the other piles are empty. The empty centre pile is right at this stage, hence the
        // return before the check for it.
        if (int(t.stock.size()) != t.deck) return "cards dealt out of a deck still being dealt";
        // A table's first deal was kept with every seat present before its seats were taken.
        if (!dealt && !everyone) return "the seats in play are not the players";
        return {};
    }
    if (!dealt) return "the seats in play are not the players";
    if (t.seats[model::kCentre].own.empty()) return "an empty centre pile";
    if (game.over() && model::winner(t) < 0) return "a finished game without its winner";
    return {};
}

}  // namespace

// Seats are written in index order without a number of their own, since readTable goes by their
// position.
std::string SavedGame::json() const {
    platform::JsonWriter w;
    w.beginObject().key("version").value(kVersion);
    w.key("deck").value(table.deck).key("players").value(players);
    w.key("active").value(table.active).key("increment").value(increment);
    w.key("phase").value(phaseName(table.phase));
    writeCards(w, "stock", table.stock);
    w.key("seats").beginArray();
    for (const model::Seat& s : table.seats) {
        w.beginObject();
        writeCards(w, "own", s.own);
        writeCards(w, "reserve", s.reserve);
        w.key("present").value(s.present).key("wins").value(s.wins).key("orderSeen").value(s.orderSeen);
        w.endObject();
    }
    w.endArray().endObject();
    return w.text();
}

std::optional<SavedGame> SavedGame::fromJson(std::string_view text, std::string& why) {
    JsonNode root = platform::versionedRecord(text, kVersion, "not a saved game", why);
    if (!root) return std::nullopt;
    SavedGame game;
    if (!readTable(root, game, why)) return std::nullopt;
    // A sound game leaves `why` empty, clearing whatever text the caller had in it.
    why = fault(game);
    if (!why.empty()) return std::nullopt;
    return game;
}
