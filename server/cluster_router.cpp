/*
 * Routes messages between a server's own connections, its table service and the other servers'
 * routers over NATS. A connection's first message decides where it is served, here or through
 * another server's inbox; until that is settled its messages are held. Connections relayed here
 * get ids of their own, so the service handles them like local ones, and send() and close() pick
 * the way back. advance() drives the heartbeats, the retries of waiting connections and the
 * clean-up after silence or a lost link. serve() has to come before any traffic.
 */
#include "server/cluster_router.h"

#include <boost/asio/post.hpp>
#include <charconv>
#include <utility>

#include "online/table_code.h"

namespace server {
namespace {

const std::string kBeats = "lomirka.alive";

std::string inboxOf(const std::string& server) {
    return "lomirka.to." + server;
}

// "op server connection [address]" and, after a line break, the message it carries.
struct Header {
    // Views into the text given to readHeader, which has to outlive the header.
    std::string_view op, server, address, body;
    ConnectionId connection = 0;
    bool ok = false;
};

// Splits "msg a 7", a line break and "hello" into op "msg", server "a", connection 7 and body
// "hello". Fewer than three parts, or a connection that is not wholly a number, leave ok false,
// and heard() then drops the message.
Header readHeader(std::string_view text) {
    Header h;
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (nl != std::string_view::npos) h.body = text.substr(nl + 1);
    std::string_view parts[4];
    int n = 0;
    for (std::size_t at = 0; at <= line.size() && n < 4;) {
        std::size_t sp = line.find(' ', at);
        if (sp == std::string_view::npos) sp = line.size();
        parts[n++] = line.substr(at, sp - at);
        at = sp + 1;
    }
    if (n < 3) return h;
    h.op = parts[0];
    h.server = parts[1];
    h.address = parts[3];
    auto [end, ec] = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), h.connection);
    h.ok = ec == std::errc() && end == parts[2].data() + parts[2].size();
    return h;
}

}  // namespace

ClusterRouter::ClusterRouter(boost::asio::io_context& io, NatsLink& link, TableStore& store, Outbox& local,
                             std::function<double()> clock, Settings settings)
    : io_(io),
      link_(link),
      store_(store),
      local_(local),
      clock_(std::move(clock)),
      settings_(std::move(settings)) {}

void ClusterRouter::start() {
    // The callback only copies the data and posts: the view need not last until the posted work
    // runs, and the router's state is touched from io_ alone, whichever thread the link calls on.
    auto onIo = [this](const std::string&, std::string_view data) {
        boost::asio::post(io_, [this, text = std::string(data)] {
            heard(text, clock_());
            if (changed_) changed_();
        });
    };
    link_.subscribe(inboxOf(settings_.name), onIo);
    link_.subscribe(kBeats, [this](const std::string&, std::string_view data) {
        boost::asio::post(io_, [this, server = std::string(data)] { heardAt_[server] = clock_(); });
    });
}

void ClusterRouter::lost() {
    offline_ = true;
    double now = clock_();
    // The relayed connections are ended in the service without a word to their gateways, since the
    // link that would carry it is down.
    for (const auto& [id, r] : relayed_) service_->closed(id, now);
    relayed_.clear();
    relayedIds_.clear();
    service_->releaseAll(now);
    for (auto& [id, c] : clients_) local_.close(id);
}

// The service is not asked yet: which server is to serve the connection depends on the table its
// first message names.
bool ClusterRouter::open(ConnectionId id, const std::string& address, double) {
    if (offline_) return false;
    clients_[id].address = address;
    return true;
}

void ClusterRouter::receive(ConnectionId id, std::string_view text, double now) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& c = it->second;
    switch (c.where) {
        case Client::Where::Here:
            return service_->receive(id, text, now);
        case Client::Where::There:
            return toServer(c.holder, "msg " + settings_.name + " " + std::to_string(id), text);
        case Client::Where::Waiting:
            c.held.emplace_back(text);
            return;
        case Client::Where::Unrouted:
            c.held.emplace_back(text);
            // Waiting is set before route() runs, because route() may return undecided; later
            // messages then queue behind this one, and advance() tries again.
            c.where = Client::Where::Waiting;
            c.waitingSince = now;
            waiting_.insert(id);
            return route(id, c, now);
    }
}

// Decides from a connection's first message where it is served: a table held by another server
// that is alive is served there; one whose holder went silent waits here until its lease ends.
void ClusterRouter::route(ConnectionId id, Client& c, double now) {
    online::Parsed parsed = online::parseRequest(c.held.front());
    std::optional<std::string> code;
    // A Create request has no existing table to look for, and a message that does not parse has no
    // code to read, so the store is not asked for either.
    if (parsed.request && parsed.request->kind != online::Request::Kind::Create)
        code = online::normalizeCode(parsed.request->code);
    TableStore::Lookup table;
    if (code) table = store_.find(*code);
    bool unknown = table.found == TableStore::Found::Unknown;
    bool elsewhere = table.found == TableStore::Found::Yes && !service_->mayHold(table.entry.record, now);
    if (unknown || elsewhere) {
        if (unknown || !alive(table.entry.record.holder, now)) {
            // The wait covers both an unreadable store and a holder gone silent. With
            // silentSeconds at 1.2, the connection is closed at the first try more than 4.8
            // seconds after its first message.
            if (now - c.waitingSince > 4 * settings_.silentSeconds) {
                waiting_.erase(id);
                local_.close(id);
            }
            return;  // tried again at the next beat
        }
        waiting_.erase(id);
        c.where = Client::Where::There;
        c.holder = table.entry.record.holder;
        std::string tag = settings_.name + " " + std::to_string(id);
        // "open" has to go ahead of the held messages: the other server ignores "msg" for a
        // connection it has not been told of.
        toServer(c.holder, "open " + tag + " " + c.address);
        for (const std::string& m : c.held) toServer(c.holder, "msg " + tag, m);
        c.held.clear();
        return;
    }
    waiting_.erase(id);
    c.where = Client::Where::Here;
    if (!service_->open(id, c.address, now)) return local_.close(id);
    // The held messages are moved out first, so the loop reads its own queue even if an answer
    // leads to closed() and the client entry is erased.
    for (const std::string& m : std::exchange(c.held, {})) service_->receive(id, m, now);
}

void ClusterRouter::refuse(ConnectionId id, online::Refusal refusal) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    if (it->second.where == Client::Where::Here) return service_->refuse(id, refusal);
    // Not yet served anywhere: answered here.
    local_.send(id, std::make_shared<const std::string>(online::refusalMessage(refusal)));
}

void ClusterRouter::closed(ConnectionId id, double now) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    // The entry is taken out before anyone is told, so a call back into the router for this id
    // finds no client.
    Client c = std::move(it->second);
    clients_.erase(it);
    waiting_.erase(id);
    if (c.where == Client::Where::Here) service_->closed(id, now);
    if (c.where == Client::Where::There)
        toServer(c.holder, "closed " + settings_.name + " " + std::to_string(id));
}

void ClusterRouter::toServer(const std::string& server, const std::string& header, std::string_view body) {
    std::string text = header;
    if (!body.empty()) {
        text += '\n';
        text.append(body);
    }
    link_.publish(inboxOf(server), text);
}

void ClusterRouter::heard(const std::string& text, double now) {
    Header h = readHeader(text);
    if (!h.ok) return;
    if (h.op == "send" || h.op == "close") {
        // For a connection of this server's, from the server that serves it.
        auto it = clients_.find(h.connection);
        // Only a relayed connection obeys another server; an answer that arrives after the client
        // has gone is dropped.
        if (it == clients_.end() || it->second.where != Client::Where::There) return;
        if (h.op == "send") return local_.send(h.connection, std::make_shared<const std::string>(h.body));
        return local_.close(h.connection);
    }
    // "open" carries the client's address in the header line; the other operations use the body.
    fromGateway(h.op, std::string(h.server), h.connection, h.op == "open" ? h.address : h.body, now);
}

void ClusterRouter::fromGateway(std::string_view op, const std::string& gateway, ConnectionId connection,
                                std::string_view rest, double now) {
    auto key = std::make_pair(gateway, connection);
    auto known = relayedIds_.find(key);
    if (op == "open") {
        if (known != relayedIds_.end() || offline_) return;
        // Two gateways may both have a connection 7, so the pair is mapped to a fresh id, counted
        // up from 2^62.
        ConnectionId id = ++lastRelayed_;
        relayedIds_[key] = id;
        relayed_[id] = Relayed{gateway, connection};
        // The open itself counts as a sign of life; otherwise checkSilent() could end the
        // connection before the gateway's first beat is heard.
        heardAt_[gateway] = now;
        // A refusal goes back to the gateway as "close". The mapping stays until its "closed"
        // arrives or the relay is dropped.
        if (!service_->open(id, std::string(rest), now)) close(id);
        return;
    }
    if (known == relayedIds_.end()) return;
    ConnectionId id = known->second;
    if (op == "msg") return service_->receive(id, rest, now);
    if (op == "closed") {
        relayedIds_.erase(known);
        relayed_.erase(id);
        service_->closed(id, now);
    }
}

// The service sends here without knowing where a connection lives: an id in relayed_ goes to its
// gateway under the gateway's own number, any other to the local transport.
void ClusterRouter::send(ConnectionId id, std::shared_ptr<const std::string> message) {
    auto it = relayed_.find(id);
    if (it == relayed_.end()) return local_.send(id, std::move(message));
    toServer(it->second.gateway, "send " + settings_.name + " " + std::to_string(it->second.connection),
             *message);
}

void ClusterRouter::close(ConnectionId id) {
    auto it = relayed_.find(id);
    if (it == relayed_.end()) return local_.close(id);
    toServer(it->second.gateway, "close " + settings_.name + " " + std::to_string(it->second.connection));
}

void ClusterRouter::dropRelays(double now) {
    for (auto& [id, c] : clients_)
        if (c.where == Client::Where::There) local_.close(id);
    std::vector<ConnectionId> served;
    for (const auto& [id, r] : relayed_) {
        served.push_back(id);
        // close() looks up the gateway in relayed_, so every "close" has to be sent before the
        // maps are cleared. The ids are kept aside for telling the service afterwards.
        close(id);
    }
    relayed_.clear();
    relayedIds_.clear();
    for (ConnectionId id : served) service_->closed(id, now);
}

bool ClusterRouter::alive(const std::string& server, double now) const {
    if (server == settings_.name) return !offline_;
    auto it = heardAt_.find(server);
    // A server never heard from counts as gone. With silentSeconds at 1.2, one last heard at 10.0
    // is alive at 11.1 and gone at 11.3.
    return it != heardAt_.end() && now - it->second < settings_.silentSeconds;
}

// Connections relayed to a server gone silent are closed here, and those it relayed here are
// ended: their clients come back through a server that is alive.
void ClusterRouter::checkSilent(double now) {
    for (auto& [id, c] : clients_)
        if (c.where == Client::Where::There && !alive(c.holder, now)) local_.close(id);
    // Collected first, because erasing from relayed_ while looping over it would invalidate the
    // iterator.
    std::vector<ConnectionId> gone;
    for (const auto& [id, r] : relayed_)
        if (!alive(r.gateway, now)) gone.push_back(id);
    for (ConnectionId id : gone) {
        relayedIds_.erase({relayed_.at(id).gateway, relayed_.at(id).connection});
        relayed_.erase(id);
        service_->closed(id, now);
    }
}

void ClusterRouter::advance(double now) {
    bool online = link_.connected();
    // lost() runs once per outage, as it sets offline_. A break that begins and ends between two
    // calls is not seen here, only by the reconnect count below.
    if (!online && !offline_) lost();
    if (online && offline_) offline_ = false;
    // Back after a break, however short: messages between the servers may have been lost on the way
    // (core NATS keeps none), so every relayed connection starts again.
    if (uint64_t reconnects = link_.reconnects(); reconnects != reconnects_) {
        reconnects_ = reconnects;
        if (!offline_) dropRelays(now);
    }
    if (now >= nextBeat_) {
        // Counted from now rather than from the missed time, so a late call sends one beat and not
        // a burst.
        nextBeat_ = now + settings_.beatSeconds;
        if (!offline_) link_.publish(kBeats, settings_.name);
        checkSilent(now);
        // Loops over a copy, because route() erases ids from waiting_. at() relies on each waiting
        // id being in clients_, which closed() keeps true by removing it from both.
        for (ConnectionId id : std::vector<ConnectionId>(waiting_.begin(), waiting_.end()))
            route(id, clients_.at(id), now);
    }
    service_->advance(now);
}

double ClusterRouter::nextWake() const {
    return std::min(service_->nextWake(), nextBeat_);
}

}  // namespace server
