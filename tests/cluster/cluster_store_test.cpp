// The tables of several servers in one store: the record as the bucket keeps it, the JetStream
// bucket's compare-and-set, and a server taking over the table of one whose lease ran out.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "server/nats_table_store.h"
#include "server/record_codec.h"
#include "support/nats_cluster.h"
#include "support/online_tables.h"
#include "support/trace_replay.h"

namespace {

// Builds a record with something in every stage of a table's life: a seated player with a
// non-ASCII name, a started game, forty steps of play and a holder with a time limit.
server::TableRecord playedRecord() {
    server::SharedTable table("ABCDEFGHJ", 36, 3, 5, false);
    table.sit("Вера", "digest", 0);
    table.start(4, 0);
    double now = 0;
    // The clock jumps straight to each wake time, and the maximum keeps it from running backwards
    // when the table is due already.
    for (int i = 0; i < 40; ++i) table.advance(now = std::max(now, table.wakeAt()));
    table.hold("server-1", now + 2);
    return table.record();
}

// A seat client on one service of several sharing a store, with the clock the test turns.
struct Seat {
    // Not owned: connect points these at the server the client is talking to now, so the service
    // and outbox must outlive the seat's use of them.
    server::TableService* service;
    RecordingOutbox* outbox;
    server::ConnectionId id;
    std::unique_ptr<online::SeatClient> client;
    std::string token;

    // Binds the seat to a server under a new connection id, passes on the client's opening
    // messages and then pumps until neither side has more to say.
    void connect(server::TableService& s, RecordingOutbox& o, server::ConnectionId connection, double now) {
        service = &s;
        outbox = &o;
        id = connection;
        service->open(id, "127.0.0.1", now);
        for (const std::string& m : client->connected()) service->receive(id, m, now);
        pump(now);
    }
    // Delivers queued messages and feeds the client's answers back to the service. Those answers
    // may queue more messages, so it loops until the outbox is empty. Messages for other
    // connections, or for one that was closed, are taken out and dropped.
    void pump(double now) {
        while (!outbox->pending.empty()) {
            // Copied and popped before the client sees it, since its answers may add to the same
            // queue.
            SentMessage m = outbox->pending.front();
            outbox->pending.pop_front();
            if (m.to != id || outbox->closed.count(id)) continue;
            for (const std::string& answer : client->receive(m.text)) service->receive(id, answer, now);
        }
    }
};

// "CODE REVISION STATE json" lines of several servers, in the order of the store's revisions.
std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> traces) {
    // A multimap keeps lines that share a revision, in the order they were inserted, so none is
    // lost when the traces are merged.
    std::multimap<uint64_t, std::string> byRevision;
    for (const auto* trace : traces)
        for (const std::string& line : *trace) {
            // Each line must hold the STATE marker: "ABC 12 STATE {...}" gives revision 12 and
            // keeps "{...}", the 7 skipping the marker with its two spaces. The code is read only
            // to reach the revision, so the traces should be those of one table.
            std::istringstream prefix(line.substr(0, line.find(" STATE ")));
            std::string code;
            uint64_t revision = 0;
            prefix >> code >> revision;
            byRevision.emplace(revision, line.substr(line.find(" STATE ") + 7));
        }
    std::vector<std::string> lines;
    for (auto& [revision, line] : byRevision) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ClusterStore, ARecordReadsBackAsItWasAndDamagedBytesAreRefused) {
    server::TableRecord record = playedRecord();
    // Without a game under way the record would leave much of the format untried.
    ASSERT_EQ(record.stage, online::Stage::Playing);
    std::string bytes = server::encodeRecord(record);
    auto back = server::decodeRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == record);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string otherFormat = bytes, longer = bytes + "x";
    // The first byte tells the format, so changing it alone must be enough for a refusal.
    otherFormat[0] = 2;
    const Case cases[] = {
        {"empty", ""},
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"another format", otherFormat},
        {"bytes after the end", longer},
    };
    for (const Case& c : cases) EXPECT_FALSE(server::decodeRecord(c.bytes)) << c.what;
    // Every single byte turned into 0xff either reads as a record within bounds or not at all.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Starts from the intact bytes each time, so exactly one byte is wrong per round.
        std::string damaged = bytes;
        damaged[i] = char(0xff);
        if (auto r = server::decodeRecord(damaged)) {
            // A damaged record may still decode, but its stock must stay within 52 entries.
            EXPECT_LE(r->table.stock.size(), 52u);
        }
    }
}

TEST(ClusterStore, TheBucketWritesOnlyOverTheRevisionItHoldsAndTellsAMissingTableFromAnUnreachableOne) {
    SKIP_WITHOUT_NATS();
    NatsCluster nats(1);
    auto link = [&](const char* name) {
        // A node just started may not answer yet, so link and store are built anew on each try.
        // After 100 pauses of 100 ms, about 10 s, the next failure is thrown on to the test.
        for (int tries = 0;; ++tries) try {
                auto l = std::make_unique<server::NatsLink>(server::NatsLink::Settings{{nats.url(0)}, name});
                auto store = std::make_unique<server::NatsTableStore>(*l, "tables", 1);
                // The link comes first because the store works over it: a pair destroys its second
                // member before its first, so the store goes before its link.
                return std::make_pair(std::move(l), std::move(store));
            } catch (const std::exception& e) {
                if (tries == 100) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
    };
    auto [linkA, a] = link("a");
    auto [linkB, b] = link("b");
    server::TableRecord record = playedRecord();

    // A successful create returns the revision that the next write has to name.
    auto first = a->create(record);
    ASSERT_TRUE(first);
    EXPECT_FALSE(b->create(record)) << "the code is taken";
    auto seen = b->load(record.code);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->revision, *first);
    EXPECT_TRUE(seen->record == record);

    // Both start from the same revision: only the first write counts.
    server::TableRecord moved = record;
    moved.turn += 1;
    auto second = a->replace(moved, *first);
    ASSERT_TRUE(second);
    // The store has moved on to the second revision, so b's write against the first is refused and
    // a's turn stays.
    EXPECT_FALSE(b->replace(record, *first));
    EXPECT_EQ(b->load(record.code)->record.turn, moved.turn);

    // Removal follows the same rule as writing: only the holder of the current revision may erase.
    EXPECT_FALSE(b->erase(record.code, *first));
    EXPECT_TRUE(b->erase(record.code, *second));
    EXPECT_EQ(a->find(record.code).found, server::TableStore::Found::No);
    EXPECT_TRUE(a->create(record)) << "a removed table's code may be used again";

    nats.kill(0);
    auto cutOff = std::chrono::steady_clock::now();
    // The loss shows up in the link only after a while, so it is polled for at most 5 s.
    while (linkA->connected() && std::chrono::steady_clock::now() - cutOff < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(linkA->connected()) << "a lost node is noticed within a second or two";
    // Unknown must stay apart from No: a server that took an unreachable table for a missing one
    // would give up a game that still exists.
    EXPECT_EQ(a->find(record.code).found, server::TableStore::Found::Unknown);
    EXPECT_FALSE(a->replace(record, *second));
}

TEST(ClusterStore, AServerWhoseLeaseRanOutIsTakenOverWhereTheTableStoodAndMovesItNoMore) {
    server::MemoryTableStore store(true);
    RecordingOutbox outA, outB;
    std::vector<std::string> traceA, traceB;
    auto limits = [](const char* name) {
        server::ServiceLimits l;
        l.holder = name;
        l.traceState = true;
        l.allowSeed = true;
        return l;
    };
    // Both services share one store but have their own outbox and trace, so what each one sends
    // and writes can be told apart. The holder name is what distinguishes their leases.
    server::TableService a(store, outA, limits("a"), [&](const std::string& l) { traceA.push_back(l); });
    server::TableService b(store, outB, limits("b"), [&](const std::string& l) { traceB.push_back(l); });
    double now = 0;
    // Drives one server and one client on the shared clock, jumping from wake to wake without
    // sleeping. The other server is not advanced and so stays silent. The limit on rounds ends the
    // loop if the game gets stuck.
    auto run = [&](server::TableService& s, Seat& seat, auto done) {
        for (int i = 0; i < 100000 && !done(); ++i) {
            now = std::max(now, s.nextWake());
            s.advance(now);
            seat.pump(now);
        }
    };

    Seat host;
    online::SeatClient::Settings settings = hostSettings(3, 1);
    host.client = std::make_unique<online::SeatClient>(
        settings, online::SeatClient::Sinks{
                      {}, [&](const std::string&, int, const std::string& token) { host.token = token; }});
    host.connect(a, outA, 1, now);
    run(a, host, [&] { return traceA.size() > 20; });
    ASSERT_GT(traceA.size(), 20u);
    std::string code = store.load(host.client->view().code)->record.code;
    // Compared at the end to prove that a wrote nothing after this point.
    std::size_t aLines = traceA.size();

    // Server a falls silent. While its lease runs, b does not take the table: the client is sent away.
    Seat back;
    online::SeatClient::Settings again;
    again.code = code;
    again.token = host.token;
    again.bot = true;
    again.traceState = true;
    back.client = std::make_unique<online::SeatClient>(again, online::SeatClient::Sinks{});
    // Connection ids count per service, so 1 here has nothing to do with the connection 1 on a.
    back.connect(b, outB, 1, now);
    EXPECT_TRUE(outB.closed.count(1));
    EXPECT_EQ(b.tableCount(), 0u);
    b.closed(1, now);

    // Takes the clock past what is left of a's lease; a is not advanced meanwhile, so it cannot
    // renew it.
    now += 1.6;
    back.connect(b, outB, 2, now);
    EXPECT_EQ(b.tableCount(), 1u);
    run(b, back, [&] { return back.client->done(); });
    EXPECT_TRUE(back.client->done());
    // Joined by revision, the two traces must read as one legal game, with no step lost or
    // repeated at the takeover.
    EXPECT_EQ(trace_replay::problem(joined({&traceA, &traceB}), 1), "");

    // Server a wakes up: the store takes nothing more from it, and its client hears nothing more.
    std::size_t heard = outA.sent.size();
    // The table in a's memory is out of date. On finding that out, a drops the table and closes
    // the connection, without writing a state or sending a message.
    a.advance(now);
    EXPECT_EQ(a.tableCount(), 0u);
    EXPECT_EQ(traceA.size(), aLines);
    EXPECT_EQ(outA.sent.size(), heard);
    EXPECT_TRUE(outA.closed.count(1));
}

// As a cluster still electing its leaders does, a node that cannot hold the bucket refuses it: the
// server is told why (and asks again), it does not fall over.
TEST(ClusterStore, ABucketTheNodesCannotHoldIsRefusedWithItsReason) {
    SKIP_WITHOUT_NATS();
    NatsCluster nats(1);
    std::unique_ptr<server::NatsLink> link;
    // Only the connection is retried here. The bucket is asked for in a separate try block, so a
    // node slow to start is not mistaken for a refusal.
    for (int tries = 0; !link; ++tries) try {
            link = std::make_unique<server::NatsLink>(server::NatsLink::Settings{{nats.url(0)}, "a"});
        } catch (const std::exception&) {
            if (tries == 100) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    try {
        // One node cannot place three replicas, so the constructor has to throw.
        server::NatsTableStore store(*link, "three-replicas", 3);
        ADD_FAILURE() << "one node took a bucket of three replicas";
    } catch (const std::runtime_error& e) {
        // The message must name the bucket, so that a log shows which one was refused.
        EXPECT_NE(std::string(e.what()).find("no table bucket three-replicas"), std::string::npos)
            << e.what();
    }
}
