#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "online/table_view.h"

namespace server {

struct SeatRecord {
    online::SeatView::Kind kind = online::SeatView::Kind::Open;
    std::string name;
    std::string tokenDigest;  // Person: the digest of the seat's token
    bool connected = false;
    friend bool operator==(const SeatRecord&, const SeatRecord&) = default;
};

// Everything a table is, as a store keeps it: enough for any server to carry the game on. The turn
// under way restarts from its beginning on the table as it stands (the drawn card turned up again
// face down), as a kept game on the desktop does.
struct TableRecord {
    std::string code;
    online::Stage stage = online::Stage::Lobby;
    int players = 4;
    int host = 4;
    int turn = 0;              // the number of the latest move awaited from a seat's player
    int awaiting = 0;          // that seat while its move is awaited; 0: none
    int drawn = 0;             // the draw pile's top card while turned up; 0: face down
    int restartIncrement = 0;  // seats on from the active one at which the turn loop restarts
    double wakeAt = 0;         // on the server's clock: when the table's next step is due
    double deadline = 0;       // when the awaited move runs out
    uint64_t seed = 0;         // of the table's generator
    model::Table table;
    std::array<SeatRecord, model::kSeatCount> seats;
    // The server that runs the table's timers and moves it, while `leaseUntil` (on the shared
    // clock) has not passed; written with every move, so that a server whose lease another took
    // over can write nothing more.
    std::string holder;
    double leaseUntil = 0;
    friend bool operator==(const TableRecord&, const TableRecord&) = default;
};

}  // namespace server
