// Three servers over a three-node NATS cluster while 50 tables play: a server killed, a NATS node
// killed, every server restarted in turn. Every game reaches its winner as one legal game joined
// over the takeovers, every client sees only what the store holds, and is back within 3 s.
#include <gtest/gtest.h>

#include "support/cluster_players.h"
#include "support/cluster_servers.h"
#include "support/state_lines.h"
#include "support/trace_replay.h"

namespace {

constexpr int kTables = 50;
constexpr double kSpeed = 10;
constexpr auto kBackWithin = std::chrono::seconds(3);

using Clock = ClusterPlayers::Clock;

// Plays the tables to their end through `disrupt`, which returns when each of its blows fell;
// `sendsAway`: the blows must send clients away.
void playThrough(ClusterServers& cluster, const std::function<std::vector<Clock::time_point>()>& disrupt,
                 bool sendsAway = true, int killed = -1) {
    ClusterPlayers players(cluster.addresses(), kTables);
    // Every table is well into its game.
    ASSERT_TRUE(players.waitFor([](const ClusterPlayers::Player& p) { return p.stateCount >= 8 || p.ended; },
                                std::chrono::seconds(120)));
    std::vector<Clock::time_point> blows = disrupt();
    ASSERT_TRUE(players.waitFor([](const ClusterPlayers::Player& p) { return bool(p.ended); },
                                std::chrono::seconds(240)));
    players.stop();
    for (int i = 0; i < 3; ++i) cluster.stop(i, SIGTERM);
    auto tables = cluster.tables();

    int away = 0;
    for (const ClusterPlayers::Player& p : players.players()) {
        ASSERT_TRUE(p.client->done()) << p.session->lastError();
        EXPECT_EQ(p.client->failure(), "");
        EXPECT_EQ(p.client->gamesOver(), 1);
        const std::string& code = p.client->view().code;
        std::vector<std::string> seen;
        for (const std::string& line : tables[code]) seen.push_back(stockAsCount(line));
        EXPECT_TRUE(trace_replay::inOrderWithin(p.states, seen))
            << code << ": a client saw what the store never held";
        // Back within 3 s of the blow that sent it away.
        EXPECT_EQ(p.back.size(), p.away.size()) << code;
        for (std::size_t k = 0; k < p.back.size(); ++k) {
            ++away;
            auto blow = std::upper_bound(blows.begin(), blows.end(), p.back[k]);
            ASSERT_NE(blow, blows.begin());
            EXPECT_LT(p.back[k] - *(blow - 1), kBackWithin) << code;
        }
    }
    if (sendsAway) {
        EXPECT_GT(away, 0) << "no client was sent away";
    }
    EXPECT_EQ(tables.size(), std::size_t(kTables));
    auto resumed = cluster.takeoversFrom(killed);
    for (const auto& [code, lines] : tables)
        EXPECT_EQ(trace_replay::problem(lines, 1, resumed[code]), "") << code;
}

}  // namespace

TEST(ClusterChaos, AServerKilledMidGameHasItsTablesTakenOver) {
    SKIP_WITHOUT_NATS();
    ClusterServers cluster(kSpeed);
    playThrough(
        cluster,
        [&] {
            auto blow = Clock::now();
            cluster.stop(1, SIGKILL);
            return std::vector{blow};
        },
        true, 1);
}

// A node that does not lead the bucket's replicas: the server linked to it goes on through another.
TEST(ClusterChaos, ANatsNodeKilledMidGameLeavesTheTablesPlaying) {
    SKIP_WITHOUT_NATS();
    ClusterServers cluster(kSpeed);
    int leader = cluster.nats.leaderOf("KV_lomirka-tables");
    ASSERT_GE(leader, 0);
    playThrough(
        cluster,
        [&] {
            auto blow = Clock::now();
            cluster.nats.kill((leader + 1) % 3);
            return std::vector{blow};
        },
        false);
}

TEST(ClusterChaos, EveryServerRestartedInTurnKeepsEveryGame) {
    SKIP_WITHOUT_NATS();
    ClusterServers cluster(kSpeed);
    playThrough(cluster, [&] {
        std::vector<Clock::time_point> blows;
        for (int i = 0; i < 3; ++i) {
            blows.push_back(Clock::now());
            cluster.stop(i, SIGTERM);
            cluster.start(i);
            // The next goes once the players are back.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        return blows;
    });
}
