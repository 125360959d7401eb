#include "app/online_run.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>

#include "online/kept_seat.h"
#include "online/seat_client.h"
#include "online/table_code.h"
#include "online/ws_client.h"

namespace lomirka {
namespace {

constexpr int kReconnects = 10;
constexpr auto kReconnectWait = std::chrono::milliseconds(500);
constexpr auto kSilenceLimit = std::chrono::seconds(120);

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int playOnline(const Options& o) {
    auto url = online::ServerUrl::parse(o.online);
    if (!url) throw UsageError("--online needs a ws://HOST:PORT address, not \"" + o.online + "\"");
    online::SeatClient::Settings s;
    s.create = o.create;
    if (!o.create) {
        auto code = online::normalizeCode(o.join);
        if (!code) throw UsageError("--join needs a table code, not \"" + o.join + "\"");
        s.code = *code;
        s.token = online::KeptSeat::tokenFor(o.online, s.code);
    }
    s.deck = o.deck.value_or(52);
    s.players = o.players.value_or(4);
    s.persons = o.persons;
    if (o.seed) s.seed = uint32_t(*o.seed);
    s.bot = o.bot;
    s.botMiss = o.botMiss;
    s.games = o.games > 0 ? o.games : 1;
    s.traceState = o.traceState;
    online::SeatClient::Sinks sinks;
    sinks.line = printLine;
    sinks.seated = [&](const std::string& code, int, const std::string& token) {
        online::KeptSeat{o.online, code, token}.save();
    };
    online::SeatClient client(std::move(s), std::move(sinks), o.seed.value_or(1));

    boost::asio::io_context io;
    boost::asio::steady_timer retry(io), silence(io);
    std::shared_ptr<online::WsClient> ws;
    std::string lastError;
    int reconnects = 0;
    std::function<void()> connect;
    auto watchSilence = [&] {
        silence.expires_after(kSilenceLimit);
        silence.async_wait([&](boost::system::error_code ec) {
            if (ec) return;
            lastError = "the server has said nothing for two minutes";
            io.stop();
        });
    };
    connect = [&] {
        online::WsClient::Handlers h;
        h.opened = [&] {
            for (std::string& m : client.connected()) ws->send(std::move(m));
        };
        h.message = [&](std::string_view text) {
            watchSilence();
            reconnects = 0;
            for (std::string& m : client.receive(text)) ws->send(std::move(m));
            if (client.done()) {
                ws->close();
                silence.cancel();
            }
        };
        h.closed = [&](const std::string& why) {
            if (client.done()) return;
            lastError = why;
            if (++reconnects > kReconnects) {
                silence.cancel();
                return;
            }
            retry.expires_after(kReconnectWait);
            retry.async_wait([&](boost::system::error_code ec) {
                if (!ec) connect();
            });
        };
        ws = online::WsClient::connect(io, *url, std::move(h));
    };
    connect();
    watchSilence();
    io.run();
    if (!client.failure().empty()) {
        std::fprintf(stderr, "lomirka: the server refused: %s\n", client.failure().c_str());
        return 1;
    }
    if (!client.done()) {
        std::fprintf(stderr, "lomirka: the online game stopped: %s\n", lastError.c_str());
        return 1;
    }
    return 0;
}

}  // namespace lomirka
