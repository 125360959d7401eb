#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/protocol.h"
#include "platform/random/random.h"
#include "server/table_record.h"
#include "table/model/turns.h"

namespace server {

// One table shared by people and computer seats: who sits where, the game on the model's turn
// loop and its timing, on whatever clock the caller reads (seconds). It checks every request;
// a refused one changes nothing. What changed is handed out as update messages for every client
// at the table, and, when traced, as STATE lines with the whole table.
class SharedTable {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    static constexpr double kStandInDelay = 0.3;  // before the computer plays for an absent person

    // A new table in its lobby.
    SharedTable(std::string code, int deck, int players, uint64_t seed, bool trace);
    // A table as a store kept it; a game under way goes on from the start of its turn.
    SharedTable(TableRecord record, bool trace);
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    // Seats a person in the first free seat (the host's first): the seat or a refusal.
    struct Sat {
        int seat = 0;
        online::Refusal refusal = online::Refusal::TableFull;
    };
    Sat sit(const std::string& name, const std::string& tokenDigest, double now);
    // The person's seat holding this token digest; 0 when none.
    int seatOf(const std::string& tokenDigest) const;

    std::optional<online::Refusal> start(int seat, double now);
    std::optional<online::Refusal> reveal(int seat, double now);
    std::optional<online::Refusal> move(int seat, const online::Request& request, double now);
    void setConnected(int seat, bool connected, double now);
    // The person gets up: a computer takes the seat.
    void leave(int seat, double now);

    // Runs every step due by `now`.
    void advance(double now);
    double wakeAt() const { return record_.wakeAt; }
    bool anyPerson() const;

    const TableRecord& record() const { return record_; }
    // Names the server that holds the table's lease, and until when.
    void hold(const std::string& holder, double until);
    // The updates and trace lines since the last call, oldest first.
    std::vector<std::shared_ptr<const std::string>> takeUpdates();
    std::vector<std::string> takeTrace();

    online::TableView view(double now) const;

private:
    void dealNow(double now);
    void land(double now);
    void runLoop(double now);
    bool handle(const model::Step& step, double now);
    void answer(const model::Move& move, double now);
    void standIn(double now);
    bool personSeat(int seat) const;
    void publish(const online::TableEvent& event, const char* trace, double now);
    void traceLine(const char* event, int winner);
    void collectMoves(const model::Outcome& outcome, online::TableEvent& event);

    TableRecord record_;
    platform::Rng rng_;
    std::optional<model::Turns> turns_;
    bool trace_;
    std::vector<model::Event> traceMoves_;
    std::vector<std::shared_ptr<const std::string>> updates_;
    std::vector<std::string> traceLines_;
};

// Seconds the deal's flight takes on every screen: the cards leave 0.05 s apart, each flying 0.5 s.
double dealSeconds(int deck);

}  // namespace server
