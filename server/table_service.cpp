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
    auto [it, added] = addresses_.try_emplace(
        address, Address{0, RateLimit(limits_.seatAsksPerSecond, limits_.seatAskBurst)});
    if (it->second.connections >= limits_.connectionsPerAddress) return false;
    ++it->second.connections;
    connections_.insert_or_assign(
        id, Connection{address, RateLimit(limits_.messagesPerSecond, limits_.messageBurst), "", 0, 0});
    if (nextSweep_ == 0) nextSweep_ = now + kSweepSeconds;
    return true;
}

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
    for (;;) {
        std::string code = Secrets::tableCode();
        auto table = std::make_unique<SharedTable>(code, r.deck, r.seats, r.seed ? *r.seed : Secrets::seed(),
                                                   limits_.traceState);
        SharedTable::Sat sat = table->sit(r.name, Secrets::tokenDigest(token), now);
        auto revision = store_.create(table->record());
        if (!revision) continue;  // the code is taken
        live_[code] = Live{std::move(table), *revision, SharedTable::kNever, now};
        seat(id, c, code, sat.seat, token);
        settle(code, now);
        return;
    }
}

void TableService::join(ConnectionId id, Connection& c, const Request& r, double now) {
    auto code = online::normalizeCode(r.code);
    Live* live = code ? find(*code) : nullptr;
    if (!live) return reply(id, c, Refusal::NoTable);
    std::string token = Secrets::seatToken();
    SharedTable::Sat sat = live->table->sit(r.name, Secrets::tokenDigest(token), now);
    if (!sat.seat) return reply(id, c, sat.refusal);
    seat(id, c, *code, sat.seat, token);
    settle(*code, now);
}

void TableService::resume(ConnectionId id, Connection& c, const Request& r, double now) {
    auto code = online::normalizeCode(r.code);
    Live* live = code ? find(*code) : nullptr;
    if (!live) return reply(id, c, Refusal::NoTable);
    int seatNum = live->table->seatOf(Secrets::tokenDigest(r.token));
    if (!seatNum) return reply(id, c, Refusal::BadToken);
    // The seat's earlier connection, if still open, gives way to this one.
    for (auto [at, end] = seated_.equal_range(*code); at != end; ++at) {
        auto other = connections_.find(at->second);
        if (other == connections_.end() || other->second.seat != seatNum) continue;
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

void TableService::settle(const std::string& code, double now) {
    Live* live = find(code);
    if (!live) return;
    SharedTable& table = *live->table;
    auto revision = store_.replace(table.record(), live->revision);
    auto updates = table.takeUpdates();
    if (traceOut_)
        for (const std::string& line : table.takeTrace()) traceOut_(code + " STATE " + line);
    auto [first, end] = seated_.equal_range(code);
    for (const auto& update : updates)
        for (auto at = first; at != end; ++at) outbox_.send(at->second, update);
    wakes_.erase({live->scheduled, code});
    if (!revision) {
        // Another server carries the table on now: its players must come back through it.
        for (auto at = first; at != end; ++at) {
            connections_.at(at->second).code.clear();
            outbox_.close(at->second);
        }
        seated_.erase(code);
        live_.erase(code);
        return;
    }
    live->revision = *revision;
    live->scheduled = table.wakeAt();
    if (live->scheduled != SharedTable::kNever) wakes_.insert({live->scheduled, code});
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
    if (nextSweep_ && now >= nextSweep_) sweep(now);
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
        store_.erase(it->first, live.revision);
        it = live_.erase(it);
    }
    for (auto it = addresses_.begin(); it != addresses_.end();)
        it = it->second.connections == 0 ? addresses_.erase(it) : std::next(it);
}

double TableService::nextWake() const {
    double wake = wakes_.empty() ? SharedTable::kNever : wakes_.begin()->first;
    return nextSweep_ && nextSweep_ < wake ? nextSweep_ : wake;
}

}  // namespace server
