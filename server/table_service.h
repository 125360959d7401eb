#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "online/protocol.h"
#include "server/connections.h"
#include "server/rate_limit.h"
#include "server/shared_table.h"
#include "server/table_store.h"

namespace server {

struct ServiceLimits {
    int connectionsPerAddress = 16;
    double messagesPerSecond = 20;  // per connection
    double messageBurst = 40;
    double seatAsksPerSecond = 2;  // creating, joining and resuming, per address
    double seatAskBurst = 20;
    int refusalsBeforeClose = 64;  // a connection refused this often is closed
    std::size_t maxTables = 20000;
    double idleTableSeconds = 600;  // a table without anyone connected for this long is removed
    bool allowSeed = false;
    bool traceState = false;
    // With a store shared by several servers: this server's name, and how long a lease it takes
    // on a table lasts without being written again.
    std::string holder;
    double leaseSeconds = 1.5;
};

// The tables of one server and the connections of their players, apart from any transport and
// on a clock the caller reads: every request is checked, answered with an update, a reply or a
// refusal, and never changes a table when refused.
class TableService : public ConnectionHandler {
public:
    TableService(TableStore& store, Outbox& outbox, ServiceLimits limits,
                 std::function<void(const std::string&)> traceOut = {});

    bool open(ConnectionId connection, const std::string& address, double now) override;
    void receive(ConnectionId connection, std::string_view text, double now) override;
    void refuse(ConnectionId connection, online::Refusal refusal) override;
    void closed(ConnectionId connection, double now) override;
    // Runs every table step due by `now`.
    void advance(double now) override;
    double nextWake() const override;

    // Gives up every table (their leases end now) and closes every connection: the players come
    // back through another server at once.
    void releaseAll(double now);
    // Whether this server may carry the table on now: it holds it, or nobody does.
    bool mayHold(const TableRecord& record, double now) const;

    std::size_t tableCount() const { return live_.size(); }
    std::size_t connectionCount() const { return connections_.size(); }

private:
    struct Connection {
        std::string address;
        RateLimit messages;
        std::string code;  // of the table where it sits; empty: none
        int seat = 0;
        int refusals = 0;
    };
    struct Address {
        int connections = 0;
        RateLimit seatAsks;
    };
    struct Live {
        std::unique_ptr<SharedTable> table;
        uint64_t revision = 0;
        double scheduled = SharedTable::kNever;
        double lastSeen = 0;  // when a connection last sat at it
    };

    void handle(ConnectionId id, Connection& c, const online::Request& r, double now);
    void create(ConnectionId id, Connection& c, const online::Request& r, double now);
    void join(ConnectionId id, Connection& c, const online::Request& r, double now);
    void resume(ConnectionId id, Connection& c, const online::Request& r, double now);
    void seat(ConnectionId id, Connection& c, const std::string& code, int seat, const std::string& token);
    void reply(ConnectionId id, Connection& c, online::Refusal refusal);
    void missing(ConnectionId id, Connection& c, const std::optional<std::string>& code);
    Live* find(const std::string& code);
    // The table, live here or taken over from the shared store; none when it is missing or
    // another server holds it.
    Live* take(const std::string& code, double now);
    // Stores the table, sends its updates and reschedules it; a table the store no longer takes
    // from this server is let go, unseen.
    void settle(const std::string& code, double now);
    std::optional<uint64_t> write(Live& live, double now);
    void letGo(const std::string& code);
    void renew(double now);
    void sweep(double now);

    TableStore& store_;
    Outbox& outbox_;
    ServiceLimits limits_;
    std::function<void(const std::string&)> traceOut_;
    std::unordered_map<ConnectionId, Connection> connections_;
    std::unordered_map<std::string, Address> addresses_;
    std::unordered_map<std::string, Live> live_;
    std::multimap<std::string, ConnectionId> seated_;  // by table code
    std::set<std::pair<double, std::string>> wakes_;
    double nextSweep_ = 0;
    double nextRenewal_ = 0;
};

}  // namespace server
