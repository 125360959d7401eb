/*
 * Turns the server's seat numbers so that the viewer's own seat comes last, and rebuilds a full
 * table for the screen from a view that hides the stock. shownSeat() and serverSeat() undo each
 * other; shownEvent() and shownTable() use the first, and seats chosen on the screen go back
 * through the second.
 */
#include "online/seat_view.h"

#include <algorithm>
#include <set>
#include <vector>

#include "table/model/rules.h"

namespace online {

int shownSeat(int serverSeat, int mySeat) {
    if (serverSeat <= 0 || mySeat <= 0) return serverSeat;
    // With four player seats and mySeat 2, server seats 2, 3, 4, 1 show as 4, 1, 2, 3. The added 2
    // * kPlayerSeats keeps the left side of % from going negative.
    return (serverSeat - mySeat + 2 * model::kPlayerSeats - 1) % model::kPlayerSeats + 1;
}

int serverSeat(int shown, int mySeat) {
    if (shown <= 0 || mySeat <= 0) return shown;
    return (shown + mySeat - 1) % model::kPlayerSeats + 1;
}

model::Event shownEvent(model::Event event, int mySeat) {
    event.from.seat = int8_t(shownSeat(event.from.seat, mySeat));
    event.to.seat = int8_t(shownSeat(event.to.seat, mySeat));
    return event;
}

model::Table shownTable(const TableView& view, int mySeat, const model::CardPile& stockBefore) {
    const model::Table& t = view.table;
    model::Table out = t;
    // Reads from `t`, not `out`, since turning the seats in place would overwrite some before they
    // were copied.
    for (int k = 0; k < model::kSeatCount; ++k) out.seats[shownSeat(k, mySeat)] = t.seats[k];
    out.active = shownSeat(t.active, mySeat);
    out.human = kOwnSeat;
    // Awaiting 0 means no one, and must not match a viewer without a seat.
    bool mine = view.stage == Stage::Playing && view.awaiting && view.awaiting == mySeat;
    if (t.phase == model::Phase::HumanPlays && !mine) out.phase = model::Phase::ComputerPlays;
    if (mine) out.phase = model::Phase::HumanPlays;

    std::set<int> seen;
    for (const model::Seat& s : t.seats) {
        seen.insert(s.own.begin(), s.own.end());
        seen.insert(s.reserve.begin(), s.reserve.end());
    }
    std::vector<int> unseen;
    // Passes over the 0 that stands for a hidden card, cards lying at a seat, the drawn card and
    // repeats.
    auto take = [&](int card) {
        if (card && !seen.count(card) && card != view.drawn &&
            std::find(unseen.begin(), unseen.end(), card) == unseen.end())
            unseen.push_back(card);
    };
    for (int card : stockBefore) take(card);
    for (int card : model::deckValues(t.deck)) take(card);
    std::size_t count = t.stock.size();
    bool drawnShows = view.drawn && count > 0;
    std::size_t hidden = count - (drawnShows ? 1 : 0);
    // The drawn card takes one of the stock's places: with 22 cards and one turned up, 21 hidden
    // ones are kept. The min stops resize from filling up with zeros.
    unseen.resize(std::min(unseen.size(), hidden));
    out.stock.assign(unseen.begin(), unseen.end());
    if (drawnShows) out.stock.push_back(view.drawn);
    return out;
}

}  // namespace online
