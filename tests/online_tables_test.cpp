// Online tables on the server's own clock, driven by the test: whole games of people and computer
// seats, the turn limit, seats given up and taken back, and requests the server must refuse.
#include "support/online_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "online/protocol.h"
#include "platform/system/json.h"
#include "server/secrets.h"
#include "support/state_lines.h"
#include "table/model/rules.h"

namespace {

using platform::JsonNode;
using platform::JsonParse;

JsonNode parse(const std::string& text) {
    return JsonParse::of(text).root;
}

// Lines from the trace open with the table's code. The cut removes the code and the 7 characters
// of " STATE ", and stockAsCount brings the rest to the form in which the clients' lines are
// compared with it.
std::vector<std::string> serverLines(const OnlineTables& t, const std::string& code) {
    std::vector<std::string> out;
    for (const std::string& line : t.trace)
        if (line.rfind(code + " STATE ", 0) == 0) out.push_back(stockAsCount(line.substr(code.size() + 7)));
    return out;
}

// Other output, such as the "ROOM " line, is left out, so the size of the result counts states
// alone and the tests can use it to wait until a game is well under way.
std::vector<std::string> clientLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("STATE ", 0) == 0) out.push_back(line.substr(6));
    return out;
}

// Every card value a message shows: the piles, the moves, the drawn card.
void shownCards(const JsonNode& n, const std::string& key, std::vector<int>& out) {
    // The key is the name under which the node was reached. Elements of an array keep their
    // array's key, so in "own":[104,105] both numbers are collected, while a number reached under
    // "seats" or "event" is passed over. The root comes in with an empty key.
    if (n.isInt() && (key == "own" || key == "reserve" || key == "card" || key == "drawn"))
        out.push_back(n.getInt());
    for (std::size_t i = 0; i < n.size(); ++i) shownCards(n.at(i), key, out);
    for (const char* k : {"event", "table", "seats", "moves", "own", "reserve", "card", "drawn"})
        if (n.isObject() && n.member(k)) shownCards(n.member(k), k, out);
}

// Walks back from the newest message, so an error or another kind of answer sent after the last
// update does not hide it. The result is -1 when the connection has had no update yet.
int lastAwaited(const OnlineTables& t, server::ConnectionId id) {
    auto sent = t.sentTo(id);
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        JsonNode m = parse(*it);
        if (m.member("type").getString() == "update") return m.member("table").member("awaiting").getInt();
    }
    return -1;
}

// Looks at the newest message alone. It gives an empty string when nothing was sent and also when
// that message carries no error, which is how an accepted request is recognised.
std::string lastError(const OnlineTables& t, server::ConnectionId id) {
    auto sent = t.sentTo(id);
    return sent.empty() ? "" : parse(sent.back()).member("error").getString();
}

}  // namespace

TEST(OnlineTables, TwoPersonsAndAComputerPlayWholeGamesEachSeeingWhatTheServerDecides) {
    OnlineTables t;
    std::vector<std::string> leaks;
    // Set before anyone is seated, so the messages that seat people are checked too. Leaks are
    // gathered in a list instead of failing on the spot, and the test reports their number and the
    // first one at the end.
    t.outbox.watch = [&](const SentMessage& m) {
        JsonNode root = parse(m.text);
        for (const auto& [id, token] : t.tokens)
            if (id != m.to && m.text.find(token) != std::string::npos)
                leaks.push_back("a token of another: " + m.text);
        // The token check above needs no table. A message that names no stored table stops here,
        // since there is no stock to compare it with.
        auto entry = t.store.load(root.member("table").member("code").getString());
        if (!entry) return;
        std::vector<int> shown;
        shownCards(root, "", shown);
        const auto& stock = entry->record.table.stock;
        // A card that still lies in the stock must not appear in a message. The one exception is
        // the drawn card while it is last in the stock: it has been turned up but not yet moved
        // off the pile.
        for (int card : shown)
            if (std::find(stock.begin(), stock.end(), card) != stock.end() &&
                !(entry->record.drawn == card && stock.back() == card))
                leaks.push_back("stock card " + std::to_string(card) + ": " + m.text);
    };
    auto host = t.seatClient(hostSettings(3, 2, 2));
    ASSERT_EQ(t.lines[host].size(), 1u);
    ASSERT_EQ(t.lines[host][0].substr(0, 5), "ROOM ");
    // Behind the 5 characters of "ROOM " stands the code that the guest needs to join.
    std::string code = t.lines[host][0].substr(5);
    EXPECT_EQ(code.size(), 9u);
    auto guest = t.seatClient(guestSettings(code, 2));
    ASSERT_TRUE(t.runUntil([&] { return t.clients[host]->done() && t.clients[guest]->done(); }, 7200));

    std::vector<std::string> server = serverLines(t, code);
    EXPECT_EQ(std::count_if(
                  server.begin(), server.end(),
                  [](const std::string& l) { return l.find("\"event\":\"gameover\"") != std::string::npos; }),
              2);
    // Equal lists mean that neither client missed, repeated or reordered a state, over both games.
    EXPECT_EQ(clientLines(t.lines[host]), server);
    EXPECT_EQ(clientLines(t.lines[guest]), server);
    // The host sits at 4, the guest at 3 and the computer at 2. A view's seats are indexed by
    // these same numbers.
    EXPECT_EQ(t.clients[host]->seat(), 4);
    EXPECT_EQ(t.clients[guest]->seat(), 3);
    EXPECT_EQ(t.clients[guest]->view().seats[3].name, "Гость");
    EXPECT_EQ(t.clients[host]->view().seats[2].kind, online::SeatView::Kind::Computer);
    EXPECT_TRUE(leaks.empty()) << leaks.size() << " leaks, the first: " << leaks.front();
}

TEST(OnlineTables, APersonWhoDoesNotMoveIsPlayedForOnceWhenTheTurnTimeRunsOut) {
    OnlineTables t;
    auto settings = hostSettings(2, 1);
    // With the bot off nobody answers for seat 4, so only the turn limit can move the game on.
    settings.bot = false;
    auto host = t.seatClient(settings);
    ASSERT_TRUE(t.runUntil([&] { return lastAwaited(t, host) == 4; }, 600));
    // The run stops as soon as the host is awaited, so this is the moment from which the turn's
    // time counts.
    double asked = t.now;
    int turn = t.clients[host]->view().turn;
    EXPECT_EQ(t.clients[host]->view().turnLeftMs, 30000);
    // Searches everything sent to the host so far. The host has not moved yet, so a "played" event
    // for seat 4 can only be the move the server made in the person's place.
    auto played = [&] {
        for (const std::string& m : t.sentTo(host)) {
            JsonNode e = parse(m).member("event");
            if (e.member("kind").getString() == "played" && e.member("seat").getInt() == 4) return true;
        }
        return false;
    };
    // The limit is checked from both sides: 0.01 s before it no move is made and the turn number
    // stands, and exactly at it the move is there.
    t.advanceTo(asked + online::kTurnSeconds - 0.01);
    EXPECT_FALSE(played());
    EXPECT_EQ(t.clients[host]->view().turn, turn);
    t.advanceTo(asked + online::kTurnSeconds);
    EXPECT_TRUE(played());
    // Only one move is made for the person: a turn that goes on waits for them again.
    ASSERT_TRUE(t.runUntil([&] { return lastAwaited(t, host) == 4; }, 600));
    EXPECT_GT(t.clients[host]->view().turn, turn);
}

TEST(OnlineTables, ADisconnectedPersonIsPlayedForAndGetsTheSeatBackWithItsTokenOnly) {
    OnlineTables t;
    auto host = t.seatClient(hostSettings(3, 2));
    std::string code = t.lines[host][0].substr(5);
    auto guest = t.seatClient(guestSettings(code));
    ASSERT_TRUE(t.runUntil([&] { return clientLines(t.lines[host]).size() > 20; }, 600));
    std::string token = t.tokens[guest];
    t.drop(guest);
    // No time passes between the drop and this check: the host has to learn of the lost connection
    // at once, not at the next move.
    EXPECT_FALSE(t.clients[host]->view().seats[3].connected);
    // Only messages from this index on are searched, so a move the guest made before the drop
    // cannot end the wait.
    size_t before = t.outbox.sent.size();
    ASSERT_TRUE(t.runUntil(
        [&] {
            for (size_t i = before; i < t.outbox.sent.size(); ++i) {
                JsonNode e = parse(t.outbox.sent[i].text).member("event");
                if (e.member("kind").getString() == "played" && e.member("seat").getInt() == 3) return true;
            }
            return false;
        },
        600));

    auto forger = t.raw();
    // Code and token must both be right: a real code with a wrong token and a real token with an
    // unknown code are refused, each with its own error.
    t.say(forger, online::resumeRequest(code, std::string(32, '0')));
    EXPECT_EQ(lastError(t, forger), "bad_token");
    t.say(forger, online::resumeRequest("ZZZZZZZZZ", token));
    EXPECT_EQ(lastError(t, forger), "no_table");

    // The same settings with the token filled in ask for the old seat instead of a new one, and
    // seat 3 comes back.
    auto back = guestSettings(code);
    back.token = token;
    auto again = t.seatClient(back);
    EXPECT_EQ(t.clients[again]->seat(), 3);
    EXPECT_TRUE(t.clients[host]->view().seats[3].connected);
    // A second connection with the token takes the seat over; the first is closed.
    auto twice = t.seatClient(back);
    EXPECT_EQ(t.clients[twice]->seat(), 3);
    EXPECT_TRUE(t.outbox.closed.count(again));
    ASSERT_TRUE(t.runUntil([&] { return t.clients[host]->done() && t.clients[twice]->done(); }, 7200));
}

TEST(OnlineTables, APersonWhoLeavesGivesTheSeatToAComputerAndTheHostOnward) {
    OnlineTables t;
    auto host = t.seatClient(hostSettings(3, 2));
    std::string code = t.lines[host][0].substr(5);
    auto guest = t.seatClient(guestSettings(code));
    ASSERT_TRUE(t.runUntil([&] { return clientLines(t.lines[host]).size() > 5; }, 600));
    t.say(host, online::leaveRequest());
    // Leaving goes further than a lost connection: the seat becomes a computer's, and the host's
    // rights pass to the guest in seat 3.
    const online::TableView& v = t.clients[guest]->view();
    EXPECT_EQ(v.seats[4].kind, online::SeatView::Kind::Computer);
    EXPECT_EQ(v.host, 3);
    // The answer is "not_seated" and not "not_host": after leaving, the connection has no place at
    // the table at all.
    t.say(host, online::startRequest());
    EXPECT_EQ(lastError(t, host), "not_seated");
    ASSERT_TRUE(t.runUntil([&] { return t.clients[guest]->done(); }, 7200));
}

TEST(OnlineTables, ARefusedRequestAnswersWithItsReasonAndChangesNoTable) {
    OnlineTables t;
    auto host = t.raw(), guest = t.raw();
    // The last argument is the seed. A fixed one deals the same cards in each run, so the cases
    // below meet the same position.
    t.say(host, online::createRequest(52, 3, "Host", 5));
    JsonNode seated = parse(t.sentTo(host).at(0));
    std::string code = seated.member("code").getString();
    t.say(guest, online::joinRequest(code, "Guest"));
    ASSERT_EQ(parse(t.sentTo(guest).at(0)).member("seat").getInt(), 3);
    t.say(host, online::startRequest());
    ASSERT_TRUE(t.runUntil([&] { return lastAwaited(t, host) == 4; }, 3600));
    // The record is copied out, and the turn number and the refusing pile are worked out from this
    // copy while the table itself takes the requests.
    const server::TableRecord r = t.store.load(code)->record;
    int drawn = model::topOf(r.table, model::drawPile(r.table));
    // Looks for a pile that does not take the card on top of the draw pile, for the "illegal"
    // case. Seat 4 is left out because the host's own pile does take that card, as the last move
    // of this test shows. If every other pile took it, the assertion below would stop the test.
    int refusing = -1;
    for (int k = 0; k < model::kSeatCount; ++k)
        if (k != 4 && !model::accepts(r.table, k, drawn)) refusing = k;
    ASSERT_GE(refusing, 0);

    struct Case {
        server::ConnectionId from;
        std::string message;
        const char* error;
    };
    auto cases = [&](int turn) {
        // Form and rules are told apart: a target of 7 or "1" is a bad field, while a real pile
        // that refuses the card is "illegal". "[1,2]" is well-formed, so "bad_json" also covers a
        // root that is not an object. The 3000 spaces before "{}" are harmless JSON, so only the
        // length can bring "too_large".
        return std::vector<Case>{
            {guest, online::moveRequest(turn, false, 4), "not_your_turn"},
            {host, online::moveRequest(turn - 1, false, 4), "stale_turn"},
            {host, online::moveRequest(turn, true, refusing), "illegal"},
            {guest, online::startRequest(), "not_host"},
            {host, online::startRequest(), "not_now"},
            {guest, online::joinRequest(code, "Again"), "already_seated"},
            {host, "{", "bad_json"},
            {host, "[1,2]", "bad_json"},
            {host, std::string(200, '[') + std::string(200, ']'), "bad_json"},
            {host, std::string(3000, ' ') + "{}", "too_large"},
            {host, R"({"v":2,"type":"start"})", "bad_version"},
            {host, R"({"v":"1","type":"start"})", "bad_version"},
            {host, R"({"v":1,"type":"shuffle"})", "bad_type"},
            {host, R"({"v":1,"type":7})", "bad_type"},
            {host, R"({"v":1,"type":"move","turn":)" + std::to_string(turn) + R"(,"card":"own","to":7})",
             "bad_field"},
            {host, R"({"v":1,"type":"move","turn":)" + std::to_string(turn) + R"(,"card":"own","to":"1"})",
             "bad_field"},
            {host, R"({"v":1,"type":"move","turn":)" + std::to_string(turn) + R"(,"card":"stock","to":1})",
             "bad_field"},
            {host, R"({"v":1,"type":"move","turn":)" + std::to_string(turn) + R"(,"turnOver":false})",
             "bad_field"},
        };
    };
    // Exactly one more message, and the sender's newest one holding the error, mean that the other
    // seats hear nothing of a refusal. Since revision and record stay as they were, all cases can
    // run one after another on the same table.
    auto refusedUnchanged = [&](const Case& c) {
        auto before = t.store.load(code);
        size_t sent = t.outbox.sent.size();
        t.say(c.from, c.message);
        auto after = t.store.load(code);
        EXPECT_EQ(after->revision, before->revision) << c.message;
        EXPECT_EQ(after->record, before->record) << c.message;
        EXPECT_EQ(t.outbox.sent.size(), sent + 1) << c.message;
        EXPECT_EQ(lastError(t, c.from), c.error) << c.message;
    };
    int turn = r.turn;
    for (const Case& c : cases(turn)) refusedUnchanged(c);

    // Once the drawn card is turned up, only it may be played.
    t.say(host, online::revealRequest());
    // A drawn value of 0 means that no card is turned up.
    ASSERT_NE(t.store.load(code)->record.drawn, 0);
    refusedUnchanged({host, online::revealRequest(), "illegal"});
    refusedUnchanged({host, online::moveRequest(turn, false, 4), "illegal"});
    refusedUnchanged({host, online::turnOverRequest(turn), "illegal"});
    // Turning the card up did not use up the turn: the number read before it is still accepted.
    t.say(host, online::moveRequest(turn, true, 4));
    EXPECT_EQ(lastError(t, host), "");
}

TEST(OnlineTables, FloodsAndGuessesAreLimitedPerConnectionAndPerAddress) {
    server::ServiceLimits limits;
    limits.connectionsPerAddress = 3;
    OnlineTables t(limits);
    auto host = t.seatClient(hostSettings(3, 2));
    std::string code = t.lines[host][0].substr(5);
    auto guest = t.seatClient(guestSettings(code));
    ASSERT_TRUE(t.runUntil([&] { return clientLines(t.lines[host]).size() > 3; }, 600));

    // Host, guest and flooder fill the three places of one address. A refused connection gets the
    // id 0, and a second address has a count of its own.
    auto flooder = t.raw();
    ASSERT_NE(flooder, 0u);
    EXPECT_EQ(t.raw(), 0u) << "a fourth connection from one address";
    EXPECT_NE(t.raw("10.0.0.2"), 0u);
    int limited = 0;
    // The flooder must first be answered with "rate_limited" and then be closed. The bound of 1000
    // makes a limit that never acts fail the test instead of hanging it.
    for (int i = 0; i < 1000 && !t.outbox.closed.count(flooder); ++i) {
        t.say(flooder, online::joinRequest(server::Secrets::tableCode(), "x"));
        limited += lastError(t, flooder) == "rate_limited";
    }
    EXPECT_GT(limited, 0);
    EXPECT_TRUE(t.outbox.closed.count(flooder));
    t.drop(flooder);
    // Wrong guesses leave nothing in the store, and the people's game then runs to its end
    // undisturbed.
    EXPECT_EQ(t.store.size(), 1u);
    ASSERT_TRUE(t.runUntil([&] { return t.clients[host]->done() && t.clients[guest]->done(); }, 7200));
}

TEST(OnlineTables, ASeedIsRefusedUnlessAllowedAndFullTablesTakeNoOneMore) {
    server::MemoryTableStore store;
    RecordingOutbox outbox;
    // Here the service is called directly with its default limits, and each call passes the time
    // 0, so no clock plays a part.
    server::TableService service(store, outbox, {});
    service.open(1, "a", 0);
    service.receive(1, online::createRequest(36, 2, "A", 3), 0);
    EXPECT_EQ(parse(outbox.sent.back().text).member("error").getString(), "seed_not_allowed");
    service.receive(1, online::createRequest(36, 2, "A", std::nullopt), 0);
    // Message 0 was the refusal of the seed, so message 1 is the first answer to the accepted
    // request.
    std::string code = parse(outbox.sent.at(1).text).member("code").getString();
    service.open(2, "b", 0);
    service.receive(2, online::joinRequest(code, "B"), 0);
    service.open(3, "c", 0);
    // Typed in small letters with a dash, the code still names the table.
    std::string typed = code.substr(0, 4) + "-" + code.substr(4);
    std::transform(typed.begin(), typed.end(), typed.begin(), ::tolower);
    // "table_full" proves that the code was recognised: an unknown one would give "no_table", as
    // the last request does.
    service.receive(3, online::joinRequest(typed, "C"), 0);
    EXPECT_EQ(parse(outbox.sent.back().text).member("error").getString(), "table_full");
    service.receive(3, online::joinRequest("222222222", "C"), 0);
    EXPECT_EQ(parse(outbox.sent.back().text).member("error").getString(), "no_table");
}

TEST(OnlineTables, ATableTakenOverFromTheStorePlaysOnAndAnAbandonedOneIsRemoved) {
    OnlineTables t;
    auto host = t.seatClient(hostSettings(4, 1));
    std::string code = t.lines[host][0].substr(5);
    ASSERT_TRUE(t.runUntil([&] { return clientLines(t.lines[host]).size() > 30; }, 600));
    auto kept = t.store.load(code);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->record.stage, online::Stage::Playing);

    // A fresh table from the kept record: its turn starts again and the game reaches a winner.
    server::SharedTable table(kept->record, false);
    // The table is advanced by hand: the clock jumps to each wake time, and max keeps it from
    // running backwards. When seat 4 is awaited it jumps to the deadline, so that the next advance
    // plays for the absent person.
    double now = t.now;
    for (int i = 0; i < 100000 && table.record().stage == online::Stage::Playing; ++i) {
        now = std::max(now, table.wakeAt());
        table.advance(now);
        if (table.record().awaiting == 4)
            now = table.record().deadline;  // nobody answers: the stand-in plays
    }
    EXPECT_EQ(table.record().stage, online::Stage::Over);
    int wins = 0;
    for (const model::Seat& s : table.record().table.seats) wins += s.wins;
    EXPECT_EQ(wins, 1);

    t.drop(host);
    // The abandoned table is still there after 300 s and gone after 700 s in all, from the service
    // as well as from the store.
    t.advanceTo(t.now + 300);
    EXPECT_EQ(t.service.tableCount(), 1u);
    t.advanceTo(t.now + 400);
    EXPECT_EQ(t.service.tableCount(), 0u);
    EXPECT_EQ(t.store.size(), 0u);
}
