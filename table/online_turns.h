#pragma once
#include "online/online_seat.h"
#include "table/model/turns.h"

// The turn loop of a table that a server runs: the steps the server's updates tell, on the table
// as this screen shows it, for the table on the screen to animate as it does the model's own
// loop. The person's turn is offered while the server awaits it; the move it is answered with goes
// to the server, and what the server makes of it comes back as the next updates. An answer
// without a card (kTurnWithdrawn) gives the turn back unplayed, so that what has arrived meanwhile
// is shown first. The loop ends after the game's end, or before the update of a new deal.
inline const model::Move kTurnWithdrawn = model::Move::place(0, 0);
// How long the loop waits for the next update before it looks again, on the table's clock.
inline constexpr double kUpdatePoll = 0.05;
model::Turns onlineTurns(model::Table& table, online::OnlineSeat& seat);
