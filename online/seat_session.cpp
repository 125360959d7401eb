/*
 * Keeps a SeatClient connected by moving through a list of servers. start() opens the first
 * connection and arms the silence timer; each message goes to the client and its answers go back
 * over the same socket. A closed connection leads to lost(), which schedules connect() to the next
 * server until end() stops the timers. The handlers hold `this`, so the session must outlive their
 * pending calls.
 */
#include "online/seat_session.h"

namespace online {
namespace {

constexpr int kFailures = 20;
constexpr auto kRetryWait = std::chrono::milliseconds(250);
constexpr auto kSilenceLimit = std::chrono::seconds(120);

}  // namespace

// The list must not be empty, as the start index is taken modulo its size: first = 5 with three
// servers starts at index 2. That reads the member servers_, because the parameter has been moved
// from by then.
SeatSession::SeatSession(boost::asio::io_context& io, std::vector<ServerUrl> servers, SeatClient& client,
                         Events events, std::size_t first)
    : io_(io),
      servers_(std::move(servers)),
      client_(client),
      events_(std::move(events)),
      retry_(io),
      silence_(io),
      server_(first % servers_.size()) {}

void SeatSession::start() {
    connect();
    watchSilence();
}

void SeatSession::watchSilence() {
    // Setting a new expiry cancels the pending wait, whose handler then returns on its error code.
    // Each message thus restarts the full 120 seconds.
    silence_.expires_after(kSilenceLimit);
    silence_.async_wait([this](boost::system::error_code ec) {
        if (ec || ended_) return;
        lastError_ = "the server has said nothing for two minutes";
        if (ws_) ws_->close();
        end();
    });
}

void SeatSession::connect() {
    WsClient::Handlers h;
    h.opened = [this] {
        for (std::string& m : client_.connected()) ws_->send(std::move(m));
    };
    h.message = [this](std::string_view text) {
        if (ended_) return;
        watchSilence();
        // Any message, even a refusal, shows a server that answers, so the row of failures starts
        // over.
        failures_ = 0;
        bool update = text.find("\"update\"") != std::string_view::npos;
        for (std::string& m : client_.receive(text)) ws_->send(std::move(m));
        // Checked after the client has taken the update, so view() is current when `back` is
        // called. Resetting awaySince_ makes it one call for each absence.
        if (awaySince_ && update && client_.seat()) {
            std::chrono::duration<double> away = std::chrono::steady_clock::now() - *awaySince_;
            awaySince_.reset();
            if (events_.back) events_.back(away.count());
        }
        if (client_.done()) {
            ws_->close();
            end();
        }
    };
    h.closed = [this](const std::string& why) { lost(why); };
    ws_ = WsClient::connect(io_, servers_[server_], std::move(h));
}

void SeatSession::lost(const std::string& why) {
    // A close that follows the client's own end is expected and must not start a new try.
    if (ended_ || client_.done()) return;
    lastError_ = why;
    if (++failures_ > kFailures) return end();
    // Further failures keep the first time, so `away` is told once and `back` gets the whole
    // absence.
    if (client_.seat() && !awaySince_) {
        awaySince_ = std::chrono::steady_clock::now();
        if (events_.away) events_.away();
    }
    // The next server at once; after that, a little apart.
    server_ = (server_ + 1) % servers_.size();
    // Failure 1 retries without delay, failures 2 to 20 wait 250 ms each, 4.75 seconds in all, and
    // failure 21 in a row ends the session.
    retry_.expires_after(failures_ == 1 ? std::chrono::milliseconds(0) : kRetryWait);
    retry_.async_wait([this](boost::system::error_code ec) {
        if (!ec && !ended_) connect();
    });
}

void SeatSession::end() {
    if (ended_) return;
    // Set before the timers are cancelled and `ended` is called, so handlers that still run find
    // the session over and a second end() does nothing.
    ended_ = true;
    retry_.cancel();
    silence_.cancel();
    if (events_.ended) events_.ended();
}

}  // namespace online
