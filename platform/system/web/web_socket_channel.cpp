/*
 * Wraps a browser WebSocket as a message channel driven by the socket's events. Texts sent while
 * connecting wait until the open event sends them in order; arriving texts gather until take()
 * removes them. The state moves from Connecting to Open to Closed, or straight to Closed, and
 * never back.
 */
#include "platform/system/web/web_socket_channel.h"

#include <emscripten/websocket.h>

#include <utility>
#include <vector>

#include "platform/system/main_thread.h"

namespace platform {
namespace {

constexpr unsigned short kNormalClose = 1000;

// The callbacks hold `this` as a raw pointer, so the object must keep its address while the socket
// exists; it can be neither moved nor copied to another place.
class WebSocketChannel : public MessageChannel {
public:
    explicit WebSocketChannel(EMSCRIPTEN_WEBSOCKET_T socket) : socket_(socket) {
        emscripten_websocket_set_onopen_callback(socket_, this, opened);
        emscripten_websocket_set_onmessage_callback(socket_, this, arrived);
        emscripten_websocket_set_onerror_callback(socket_, this, failed);
        emscripten_websocket_set_onclose_callback(socket_, this, closedBy);
    }
    ~WebSocketChannel() override {
        close();
        // No event reaches this channel after it is gone.
        emscripten_websocket_delete(socket_);
    }

    void send(std::string text) override {
        if (state_ == State::Closed) return;
        if (state_ == State::Connecting) return waiting_.push_back(std::move(text));
        emscripten_websocket_send_utf8_text(socket_, text.c_str());
    }
    // Still works after closing, since end() leaves `arrived_` alone: texts that came before the
    // close can be read.
    std::vector<std::string> take() override { return std::exchange(arrived_, {}); }
    State state() const override { return state_; }
    std::string closedWhy() const override { return why_; }
    void close() override {
        if (state_ == State::Closed) return;
        // Goes before the socket's close, so that the close event finds the state Closed and the
        // reason stays "closed".
        end("closed");
        emscripten_websocket_close(socket_, kNormalClose, "");
    }

private:
    static EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto& c = *static_cast<WebSocketChannel*>(self);
        // An open event that comes after close() must not turn Closed back into Open.
        if (c.state_ != State::Connecting) return EM_TRUE;
        c.state_ = State::Open;
        for (const std::string& text : std::exchange(c.waiting_, {}))
            emscripten_websocket_send_utf8_text(c.socket_, text.c_str());
        wakeMainThread();
        return EM_TRUE;
    }
    // "hi" comes with numBytes 3 and is kept as 2 bytes. Binary frames, and texts arriving after
    // close(), are dropped.
    static EM_BOOL arrived(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto& c = *static_cast<WebSocketChannel*>(self);
        // The server speaks text frames only; a text's bytes end with a terminating zero.
        if (c.state_ == State::Open && e->isText && e->numBytes > 0)
            c.arrived_.emplace_back(reinterpret_cast<const char*>(e->data), e->numBytes - 1);
        wakeMainThread();
        return EM_TRUE;
    }
    static EM_BOOL failed(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        static_cast<WebSocketChannel*>(self)->end("connection failed");
        wakeMainThread();
        return EM_TRUE;
    }
    // Code 4000 with the reason "full" gives "closed by the server (4000): full"; without a reason
    // the text ends at the bracket. After failed() the reason stays "connection failed".
    static EM_BOOL closedBy(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        std::string why = "closed by the server (" + std::to_string(e->code) + ")";
        if (e->reason[0]) why += ": " + std::string(e->reason);
        static_cast<WebSocketChannel*>(self)->end(why);
        wakeMainThread();
        return EM_TRUE;
    }
    // The one way into Closed. Only the first caller's reason is kept; texts still waiting are
    // thrown away, as they can no longer be sent.
    void end(const std::string& why) {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        why_ = why;
        waiting_.clear();
    }

    EMSCRIPTEN_WEBSOCKET_T socket_;
    State state_ = State::Connecting;
    std::vector<std::string> waiting_, arrived_;
    std::string why_;
};

}  // namespace

std::unique_ptr<MessageChannel> openWebSocketChannel(const std::string& url) {
    if (url.rfind("ws://", 0) != 0 && url.rfind("wss://", 0) != 0) return nullptr;
    if (!emscripten_websocket_is_supported()) return nullptr;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // Zero or a negative value is an error, not a socket.
    if (socket <= 0) return nullptr;
    return std::make_unique<WebSocketChannel>(socket);
}

}  // namespace platform
