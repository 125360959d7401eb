#pragma once
// A peer for the TCP client tests: a listening socket on 127.0.0.1 at an ephemeral port and the
// accepted connections, with waits bounded by poll timeouts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace net_test {

using namespace std::chrono_literals;

constexpr auto PATIENCE = 5s;  // bound of every wait that should end much sooner

inline int openLoopbackSocket() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

inline sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

inline int boundPort(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Polls `condition` until it holds, for at most PATIENCE.
template <class Condition>
bool eventually(Condition condition) {
    auto giveUp = std::chrono::steady_clock::now() + PATIENCE;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Waits for `events` on `fd` for at most `timeout`.
inline bool ready(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd wait{fd, events, 0};
    return ::poll(&wait, 1, static_cast<int>(timeout.count())) == 1;
}

// A message as the peer sends it: two bytes of big-endian length, then the text.
inline std::string frame(std::string_view text) {
    std::string bytes{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xFF)};
    return bytes.append(text);
}

// One accepted connection.
class Peer {
public:
    explicit Peer(int fd = -1) : fd_(fd) {
        int on = 1;
        if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    Peer(Peer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Peer& operator=(Peer&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Peer() { close(); }

    bool valid() const { return fd_ >= 0; }

    // False once the client has gone.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Up to `count` bytes: fewer when the client closes or nothing arrives for PATIENCE.
    std::string receive(std::size_t count) {
        std::string bytes;
        char chunk[4096];
        while (bytes.size() < count && ready(fd_, POLLIN, PATIENCE)) {
            ssize_t got = ::recv(fd_, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (got <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // Whatever has arrived by now, without waiting.
    std::string receiveArrived() {
        std::string bytes;
        char chunk[4096];
        ssize_t got;
        while ((got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
            bytes.append(chunk, static_cast<std::size_t>(got));
        return bytes;
    }

    // The client closed its end within PATIENCE (bytes it sent before are skipped).
    bool closedByClient() {
        char chunk[4096];
        while (ready(fd_, POLLIN, PATIENCE))
            if (::recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
        return false;
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // Closes with a reset instead of an orderly end.
    void reset() {
        linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close();
    }

private:
    int fd_;
};

class Server {
public:
    // A small receive buffer (bytes) makes a peer that stops reading fill up soon.
    explicit Server(int backlog = 8, int receiveBuffer = 0) : fd_(openLoopbackSocket()) {
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        auto address = loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, backlog);
    }
    ~Server() { ::close(fd_); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return boundPort(fd_); }

    // The next connection, or an invalid peer when none comes within PATIENCE.
    Peer accept() {
        if (!ready(fd_, POLLIN, PATIENCE)) return Peer();
        return Peer(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    int fd_;
};

// A port on 127.0.0.1 that refuses every connection: bound, so no one else takes it, never listening.
class RefusingPort {
public:
    RefusingPort() : fd_(openLoopbackSocket()) {
        auto address = loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return boundPort(fd_); }

private:
    int fd_;
};

// A connection of the tests' own, used to fill a server's backlog.
class Filler {
public:
    explicit Filler(int port) : fd_(openLoopbackSocket()) {
        auto address = loopback(port);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~Filler() { ::close(fd_); }
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;

private:
    int fd_;
};

// A server whose backlog is full: a connection attempt to it hangs until the server accepts.
struct StalledServer {
    Server server{0};
    Filler filler{server.port()};
};

}  // namespace net_test
