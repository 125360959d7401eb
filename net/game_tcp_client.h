#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/frame_buffer.h"
#include "net/log_rate.h"
#include "platform/system/event.h"

namespace net {

// A client of a small text protocol over TCP. Each message goes out as a UTF-8 line (after the
// byte-order mark EF BB BF, once per connection); each message comes in as a two-byte big-endian
// length and that many bytes of UTF-8 text.
//
// Nothing blocks its caller: connect starts an attempt on the connection's own thread and returns,
// and sendMessage queues the line for that thread to send. The attempt gives up waiting after
// CONNECT_TIMEOUT (it goes on in the background and a late connection is closed); a peer that takes
// no queued byte for SEND_TIMEOUT, or lets more than SEND_QUEUE_LIMIT bytes pile up, is reported
// once and the connection dropped.
//
// Threads: connect, close, stop and the destructor belong to the owner's thread and must not be
// called from the handlers; sendMessage may be called from any thread. OnMessageReceived is raised
// on the connection's thread, OnError on whichever thread meets the failure (the connection's, or
// the caller of sendMessage), so handlers hand main-thread work over themselves.
class GameTcpClient {
public:
    using MethodOnMessageReceived = std::function<void(const std::string& message)>;
    using MethodOnError = std::function<void(const std::exception& e)>;

    static constexpr int BUFFER_SIZE = 256;  // the longest frame: two length bytes and 254 of text

    int CONNECT_TIMEOUT = 2000;              // milliseconds the attempt is waited for
    int SEND_TIMEOUT = 2000;                 // milliseconds queued bytes may wait for the peer
    std::size_t SEND_QUEUE_LIMIT = 1 << 20;  // bytes that may wait to be sent
    int PORT = 5000;
    std::string ADDRESS = "127.0.0.1";

    platform::Event<const std::string&> OnMessageReceived;
    platform::Event<const std::exception&> OnError;

    GameTcpClient(std::string server, int port);
    // Stops: the connection's thread is ended and joined before the client goes.
    ~GameTcpClient();
    GameTcpClient(const GameTcpClient&) = delete;
    GameTcpClient& operator=(const GameTcpClient&) = delete;

    // Closes the earlier connection and starts an attempt at a new one.
    void connect();
    // Queues the message as a line; sent once connected. Dropped quietly when the last attempt has
    // failed or the connection is gone.
    void sendMessage(const std::string& message);
    void close();
    // Ends reading for good, then closes.
    void stop();
    void error(const std::exception& e);
    bool isConnected() const { return connected; }
    // An attempt is under way and has not yet timed out.
    bool isConnecting() const { return connecting; }

private:
    enum class Link { Idle, Connecting, Connected, Down };

    void connection(std::string address, int port, int connectTimeout);
    bool ConnectCallback(int socket, std::exception_ptr failure);
    void run();
    std::optional<std::string> getMessage();
    bool transfer(bool reading);
    void sendQueued();
    void setLink(Link link);
    bool breakConnection();
    void fail(const std::exception& e);
    void release();

    FrameBuffer buffer{BUFFER_SIZE};  // the connection thread's alone
    LogRate messageLog;               // a line for each message, but a few a second at most
    std::atomic<bool> isRun = true;
    std::atomic<bool> connected = false;
    std::atomic<bool> connecting = false;
    std::thread worker;      // the connection's thread: the attempt, then reading and sending
    int wake[2] = {-1, -1};  // a byte written here ends the worker's waits
    int kick[2] = {-1, -1};  // a byte written here tells the worker that bytes are queued
    std::mutex mutex;        // guards everything below
    Link link = Link::Idle;
    int client = -1;  // the connected socket: its stream and its writer
    std::string outgoing;
    bool bomSent = false;
    std::chrono::steady_clock::time_point waitingSince;  // the queue's last progress
};

}  // namespace net
