/*
 * Drives one WebSocket connection through Asio callbacks: name lookup, TCP connect and handshake
 * in start(), then a read loop and a chain of queued writes side by side. Each pending operation
 * holds a shared_ptr to the client, so it lives until the last callback has run. Failures lead to
 * end(), which reports the closing once. The queue and flags have no lock, so send() and close()
 * belong on the thread that runs the context.
 */
#include "online/ws_client.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "online/protocol.h"

namespace online {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// After the scheme, "localhost:8080/table" gives host localhost, port 8080 and path /table;
// "localhost" alone keeps the defaults, port 80 and path /. An empty host, or a port that is empty
// or not all digits, gives nullopt.
std::optional<ServerUrl> ServerUrl::parse(std::string_view url) {
    constexpr std::string_view scheme = "ws://";
    if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
    url.remove_prefix(scheme.size());
    ServerUrl out;
    // The path is cut off first, so a colon inside it is not taken for the port's.
    auto slash = url.find('/');
    if (slash != std::string_view::npos) {
        out.path = std::string(url.substr(slash));
        url = url.substr(0, slash);
    }
    auto colon = url.rfind(':');
    if (colon != std::string_view::npos) {
        out.port = std::string(url.substr(colon + 1));
        url = url.substr(0, colon);
        if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    }
    if (url.empty()) return std::nullopt;
    out.host = std::string(url);
    return out;
}

struct WsClient::Impl {
    explicit Impl(asio::io_context& io) : resolver(io), ws(io) {}
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
};

WsClient::WsClient(asio::io_context& io, Handlers handlers)
    : impl_(std::make_unique<Impl>(io)), handlers_(std::move(handlers)) {}

// Defined here, where Impl is complete, as unique_ptr needs it to delete one.
WsClient::~WsClient() = default;

std::shared_ptr<WsClient> WsClient::connect(asio::io_context& io, const ServerUrl& url, Handlers handlers) {
    // The shared_ptr must own the client before start(), which calls shared_from_this().
    std::shared_ptr<WsClient> client(new WsClient(io, std::move(handlers)));
    client->start(url);
    return client;
}

void WsClient::start(const ServerUrl& url) {
    auto self = shared_from_this();
    std::string host = url.host + ":" + url.port, path = url.path;
    impl_->resolver.async_resolve(
        url.host, url.port, [self, host, path](beast::error_code ec, tcp::resolver::results_type found) {
            if (ec) return self->end("cannot resolve the server: " + ec.message());
            auto& stream = beast::get_lowest_layer(self->impl_->ws);
            stream.expires_after(std::chrono::seconds(10));
            stream.async_connect(found, [self, host, path](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return self->end("cannot connect: " + ec.message());
                // The stream below must have no deadline of its own once the WebSocket timeouts
                // set next take over.
                beast::get_lowest_layer(self->impl_->ws).expires_never();
                self->impl_->ws.set_option(
                    websocket::stream_base::timeout::suggested(beast::role_type::client));
                self->impl_->ws.read_message_max(kMaxUpdateBytes * 4);
                self->impl_->ws.async_handshake(host, path, [self](beast::error_code ec) {
                    if (ec) return self->end("no WebSocket handshake: " + ec.message());
                    self->open_ = true;
                    self->impl_->ws.text(true);
                    // What was sent before the handshake goes first; later sends start their own write.
                    if (!self->queue_.empty()) self->write();
                    if (self->handlers_.opened) self->handlers_.opened();
                    self->read();
                });
            });
        });
}

void WsClient::read() {
    impl_->ws.async_read(impl_->buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->end(ec == websocket::error::closed ? "closed by the server" : ec.message());
        auto data = self->impl_->buffer.cdata();
        std::string_view text(static_cast<const char*>(data.data()), data.size());
        if (self->handlers_.message) self->handlers_.message(text);
        // The text handed out points into the buffer, so the bytes go only after the handler
        // returns.
        self->impl_->buffer.consume(self->impl_->buffer.size());
        if (!self->ended_) self->read();
    });
}

void WsClient::send(std::string text) {
    if (ended_ || closing_) return;
    queue_.push_back(std::move(text));
    // The message being written stays at the front, so a size of 1 means none is in flight. Send
    // A, then B: A starts a write, B makes the size 2 and waits for A's completion.
    if (open_ && queue_.size() == 1) write();
}

void WsClient::write() {
    impl_->ws.async_write(asio::buffer(queue_.front()),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->end(ec.message());
                              self->queue_.pop_front();
                              if (!self->queue_.empty()) return self->write();
                              if (self->closing_) self->close();
                          });
}

void WsClient::close() {
    if (ended_ || closeSent_) return;
    closing_ = true;
    if (!open_) return end("closed");
    if (!queue_.empty()) return;  // after the last write
    closeSent_ = true;
    impl_->ws.async_close(websocket::close_code::normal,
                          [self = shared_from_this()](beast::error_code) { self->end("closed"); });
}

// The flags are set before the socket closes and the handler runs: pending operations then
// complete with an error, call this again and return at the first check.
void WsClient::end(const std::string& why) {
    if (ended_) return;
    ended_ = true;
    open_ = false;
    beast::error_code ignored;
    beast::get_lowest_layer(impl_->ws).socket().close(ignored);
    if (handlers_.closed) handlers_.closed(why);
}

}  // namespace online
