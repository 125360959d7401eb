#include "net/game_tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/text_format.h"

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

// Waits until `fd` has one of `events`; false when a byte on `wakeFd` ends the wait first.
bool waitFor(int fd, short events, int wakeFd) {
    pollfd waits[] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0)
        if (errno != EINTR) throw systemError(errno, "poll");
    return waits[1].revents == 0;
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

// Blocking reads and sends from now on; a send that cannot proceed gives up after the timeout.
void prepareConnected(int fd, int sendTimeout) {
    setBlocking(fd, true);
    timeval timeout{sendTimeout / 1000, sendTimeout % 1000 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a closed peer is a failure to report, not a SIGPIPE that ends the process
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) throw systemError(ETIMEDOUT, "send");
        if (sent < 0) throw systemError(errno, "send");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

}  // namespace

// One connection attempt: connect waits on its own connectDone, its worker completes it.
struct GameTcpClient::Attempt {
    explicit Attempt(int sendTimeout) : sendTimeout(sendTimeout) {}
    ~Attempt() { closeSocket(socket); }

    const int sendTimeout;
    std::mutex mutex;
    std::condition_variable connectDone;
    bool done = false;
    bool abandoned = false;  // connect stopped waiting: a late connection is closed at once
    int socket = -1;         // kept only when connected
    std::exception_ptr failure;
};

GameTcpClient::GameTcpClient(std::string server, int port) {
    if (::pipe(wake) < 0) throw systemError(errno, "pipe");
    for (int fd : wake) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        setBlocking(fd, false);
    }
    platform::log("call GameTcpClient");
    ADDRESS = std::move(server);
    PORT = port;
}

GameTcpClient::~GameTcpClient() {
    stop();
    for (int& fd : wake) closeSocket(fd);
}

void GameTcpClient::connect() {
    platform::log("call connect");
    try {
        release();
        {
            std::lock_guard lock(sendMutex);
            attempted = true;
        }
        attempt = std::make_unique<Attempt>(SEND_TIMEOUT);
        Attempt& ar = *attempt;
        connector = std::thread(&GameTcpClient::attemptConnection, this, std::ref(ar), ADDRESS, PORT);
        {
            std::unique_lock lock(ar.mutex);
            if (!ar.connectDone.wait_for(lock, std::chrono::milliseconds(CONNECT_TIMEOUT),
                                         [&] { return ar.done; })) {
                ar.abandoned = true;
                lock.unlock();
                platform::log("network connection failed!");
                return;
            }
        }
        connector.join();
        if (ar.socket < 0) throw systemError(ENOTCONN, "open stream");
        {
            std::lock_guard lock(sendMutex);
            client = std::exchange(ar.socket, -1);
            bomSent = false;
        }
        buffer.clear();
        connected = true;
        reader = std::thread(&GameTcpClient::run, this);
    } catch (const std::exception& e) {
        error(e);
    }
}

// The worker of one attempt: begins it and waits until it completes, unless the client closes first.
void GameTcpClient::attemptConnection(Attempt& ar, std::string address, int port) {
    try {
        ar.socket = openSocket(address, port);
        if (!waitFor(ar.socket, POLLOUT, wake[0])) return;
    } catch (...) {
        ar.failure = std::current_exception();
    }
    ConnectCallback(ar);
}

void GameTcpClient::ConnectCallback(Attempt& ar) {
    platform::log("call ConnectCallback");
    bool connectedNow = false;
    try {
        if (ar.failure) std::rethrow_exception(ar.failure);
        int code = 0;
        socklen_t size = sizeof code;
        if (::getsockopt(ar.socket, SOL_SOCKET, SO_ERROR, &code, &size) < 0) code = errno;
        if (code != 0) throw systemError(code, "connect");
        prepareConnected(ar.socket, ar.sendTimeout);
        platform::log("Socket connected to " + remoteEndPoint(ar.socket));
        connectedNow = true;
    } catch (const std::exception& e) {
        error(e);
    }
    std::lock_guard lock(ar.mutex);
    if (!connectedNow || ar.abandoned) closeSocket(ar.socket);
    ar.done = true;
    ar.connectDone.notify_all();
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
}

// The next message: one already buffered at once, else after reading more. None when the connection
// fails (reported once) or is being closed.
std::optional<std::string> GameTcpClient::getMessage() {
    platform::log("call getMessage");
    try {
        while (connected) {
            if (auto message = buffer.next()) return message;
            if (buffer.overfull())
                throw std::length_error("message longer than " + std::to_string(BUFFER_SIZE - 2) + " bytes");
            if (!waitFor(client, POLLIN, wake[0])) return std::nullopt;
            ssize_t count = ::recv(client, buffer.space(), buffer.spaceSize(), 0);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) throw systemError(errno, "read");
            if (count == 0)
                throw std::runtime_error(buffer.empty() ? "connection closed by the peer"
                                                        : "connection closed by the peer in mid-message");
            buffer.commit(static_cast<std::size_t>(count));
        }
    } catch (const std::exception& e) {
        bool first = false;
        {
            std::lock_guard lock(sendMutex);
            first = breakConnection();
        }
        if (first) error(e);
    }
    return std::nullopt;
}

void GameTcpClient::sendMessage(const std::string& message) {
    platform::log("call sendMessage: " + message);
    std::unique_lock lock(sendMutex);
    if (attempted && !connected) return;
    try {
        if (!attempted) throw systemError(ENOTCONN, "send");
        sendAll(client, (bomSent ? "" : BYTE_ORDER_MARK) + message + "\n");
        bomSent = true;
    } catch (const std::system_error& e) {
        bool report = !attempted || breakConnection();
        lock.unlock();
        if (report) error(e);
    }
}

// With sendMutex held. The first to find the connection broken shuts it down, which also wakes the
// reader, and is the one to report it.
bool GameTcpClient::breakConnection() {
    if (!connected.exchange(false)) return false;
    ::shutdown(client, SHUT_RDWR);
    return true;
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

// Ends the reader and a pending attempt, waits for both, then closes the connection.
void GameTcpClient::release() {
    connected = false;
    if (reader.joinable() || connector.joinable()) {
        char byte = 1;
        // Left unread until both have ended; a pipe too full to take it wakes them as well.
        [[maybe_unused]] auto written = ::write(wake[1], &byte, 1);
        if (reader.joinable()) reader.join();
        if (connector.joinable()) connector.join();
        while (::read(wake[0], &byte, 1) > 0) {
        }
    }
    attempt.reset();
    std::lock_guard lock(sendMutex);
    closeSocket(client);
}

}  // namespace net
