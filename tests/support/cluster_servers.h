#pragma once
// Three lomirka servers over a three-node NATS cluster, on 127.0.0.1 and free ports; a server
// may be killed, stopped and started again on its port. Everything is stopped with the test.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/child_process.h"
#include "support/free_port.h"
#include "support/nats_cluster.h"

class ClusterServers {
public:
    // `natsFor(i)` names the NATS nodes server i knows; by default all, its own node (i) first.
    explicit ClusterServers(double speed, std::function<std::string(int)> natsFor = {})
        : speed_(speed), natsFor_(natsFor ? natsFor : [this](int i) { return nats.urls(i); }) {
        for (int i = 0; i < 3; ++i) servers_.push_back({lastingFreePort(), {}, nullptr});
        for (int i = 0; i < 3; ++i) start(i);
    }
    ~ClusterServers() {
        for (int i = 0; i < 3; ++i) stop(i, SIGKILL);
    }

    std::string addresses() const {
        std::string list;
        for (const Server& s : servers_) list += (list.empty() ? "" : ",") + url(s);
        return list;
    }
    void start(int i) {
        Server& s = servers_[i];
        s.process = std::make_unique<ChildProcess>(std::vector<std::string>{
            std::string(LOMIRKA_BINARY_DIR) + "/server/lomirka-server", "--port", std::to_string(s.port),
            "--nats", natsFor_(i), "--name", "s" + std::to_string(i + 1), "--trace-state", "--allow-seed",
            "--speed", std::to_string(speed_), "--address-limit", "1000"});
        // A cluster that has just started elects its leaders first.
        std::string first = s.process->line(std::chrono::seconds(120));
        if (first.empty()) {
            std::string rest;
            s.process->finish(rest, std::chrono::seconds(1));
            ADD_FAILURE() << "server " << i + 1 << " did not start: " << s.process->ending();
        }
        EXPECT_EQ(first, "listening on " + url(s)) << "server " << i + 1;
    }
    // Ends it with `signal` and keeps what it wrote.
    void stop(int i, int signal) {
        Server& s = servers_[i];
        if (!s.process) return;
        s.process->kill(signal);
        std::string rest;
        s.process->finish(rest, std::chrono::seconds(20));
        s.output += rest;
        s.process.reset();
    }
    // Every table's STATE lines, as all servers wrote them, in the order of the store's revisions.
    std::map<std::string, std::vector<std::string>> tables() const {
        std::map<std::string, std::vector<std::string>> out;
        for (auto& [code, lines] : joined())
            for (auto& [revision, line] : lines) out[code].push_back(line.second);
        return out;
    }
    // Where, in each table's lines, another server goes on after server `killed`'s: killed between
    // a write and its lines, it may have left a step in the store that no line shows.
    std::map<std::string, std::set<std::size_t>> takeoversFrom(int killed) const {
        std::map<std::string, std::set<std::size_t>> out;
        if (killed < 0) return out;
        for (auto& [code, lines] : joined()) {
            std::size_t i = 0;
            int last = -1;
            for (auto& [revision, line] : lines) {
                if (last == killed && line.first != killed) out[code].insert(i);
                last = line.first;
                ++i;
            }
        }
        return out;
    }
    // What server i wrote, once stopped.
    const std::string& output(int i) const { return servers_[i].output; }

    NatsCluster nats{3};

private:
    struct Server {
        int port;
        std::string output;
        std::unique_ptr<ChildProcess> process;
    };
    // By table and revision: which server wrote the line, and the line.
    std::map<std::string, std::multimap<uint64_t, std::pair<int, std::string>>> joined() const {
        std::map<std::string, std::multimap<uint64_t, std::pair<int, std::string>>> byRevision;
        for (std::size_t i = 0; i < servers_.size(); ++i) {
            std::istringstream in(servers_[i].output);
            for (std::string l; std::getline(in, l);) {
                auto at = l.find(" STATE ");
                if (at == std::string::npos) continue;
                std::istringstream prefix(l.substr(0, at));
                std::string code;
                uint64_t revision = 0;
                prefix >> code >> revision;
                byRevision[code].emplace(revision, std::make_pair(int(i), l.substr(at + 7)));
            }
        }
        return byRevision;
    }
    static std::string url(const Server& s) { return "ws://127.0.0.1:" + std::to_string(s.port); }

    double speed_;
    std::function<std::string(int)> natsFor_;
    std::vector<Server> servers_;
};
