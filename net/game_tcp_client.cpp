#include "net/game_tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/system/log.h"
#include "platform/system/log_line.h"
#include "platform/system/text_format.h"

namespace net {
namespace {

constexpr const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::system_error systemError(int code, const char* what) {
    return std::system_error(code, std::generic_category(), what);
}

void closeSocket(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void setBlocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// A socket whose connection to the address has begun.
int openSocket(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
        throw std::runtime_error("resolve " + address + ": " + ::gai_strerror(rc));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
    int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd < 0) throw systemError(errno, "socket");
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    setBlocking(fd, false);
    if (::connect(fd, found->ai_addr, found->ai_addrlen) < 0 && errno != EINPROGRESS) {
        int code = errno;
        ::close(fd);
        throw systemError(code, "connect");
    }
    return fd;
}

enum class Wait { Ready, TimedOut, Woken };

// Waits until `fd` has one of `events`, at most `timeout` milliseconds (-1: as long as it takes),
// unless a byte on `wakeFd` ends the wait first.
Wait waitFor(int fd, short events, int wakeFd, int timeout) {
    pollfd waits[] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    int ready;
    while ((ready = ::poll(waits, 2, timeout)) < 0)
        if (errno != EINTR) throw systemError(errno, "poll");
    if (waits[1].revents != 0) return Wait::Woken;
    return ready == 0 ? Wait::TimedOut : Wait::Ready;
}

void openPipe(int (&fds)[2]) {
    if (::pipe(fds) < 0) throw systemError(errno, "pipe");
    for (int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        setBlocking(fd, false);
    }
}

void poke(int fd) {
    char byte = 1;
    // A pipe too full to take it is signalled already.
    [[maybe_unused]] auto written = ::write(fd, &byte, 1);
}

void drain(int fd) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

std::string remoteEndPoint(int fd) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) < 0)
        throw systemError(errno, "getpeername");
    char text[INET6_ADDRSTRLEN] = "";
    int port = 0;
    if (peer.ss_family == AF_INET6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(peer);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    } else {
        auto& in = reinterpret_cast<sockaddr_in&>(peer);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

GameTcpClient::GameTcpClient(std::string server, int port) {
    openPipe(wake);
    openPipe(kick);
    platform::log("call GameTcpClient");
    ADDRESS = std::move(server);
    PORT = port;
}

GameTcpClient::~GameTcpClient() {
    stop();
    for (int* pipe : {wake, kick})
        for (int i = 0; i < 2; ++i) closeSocket(pipe[i]);
}

void GameTcpClient::connect() {
    platform::log("call connect");
    try {
        release();
        {
            std::lock_guard lock(mutex);
            setLink(Link::Connecting);
            outgoing.clear();
            bomSent = false;
        }
        buffer.clear();
        worker = std::thread(&GameTcpClient::connection, this, ADDRESS, PORT, CONNECT_TIMEOUT);
    } catch (const std::exception& e) {
        error(e);
    }
}

// The connection's thread: the attempt and its completion, then reading and sending until the
// connection ends or the client closes it.
void GameTcpClient::connection(std::string address, int port, int connectTimeout) {
    int socket = -1;
    std::exception_ptr failure;
    bool late = false;
    try {
        socket = openSocket(address, port);
        Wait wait = waitFor(socket, POLLOUT, wake[0], connectTimeout);
        if (wait == Wait::TimedOut) {
            {
                std::lock_guard lock(mutex);
                if (link == Link::Connecting) setLink(Link::Down);
            }
            platform::log("network connection failed!");
            // The attempt goes on; its completion is still handled, and the connection closed.
            late = true;
            wait = waitFor(socket, POLLOUT, wake[0], -1);
        }
        if (wait == Wait::Woken) {
            closeSocket(socket);
            return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    bool connectedNow = ConnectCallback(socket, failure);
    std::unique_lock lock(mutex);
    if (connectedNow && !late && link == Link::Connecting) {
        client = socket;
        waitingSince = std::chrono::steady_clock::now();
        setLink(Link::Connected);
        lock.unlock();
        run();
        return;
    }
    closeSocket(socket);
    bool report = !connectedNow && link == Link::Connecting;
    if (link == Link::Connecting) setLink(Link::Down);
    lock.unlock();
    if (report) error(systemError(ENOTCONN, "open stream"));
}

bool GameTcpClient::ConnectCallback(int socket, std::exception_ptr failure) {
    platform::log("call ConnectCallback");
    try {
        if (failure) std::rethrow_exception(failure);
        int code = 0;
        socklen_t size = sizeof code;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &size) < 0) code = errno;
        if (code != 0) throw systemError(code, "connect");
        platform::log("Socket connected to " + remoteEndPoint(socket));
        return true;
    } catch (const std::exception& e) {
        error(e);
        return false;
    }
}

void GameTcpClient::run() {
    platform::log(std::string("call run ") + platform::boolText(isRun));
    while (isRun) {
        auto message = getMessage();
        if (!message) return;
        try {
            OnMessageReceived.raise(*message);
        } catch (const std::exception& e) {
            error(e);
        }
    }
    // A stopped client reads nothing more, but still sends what it is given.
    try {
        while (connected && transfer(false)) {
        }
    } catch (const std::exception& e) {
        fail(e);
    }
}

// The next message: one already buffered at once, else after reading more. None when the connection
// fails (reported once) or is being closed.
std::optional<std::string> GameTcpClient::getMessage() {
    messageLog.log("call getMessage", "call getMessage");
    try {
        while (connected) {
            if (auto message = buffer.next()) return message;
            if (buffer.overfull())
                throw std::length_error("message longer than " + std::to_string(BUFFER_SIZE - 2) + " bytes");
            if (!transfer(true)) return std::nullopt;
        }
    } catch (const std::exception& e) {
        fail(e);
    }
    return std::nullopt;
}

// Waits until queued bytes can go out or, when reading, bytes have come in, and moves them. False
// when the client is closing.
bool GameTcpClient::transfer(bool reading) {
    int timeout = -1;
    bool pending = false;
    {
        std::lock_guard lock(mutex);
        pending = !outgoing.empty();
        if (pending) {
            auto left =
                waitingSince + std::chrono::milliseconds(SEND_TIMEOUT) - std::chrono::steady_clock::now();
            timeout =
                int(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
    }
    short events = short((reading ? POLLIN : 0) | (pending ? POLLOUT : 0));
    pollfd waits[] = {{client, events, 0}, {kick[0], POLLIN, 0}, {wake[0], POLLIN, 0}};
    int ready = ::poll(waits, 3, timeout);
    if (ready < 0 && errno == EINTR) return true;
    if (ready < 0) throw systemError(errno, "poll");
    if (waits[2].revents != 0) return false;
    if (waits[1].revents != 0) drain(kick[0]);
    if (ready == 0) throw systemError(ETIMEDOUT, "send");  // the peer took nothing for SEND_TIMEOUT
    short got = waits[0].revents;
    if (pending && (got & (POLLOUT | POLLERR))) sendQueued();
    if (reading && (got & (POLLIN | POLLHUP | POLLERR))) {
        ssize_t count = ::recv(client, buffer.space(), buffer.spaceSize(), 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (count < 0) throw systemError(errno, "read");
        if (count == 0)
            throw std::runtime_error(buffer.empty() ? "connection closed by the peer"
                                                    : "connection closed by the peer in mid-message");
        buffer.commit(static_cast<std::size_t>(count));
    } else if (!reading && (got & (POLLHUP | POLLERR))) {
        throw std::runtime_error("connection closed by the peer");
    }
    return true;
}

// As much of the queue as the connection takes now.
void GameTcpClient::sendQueued() {
    std::lock_guard lock(mutex);
    while (!outgoing.empty()) {
        // MSG_NOSIGNAL: a closed peer is a failure to report, not a SIGPIPE that ends the process
        ssize_t sent = ::send(client, outgoing.data(), outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (sent < 0) throw systemError(errno, "send");
        outgoing.erase(0, static_cast<std::size_t>(sent));
        waitingSince = std::chrono::steady_clock::now();
    }
}

void GameTcpClient::sendMessage(const std::string& message) {
    platform::log("call sendMessage: " + platform::oneLogLine(message));
    std::unique_lock lock(mutex);
    if (link == Link::Idle) {
        lock.unlock();
        error(systemError(ENOTCONN, "send"));
        return;
    }
    if (link == Link::Down) return;
    std::string line = (bomSent ? "" : BYTE_ORDER_MARK) + message + "\n";
    if (outgoing.size() + line.size() > SEND_QUEUE_LIMIT) {
        bool report = breakConnection();
        lock.unlock();
        if (report)
            error(std::runtime_error("send: more than " + std::to_string(SEND_QUEUE_LIMIT) +
                                     " bytes wait for the peer"));
        return;
    }
    bomSent = true;
    if (outgoing.empty()) waitingSince = std::chrono::steady_clock::now();
    outgoing += line;
    lock.unlock();
    poke(kick[1]);
}

void GameTcpClient::setLink(Link to) {
    link = to;
    connected = to == Link::Connected;
    connecting = to == Link::Connecting;
}

// With `mutex` held. The first to find the connection broken ends it (a shutdown wakes the
// connection's thread) and is the one to report it.
bool GameTcpClient::breakConnection() {
    if (link == Link::Connected) ::shutdown(client, SHUT_RDWR);
    if (link != Link::Connected && link != Link::Connecting) return false;
    setLink(Link::Down);
    return true;
}

void GameTcpClient::fail(const std::exception& e) {
    bool first = false;
    {
        std::lock_guard lock(mutex);
        first = breakConnection();
    }
    if (first) error(e);
}

void GameTcpClient::close() {
    platform::log("call close");
    release();
}

void GameTcpClient::stop() {
    platform::log("call stop");
    isRun = false;
    close();
}

void GameTcpClient::error(const std::exception& e) {
    platform::log("call error");
    try {
        OnError.raise(e);
    } catch (...) {
        // a failing handler must not end the thread that reports
    }
}

// Ends the connection's thread (a pending attempt included) and waits for it, then closes the
// connection and forgets what was queued.
void GameTcpClient::release() {
    {
        std::lock_guard lock(mutex);
        if (link != Link::Idle) setLink(Link::Down);
    }
    if (worker.joinable()) {
        poke(wake[1]);  // left unread until the thread has ended
        worker.join();
        drain(wake[0]);
    }
    drain(kick[0]);
    std::lock_guard lock(mutex);
    closeSocket(client);
    outgoing.clear();
}

}  // namespace net
