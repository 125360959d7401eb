// A server cut off from NATS (its node's client port dropped by nftables on loopback) stops
// moving its tables; the others carry them on, and no table is moved by two servers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/cluster_players.h"
#include "support/cluster_servers.h"
#include "support/state_lines.h"
#include "support/trace_replay.h"

namespace {

// Drops every packet to or from one TCP port on loopback while it lives.
class PortCut {
public:
    explicit PortCut(int port) : table_("lomirka_cut_" + std::to_string(::getpid())) {
        std::string p = std::to_string(port);
        made_ = run("nft add table inet " + table_) &&
                run("nft add chain inet " + table_ + " cut '{ type filter hook input priority -10 ; }'") &&
                run("nft add rule inet " + table_ + " cut iif lo tcp dport " + p + " drop") &&
                run("nft add rule inet " + table_ + " cut iif lo tcp sport " + p + " drop");
        if (!made_) heal();
    }
    ~PortCut() { heal(); }
    bool made() const { return made_; }
    void heal() { run("nft delete table inet " + table_ + " 2>/dev/null"); }

private:
    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string table_;
    bool made_ = false;
};

}  // namespace

TEST(ClusterPartition, AServerCutOffFromNatsStopsItsTablesAndTheOthersCarryThemOn) {
    SKIP_WITHOUT_NATS();
    {
        PortCut probe(freePort());
        if (!probe.made())
            GTEST_SKIP() << "nftables rules cannot be added here (needs root and nft): no partition";
    }
    // Server 1 reaches NATS through node 1 alone; the others through nodes 2 and 3.
    ClusterServers cluster(10, [&](int i) {
        return i == 0 ? cluster.nats.url(0) : cluster.nats.url(1) + "," + cluster.nats.url(2);
    });
    ClusterPlayers players(cluster.addresses(), 20);
    ASSERT_TRUE(players.waitFor([](const ClusterPlayers::Player& p) { return p.stateCount >= 8 || p.ended; },
                                std::chrono::seconds(120)));
    {
        PortCut cut(cluster.nats.clientPort(0));
        ASSERT_TRUE(cut.made());
        ASSERT_TRUE(players.waitFor([](const ClusterPlayers::Player& p) { return bool(p.ended); },
                                    std::chrono::seconds(240)));
    }
    players.stop();
    for (int i = 0; i < 3; ++i) cluster.stop(i, SIGTERM);
    auto tables = cluster.tables();

    // The cut-off server had tables of its own, which others then carried on.
    std::set<std::string> before, after;
    for (int i = 0; i < 3; ++i) {
        std::istringstream in(cluster.output(i));
        for (std::string l; std::getline(in, l);)
            if (l.find(" STATE ") != std::string::npos)
                (i == 0 ? before : after).insert(l.substr(0, l.find(' ')));
    }
    std::vector<std::string> carried;
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(),
                          std::back_inserter(carried));
    EXPECT_FALSE(carried.empty()) << "no table of the cut-off server was taken over";

    for (const ClusterPlayers::Player& p : players.players()) {
        ASSERT_TRUE(p.client->done()) << p.session->lastError();
        std::vector<std::string> seen;
        for (const std::string& line : tables[p.client->view().code]) seen.push_back(stockAsCount(line));
        EXPECT_TRUE(trace_replay::inOrderWithin(p.states, seen)) << "a client saw what the store never held";
    }
    // Two servers moving one table would fork its trace: each is one game.
    // Cut off between a write and its answer, server 1 may have left a step no line of its shows.
    auto resumed = cluster.takeoversFrom(0);
    for (const auto& [code, lines] : tables)
        EXPECT_EQ(trace_replay::problem(lines, 1, resumed[code]), "") << code;
}
