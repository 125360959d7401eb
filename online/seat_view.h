#pragma once
#include "online/table_view.h"
#include "table/model/moves.h"

namespace online {

// Every person sees their own seat at the bottom of the screen, where the game against computers
// has the person's: the server's seats turned round the table so that the person's seat is that
// one, the centre where it is. What the screen shows and what it sends back go through these.
inline constexpr int kOwnSeat = model::kPlayerSeats;
int shownSeat(int serverSeat, int mySeat);
int serverSeat(int shown, int mySeat);
model::Event shownEvent(model::Event event, int mySeat);

// The table of the server's view as this screen shows it. The stock holds the cards no one sees,
// in the order of `stockBefore` (the stock shown until now) where it still holds them and then in
// the deck's order, the drawn card on top once it is turned up. The person's own seat is the
// human's, and only the person's own awaited turn is the human's to play.
model::Table shownTable(const TableView& view, int mySeat, const model::CardPile& stockBefore);

}  // namespace online
