#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "online/protocol.h"

namespace server {

using ConnectionId = uint64_t;

// How the tables reach their connections; the transport fills it.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void send(ConnectionId connection, std::shared_ptr<const std::string> message) = 0;
    virtual void close(ConnectionId connection) = 0;
};

// What a transport hands its connections' traffic to, on the clock it reads (seconds); its
// timers are due at nextWake().
class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;
    // A new connection from `address`: false when refused (the transport then closes it).
    virtual bool open(ConnectionId connection, const std::string& address, double now) = 0;
    virtual void receive(ConnectionId connection, std::string_view text, double now) = 0;
    // Refused before it was read (too large for a frame).
    virtual void refuse(ConnectionId connection, online::Refusal refusal) = 0;
    virtual void closed(ConnectionId connection, double now) = 0;
    virtual void advance(double now) = 0;
    virtual double nextWake() const = 0;
};

}  // namespace server
