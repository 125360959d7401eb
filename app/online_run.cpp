/*
 * Plays one seat at an online table from the console. The client holds the game's side and the
 * session its connection to one of the listed servers; both run on this thread inside io.run(),
 * which returns when no work is left. The outcome is then read from the client.
 */
#include "app/online_run.h"

#include <boost/asio/io_context.hpp>
#include <cstdio>
#include <random>

#include "app/online_ask.h"
#include "online/kept_seat.h"
#include "online/seat_client.h"
#include "online/seat_session.h"
#include "online/server_list.h"

namespace lomirka {
namespace {

// Flushed line by line, so a program reading through a pipe sees each line as it happens.
void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int playOnline(const Options& o) {
    auto servers = online::serverList(o.online);
    if (!servers)
        throw UsageError("--online needs ws://HOST:PORT addresses (separated by commas or blanks), not \"" +
                         o.online + "\"");
    online::SeatClient::Settings s;
    s.create = o.create;
    if (!o.create) {
        JoinedTable table = joinedTable(o);
        s.code = table.code;
        s.token = table.token;
    }
    s.deck = o.deck.value_or(52);
    s.players = o.players.value_or(4);
    s.persons = o.persons;
    // Only the low 32 bits are kept: a seed of 4294967297 becomes 1.
    if (o.seed) s.seed = uint32_t(*o.seed);
    s.bot = o.bot;
    s.botMiss = o.botMiss;
    s.games = o.games > 0 ? o.games : 1;
    s.traceState = o.traceState;
    online::SeatClient::Sinks sinks;
    sinks.line = printLine;
    // Saved under the same address text that joinedTable looks up, so a later --join with the same
    // --online value finds the token.
    sinks.seated = [&](const std::string& code, int, const std::string& token) {
        online::KeptSeat{o.online, code, token}.save();
    };
    online::SeatClient client(std::move(s), std::move(sinks), o.seed.value_or(1));

    boost::asio::io_context io;
    online::SeatSession::Events events;
    events.away = [] { printLine("reconnecting"); };
    events.back = [](double seconds) {
        printLine("back after " + std::to_string(int(seconds * 1000)) + " ms");
    };
    // Starts at a random place in the list, whatever --seed says. The size must be read before the
    // list is moved into the session.
    std::size_t first = std::random_device{}() % servers->size();
    online::SeatSession session(io, std::move(*servers), client, std::move(events), first);
    session.start();
    io.run();
    // A refusal is reported ahead of an unfinished game, since it names the actual cause.
    if (!client.failure().empty()) {
        std::fprintf(stderr, "lomirka: the server refused: %s\n", client.failure().c_str());
        return 1;
    }
    if (!client.done()) {
        std::fprintf(stderr, "lomirka: the online game stopped: %s\n", session.lastError().c_str());
        return 1;
    }
    return 0;
}

}  // namespace lomirka
