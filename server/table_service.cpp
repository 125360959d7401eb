/*
 * Routes each player's requests to the table where that player sits, and keeps the store's copy of
 * the table in step with the game. Incoming text is rate-limited, parsed and passed to handle(); a
 * request that changes a table ends in settle(), which writes the record first and only then sends
 * updates and sets the next wake-up. Three containers must agree: live_ holds the tables run here,
 * seated_ links table codes to connections, and wakes_ has an entry for each live table with a
 * step ahead, equal to its scheduled time. advance() works through due wake-ups, then lease
 * renewal and the removal of idle tables.
 */
#include "server/table_service.h"

#include "online/table_code.h"
#include "server/secrets.h"

namespace server {

using online::Refusal;
using online::Request;

namespace {
constexpr double kSweepSeconds = 10;
}

TableService::TableService(TableStore& store, Outbox& outbox, ServiceLimits limits,
                           std::function<void(const std::string&)> traceOut)
    : store_(store), outbox_(outbox), limits_(limits), traceOut_(std::move(traceOut)) {}

bool TableService::open(ConnectionId id, const std::string& address, double now) {
    // An address seen before keeps its rate limit, so reconnecting brings no new burst; sweep()
    // forgets the address only once it has no connections.
    auto [it, added] = addresses_.try_emplace(
        address, Address{0, RateLimit(limits_.seatAsksPerSecond, limits_.seatAskBurst)});
    if (it->second.connections >= limits_.connectionsPerAddress) return false;
    ++it->second.connections;
    connections_.insert_or_assign(
        id, Connection{address, RateLimit(limits_.messagesPerSecond, limits_.messageBurst), "", 0, 0});
    if (nextSweep_ == 0) nextSweep_ = now + kSweepSeconds;
    return true;
}

// Each refusal sent here counts, whatever its reason, and the count never goes down. With the
// default limit of 64, the 64th refusal is sent and the connection is then closed.
void TableService::reply(ConnectionId id, Connection& c, Refusal refusal) {
    outbox_.send(id, std::make_shared<const std::string>(online::refusalMessage(refusal)));
    if (++c.refusals >= limits_.refusalsBeforeClose) outbox_.close(id);
}

void TableService::refuse(ConnectionId id, Refusal refusal) {
    if (auto it = connections_.find(id); it != connections_.end()) reply(id, it->second, refusal);
}

void TableService::receive(ConnectionId id, std::string_view text, double now) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    if (!c.messages.take(now)) return reply(id, c, Refusal::RateLimited);
    online::Parsed parsed = online::parseRequest(text);
    if (!parsed.request) return reply(id, c, parsed.refusal);
    handle(id, c, *parsed.request, now);
}

void TableService::handle(ConnectionId id, Connection& c, const Request& r, double now) {
    switch (r.kind) {
        case Request::Kind::Create:
        case Request::Kind::Join:
        case Request::Kind::Resume:
            if (!c.code.empty()) return reply(id, c, Refusal::AlreadySeated);
            // at() finds the entry: this connection is counted in it, and sweep() drops only
            // addresses with none.
            if (!addresses_.at(c.address).seatAsks.take(now)) return reply(id, c, Refusal::RateLimited);
            if (r.kind == Request::Kind::Create) return create(id, c, r, now);
            if (r.kind == Request::Kind::Join) return join(id, c, r, now);
            return resume(id, c, r, now);
        default:
            break;
    }
    Live* live = c.code.empty() ? nullptr : find(c.code);
    if (!live) return reply(id, c, Refusal::NotSeated);
    SharedTable& table = *live->table;
    std::optional<Refusal> refusal;
    // A copy, because Leave clears c.code and letGo() may clear it during settle(), while the code
    // is still needed to find the table.
    std::string code = c.code;
    switch (r.kind) {
        case Request::Kind::Start:
            refusal = table.start(c.seat, now);
            break;
        case Request::Kind::Reveal:
            refusal = table.reveal(c.seat, now);
            break;
        case Request::Kind::Move:
            refusal = table.move(c.seat, r, now);
            break;
        case Request::Kind::Leave:
            table.leave(c.seat, now);
            // The leaver goes out of seated_ before settle(), so the updates go only to those who
            // stay.
            for (auto [at, end] = seated_.equal_range(code); at != end; ++at)
                if (at->second == id) {
                    seated_.erase(at);
                    break;
                }
            c.code.clear();
            c.seat = 0;
            break;
        default:
            break;
    }
    if (refusal) return reply(id, c, *refusal);
    settle(code, now);
}

void TableService::create(ConnectionId id, Connection& c, const Request& r, double now) {
    if (r.seed && !limits_.allowSeed) return reply(id, c, Refusal::SeedNotAllowed);
    if (live_.size() >= limits_.maxTables) return reply(id, c, Refusal::TooManyTables);
    std::string token = Secrets::seatToken();
    for (int tries = 0;; ++tries) {
        // Codes are rarely taken; many misses in a row mean the store is out of reach.
        if (tries == 8) return outbox_.close(id);
        std::string code = Secrets::tableCode();
        auto table = std::make_unique<SharedTable>(code, r.deck, r.seats, r.seed ? *r.seed : Secrets::seed(),
                                                   limits_.traceState);
        SharedTable::Sat sat = table->sit(r.name, Secrets::tokenDigest(token), now);
        // The lease goes in before create(), so the record names its holder from its first
        // revision on.
        if (store_.shared()) table->hold(limits_.holder, now + limits_.leaseSeconds);
        auto revision = store_.create(table->record());
        if (!revision) continue;  // the code is taken
        live_[code] = Live{std::move(table), *revision, SharedTable::kNever, now};
        // Seating comes before settle(): the client gets its seat and token first, then the
        // updates, which go only to connections in seated_.
        seat(id, c, code, sat.seat, token);
        settle(code, now);
        return;
    }
}

void TableService::join(ConnectionId id, Connection& c, const Request& r, double now) {
    auto code = online::normalizeCode(r.code);
    Live* live = code ? take(*code, now) : nullptr;
    if (!live) return missing(id, c, code);
    std::string token = Secrets::seatToken();
    SharedTable::Sat sat = live->table->sit(r.name, Secrets::tokenDigest(token), now);
    if (!sat.seat) return reply(id, c, sat.refusal);
    seat(id, c, *code, sat.seat, token);
    settle(*code, now);
}

void TableService::resume(ConnectionId id, Connection& c, const Request& r, double now) {
    auto code = online::normalizeCode(r.code);
    Live* live = code ? take(*code, now) : nullptr;
    if (!live) return missing(id, c, code);
    int seatNum = live->table->seatOf(Secrets::tokenDigest(r.token));
    if (!seatNum) return reply(id, c, Refusal::BadToken);
    // The seat's earlier connection, if still open, gives way to this one.
    for (auto [at, end] = seated_.equal_range(*code); at != end; ++at) {
        auto other = connections_.find(at->second);
        if (other == connections_.end() || other->second.seat != seatNum) continue;
        // Clearing the code first makes closed() for the old connection stop early; otherwise it
        // would mark the seat absent after the new connection has taken it.
        other->second.code.clear();
        other->second.seat = 0;
        outbox_.close(at->second);
        seated_.erase(at);
        break;
    }
    seat(id, c, *code, seatNum, r.token);
    live->table->setConnected(seatNum, true, now);
    settle(*code, now);
}

void TableService::seat(ConnectionId id, Connection& c, const std::string& code, int seatNum,
                        const std::string& token) {
    c.code = code;
    c.seat = seatNum;
    seated_.emplace(code, id);
    outbox_.send(id, std::make_shared<const std::string>(online::seatedMessage(code, seatNum, token)));
}

void TableService::closed(ConnectionId id, double now) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection c = std::move(it->second);
    connections_.erase(it);
    if (auto a = addresses_.find(c.address); a != addresses_.end()) --a->second.connections;
    if (c.code.empty()) return;
    for (auto [at, end] = seated_.equal_range(c.code); at != end; ++at)
        if (at->second == id) {
            seated_.erase(at);
            break;
        }
    if (Live* live = find(c.code)) {
        live->table->setConnected(c.seat, false, now);
        settle(c.code, now);
    }
}

TableService::Live* TableService::find(const std::string& code) {
    auto it = live_.find(code);
    return it == live_.end() ? nullptr : &it->second;
}

bool TableService::mayHold(const TableRecord& record, double now) const {
    // Free in three cases: no holder, this server by name, or a lease that has run out. A lease
    // until 100 still binds other servers at 99.9 and no longer at 100.
    return record.holder.empty() || record.holder == limits_.holder || record.leaseUntil <= now;
}

// Null covers several cases alike: a store that is not shared, no room here, no such table,
// another holder or a failed write.
TableService::Live* TableService::take(const std::string& code, double now) {
    if (Live* live = find(code)) return live;
    if (!store_.shared() || live_.size() >= limits_.maxTables) return nullptr;
    auto entry = store_.load(code);
    if (!entry || !mayHold(entry->record, now)) return nullptr;
    TableRecord record = std::move(entry->record);
    // The turn under way starts again at once, where the table stood.
    if (record.stage == online::Stage::Playing) record.wakeAt = now;
    Live& live = live_[code];
    live = Live{std::make_unique<SharedTable>(std::move(record), limits_.traceState), entry->revision,
                SharedTable::kNever, now};
    // The write is the claim: replace() succeeds only at the revision just loaded, so of two
    // servers that read the same one, one gets the table and the other drops its entry.
    auto revision = write(live, now);
    if (!revision) {
        live_.erase(code);
        return nullptr;
    }
    live.revision = *revision;
    live.scheduled = live.table->wakeAt();
    if (live.scheduled != SharedTable::kNever) wakes_.insert({live.scheduled, code});
    return &live;
}

// A table that is not here: refused when it does not exist, else the connection is closed, so
// that its client comes back through the server that holds it.
void TableService::missing(ConnectionId id, Connection& c, const std::optional<std::string>& code) {
    // Unknown closes the connection too, so a store out of reach is not mistaken for a missing
    // table. Text that is no valid code is refused without asking.
    if (store_.shared() && code && store_.find(*code).found != TableStore::Found::No)
        return outbox_.close(id);
    reply(id, c, Refusal::NoTable);
}

// Leaves live.revision as it was; the caller must keep the returned revision, or its next write
// names an old one and fails.
std::optional<uint64_t> TableService::write(Live& live, double now) {
    SharedTable& table = *live.table;
    if (!store_.shared()) return store_.replace(table.record(), live.revision);
    table.hold(limits_.holder, now + limits_.leaseSeconds);
    if (auto revision = store_.replace(table.record(), live.revision)) return revision;
    // The answer may have been lost on the way back: the store tells what it holds.
    auto entry = store_.load(table.record().code);
    // Equality covers the holder and the lease time set above, so a match means this server's own
    // write arrived.
    if (entry && entry->record == table.record()) return entry->revision;
    return std::nullopt;
}

void TableService::letGo(const std::string& code) {
    Live* live = find(code);
    if (!live) return;
    wakes_.erase({live->scheduled, code});
    for (auto [at, end] = seated_.equal_range(code); at != end; ++at) {
        // With the code cleared, the later closed() neither looks for the table nor settles it
        // again.
        connections_.at(at->second).code.clear();
        outbox_.close(at->second);
    }
    seated_.erase(code);
    live_.erase(code);
}

// May end in letGo(), after which pointers into live_ for this table are dead. The code must not
// be a reference to a connection's own string, which letGo() clears while still using the code.
void TableService::settle(const std::string& code, double now) {
    Live* live = find(code);
    if (!live) return;
    SharedTable& table = *live->table;
    // Stored before anything is sent, so no player sees a move that another server, taking over
    // from the store, would not know.
    auto revision = write(*live, now);
    auto updates = table.takeUpdates();
    auto trace = table.takeTrace();
    // Another server carries the table on now: its players must come back through it.
    if (!revision) return letGo(code);
    if (traceOut_) {
        std::string prefix = store_.shared() ? code + " " + std::to_string(*revision) : code;
        for (const std::string& line : trace) traceOut_(prefix + " STATE " + line);
    }
    auto [first, end] = seated_.equal_range(code);
    for (const auto& update : updates)
        for (auto at = first; at != end; ++at) outbox_.send(at->second, update);
    // Swaps the old wake-up for the new one; the pair must match exactly to be found. After
    // advance() has popped the entry, scheduled is kNever and this erases nothing.
    wakes_.erase({live->scheduled, code});
    live->revision = *revision;
    live->scheduled = table.wakeAt();
    if (live->scheduled != SharedTable::kNever) wakes_.insert({live->scheduled, code});
    // Without anyone seated the time stands still, and sweep() measures idleness from it.
    if (first != end) live->lastSeen = now;
}

void TableService::advance(double now) {
    while (!wakes_.empty() && wakes_.begin()->first <= now) {
        std::string code = wakes_.begin()->second;
        wakes_.erase(wakes_.begin());
        Live* live = find(code);
        if (!live) continue;
        live->scheduled = SharedTable::kNever;
        live->table->advance(now);
        settle(code, now);
    }
    if (store_.shared() && now >= nextRenewal_) renew(now);
    if (nextSweep_ && now >= nextSweep_) sweep(now);
}

// Writes the lease again of every table it would run out on before the next round.
void TableService::renew(double now) {
    // With a lease of 1.5 s, rounds come every 0.375 s and rewrite leases with under 0.9 s left. A
    // lease written at 0 passes the round at 0.375 with 1.125 s left and is renewed at 0.75, with
    // 0.75 s to spare.
    nextRenewal_ = now + limits_.leaseSeconds / 4;
    std::vector<std::string> due;
    for (const auto& [code, live] : live_)
        if (live.table->record().leaseUntil < now + limits_.leaseSeconds * 0.6) due.push_back(code);
    for (const std::string& code : due) settle(code, now);
}

void TableService::releaseAll(double now) {
    std::vector<std::string> codes;
    for (const auto& [code, live] : live_) codes.push_back(code);
    for (const std::string& code : codes) {
        Live& live = live_.at(code);
        // With the holder empty, mayHold() is true for any server at once, with no wait for the
        // lease to end.
        live.table->hold("", now);
        if (store_.shared()) store_.replace(live.table->record(), live.revision);
        letGo(code);
    }
    for (const auto& [id, c] : connections_) outbox_.close(id);
}

void TableService::sweep(double now) {
    nextSweep_ = now + kSweepSeconds;
    for (auto it = live_.begin(); it != live_.end();) {
        Live& live = it->second;
        if (seated_.count(it->first)) live.lastSeen = now;
        if (now - live.lastSeen < limits_.idleTableSeconds) {
            ++it;
            continue;
        }
        wakes_.erase({live.scheduled, it->first});
        // Names the revision, so a table that another server has since taken over stays in the
        // store.
        store_.erase(it->first, live.revision);
        it = live_.erase(it);
    }
    // The rate limit goes with the entry, so an address that comes back later starts afresh.
    for (auto it = addresses_.begin(); it != addresses_.end();)
        it = it->second.connections == 0 ? addresses_.erase(it) : std::next(it);
}

// nextRenewal_ starts at 0, so the first live table of a shared store makes a wake-up due at once,
// and that round sets the rhythm. Without live tables, renewal asks for no wake-up. A nextSweep_
// of 0 means none is planned and is left out.
double TableService::nextWake() const {
    double wake = wakes_.empty() ? SharedTable::kNever : wakes_.begin()->first;
    if (store_.shared() && !live_.empty()) wake = std::min(wake, nextRenewal_);
    return nextSweep_ && nextSweep_ < wake ? nextSweep_ : wake;
}

}  // namespace server
