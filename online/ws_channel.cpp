/*
 * Runs one WsClient on an io_context with a single thread and lets another thread use it by
 * polling. Outgoing text and the close request are posted to that thread, so the client itself
 * needs no lock. Incoming text, the state and the reason for closing cross the other way through
 * members guarded by mutex_. Closed is final: once set, no later event changes the state.
 */
#include "online/ws_channel.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "online/ws_client.h"

namespace online {
namespace {

namespace asio = boost::asio;

// How long closing waits for the close handshake before the thread is stopped.
constexpr auto kCloseWait = std::chrono::seconds(1);

class WsChannel : public platform::MessageChannel {
public:
    explicit WsChannel(const ServerUrl& url) : closeTimer_(io_) {
        WsClient::Handlers h;
        h.opened = [this] { setState(State::Open); };
        h.message = [this](std::string_view text) {
            std::lock_guard lock(mutex_);
            arrived_.emplace_back(text);
        };
        h.closed = [this](const std::string& why) {
            closeTimer_.cancel();
            std::lock_guard lock(mutex_);
            state_ = State::Closed;
            why_ = why;
        };
        // Started before the thread, so that run() finds the name lookup pending and does not
        // return at once for lack of work, and no handler can run before client_ is set.
        client_ = WsClient::connect(io_, url, std::move(h));
        thread_ = std::thread([this] { io_.run(); });
    }
    ~WsChannel() override {
        close();
        // Returns when run() does: when no work is left, or after kCloseWait when the timer stops
        // the context.
        thread_.join();
        // Handlers still queued hold the client; they go with the context, before the members they use.
        client_.reset();
    }

    void send(std::string text) override {
        asio::post(io_, [this, text = std::move(text)]() mutable { client_->send(std::move(text)); });
    }
    std::vector<std::string> take() override {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out(std::make_move_iterator(arrived_.begin()),
                                     std::make_move_iterator(arrived_.end()));
        arrived_.clear();
        return out;
    }
    State state() const override {
        std::lock_guard lock(mutex_);
        return state_;
    }
    std::string closedWhy() const override {
        std::lock_guard lock(mutex_);
        return why_;
    }
    void close() override {
        {
            std::lock_guard lock(mutex_);
            if (closing_) return;
            closing_ = true;
        }
        asio::post(io_, [this] {
            client_->close();
            closeTimer_.expires_after(kCloseWait);
            closeTimer_.async_wait([this](boost::system::error_code ec) {
                // A cancelled wait arrives with an error and must not stop the context.
                if (!ec) io_.stop();
            });
        });
        std::lock_guard lock(mutex_);
        if (state_ != State::Closed) why_ = "closed";
        state_ = State::Closed;
    }

private:
    void setState(State s) {
        std::lock_guard lock(mutex_);
        // An opened event that was under way when close() ran must not revive the channel.
        if (state_ != State::Closed) state_ = s;
    }

    asio::io_context io_;
    asio::steady_timer closeTimer_;
    std::shared_ptr<WsClient> client_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<std::string> arrived_;
    State state_ = State::Connecting;
    std::string why_;
    bool closing_ = false;
};

}  // namespace

std::unique_ptr<platform::MessageChannel> openWsChannel(const std::string& url) {
    auto parsed = ServerUrl::parse(url);
    if (!parsed) return nullptr;
    return std::make_unique<WsChannel>(*parsed);
}

}  // namespace online
