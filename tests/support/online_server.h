/*
 * Runs the server and game binaries as child processes on loopback and reads their printed lines
 * to see what happened. A Server has to come first: it learns its port from the child's first
 * line, and both seat() and RawClient need that port. Once play is done, stop() ends the server
 * and yields its trace grouped by table, while states() picks the STATE lines out of a seat's own
 * output. RawClient exchanges single messages with the server through blocking calls.
 */
#pragma once
// The server and headless seats as programs the test starts over loopback, and a WebSocket
// connection the test speaks through itself.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/system/json.h"
#include "temp_folder.h"

namespace online_server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

inline const std::string kServer = std::string(LOMIRKA_BINARY_DIR) + "/server/lomirka-server";
inline const std::string kGame = std::string(LOMIRKA_BINARY_DIR) + "/lomirka";

class Server {
public:
    explicit Server(std::vector<std::string> extra = {}, std::vector<std::string> env = {}) {
        // Port 0 leaves the choice of a free port to the system, so the number has to be read back
        // from the child's output below.
        std::vector<std::string> argv{kServer,        "--port",  "0",  "--trace-state",
                                      "--allow-seed", "--speed", "200"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>(argv, env);
        std::string first = process_->line(std::chrono::seconds(20));
        std::smatch m;
        // The whole line has to match and only the digits are kept: one ending in ":40123" gives
        // port "40123". Without such a line port stays empty.
        if (std::regex_match(first, m, std::regex("listening on ws://127\\.0\\.0\\.1:([0-9]+)"))) port = m[1];
    }
    std::string url() const { return "ws://127.0.0.1:" + port; }
    // Its STATE lines, by table code, once it is stopped.
    std::map<std::string, std::vector<std::string>> stop() {
        // SIGTERM lets the server shut down by itself; ending by the signal or with an error code
        // fails the test at the check below.
        process_->kill(SIGTERM);
        std::string rest;
        EXPECT_EQ(process_->finish(rest, std::chrono::seconds(20)), 0);
        std::map<std::string, std::vector<std::string>> lines;
        std::istringstream in(rest);
        // A line splits at its first " STATE ", seven characters long: "ABCD STATE {...}" files
        // "{...}" under "ABCD". Other lines are left out.
        for (std::string l; std::getline(in, l);)
            if (auto at = l.find(" STATE "); at != std::string::npos)
                lines[l.substr(0, at)].push_back(l.substr(at + 7));
        return lines;
    }
    ChildProcess& process() { return *process_; }
    std::string port;

private:
    std::unique_ptr<ChildProcess> process_;
};

inline std::unique_ptr<ChildProcess> seat(const Server& server, const TempFolder& home,
                                          std::vector<std::string> args) {
    std::vector<std::string> argv{kGame, "--online", server.url(), "--bot", "--trace-state"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Keeps the seat's saved state inside the test's folder; seats given the same home share it.
    return std::make_unique<ChildProcess>(argv, std::vector<std::string>{"XDG_STATE_HOME=" + home / "state"});
}

// The code of the table a `--create` seat opened, from its first line; "" when it printed none.
inline std::string roomOf(ChildProcess& host) {
    std::string room = host.line();
    return room.rfind("ROOM ", 0) == 0 ? room.substr(5) : "";
}

inline std::vector<std::string> states(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("STATE ", 0) == 0) lines.push_back(l.substr(6));
    return lines;
}

inline long gamesOver(const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](auto& l) { return l.find("gameover") != std::string::npos; });
}

// The calls are synchronous, so nothing has to run io; it is declared before ws because the stream
// is built on it. A failed connect or handshake throws from the constructor, while later failures
// come back as false or "".
struct RawClient {
    asio::io_context io;
    websocket::stream<tcp::socket> ws{io};

    explicit RawClient(const std::string& port) {
        tcp::resolver resolver(io);
        asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", port));
        ws.handshake("127.0.0.1", "/");
    }
    // The server's answer, or "" when it closed the connection.
    std::string ask(const std::string& text, bool binary = false) {
        if (!say(text, binary)) return "";
        return next();
    }
    bool say(const std::string& text, bool binary = false) {
        beast::error_code ec;
        ws.binary(binary);
        ws.write(asio::buffer(text), ec);
        return !ec;
    }
    // The next message, or "" when the server closed the connection.
    std::string next() {
        beast::error_code ec;
        beast::flat_buffer buffer;
        ws.read(buffer, ec);
        if (ec) return "";
        return beast::buffers_to_string(buffer.data());
    }
};

inline std::string errorOf(const std::string& reply) {
    return platform::JsonParse::of(reply).root.member("error").getString();
}

}  // namespace online_server
