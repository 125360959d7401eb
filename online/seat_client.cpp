/*
 * Plays one seat of an online table as a message handler: connected() and receive() return the
 * texts to send and leave the sending to the caller. Each update is read into update_, and
 * onUpdate() then traces it, counts finished games and asks for a start or, with the bot on, for
 * the move decide() picks. Call connected() on every new connection, since it forgets what was
 * asked over the old one and picks between resuming, creating and joining.
 */
#include "online/seat_client.h"

#include <utility>

#include "online/protocol.h"
#include "table/model/bot_move.h"
#include "table/model/rules.h"
#include "table/state_trace.h"

namespace online {

SeatClient::SeatClient(Settings settings, Sinks sinks, uint64_t seed)
    : settings_(std::move(settings)), sinks_(std::move(sinks)), rng_(seed) {
    code_ = settings_.code;
    token_ = settings_.token;
}

std::vector<std::string> SeatClient::connected() {
    // A request sent over the lost connection may not have arrived, so the current turn counts as
    // unasked and the next update can ask again.
    askedTurn_ = -1;
    revealAsked_ = false;
    // A kept token comes before `create`: a host that loses its connection returns to its table
    // instead of opening a second one.
    if (!token_.empty()) return {resumeRequest(code_, token_)};
    if (settings_.create)
        return {createRequest(settings_.deck, settings_.players, settings_.name, settings_.seed)};
    return {joinRequest(code_, settings_.name)};
}

std::vector<std::string> SeatClient::receive(std::string_view text) {
    std::vector<std::string> out;
    platform::JsonParse parse = platform::JsonParse::of(text);
    const platform::JsonNode& root = parse.root;
    if (!root.isObject() || root.member("v").getInt() != kProtocolVersion) return out;
    std::string type = root.member("type").getString();
    if (type == "seated") {
        // Must be read before the lines below overwrite both fields. Holding a code and a token
        // already means this seat was resumed, not newly given.
        bool first = code_.empty() || token_.empty();
        cameBack_ = !first;
        code_ = root.member("code").getString();
        token_ = root.member("token").getString();
        seat_ = root.member("seat").getInt();
        if (first && settings_.create && sinks_.line) sinks_.line("ROOM " + code_);
        if (sinks_.seated) sinks_.seated(code_, seat_, token_);
    } else if (type == "error") {
        std::string why = root.member("error").getString();
        // A refusal of a seat ends the client; of a move, it is asked again at the next update.
        if (!seat_ && why != "rate_limited") {
            // Being rate limited says nothing about the seat, so that refusal leaves the client
            // running.
            failure_ = why;
            done_ = true;
        }
    } else if (type == "update") {
        if (readUpdate(root, update_)) onUpdate(out);
    }
    return out;
}

void SeatClient::onUpdate(std::vector<std::string>& out) {
    const TableEvent& e = update_.event;
    const TableView& v = update_.view;
    // The exchange clears the flag at the first update after a return, whatever its stage. With
    // games = 1, finding the table in stage Over takes gamesOver_ from 0 to 1 and ends the client.
    if (std::exchange(cameBack_, false) && v.stage == Stage::Over && ++gamesOver_ >= settings_.games) {
        // Back at a table whose game ended meanwhile: that game is over for this seat too.
        done_ = true;
        return;
    }
    // An update may carry moves but no trace, so moves gather here until the next STATE line takes
    // them all. This stands before the Over check so that the last game's final state is still
    // written.
    traceMoves_.insert(traceMoves_.end(), e.moves.begin(), e.moves.end());
    if (!update_.trace.empty()) traceLine();
    if (e.kind == TableEvent::Kind::Over && ++gamesOver_ >= settings_.games) {
        done_ = true;
        return;
    }
    // A deal shows that the start was granted, so the host may ask again once this game is over.
    if (e.kind == TableEvent::Kind::Deal) startAsked_ = false;
    // Host 0 would equal the seat of a client that has none yet, hence the separate test of seat_.
    if (v.host == seat_ && seat_ && !startAsked_ && (v.stage == Stage::Lobby || v.stage == Stage::Over)) {
        int persons = 0;
        for (const SeatView& s : v.seats) persons += s.kind == SeatView::Kind::Person;
        // The wait for enough persons applies in the lobby; after a finished game the host asks
        // for the next one at once.
        if (v.stage == Stage::Over || persons >= settings_.persons) {
            startAsked_ = true;
            out.push_back(startRequest());
        }
    }
    if (settings_.bot && v.stage == Stage::Playing && v.awaiting == seat_ && seat_)
        if (auto ask = decide()) out.push_back(*ask);
}

// The automatic player's move for this seat, turning the drawn card up first when it needs to see it.
std::optional<std::string> SeatClient::decide() {
    const TableView& v = update_.view;
    // One request a turn, except that a reveal is followed by a move. On turn 7 a reveal sets
    // askedTurn_ to 7; updates without a drawn card then give nothing, the one that shows it gives
    // the move, and later ones for turn 7 give nothing again.
    if (askedTurn_ == v.turn && !(revealAsked_ && v.drawn)) return std::nullopt;
    // A copy, so that marking this seat as the human and active one leaves the mirrored table as
    // the server sent it.
    model::Table t = v.table;
    t.human = seat_;
    t.active = seat_;
    int own = t.seats[seat_].top();
    auto move = model::botMove(t, settings_.botMiss, rng_);
    bool faceDown = !t.stock.empty() && !v.drawn;
    // Placing the own top card does not depend on the drawn card, so it goes out directly; any
    // other choice waits for the reveal and is then decided afresh.
    if (faceDown && !(move && move->kind == model::Move::Kind::Place && move->card == own)) {
        askedTurn_ = v.turn;
        revealAsked_ = true;
        return revealRequest();
    }
    askedTurn_ = v.turn;
    revealAsked_ = false;
    if (!move) return turnOverRequest(v.turn);
    if (move->kind == model::Move::Kind::TurnOver) return turnOverRequest(v.turn);
    if (v.drawn && move->card != v.drawn) {
        // Once turned up, the drawn card is the one to play.
        auto targets = model::targets(t, v.drawn);
        // With nowhere else to put it, the drawn card goes to the own seat.
        return moveRequest(v.turn, true, targets.empty() ? seat_ : targets.front());
    }
    // The request names no card, just whether it is the drawn one or the own top card, which the
    // comparison with `own` settles.
    return moveRequest(v.turn, move->card != own, move->to);
}

void SeatClient::traceLine() {
    if (!settings_.traceState || !sinks_.line) return;
    std::vector<std::string> names;
    for (const SeatView& s : update_.view.seats) names.push_back(s.name);
    int winner = update_.event.kind == TableEvent::Kind::Over ? update_.event.seat : 0;
    sinks_.line("STATE " +
                stateJson(update_.view.table, names, update_.trace, winner, traceMoves_, nullptr, true));
    traceMoves_.clear();
}

}  // namespace online
