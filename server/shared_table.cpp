/*
 * Runs one table from the lobby through deal and play to its end, on a clock that callers pass in
 * as now. record_ holds the state that can be saved, and its wakeAt says when advance next has
 * work: landing the deal, resuming after a pause, or moving for a seat past its deadline. The turn
 * loop in turns_ works on record_.table and yields steps, which handle turns into state changes
 * and messages until one has to wait. Messages and trace lines queue up until takeUpdates and
 * takeTrace collect them.
 */
#include "server/shared_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "table/model/bot_move.h"
#include "table/model/rules.h"
#include "table/state_trace.h"

namespace server {
namespace {

using online::Refusal;
using online::SeatView;
using online::Stage;
using online::TableEvent;
using Kind = SeatView::Kind;

TableEvent eventOf(TableEvent::Kind kind, int seat) {
    TableEvent e;
    e.kind = kind;
    e.seat = seat;
    return e;
}

// Fewer players fill the highest seats: if kPlayerSeats were 4, two players would have seats 3 and
// 4. Seat 0 stays out as long as players is at most kPlayerSeats.
bool seatInPlay(int seat, int players) {
    return seat > model::kPlayerSeats - players && seat <= model::kPlayerSeats;
}

}  // namespace

// How long the Dealing stage lasts before advance lands the cards: 3.1 seconds for a deck of 52.
double dealSeconds(int deck) {
    return deck * 0.05 + 0.5;
}

SharedTable::SharedTable(std::string code, int deck, int players, uint64_t seed, bool trace)
    : rng_(seed), trace_(trace) {
    record_.code = std::move(code);
    record_.players = players;
    record_.seed = seed;
    record_.table.deck = deck;
    // A lobby has nothing to do by the clock; requests move it on.
    record_.wakeAt = kNever;
    for (int k = 1; k < model::kSeatCount; ++k) record_.table.seats[k].present = seatInPlay(k, players);
}

SharedTable::SharedTable(TableRecord record, bool trace)
    : record_(std::move(record)), rng_(record_.seed), trace_(trace) {
    // The generator's position is not kept: a table carried on elsewhere draws anew.
    rng_.seed(record_.seed ^ uint64_t(record_.turn) * 0x9e3779b97f4a7c15ull);
    // The old loop's position is not in the record, so a new one starts from the saved table and
    // restartIncrement. An awaited move and a turned-up card are dropped, because the new loop has
    // to ask for the move itself.
    if (record_.stage == Stage::Playing) {
        record_.awaiting = 0;
        record_.drawn = 0;
        turns_.emplace(model::turnLoop(record_.table, rng_, record_.restartIncrement, 0));
    }
}

// Callers may pass 0 for no seat, as sit does when the table has no host.
bool SharedTable::personSeat(int seat) const {
    return seat > 0 && record_.seats[seat].kind == Kind::Person;
}

bool SharedTable::anyPerson() const {
    return std::any_of(record_.seats.begin(), record_.seats.end(),
                       [](const SeatRecord& s) { return s.kind == Kind::Person; });
}

// Gives out the highest seat that no person holds. A computer's seat counts as free, so a newcomer
// can take it over once a game has ended.
SharedTable::Sat SharedTable::sit(const std::string& name, const std::string& tokenDigest, double now) {
    if (record_.stage == Stage::Dealing || record_.stage == Stage::Playing) return {0, Refusal::NotNow};
    for (int k = model::kPlayerSeats; k >= 1; --k) {
        SeatRecord& s = record_.seats[k];
        if (!seatInPlay(k, record_.players) || s.kind == Kind::Person) continue;
        s = {Kind::Person, name, tokenDigest, true};
        // Makes the first person to sit the host, and also the next to come after all persons have
        // left.
        if (!personSeat(record_.host)) record_.host = k;
        publish(eventOf(TableEvent::Kind::Seats, k), "", now);
        // The seat above 0 marks success, and the refusal beside it is then not an answer; the
        // failing returns carry seat 0.
        return {k, Refusal::TableFull};
    }
    return {0, Refusal::TableFull};
}

// Gives 0 when no person at the table holds the token with this digest.
int SharedTable::seatOf(const std::string& tokenDigest) const {
    for (int k = 1; k < model::kSeatCount; ++k)
        if (personSeat(k) && record_.seats[k].tokenDigest == tokenDigest) return k;
    return 0;
}

// Also deals the next game once one is over. Seats still open go to the computer first, so that no
// seat in play is empty when the cards are dealt.
std::optional<Refusal> SharedTable::start(int seat, double now) {
    if (seat != record_.host) return Refusal::NotHost;
    if (record_.stage != Stage::Lobby && record_.stage != Stage::Over) return Refusal::NotNow;
    for (int k = 1; k < model::kSeatCount; ++k)
        if (seatInPlay(k, record_.players) && record_.seats[k].kind == Kind::Open)
            record_.seats[k].kind = Kind::Computer;
    dealNow(now);
    return std::nullopt;
}

void SharedTable::dealNow(double now) {
    record_.table = model::deal(std::move(record_.table), rng_);
    record_.stage = Stage::Dealing;
    record_.awaiting = 0;
    record_.drawn = 0;
    record_.wakeAt = now + dealSeconds(record_.table.deck);
    publish(eventOf(TableEvent::Kind::Seats, 0), "", now);
}

void SharedTable::land(double now) {
    model::Outcome landing = model::land(std::move(record_.table), record_.players);
    record_.table = std::move(landing.table);
    record_.stage = Stage::Playing;
    record_.restartIncrement = 0;
    // The loop is made only now, as it has to work on the landed table and not on the one moved
    // away above.
    turns_.emplace(model::turnLoop(record_.table, rng_));
    TableEvent e = eventOf(TableEvent::Kind::Deal, 0);
    collectMoves(landing, e);
    // Has to follow collectMoves, since it writes out the moves gathered there and then clears
    // them.
    traceLine("deal", 0);
    publish(e, "deal", now);
}

void SharedTable::advance(double now) {
    // One call may have several things due: landing sets wakeAt to now, so the next round starts
    // the turns at once. A branch that neither moves wakeAt on nor makes progress would keep this
    // going without end.
    while (now >= record_.wakeAt) {
        switch (record_.stage) {
            case Stage::Dealing:
                land(now);
                record_.wakeAt = now;
                break;
            case Stage::Playing:
                // While a move is awaited, wakeAt equals the deadline, so coming here means that
                // the seat's time is up.
                if (record_.awaiting)
                    standIn(now);
                else
                    runLoop(now);
                break;
            case Stage::Lobby:
            case Stage::Over:
                record_.wakeAt = kNever;
                break;
        }
    }
}

void SharedTable::runLoop(double now) {
    while (turns_ && turns_->next())
        if (!handle(turns_->step(), now)) return;
    turns_.reset();
    // Without this, advance would find the same wakeAt due again and again with no loop left to
    // run.
    if (record_.stage == Stage::Playing) record_.wakeAt = kNever;
}

// Publishes one step of the turn loop; false when the loop must wait.
bool SharedTable::handle(const model::Step& step, double now) {
    using SK = model::Step::Kind;
    model::Table& t = record_.table;
    switch (step.kind) {
        case SK::Begin:
            // Kept in the record so that a new loop can go on from here. Played sets it to 1 when
            // play passes to the next seat and to 0 otherwise.
            record_.restartIncrement = step.increment;
            return true;
        case SK::Passed:
            record_.restartIncrement = 0;
            traceLine("step", 0);
            publish(eventOf(TableEvent::Kind::Passed, step.seat), "step", now);
            return true;
        case SK::Wait:
            record_.wakeAt = now + step.seconds;
            return false;
        case SK::Shown:
            // The loop awaits a move of the seat it takes for the person's, and plays the others.
            t.human = personSeat(t.active) ? t.active : model::kCentre;
            publish(eventOf(TableEvent::Kind::Shown, t.active), "", now);
            return true;
        case SK::HumanTurn: {
            // Counts the moves asked for, not the changes of seat, so move can tell a late request
            // from a current one even when the same seat is asked twice running.
            ++record_.turn;
            record_.awaiting = t.active;
            record_.drawn = 0;
            // A connected person gets the full kTurnSeconds; otherwise the automatic player moves
            // after kStandInDelay.
            bool present = personSeat(t.active) && record_.seats[t.active].connected;
            record_.deadline = now + (present ? online::kTurnSeconds : kStandInDelay);
            record_.wakeAt = record_.deadline;
            publish(eventOf(TableEvent::Kind::Turn, t.active), "", now);
            return false;
        }
        case SK::Played: {
            record_.drawn = 0;
            record_.restartIncrement = step.outcome->next == model::Next::NextSeat ? 1 : 0;
            TableEvent e = eventOf(TableEvent::Kind::Played, t.active);
            e.move = step.move;
            e.human = step.human;
            e.missed = step.outcome->missed;
            collectMoves(*step.outcome, e);
            bool turnOver = step.move.kind == model::Move::Kind::TurnOver;
            // An empty name means no trace line. That is so when the loop itself turns over for a
            // seat, and any moves gathered then wait in traceMoves_ for the next line.
            const char* line = step.human ? (turnOver ? "rotate" : "human") : (turnOver ? "" : "computer");
            if (*line) traceLine(line, 0);
            publish(e, line, now);
            return true;
        }
        case SK::Revealed: {
            record_.drawn = step.card;
            TableEvent e = eventOf(TableEvent::Kind::Revealed, t.active);
            e.card = step.card;
            publish(e, "", now);
            return true;
        }
        case SK::FacedUp:
            return true;
        case SK::Over:
            record_.stage = Stage::Over;
            record_.awaiting = 0;
            record_.wakeAt = kNever;
            traceLine("gameover", step.seat);
            publish(eventOf(TableEvent::Kind::Over, step.seat), "gameover", now);
            return true;
    }
    return true;
}

// Needs a loop that is waiting for a move, which callers establish by testing awaiting. It is
// cleared before the loop runs, because the loop may ask for another move at once and set it
// again; clearing it afterwards would lose that.
void SharedTable::answer(const model::Move& move, double now) {
    record_.awaiting = 0;
    turns_->answer(move);
    record_.wakeAt = now;
    runLoop(now);
}

// The automatic player makes one move for the awaited seat.
void SharedTable::standIn(double now) {
    // An empty result becomes a turn over, so the loop gets an answer in either case.
    auto move = model::botMove(record_.table, 0, rng_);
    answer(move.value_or(model::Move::turnOver()), now);
}

// Shows the top card of the draw pile without playing it; the seat stays awaited and its deadline
// does not change. A second call in the same turn is refused, and from then on move accepts only
// the drawn card.
std::optional<Refusal> SharedTable::reveal(int seat, double now) {
    if (record_.stage != Stage::Playing || record_.awaiting != seat) return Refusal::NotYourTurn;
    int card = model::topOf(record_.table, model::drawPile(record_.table));
    if (!card || record_.drawn) return Refusal::Illegal;
    record_.drawn = card;
    TableEvent e = eventOf(TableEvent::Kind::Revealed, seat);
    e.card = card;
    publish(e, "", now);
    return std::nullopt;
}

// The request says where the card comes from and where it goes, and the card itself is looked up
// here, so a client cannot name one that is not on top.
std::optional<Refusal> SharedTable::move(int seat, const online::Request& r, double now) {
    if (record_.stage != Stage::Playing || record_.awaiting != seat) return Refusal::NotYourTurn;
    // A request made for turn 5 that arrives when the same seat is already at turn 6 would
    // otherwise be played as the answer to the wrong question.
    if (r.turn != record_.turn) return Refusal::StaleTurn;
    const model::Table& t = record_.table;
    model::Move m = model::Move::turnOver();
    if (!r.turnOver) {
        int card = r.drawn ? model::topOf(t, model::drawPile(t)) : t.activeSeat().top();
        // Once the drawn card is turned up, it is the card to play.
        if (!card || (record_.drawn && !r.drawn)) return Refusal::Illegal;
        m = model::Move::place(card, r.to);
    } else if (record_.drawn) {
        return Refusal::Illegal;
    }
    if (!model::legal(t, m)) return Refusal::Illegal;
    answer(m, now);
    return std::nullopt;
}

void SharedTable::setConnected(int seat, bool connected, double now) {
    if (!personSeat(seat) || record_.seats[seat].connected == connected) return;
    record_.seats[seat].connected = connected;
    if (record_.awaiting == seat) {
        // Time starts afresh from now, whatever was left: a full turn for a person who is back,
        // the short delay for one who has gone.
        record_.deadline = now + (connected ? online::kTurnSeconds : kStandInDelay);
        record_.wakeAt = record_.deadline;
    }
    publish(eventOf(TableEvent::Kind::Seats, seat), "", now);
}

void SharedTable::leave(int seat, double now) {
    if (!personSeat(seat)) return;
    bool inLobby = record_.stage == Stage::Lobby;
    // In the lobby the seat is free again; later the computer takes it, so that a running game can
    // go on.
    record_.seats[seat] = {inLobby ? Kind::Open : Kind::Computer, "", "", false};
    if (record_.host == seat) {
        record_.host = 0;
        // Runs after the seat was cleared, so the one leaving is not found again. The highest
        // person's seat takes over, and with none left the host stays 0.
        for (int k = model::kPlayerSeats; k >= 1 && !record_.host; --k)
            if (personSeat(k)) record_.host = k;
    }
    // The loop still waits for an answer from this seat, and standIn gives it after the delay.
    if (record_.awaiting == seat) {
        record_.deadline = now + kStandInDelay;
        record_.wakeAt = record_.deadline;
    }
    publish(eventOf(TableEvent::Kind::Seats, seat), "", now);
}

// Penalised events go neither to the players nor to the trace. traceMoves_ is filled only while
// tracing, since traceLine would not empty it otherwise.
void SharedTable::collectMoves(const model::Outcome& outcome, TableEvent& event) {
    for (const model::Event& e : outcome.events) {
        if (e.kind == model::Event::Kind::Penalised) continue;
        event.moves.push_back(e);
        if (trace_) traceMoves_.push_back(e);
    }
}

online::TableView SharedTable::view(double now) const {
    online::TableView v;
    v.code = record_.code;
    v.stage = record_.stage;
    v.players = record_.players;
    v.host = record_.host;
    v.turn = record_.turn;
    v.awaiting = record_.awaiting;
    // Rounded up, so 0.2 ms left shows as 1 and not as 0. A deadline already past gives 0, and the
    // upper bound keeps the number within an int.
    if (v.awaiting) v.turnLeftMs = int(std::clamp(std::ceil((record_.deadline - now) * 1000), 0.0, 1e9));
    v.drawn = record_.drawn;
    v.table = record_.table;
    // The zeros let players see how many cards the stock holds but not which.
    std::fill(v.table.stock.begin(), v.table.stock.end(), 0);
    for (int k = 0; k < model::kSeatCount; ++k)
        v.seats[k] = {record_.seats[k].kind, record_.seats[k].name, record_.seats[k].connected};
    return v;
}

// The view is built during this call, so record_ has to be up to date before it. The text is made
// once and shared, so passing it to several receivers copies only a pointer.
void SharedTable::publish(const TableEvent& event, const char* trace, double now) {
    updates_.push_back(std::make_shared<const std::string>(online::updateMessage(event, trace, view(now))));
}

void SharedTable::traceLine(const char* event, int winner) {
    if (!trace_) return;
    std::vector<std::string> names;
    for (const SeatRecord& s : record_.seats) names.push_back(s.name);
    traceLines_.push_back(stateJson(record_.table, names, event, winner, traceMoves_, nullptr));
    traceMoves_.clear();
}

// Publishes nothing, as the view does not show the holder or the lease.
void SharedTable::hold(const std::string& holder, double until) {
    record_.holder = holder;
    record_.leaseUntil = until;
}

// Leaves an empty queue behind, so a message is handed out once, in the order of publishing.
std::vector<std::shared_ptr<const std::string>> SharedTable::takeUpdates() {
    return std::exchange(updates_, {});
}

std::vector<std::string> SharedTable::takeTrace() {
    return std::exchange(traceLines_, {});
}

}  // namespace server
