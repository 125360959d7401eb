/*
 * Runs the table service without network or real time: the test owns the clock `now` and passes it
 * into each call. What the service sends lands in the outbox, and pump() carries it to the seat
 * clients and their answers back until the queue is empty. The helpers that act on the service
 * pump by themselves, except raw(), so a test normally sees a settled state. Time moves only
 * through runUntil() and advanceTo().
 */
#pragma once
// A server's table service on a clock the test drives, with in-process clients: every message
// the service sends is recorded, and those for a seat client are handed to it.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/seat_client.h"
#include "server/memory_table_store.h"
#include "server/table_service.h"

struct SentMessage {
    server::ConnectionId to;
    std::string text;
};

// Each message is kept twice: `sent` is the lasting record, `pending` the queue that pump()
// empties. `watch` sees a message before either holds it. A close is only noted; the client stays
// in place.
class RecordingOutbox : public server::Outbox {
public:
    void send(server::ConnectionId to, std::shared_ptr<const std::string> message) override {
        if (watch) watch({to, *message});
        sent.push_back({to, *message});
        pending.push_back({to, *message});
    }
    void close(server::ConnectionId connection) override { closed.insert(connection); }

    std::vector<SentMessage> sent;
    std::deque<SentMessage> pending;
    std::set<server::ConnectionId> closed;
    std::function<void(const SentMessage&)> watch;
};

class OnlineTables {
public:
    explicit OnlineTables(server::ServiceLimits limits = {})
        : service(store, outbox, withTrace(limits),
                  [this](const std::string& line) { trace.push_back(line); }) {}

    // Opens a connection for a seat client; its first messages go out at once.
    server::ConnectionId seatClient(online::SeatClient::Settings settings,
                                    const std::string& address = "127.0.0.1") {
        server::ConnectionId id = ++lastId;
        if (!service.open(id, address, now)) return 0;
        // Makes an entry even for a client that never writes a line.
        lines[id];
        auto client = std::make_unique<online::SeatClient>(
            std::move(settings),
            online::SeatClient::Sinks{
                [this, id](const std::string& line) { lines[id].push_back(line); },
                [this, id](const std::string&, int, const std::string& token) { tokens[id] = token; }});
        // Replies to these first messages wait in the outbox. The client must be in `clients`
        // before pump() runs, or they would be thrown away as having no receiver.
        for (const std::string& m : client->connected()) service.receive(id, m, now);
        clients[id] = std::move(client);
        pump();
        return id;
    }
    // A connection the test speaks for itself.
    server::ConnectionId raw(const std::string& address = "127.0.0.1") {
        server::ConnectionId id = ++lastId;
        // Ids start at 1, so 0 can mean that the service refused the connection.
        return service.open(id, address, now) ? id : 0;
    }
    void say(server::ConnectionId id, const std::string& text) {
        service.receive(id, text, now);
        pump();
    }
    void drop(server::ConnectionId id) {
        // With the client gone first, anything the service still sends to this id is skipped by
        // pump(), though sentTo() shows it.
        clients.erase(id);
        service.closed(id, now);
        pump();
    }

    // Hands every message sent to a seat client to it, and its answers to the service.
    void pump() {
        while (!outbox.pending.empty()) {
            // Copied and popped before delivery, because the answers make the service append to
            // this same queue.
            SentMessage m = outbox.pending.front();
            outbox.pending.pop_front();
            auto it = clients.find(m.to);
            if (it == clients.end()) continue;
            for (const std::string& answer : it->second->receive(m.text)) service.receive(m.to, answer, now);
        }
    }
    // Runs the clock on from one due step to the next until `done` or `limit` seconds have passed.
    template <class Done>
    bool runUntil(Done done, double limit) {
        double end = now + limit;
        while (!done()) {
            double wake = service.nextWake();
            if (wake > end) return false;
            // Steps to the next due time, never backwards when that is overdue. From now = 10 with
            // limit 5, a wake at 12 moves the clock to 12; if the next is at 16, the run returns
            // false and the clock stays at 12.
            now = std::max(now, wake);
            service.advance(now);
            pump();
        }
        return true;
    }
    void advanceTo(double t) {
        // Steps due up to and including t run at their own times first, and only then does the
        // clock jump to t. t must not lie before `now`, or the clock would go back.
        runUntil([&] { return service.nextWake() > t; }, t - now);
        now = t;
        service.advance(now);
        pump();
    }
    std::vector<std::string> sentTo(server::ConnectionId id) const {
        std::vector<std::string> out;
        for (const SentMessage& m : outbox.sent)
            if (m.to == id) out.push_back(m.text);
        return out;
    }

    // store, outbox and trace stand before service, so they exist before it is built and outlive
    // it.
    server::MemoryTableStore store;
    RecordingOutbox outbox;
    std::vector<std::string> trace;
    server::TableService service;
    double now = 0;
    server::ConnectionId lastId = 0;
    std::map<server::ConnectionId, std::unique_ptr<online::SeatClient>> clients;
    std::map<server::ConnectionId, std::vector<std::string>> lines;
    std::map<server::ConnectionId, std::string> tokens;

private:
    static server::ServiceLimits withTrace(server::ServiceLimits limits) {
        // Set whatever limits a test passes, since `trace` is filled from the service's trace
        // lines and hostSettings() asks for a fixed seed.
        limits.traceState = true;
        limits.allowSeed = true;
        return limits;
    }
};

inline online::SeatClient::Settings hostSettings(int players, int persons, int games = 1) {
    online::SeatClient::Settings s;
    s.create = true;
    s.players = players;
    s.persons = persons;
    s.bot = true;
    s.games = games;
    s.traceState = true;
    s.seed = 11;
    return s;
}

inline online::SeatClient::Settings guestSettings(const std::string& code, int games = 1) {
    online::SeatClient::Settings s;
    s.code = code;
    s.bot = true;
    s.games = games;
    s.traceState = true;
    s.name = "Гость";
    return s;
}
