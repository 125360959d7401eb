#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/system/json.h"
#include "table/model/moves.h"

namespace online {

// A seat as every client sees it.
struct SeatView {
    enum class Kind : uint8_t { Open, Person, Computer };
    Kind kind = Kind::Open;
    std::string name;
    bool connected = false;
    friend bool operator==(const SeatView&, const SeatView&) = default;
};

enum class Stage : uint8_t { Lobby, Dealing, Playing, Over };

// The shared table as a player sitting at it sees it: every pile but the stock, of which only the
// count shows (the model's stock holds that many zeros, and its top card once it is turned up).
struct TableView {
    std::string code;
    Stage stage = Stage::Lobby;
    int players = 4;
    int host = 0;
    int turn = 0;        // the number of the move awaited; 0: none
    int awaiting = 0;    // the seat whose move is awaited; 0: none
    int turnLeftMs = 0;  // milliseconds left for it
    int drawn = 0;       // the draw pile's top card once turned up; 0: face down or none
    model::Table table;
    std::array<SeatView, model::kSeatCount> seats;
    friend bool operator==(const TableView&, const TableView&) = default;
};

// What happened at the table, as an update names it.
struct TableEvent {
    enum class Kind : uint8_t { Seats, Deal, Passed, Shown, Turn, Played, Revealed, Over };
    Kind kind = Kind::Seats;
    int seat = 0;
    int card = 0;                     // Revealed
    model::Move move;                 // Played
    bool human = false;               // Played: by a person's seat (or for it)
    std::vector<model::Event> moves;  // Played, Deal: the cards that moved
    std::vector<int> missed;          // Played: the seats a missed move names
};

// One update: the event, the trace line the server wrote for it ("" for none) and the table after it.
std::string updateMessage(const TableEvent& event, const char* trace, const TableView& view);

struct Update {
    TableEvent event;
    std::string trace;
    TableView view;
};
// Reads a server's update; false when it is none or malformed.
bool readUpdate(const platform::JsonNode& root, Update& out);

const char* phaseName(model::Phase phase);

}  // namespace online
