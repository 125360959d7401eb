#pragma once
#include <boost/asio/io_context.hpp>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "server/nats_link.h"
#include "server/table_service.h"
#include "server/table_store.h"

namespace server {

// One server among several over a shared store. A client may connect to any of them: its
// connection is served here when this server holds its table (or takes it over), else relayed
// over NATS to the server that holds it, which answers the same way. Servers hear each other's
// heartbeats; connections relayed to a server gone silent are closed, so that their clients come
// back and the table is taken over. Cut off from NATS, the server closes every connection and
// takes none until it is back.
class ClusterRouter : public ConnectionHandler, public Outbox {
public:
    struct Settings {
        std::string name;  // this server's, unique in the cluster
        double beatSeconds = 0.25;
        double silentSeconds = 1.2;  // a server unheard for this long is taken as gone
    };
    // `local` reaches this server's own connections; `clock` is the server's.
    ClusterRouter(boost::asio::io_context& io, NatsLink& link, TableStore& store, Outbox& local,
                  std::function<double()> clock, Settings settings);
    // The tables this server serves; their service sends through this router.
    void serve(TableService& service) { service_ = &service; }
    // Called after anything from NATS changed what is due.
    void onChange(std::function<void()> changed) { changed_ = std::move(changed); }
    // Subscribes and starts beating; call once the transport is listening.
    void start();

    bool open(ConnectionId connection, const std::string& address, double now) override;
    void receive(ConnectionId connection, std::string_view text, double now) override;
    void refuse(ConnectionId connection, online::Refusal refusal) override;
    void closed(ConnectionId connection, double now) override;
    void advance(double now) override;
    double nextWake() const override;

    void send(ConnectionId connection, std::shared_ptr<const std::string> message) override;
    void close(ConnectionId connection) override;

private:
    // A connection of this server's own transport.
    struct Client {
        enum class Where : uint8_t { Unrouted, Waiting, Here, There };
        std::string address;
        Where where = Where::Unrouted;
        std::string holder;            // There: the server that serves it
        std::deque<std::string> held;  // Waiting: its messages so far
        double waitingSince = 0;
    };
    // A connection of another server's, served here.
    struct Relayed {
        std::string gateway;
        ConnectionId connection = 0;
    };

    void route(ConnectionId id, Client& c, double now);
    void toServer(const std::string& server, const std::string& header, std::string_view body = {});
    void heard(const std::string& text, double now);
    void fromGateway(std::string_view op, const std::string& gateway, ConnectionId connection,
                     std::string_view rest, double now);
    void lost();
    // Ends every connection relayed to or from another server: what went between them may be lost.
    void dropRelays(double now);
    bool alive(const std::string& server, double now) const;
    void checkSilent(double now);

    boost::asio::io_context& io_;
    NatsLink& link_;
    TableStore& store_;
    TableService* service_ = nullptr;
    Outbox& local_;
    std::function<double()> clock_;
    std::function<void()> changed_;
    Settings settings_;
    bool offline_ = false;
    std::unordered_map<ConnectionId, Client> clients_;
    std::set<ConnectionId> waiting_;  // of clients_, not yet routed
    std::unordered_map<ConnectionId, Relayed> relayed_;
    std::map<std::pair<std::string, ConnectionId>, ConnectionId> relayedIds_;
    std::unordered_map<std::string, double> heardAt_;
    ConnectionId lastRelayed_ = ConnectionId(1) << 62;
    double nextBeat_ = 0;
    uint64_t reconnects_ = 0;  // of the link, as last seen
};

}  // namespace server
