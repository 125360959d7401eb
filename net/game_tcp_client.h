#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/frame_buffer.h"
#include "platform/event.h"

namespace net {

// A client of a small text protocol over TCP. Each message goes out as a UTF-8 line (after the
// byte-order mark EF BB BF, once per connection); each message comes in as a two-byte big-endian
// length and that many bytes of UTF-8 text.
//
// Threads: connect, close, stop and the destructor belong to the owner's thread and must not be
// called from the handlers; sendMessage may be called from any thread. OnMessageReceived is raised on
// the reader thread, OnError on whichever thread meets the failure (the owner's, the reader, or the
// worker that completes a connection attempt), so handlers hand main-thread work over themselves.
class GameTcpClient {
public:
    using MethodOnMessageReceived = std::function<void(const std::string& message)>;
    using MethodOnError = std::function<void(const std::exception& e)>;

    static constexpr int BUFFER_SIZE = 256;  // the longest frame: two length bytes and 254 of text

    int CONNECT_TIMEOUT = 2000;  // milliseconds connect waits for the attempt
    int SEND_TIMEOUT = 2000;     // milliseconds a stuck send waits before the connection is dropped
    int PORT = 5000;
    std::string ADDRESS = "127.0.0.1";

    platform::Event<const std::string&> OnMessageReceived;
    platform::Event<const std::exception&> OnError;

    GameTcpClient(std::string server, int port);
    // Stops: the reader is joined and a pending attempt abandoned before the client goes.
    ~GameTcpClient();
    GameTcpClient(const GameTcpClient&) = delete;
    GameTcpClient& operator=(const GameTcpClient&) = delete;

    // Closes the earlier connection, then waits at most CONNECT_TIMEOUT ms for a new one.
    void connect();
    void sendMessage(const std::string& message);
    void close();
    // Ends reading for good, then closes.
    void stop();
    void error(const std::exception& e);
    bool isConnected() const { return connected; }

private:
    struct Attempt;

    void attemptConnection(Attempt& ar, std::string address, int port);
    void ConnectCallback(Attempt& ar);
    void run();
    std::optional<std::string> getMessage();
    bool waitForData();
    bool breakConnection();
    void release();

    FrameBuffer buffer{BUFFER_SIZE};  // the reader's alone
    int client = -1;                  // the connection's socket: its stream and its writer
    std::atomic<bool> isRun = true;
    std::atomic<bool> connected = false;
    std::unique_ptr<Attempt> attempt;  // holds the attempt's connectDone
    std::thread connector;
    std::thread reader;
    int wake[2] = {-1, -1};  // a byte written here ends the reader's and the attempt's waits
    std::mutex sendMutex;    // guards sends, the two below, and replacing `client`
    bool attempted = false;
    bool bomSent = false;
};

}  // namespace net
