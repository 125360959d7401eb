#pragma once
// The online tables' server in the test's process: the real WebSocket transport on 127.0.0.1, a
// free port, its own thread; stopped with the object.
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "server/memory_table_store.h"
#include "server/table_service.h"
#include "server/ws_server.h"

class WsTestServer {
public:
    explicit WsTestServer(server::ServiceLimits limits = {}, double speed = 1)
        : transport_(io_, settings(speed)), service_(store_, transport_, limits) {
        port_ = transport_.listen(service_);
        thread_ = std::thread([this] { io_.run(); });
    }
    ~WsTestServer() {
        io_.stop();
        thread_.join();
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    static server::TransportSettings settings(double speed) {
        server::TransportSettings s;
        s.port = 0;
        s.speed = speed;
        return s;
    }
    boost::asio::io_context io_;
    server::MemoryTableStore store_;
    server::WsServer transport_;
    server::TableService service_;
    std::thread thread_;
    uint16_t port_ = 0;
};

// Waits (on the wall clock: the network is real) until `done` holds, at most `limit`.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
