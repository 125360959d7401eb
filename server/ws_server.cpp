/*
 * Carries text messages between WebSocket clients and a ConnectionHandler, and wakes that handler
 * when its next timed step is due. Each accepted socket becomes a Session, which hands on one
 * message at a time and writes its queued replies in order. The server keeps only weak pointers by
 * connection id; pending operations keep a session alive. Nothing here locks, so the io_context
 * must run on one thread.
 */
#include "server/ws_server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <limits>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(WsServer& server, ConnectionId id, tcp::socket socket)
        : server_(server), id_(id), ws_(std::move(socket)) {}

    void run() {
        // Updates go out as they are made, not held back for the peer's acknowledgement of the last.
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = seconds(server_.settings_.handshakeSeconds);
        timeouts.idle_timeout = seconds(server_.settings_.idleSeconds);
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.read_message_max(online::kMaxRequestBytes);
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) { self->accepted(ec); });
    }

    void send(std::shared_ptr<const std::string> message) {
        if (closing_) return;
        queuedBytes_ += message->size();
        // The count includes the message being written. A client that reads too slowly is cut off
        // here, which bounds what its queue can hold.
        if (queuedBytes_ > server_.settings_.maxQueuedBytes) return drop();
        queue_.push_back(std::move(message));
        // The stream allows one write at a time: with more in the queue, written() goes on by
        // itself, and before the handshake ends, accepted() starts it.
        if (queue_.size() == 1 && open_) write();
    }

    // Messages already queued still go out: written() sends the close frame after the last one, so
    // a refusal queued just before close() is not lost to it.
    void close() {
        if (closing_) return;
        closing_ = true;
        if (!open_) return drop();
        if (queue_.empty()) closeFrame();
    }

    // Ends the connection at once, whatever is under way.
    void drop() {
        closing_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        // The pending operation now fails and its handler calls ended(). The service thus hears of
        // the end later, not inside this call, and can close connections while looping over its
        // own containers.
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    void accepted(beast::error_code ec) {
        if (ec) return ended();
        std::string address;
        beast::error_code ignored;
        auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ignored);
        address = remote.address().to_string();
        // No read is pending yet, so ended() must be called here; opened_ is still false, so
        // closed() is not reported for a connection the service did not take in.
        if (!server_.service_->open(id_, address, server_.now())) return drop(), ended();
        opened_ = true;
        open_ = true;
        ws_.text(true);
        if (!queue_.empty()) write();
        read();
    }

    void read() {
        ws_.async_read(
            buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->received(ec); });
    }

    void received(beast::error_code ec) {
        if (ec == websocket::error::message_too_big) server_.service_->refuse(id_, online::Refusal::TooLarge);
        if (ec) return ended();
        if (!ws_.got_text()) {
            server_.service_->refuse(id_, online::Refusal::BadJson);
        } else {
            auto data = buffer_.cdata();
            server_.service_->receive(
                id_, std::string_view(static_cast<const char*>(data.data()), data.size()), server_.now());
        }
        // The next read appends to the buffer, so the handled message has to go first; the view
        // passed above ends here.
        buffer_.consume(buffer_.size());
        server_.schedule();
        read();
    }

    void write() {
        ws_.async_write(
            asio::buffer(*queue_.front()),
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->written(ec); });
    }

    void written(beast::error_code ec) {
        if (ec) return drop();
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
        if (!queue_.empty()) return write();
        if (closing_) closeFrame();
    }

    void closeFrame() {
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) { self->drop(); });
    }

    void ended() {
        if (ended_) return;
        ended_ = true;
        open_ = false;
        if (opened_) server_.service_->closed(id_, server_.now());
        server_.sessionEnded(id_);
        server_.schedule();
    }

    WsServer& server_;
    ConnectionId id_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queuedBytes_ = 0;
    // opened_: the service took the connection in and must hear closed(). open_: writes may start.
    // closing_: no new messages are queued. ended_: the end has been dealt with.
    bool opened_ = false, open_ = false, closing_ = false, ended_ = false;
};

WsServer::WsServer(asio::io_context& io, const TransportSettings& settings)
    : settings_(settings), acceptor_(io), timer_(io) {}

WsServer::~WsServer() = default;

// Sets service_ before accept() and schedule(), which use it. With port 0 the system picks a free
// port, and the return value tells which. A bad address or a failed bind throws.
uint16_t WsServer::listen(ConnectionHandler& handler) {
    service_ = &handler;
    tcp::endpoint endpoint(asio::ip::make_address(settings_.bind), settings_.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    accept();
    schedule();
    return acceptor_.local_endpoint().port();
}

// Wall time rather than steady time, since leases are compared between servers; those sharing a
// store need the same speed.
double WsServer::now() const {
    return settings_.speed *
           std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void WsServer::accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (!ec) {
            ConnectionId id = ++lastId_;
            auto session = std::make_shared<Session>(*this, id, std::move(socket));
            sessions_[id] = session;
            session->run();
        }
        if (acceptor_.is_open()) accept();
    });
}

void WsServer::schedule() {
    double wake = service_->nextWake();
    if (wake == scheduled_) return;
    scheduled_ = wake;
    if (wake == std::numeric_limits<double>::infinity()) {
        timer_.cancel();
        return;
    }
    // Back to real seconds: a wake at 30 seen at 10 with speed 4 waits (30 - 10) / 4 = 5 s; an
    // overdue one waits 0. Setting the expiry cancels the earlier wait, whose handler returns on
    // its error.
    timer_.expires_after(seconds(std::max(0.0, wake - now()) / settings_.speed));
    timer_.async_wait([this](beast::error_code ec) {
        if (ec) return;
        // No wait is armed now; without this, a next wake equal to the last would be taken as
        // already set.
        scheduled_ = -1;
        service_->advance(now());
        schedule();
    });
}

void WsServer::send(ConnectionId id, std::shared_ptr<const std::string> message) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    if (auto s = it->second.lock()) s->send(std::move(message));
}

void WsServer::close(ConnectionId id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    if (auto s = it->second.lock()) s->close();
}

void WsServer::closeAll() {
    for (auto& [id, weak] : sessions_)
        if (auto s = weak.lock()) s->close();
}

void WsServer::sessionEnded(ConnectionId id) {
    sessions_.erase(id);
}

}  // namespace server
