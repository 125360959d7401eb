#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/seat_client.h"
#include "online/ws_client.h"

namespace online {

// A seat client kept at its table over one of several servers: when the connection goes away it
// comes back through the next server of the list with its seat token, and tells when it went away
// and when it saw the table again. It gives up after many failed tries in a row, or after two
// minutes without a word from any server. Runs on the caller's I/O context, which must outlive it.
class SeatSession {
public:
    struct Events {
        std::function<void()> away;                // the connection of a seated client went away
        std::function<void(double seconds)> back;  // the table's first update since, that long after
        std::function<void()> ended;               // done, refused, or given up
    };
    // Connects first to servers[first]: clients that start at different servers spread the load.
    SeatSession(boost::asio::io_context& io, std::vector<ServerUrl> servers, SeatClient& client,
                Events events = {}, std::size_t first = 0);
    SeatSession(const SeatSession&) = delete;
    SeatSession& operator=(const SeatSession&) = delete;

    void start();
    bool ended() const { return ended_; }
    // Why the latest connection ended.
    const std::string& lastError() const { return lastError_; }

private:
    void connect();
    void lost(const std::string& why);
    void watchSilence();
    void end();

    boost::asio::io_context& io_;
    std::vector<ServerUrl> servers_;
    SeatClient& client_;
    Events events_;
    boost::asio::steady_timer retry_, silence_;
    std::shared_ptr<WsClient> ws_;
    std::string lastError_;
    int failures_ = 0;  // connections in a row that brought no message
    std::size_t server_ = 0;
    std::optional<std::chrono::steady_clock::time_point> awaySince_;
    bool ended_ = false;
};

}  // namespace online
