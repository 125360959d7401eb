#pragma once
#include <boost/asio/io_context.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// ws://HOST:PORT/PATH
struct ServerUrl {
    std::string host;
    std::string port = "80";
    std::string path = "/";
    static std::optional<ServerUrl> parse(std::string_view url);
};

// One WebSocket connection to the server on an I/O context of the caller: each message one frame.
class WsClient : public std::enable_shared_from_this<WsClient> {
public:
    struct Handlers {
        std::function<void()> opened;
        std::function<void(std::string_view)> message;
        std::function<void(const std::string& why)> closed;  // once, after opened or a failed start
    };
    static std::shared_ptr<WsClient> connect(boost::asio::io_context& io, const ServerUrl& url,
                                             Handlers handlers);
    ~WsClient();

    void send(std::string text);
    void close();

private:
    struct Impl;
    explicit WsClient(boost::asio::io_context& io, Handlers handlers);
    void start(const ServerUrl& url);
    void read();
    void write();
    void end(const std::string& why);

    std::unique_ptr<Impl> impl_;
    Handlers handlers_;
    std::deque<std::string> queue_;
    bool open_ = false, ended_ = false, closing_ = false, closeSent_ = false;
};

}  // namespace online
