/*
 * Drives the on-screen table from the server's updates as a coroutine: it takes one update at a
 * time from the seat, replaces the table with the update's view as this screen sees it, and yields
 * the steps that animate the change. When no update waits, it either offers the person's turn or
 * yields a short wait and looks again. The person's move only goes out through the seat; here the
 * table changes through the views alone. Seat numbers arrive in the server's order and are turned
 * into this screen's before a step carries them.
 */
#include "table/online_turns.h"

#include <algorithm>

#include "online/seat_view.h"

using model::Step;
using online::TableEvent;

namespace {

Step step(Step::Kind kind, int seat = 0, int card = 0) {
    Step s;
    s.kind = kind;
    s.seat = seat;
    s.card = card;
    return s;
}

// The move's cards as this screen shows them, with the penalty named before the cards it hands
// over (the update leaves it out: the missed list says it).
model::Outcome shownOutcome(const TableEvent& e, int me, const model::Table& after) {
    model::Outcome out;
    for (const model::Event& m : e.moves) out.events.push_back(online::shownEvent(m, me));
    for (int s : e.missed) out.missed.push_back(online::shownSeat(s, me));
    if (!out.missed.empty()) {
        model::Event penalty{model::Event::Kind::Penalised, 0, model::Pile::stock(),
                             model::Pile::own(online::shownSeat(e.seat, me)), 0};
        // The penalty goes in front of the first Handed event; with none, find_if gives the end
        // and the penalty comes last.
        auto handed = std::find_if(out.events.begin(), out.events.end(), [](const model::Event& h) {
            return h.kind == model::Event::Kind::Handed;
        });
        out.events.insert(handed, penalty);
    }
    // `after` must already be the table with this update applied, since its phase decides whether
    // the same seat plays on.
    out.next = after.phase == model::Phase::HumanPlays ? model::Next::PlaysOn : model::Next::NextSeat;
    return out;
}

}  // namespace

model::Turns onlineTurns(model::Table& table, online::OnlineSeat& seat) {
    const int me = seat.seat();
    // Until the server reacts, its view still awaits the same turn; this number keeps the turn
    // from being offered again once a move is sent.
    int answered = -1;  // the turn the person's move was sent for
    // Declared outside the loop because a Played step carries a pointer to it across the yield.
    model::Outcome outcome;
    auto follow = [&](const online::TableView& view) { table = online::shownTable(view, me, table.stock); };
    for (;;) {
        if (!seat.updatesWaiting()) {
            const online::TableView& v = seat.view();
            if (v.stage == online::Stage::Playing && v.awaiting == me && answered != v.turn &&
                table.phase == model::Phase::HumanPlays) {
                model::Move move = co_yield step(Step::Kind::HumanTurn);
                // A withdrawn turn leaves `answered` alone, so the turn is offered again once the
                // waiting updates have been shown.
                if (move == kTurnWithdrawn) continue;
                answered = v.turn;
                if (move.kind == model::Move::Kind::TurnOver)
                    seat.turnOver();
                else
                    seat.move(move.card != table.activeSeat().top(), online::serverSeat(move.to, me));
                continue;
            }
            co_yield [] {
                Step s = step(Step::Kind::Wait);
                s.seconds = kUpdatePoll;
                return s;
            }();
            continue;
        }
        // The deal is only peeked at, so it is still the next update after the loop has ended.
        if (seat.peekUpdate()->event.kind == TableEvent::Kind::Deal) co_return;
        online::Update u = *seat.nextUpdate();
        const TableEvent& e = u.event;
        int at = online::shownSeat(e.seat, me);
        switch (e.kind) {
            case TableEvent::Kind::Seats:
            case TableEvent::Kind::Deal:
                break;
            case TableEvent::Kind::Passed:
                follow(u.view);
                co_yield step(Step::Kind::Begin, table.active);
                co_yield step(Step::Kind::Passed, at);
                break;
            case TableEvent::Kind::Shown:
                follow(u.view);
                co_yield step(Step::Kind::Shown, at);
                break;
            case TableEvent::Kind::Turn:
                follow(u.view);
                break;
            case TableEvent::Kind::Revealed:
                // Revealed is yielded on the table as it was, FacedUp on the table that follows,
                // so the view is applied between them.
                co_yield step(Step::Kind::Revealed, at, e.card);
                follow(u.view);
                co_yield step(Step::Kind::FacedUp, at, e.card);
                break;
            case TableEvent::Kind::Played: {
                // This compares with the stock before the update, so it must come before follow:
                // if the stock ends in 5 and the move takes 17 from it, 17 is revealed first.
                for (const model::Event& m : e.moves)
                    if (m.from == model::Pile::stock() && !table.stock.empty() &&
                        table.stock.back() != m.card)
                        co_yield step(Step::Kind::Revealed, at, m.card);
                follow(u.view);
                outcome = shownOutcome(e, me, table);
                Step played = step(Step::Kind::Played, at);
                played.human = e.seat == me;
                played.move = e.move;
                if (played.move.kind == model::Move::Kind::Place)
                    played.move.to = online::shownSeat(e.move.to, me);
                played.outcome = &outcome;
                co_yield played;
                break;
            }
            case TableEvent::Kind::Over:
                follow(u.view);
                co_yield step(Step::Kind::Over, at);
                co_return;
        }
    }
}
