#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "server/connections.h"

namespace server {

class Session;

struct TransportSettings {
    std::string bind = "127.0.0.1";
    uint16_t port = 8787;  // 0: any free port
    double speed = 1;      // the server's clock runs this many times as fast as the wall clock
    double handshakeSeconds = 10;
    double idleSeconds = 60;               // a connection silent this long (pings unanswered) is closed
    std::size_t maxQueuedBytes = 1 << 20;  // a reader this far behind is closed
};

// WebSocket connections on one thread: each frame is one message handed to the service, each
// message of the service one frame; the service's timers run on a timer of the same thread.
class WsServer : public Outbox {
public:
    WsServer(boost::asio::io_context& io, const TransportSettings& settings);
    ~WsServer() override;
    // Starts accepting for the service; the port actually bound.
    uint16_t listen(ConnectionHandler& handler);
    // Seconds on the server's clock: the wall clock's, times the speed, so that servers on
    // several machines read one clock.
    double now() const;
    // Ends every connection at once.
    void closeAll();
    // Sets the timer for the handler's next wake, after something outside a connection changed it.
    void schedule();

    void send(ConnectionId connection, std::shared_ptr<const std::string> message) override;
    void close(ConnectionId connection) override;

private:
    friend class Session;
    void accept();
    void sessionEnded(ConnectionId id);

    TransportSettings settings_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer timer_;
    double scheduled_ = -1;  // the wake the timer waits for
    ConnectionHandler* service_ = nullptr;
    ConnectionId lastId_ = 0;
    std::unordered_map<ConnectionId, std::weak_ptr<Session>> sessions_;
};

}  // namespace server
