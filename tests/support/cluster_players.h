/*
 * Plays whole tables against running servers and records what each client sees. The constructor
 * queues one host per table and starts the thread that runs the io context; when a host's ROOM
 * line arrives on that thread, its sink adds the guest who joins by that code. A test then polls
 * with waitFor(), calls stop(), and only after that reads the recorded lines and times through
 * players().
 */
#pragma once
// Headless players in the test's process, on one thread of their own: tables of three seats, two
// persons played by the automatic player and a computer; each person's client comes back through
// the next server when its connection goes away.
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "online/seat_session.h"
#include "online/server_list.h"

class ClusterPlayers {
public:
    using Clock = std::chrono::steady_clock;
    // The io thread fills the vectors without a lock, so they are for reading after stop();
    // stateCount and ended are atomic and can be read while the players run.
    struct Player {
        std::unique_ptr<online::SeatClient> client;
        std::unique_ptr<online::SeatSession> session;
        std::vector<std::string> states;  // the STATE lines it wrote
        std::vector<Clock::time_point> away, back;
        std::atomic<int> stateCount{0};
        std::atomic<bool> ended{false};
    };

    ClusterPlayers(const std::string& addresses, int tables) : servers_(*online::serverList(addresses)) {
        for (int t = 0; t < tables; ++t) {
            online::SeatClient::Settings host;
            host.create = true;
            host.players = 3;
            host.persons = 2;
            host.bot = true;
            host.traceState = true;
            add(std::move(host), std::size_t(t));
        }
        thread_ = std::thread([this] { io_.run(); });
    }
    ~ClusterPlayers() { stop(); }

    // Waits, at most `limit`, until `done` holds for every player.
    template <class Done>
    bool waitFor(Done done, std::chrono::seconds limit) {
        // The deadline is checked after a pass over the players, so `done` is tried at least once
        // even with a limit of zero. It runs under mutex_ on the caller's thread.
        auto end = Clock::now() + limit;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                bool all = players_.size() == expected_;
                for (const Player& p : players_) all = all && done(p);
                if (all) return true;
            }
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void stop() {
        guard_.reset();
        // Makes run() return without waiting for queued handlers. The destructor may call stop()
        // again: the thread is then no longer joinable.
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // Read once stopped.
    const std::deque<Player>& players() const { return players_; }

private:
    void add(online::SeatClient::Settings settings, std::size_t first) {
        std::lock_guard lock(mutex_);
        // A host counts for itself and its coming guest, so two tables expect 4 players and
        // waitFor() cannot succeed while only the 2 hosts exist.
        if (settings.create) expected_ += 2;
        // Growing a deque at its end leaves its elements in place, so `self` stays valid in the
        // callbacks as more players are added.
        Player& p = players_.emplace_back();
        Player* self = &p;
        online::SeatClient::Sinks sinks;
        sinks.line = [this, self, first](const std::string& line) {
            if (line.rfind("STATE ", 0) == 0) {
                self->states.push_back(line.substr(6));
                ++self->stateCount;
            } else if (line.rfind("ROOM ", 0) == 0) {
                online::SeatClient::Settings guest;
                guest.code = line.substr(5);
                guest.bot = true;
                guest.traceState = true;
                add(std::move(guest), first + 1);
            }
        };
        p.client = std::make_unique<online::SeatClient>(std::move(settings), std::move(sinks), first + 1);
        online::SeatSession::Events events;
        events.away = [self] { self->away.push_back(Clock::now()); };
        events.back = [self](double) { self->back.push_back(Clock::now()); };
        events.ended = [self] { self->ended = true; };
        p.session = std::make_unique<online::SeatSession>(io_, servers_, *p.client, std::move(events), first);
        // Posted, so that start() runs on the io thread and not under the lock held here: a ROOM
        // line calls add() again, and mutex_ is not recursive.
        boost::asio::post(io_, [self] { self->session->start(); });
    }

    std::vector<online::ServerUrl> servers_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_{io_.get_executor()};
    std::mutex mutex_;
    std::deque<Player> players_;
    std::size_t expected_ = 0;
    std::thread thread_;
};
