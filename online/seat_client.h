#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/table_view.h"
#include "platform/random/random.h"

namespace online {

// A person's side of an online table without a screen: it creates or joins a table (or comes back
// to its seat with the token it kept), mirrors the table from the server's updates, plays its seat
// by the automatic player when asked to, and writes the STATE lines of the table as it sees it.
class SeatClient {
public:
    struct Settings {
        bool create = false;
        std::string code;   // join: the table's code
        std::string token;  // with `code`: come back to that seat instead of joining
        std::string name = "Bot";
        int deck = 52;
        int players = 4;
        int persons = 1;  // the host starts once this many persons sit
        std::optional<uint32_t> seed;
        bool bot = false;
        double botMiss = 0;
        int games = 1;
        bool traceState = false;
    };
    // Where the client's lines go: the "ROOM CODE" line, the STATE lines and the seat it got.
    struct Sinks {
        std::function<void(const std::string&)> line;
        std::function<void(const std::string& code, int seat, const std::string& token)> seated;
    };

    SeatClient(Settings settings, Sinks sinks, uint64_t seed = 1);

    // The first messages once connected (again).
    std::vector<std::string> connected();
    // The answers to one message of the server.
    std::vector<std::string> receive(std::string_view text);

    bool done() const { return done_; }
    // The server's refusal that ended the client, if one did.
    const std::string& failure() const { return failure_; }
    const TableView& view() const { return update_.view; }
    int seat() const { return seat_; }
    int gamesOver() const { return gamesOver_; }

private:
    void onUpdate(std::vector<std::string>& out);
    std::optional<std::string> decide();
    void traceLine();

    Settings settings_;
    Sinks sinks_;
    platform::Rng rng_;
    Update update_;
    std::string code_, token_;
    int seat_ = 0;
    int gamesOver_ = 0;
    int askedTurn_ = -1;  // the turn the latest move or reveal was sent for
    bool revealAsked_ = false;
    bool startAsked_ = false;
    bool cameBack_ = false;  // seated again with the kept token; no update seen since
    bool done_ = false;
    std::string failure_;
    std::vector<model::Event> traceMoves_;
};

}  // namespace online
