// The table on the screen at an online table, talking to the server's own table service over a
// channel of the test's, all on the virtual clock: the person's seat at the bottom, the moves of
// the others animated as the updates tell them, the person's moves sent and shown as the server
// takes them, the turn's time, a lost connection and the way back, and the games counted apart.
#include "table/online_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>

#include "config/kept_game.h"
#include "config/statistics.h"
#include "config/texts.h"
#include "online/kept_seat.h"
#include "online/seat_view.h"
#include "online/table_code.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/markup.h"
#include "platform/engine/scene_loader.h"
#include "platform/system/json.h"
#include "platform/system/log.h"
#include "platform/system/message_channel.h"
#include "platform/system/online_host.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"
#include "screens/pause_box.h"
#include "screens/ui_trace.h"
#include "screens/win_box.h"
#include "support/online_screen.h"
#include "support/online_tables.h"
#include "table/game.h"
#include "table/model/rules.h"
#include "table/register.h"

using namespace platform;

namespace {

class OnlineTableTest;

// The screen's connection to the service: what it sends reaches the service at once; what the
// service sends it is taken in the next frame, unless the test holds it back, drops the
// connection, or refuses the person's next move in the server's place.
class TestChannel : public MessageChannel {
public:
    // `hanging`: a server whose machine is gone; the connection never opens nor fails.
    TestChannel(OnlineTables& tables, bool reachable, bool hanging = false) : tables_(tables) {
        id_ = ++tables.lastId;
        if (hanging) return;
        if (!reachable || !tables.service.open(id_, "127.0.0.1", tables.now)) {
            state_ = State::Closed;
            return;
        }
        from_ = tables.outbox.sent.size();
        state_ = State::Open;
    }
    ~TestChannel() override { close(); }

    void send(std::string text) override {
        if (state_ != State::Open) return;
        sent.push_back(text);
        std::string type = JsonParse::of(text).root.member("type").getString();
        if (refuseNextMove && type == "move") {
            refuseNextMove = false;
            refusals.push_back(online::refusalMessage(online::Refusal::StaleTurn));
            return;
        }
        tables_.service.receive(id_, text, tables_.now);
    }
    std::vector<std::string> take() override {
        std::vector<std::string> out;
        if (state_ != State::Open || hold) return out;
        for (; from_ < tables_.outbox.sent.size(); ++from_)
            if (tables_.outbox.sent[from_].to == id_) out.push_back(tables_.outbox.sent[from_].text);
        for (std::string& r : refusals) out.push_back(std::move(r));
        refusals.clear();
        return out;
    }
    State state() const override { return state_; }
    std::string closedWhy() const override { return state_ == State::Closed ? "gone" : ""; }
    void close() override {
        if (state_ == State::Open) tables_.service.closed(id_, tables_.now);
        state_ = State::Closed;
    }

    bool hold = false;
    bool refuseNextMove = false;
    std::vector<std::string> sent;

private:
    OnlineTables& tables_;
    server::ConnectionId id_ = 0;
    std::size_t from_ = 0;
    State state_ = State::Connecting;
    std::vector<std::string> refusals;
};

class OnlineTableTest : public ::testing::Test {
protected:
    OnlineTableTest() {
        Resources::setRoot(LOMIRKA_RESOURCES);
        registerTableComponents();
        PlayerPrefs::reset();
        Statistics::open("");
        KeptGame::open("");
        MessageChannel::setOpener([this](const std::string& url) {
            opened.push_back(url);
            auto c =
                std::make_unique<TestChannel>(tables, reachable && !down.count(url), hanging.count(url) > 0);
            channel = c.get();
            return c;
        });
        moved =
            Game::OnCardMoved.subscribe([this](Game&, const model::Event& e) { cardsMoved.push_back(e); });
        states = Game::OnStateEvent.subscribe(
            [this](Game&, std::string_view e, int) { stateEvents.emplace_back(e); });
    }
    ~OnlineTableTest() override {
        Game::OnCardMoved.unsubscribe(moved);
        Game::OnStateEvent.unsubscribe(states);
        screen.close();
        MessageChannel::setOpener(nullptr);
        Statistics::open("");
    }

    // The person's table on the screen, at a table it creates; a guest (the automatic player)
    // joins when `guest`; the person starts the game when `start`.
    void openTable(int players, bool guest, bool start = true) {
        online::OnlineSeat::Ask ask;
        ask.url = url;
        ask.create = true;
        ask.deck = 36;
        ask.players = players;
        ask.name = "<b>Аня</b>";
        screen.open(ask, [this] {
            tables.now = screen.engine->clock.time();
            tables.service.advance(tables.now);
            tables.pump();
        });
        game = screen.game;
        online = screen.table;
        ASSERT_TRUE(online);
        ASSERT_TRUE(runUntil([&] { return online->seat().hasView(); }, 5));
        if (guest) guestId = tables.seatClient(guestSettings(online->seat().code()));
        if (start) {
            ASSERT_TRUE(screen.start());
        }
    }
    void frames(int n) { screen.frames(n); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return screen.runUntil(done, seconds);
    }
    void tap(Vec2 at) { screen.tap(at); }
    void drag(int card, int to) { screen.drag(card, to); }
    bool personsTurn() { return screen.personsTurn(); }
    void tapObject(const GameObject* o) {
        ASSERT_TRUE(o && o->activeInHierarchy());
        tap(o->position().xy());
    }
    void play() { screen.play(); }
    // The table as the server sent it to the screen last.
    online::TableView lastView() {
        online::Update u, last;
        for (const SentMessage& m : tables.outbox.sent)
            if (m.to != guestId && m.text.find("\"update\"") != std::string::npos &&
                online::readUpdate(JsonParse::of(m.text).root, u) && u.view.code == online->seat().code())
                last = u;
        return last.view;
    }
    // Every public pile on the screen is where the server has it, the person's seat at the bottom.
    void expectTableAsTheServerHasIt() {
        model::Table shown = online::shownTable(lastView(), online->seat().seat(), game->table().stock);
        for (int k = 0; k < model::kSeatCount; ++k) {
            EXPECT_EQ(game->table().seats[k].own, shown.seats[k].own) << "seat " << k;
            EXPECT_EQ(game->table().seats[k].reserve, shown.seats[k].reserve) << "seat " << k;
            EXPECT_EQ(game->table().seats[k].present, shown.seats[k].present) << "seat " << k;
        }
        EXPECT_EQ(game->table().stock.size(), shown.stock.size());
        EXPECT_EQ(game->table().active, shown.active);
    }

    OnlineTables tables;
    std::string url = "ws://test/";
    bool reachable = true;
    std::set<std::string> down;  // the servers gone; every other one reaches the same tables
    std::set<std::string> hanging;
    std::vector<std::string> opened;
    TestChannel* channel = nullptr;
    OnlineScreen screen;
    Game* game = nullptr;
    OnlineTable* online = nullptr;
    server::ConnectionId guestId = 0;
    std::vector<model::Event> cardsMoved;
    std::vector<std::string> stateEvents;
    Event<Game&, const model::Event&>::Token moved = 0;
    Event<Game&, std::string_view, int>::Token states = 0;
};

TEST_F(OnlineTableTest, APersonPlaysAWholeGameAtTheBottomAsTheServerDecidesAndItCountsApart) {
    openTable(3, true);
    const int me = online->seat().seat();
    EXPECT_EQ(me, 4);  // the host's seat; the guest's is 3, a computer's 2
    int guestSeen = 0, personMoves = 0;
    bool over = runUntil(
        [&] {
            if (screen.over()) return true;
            if (personsTurn()) {
                ++personMoves;
                play();
            }
            return false;
        },
        900);
    ASSERT_TRUE(over);
    EXPECT_NE(std::find(stateEvents.begin(), stateEvents.end(), "deal"), stateEvents.end());
    EXPECT_NE(std::find(stateEvents.begin(), stateEvents.end(), "gameover"), stateEvents.end());
    const int guestShown = online::shownSeat(3, me);
    for (const model::Event& e : cardsMoved)
        guestSeen += e.from.seat == guestShown || e.to.seat == guestShown;
    EXPECT_GT(guestSeen, 0);  // the cards of the guest's seat were animated, at the guest's place
    EXPECT_GT(personMoves, 0);
    expectTableAsTheServerHasIt();
    EXPECT_EQ(online::Stage::Over, lastView().stage);
    // The names as typed, never as markup; the other person's and the computer's seats named.
    EXPECT_EQ(game->seat(4)->playerName, escapeMarkup("<b>Аня</b>"));
    EXPECT_EQ(game->seat(online::shownSeat(3, me))->playerName, "Гость");
    EXPECT_EQ(game->seat(online::shownSeat(2, me))->playerName, Texts::get("online.computer"));
    Statistics stats = Statistics::load();
    EXPECT_EQ(stats.online.played, 1);
    EXPECT_EQ(stats.onlineByPlayers[1].played, 1);
    EXPECT_EQ(stats.total.played, 0);
    EXPECT_FALSE(game->gameAtStake());  // nothing to keep: the server has the table
}

TEST_F(OnlineTableTest, ThePersonsCardFliesWhenTheServerTakesTheMoveAndARefusedOneGoesBack) {
    openTable(2, false);
    ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 60));
    const model::Table& t = game->table();
    int stockTop = t.stock.back();
    ASSERT_FALSE(game->cardObject(stockTop)->isOpened);
    // Pressing the face-down stock asks the server to turn it up; it is not picked up meanwhile.
    channel->hold = true;
    tap(game->cardObject(stockTop)->gameObject()->position().xy());
    EXPECT_EQ(JsonParse::of(channel->sent.back()).root.member("type").getString(), "reveal");
    EXPECT_FALSE(game->heldCard());
    channel->hold = false;
    ASSERT_TRUE(runUntil([&] { return personsTurn() && game->cardObject(t.stock.back())->isOpened; }, 10));
    int drawn = t.stock.back();
    EXPECT_EQ(drawn, lastView().drawn);  // the card the server turned up, on top of the stock shown
    EXPECT_FALSE(game->mayPickUp(t.seats[4].top()));
    auto targets = model::targets(t, drawn);
    int to = targets.empty() ? 4 : targets.front();
    // A move the server refuses (it came too late, say): the card goes back onto the stock, face up,
    // and the turn is offered again.
    model::Table before = game->table();
    std::size_t movedBefore = cardsMoved.size();
    channel->refuseNextMove = true;
    drag(drawn, to);
    ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 5));
    EXPECT_EQ(game->table().seats, before.seats);
    EXPECT_EQ(game->table().stock.back(), drawn);
    EXPECT_TRUE(game->cardObject(drawn)->isOpened);
    EXPECT_EQ(cardsMoved.size(), movedBefore);
    Vec3 stock = game->stockPlace()->position();
    Vec3 card = game->cardObject(drawn)->gameObject()->position();
    EXPECT_NEAR(card.x, stock.x, 1);
    EXPECT_NEAR(card.y, stock.y, 1);
    // The same move again goes out at once; the card lands when the server's update says so.
    channel->hold = true;
    drag(drawn, to);
    EXPECT_EQ(JsonParse::of(channel->sent.back()).root.member("type").getString(), "move");
    frames(30);
    EXPECT_EQ(cardsMoved.size(), movedBefore);
    EXPECT_EQ(t.stock.back(), drawn);
    channel->hold = false;
    ASSERT_TRUE(runUntil([&] { return cardsMoved.size() > movedBefore; }, 5));
    EXPECT_EQ(cardsMoved[movedBefore].card, drawn);
    EXPECT_EQ(cardsMoved[movedBefore].to, model::Pile::own(to));
    expectTableAsTheServerHasIt();
}

TEST_F(OnlineTableTest, TheTurnsTimeRunsOutOnTheScreenAndThenTheComputerMovesForTheSeat) {
    openTable(2, false);
    ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 60));
    // "M:SS" at the end of the line.
    auto secondsShown = [&] {
        const std::string& line = online->statusLine();
        return std::stoi(line.substr(line.size() - 4, 1)) * 60 + std::stoi(line.substr(line.size() - 2));
    };
    ASSERT_EQ(online->statusLine().rfind(formatWithName(Texts::get("online.timeLeft"), ""), 0), 0u);
    int first = secondsShown();
    EXPECT_GE(first, 29);
    EXPECT_LE(first, 30);
    runUntil([] { return false; }, 10);
    EXPECT_NEAR(secondsShown(), first - 10, 1);
    std::size_t movedBefore = cardsMoved.size();
    ASSERT_TRUE(runUntil([&] { return cardsMoved.size() > movedBefore; }, 25));
    const model::Event& standIn = cardsMoved[movedBefore];
    EXPECT_TRUE(standIn.from == model::Pile::stock() || standIn.from.seat == 4);
    expectTableAsTheServerHasIt();
}

TEST_F(OnlineTableTest, ALostConnectionShowsReconnectingAndComesBackToTheTableAsItIsNow) {
    openTable(3, true);
    ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 60));
    reachable = false;
    channel->close();
    ASSERT_TRUE(runUntil([&] { return online->statusLine() == Texts::get("online.reconnecting"); }, 2));
    // Meanwhile the computer plays the seat and the game goes on.
    std::size_t sentBefore = tables.outbox.sent.size();
    runUntil([] { return false; }, 20);
    EXPECT_GT(tables.outbox.sent.size(), sentBefore + 5);
    EXPECT_EQ(online->statusLine(), Texts::get("online.reconnecting"));
    reachable = true;
    ASSERT_TRUE(runUntil([&] { return online->seat().link() == online::OnlineSeat::Link::Seated; }, 5));
    EXPECT_EQ(JsonParse::of(channel->sent.front()).root.member("type").getString(), "resume");
    frames(3);
    expectTableAsTheServerHasIt();
    EXPECT_NE(online->statusLine(), Texts::get("online.reconnecting"));
    // The other person's connection goes: the screen says so, and the computer plays for them.
    tables.drop(guestId);
    const std::string away = formatWithName(Texts::get("online.away"), "Гость");
    EXPECT_TRUE(runUntil([&] { return online->statusLine().find(away) != std::string::npos; }, 2));
    // And the game plays on from there to its end.
    EXPECT_TRUE(screen.playToTheEnd(900));
}

// Leaving the table for good, from the lobby's control or the pause panel's mid-game, gives the seat
// up (open in the lobby, the host's part passing on; a computer's in a game) and forgets its token;
// the menu of the pause panel keeps both, the seat waiting for the person to come back.
TEST_F(OnlineTableTest, LeavingTheTableGivesTheSeatUpAndForgetsItsTokenWhileTheMenuKeepsBoth) {
    using Kind = online::SeatView::Kind;
    struct Case {
        const char* name;
        bool inGame;
        const char* control;  // under the table's canvas or the pause panel
        Kind seatAfter;
        bool kept;
    };
    const Case cases[] = {
        {"the lobby's control", false, "onlineLeave", Kind::Open, false},
        {"the pause panel's control", true, "pauseBox/btnLeaveTable", Kind::Computer, false},
        {"the pause panel's menu", true, "pauseBox/btnMenu", Kind::Person, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.close();
        openTable(3, true, c.inGame);
        if (c.inGame) {
            ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 60));
        }
        const std::string code = online->seat().code();
        const int me = online->seat().seat();
        ASSERT_FALSE(online::KeptSeat::tokenFor("ws://test/", code).empty());
        if (c.inGame) {
            tapObject(FindObject("btnPause"));
            tapObject(game->pausePanel()->gameObject()->Find(c.control));
        } else {
            ASSERT_TRUE(runUntil([&] { return FindObject(c.control)->activeInHierarchy(); }, 2));
            tapObject(FindObject(c.control));
        }
        ASSERT_TRUE(runUntil([&] { return screen.engine->activeScene() == "Menu"; }, 5));
        // What the guest saw last of that stage (as the new host, the guest starts the game at once).
        online::Update guestSaw, u;
        for (const std::string& m : tables.sentTo(guestId))
            if (online::readUpdate(JsonParse::of(m).root, u) &&
                (u.view.stage == online::Stage::Lobby) != c.inGame)
                guestSaw = u;
        EXPECT_EQ(guestSaw.view.seats[me].kind, c.seatAfter);
        EXPECT_FALSE(guestSaw.view.seats[me].connected);
        if (!c.inGame) {
            EXPECT_NE(guestSaw.view.host, me);  // the guest hosts the table now
        }
        EXPECT_EQ(online::KeptSeat::tokenFor("ws://test/", code).empty(), !c.kept);
    }
}

// The person's server goes away mid-game: the seat goes to the next one of its list at once (each
// reaches the same tables, as servers sharing their tables do) and is back with its token; when
// the tables take a while to be served there, the tries come quickly until they are; a server
// whose machine is gone (its connection never opens) is given up for the one after it.
TEST_F(OnlineTableTest, ASeatWhoseServerGoesAwayIsBackAtItThroughTheNextAddress) {
    struct Case {
        double takeover;  // seconds until the next server serves the table
        bool nextHangs;
    };
    for (Case c : {Case{0, false}, Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.takeover << (c.nextHangs ? ", the next server's machine gone" : ""));
        screen.close();
        down.clear();
        hanging.clear();
        url = " ws://a/,ws://b/ ws://c/";
        openTable(3, true);
        ASSERT_EQ(opened.back(), "ws://a/");
        ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 60));
        down = {"ws://a/"};
        if (c.takeover > 0) down.insert({"ws://b/", "ws://c/"});
        if (c.nextHangs) hanging.insert("ws://b/");
        channel->close();
        frames(1);
        EXPECT_EQ(online->statusLine(), Texts::get("online.reconnecting"));
        EXPECT_EQ(opened.back(), "ws://b/");  // at once
        const double lost = screen.engine->clock.time();
        runUntil([&] { return screen.engine->clock.time() >= lost + c.takeover; }, c.takeover + 1);
        down = {"ws://a/"};
        // The tries go round the list a quarter second apart.
        double bound = c.takeover + 3 * online::OnlineSeat::kQuickRetrySeconds;
        if (c.nextHangs) bound += online::OnlineSeat::kOpenSeconds;
        ASSERT_TRUE(
            runUntil([&] { return online->seat().link() == online::OnlineSeat::Link::Seated; }, bound + 1));
        EXPECT_LT(screen.engine->clock.time() - lost, bound);
        if (c.takeover == 0) {
            EXPECT_EQ(opened.back(), c.nextHangs ? "ws://c/" : "ws://b/");
        }
        EXPECT_EQ(JsonParse::of(channel->sent.front()).root.member("type").getString(), "resume");
        frames(3);
        EXPECT_NE(online->statusLine(), Texts::get("online.reconnecting"));
        expectTableAsTheServerHasIt();
    }
    EXPECT_TRUE(screen.playToTheEnd(900));
}

// The lobby names every seat of the table, the persons by name (as typed) and the others as open,
// for a computer to take; in the page, the table's link stands under its code, on the desktop none.
TEST_F(OnlineTableTest, TheLobbyListsEverySeatAndInThePageTheTablesLink) {
    for (const char* page : {"", "https://example.org/play/?lang=en#top"}) {
        SCOPED_TRACE(page);
        screen.close();
        OnlineHost::set("", page, "");
        LogCapture logged;
        openTable(4, true, false);
        GameObject* trace = CreateObject("UiTrace");
        DontDestroyOnLoad(trace);
        trace->AddComponent<UiTrace>();
        const std::string code = online->seat().code();
        const std::string seats =
            formatWithName(Texts::get("online.seated"), escapeMarkup("<b>Аня</b>") + ", Гость, " +
                                                            Texts::get("online.openSeat") + ", " +
                                                            Texts::get("online.openSeat"));
        ASSERT_TRUE(runUntil([&] { return online->statusLine().find(seats) != std::string::npos; }, 2))
            << online->statusLine();
        EXPECT_EQ(online->statusLine().rfind(
                      formatWithName(Texts::get("online.code"), online::spacedCode(code)), 0),
                  0u);
        EXPECT_NE(online->statusLine().find(Texts::get("online.lobbyHost")), std::string::npos);
        const Text* link = FindObject("onlineLink")->GetComponent<Text>();
        EXPECT_EQ(link->text, *page ? "https://example.org/play/?room=" + code : "");
        // --trace-ui lists the lobby's controls while they show, and says when they go.
        auto lastUi = [&] {
            std::string ui;
            for (const std::string& line : logged.lines())
                if (line.rfind("UI ", 0) == 0) ui = line;
            return ui;
        };
        const std::string start = "\"text\":\"" + Texts::get("online.start") + "\"";
        const std::string leave = "\"text\":\"" + Texts::get("pause.leaveTable") + "\"";
        EXPECT_NE(lastUi().find(start), std::string::npos) << lastUi();
        EXPECT_NE(lastUi().find(leave), std::string::npos) << lastUi();
        ASSERT_TRUE(screen.start());
        ASSERT_TRUE(runUntil([&] { return lastView().stage != online::Stage::Lobby; }, 5));
        frames(30);
        EXPECT_EQ(link->text, "");
        EXPECT_EQ(lastUi().find(start), std::string::npos) << lastUi();
        EXPECT_EQ(lastUi().find(leave), std::string::npos) << lastUi();
    }
    OnlineHost::set("", "", "");
}

// A game starts at an online table as against computers: the stock flies in card by card, and
// the server's next steps wait until it has; then the deal lands as the server dealt it.
TEST_F(OnlineTableTest, TheDealFliesInCardByCardAndThenLandsAsTheServerDealt) {
    openTable(2, false);
    ASSERT_TRUE(runUntil([&] { return game->dealFlying(); }, 2));
    auto onTheWay = [&] {
        int n = 0;
        Vec3 stock = game->stockPlace()->position();
        for (int card : game->table().stock) {
            Vec3 at = game->cardObject(card)->gameObject()->position();
            n += std::abs(at.x - stock.x) > 1 || std::abs(at.y - stock.y) > 1;
        }
        return n;
    };
    frames(45);  // the first cards have landed, the last have not set out
    EXPECT_GT(onTheWay(), 0);
    EXPECT_GT(game->dealtCards(), 0);
    EXPECT_LT(game->dealtCards(), 36);
    EXPECT_TRUE(std::find(stateEvents.begin(), stateEvents.end(), "deal") == stateEvents.end());
    ASSERT_TRUE(runUntil([&] { return !game->dealFlying(); }, 36 * 0.05 + 1));
    EXPECT_EQ(onTheWay(), 0);
    EXPECT_EQ(game->dealtCards(), 36);
    ASSERT_TRUE(runUntil(
        [&] { return std::find(stateEvents.begin(), stateEvents.end(), "deal") != stateEvents.end(); }, 1));
    ASSERT_TRUE(runUntil([&] { return game->settled(); }, 5));
    expectTableAsTheServerHasIt();
}

// The pause panel stops the table's clock while the server plays on: the screen asks nothing
// meanwhile, and once the panel closes the table is soon as the server has it, not a pause behind.
TEST_F(OnlineTableTest, AfterAPauseTheTableIsAsTheServerHasItNotAPauseBehind) {
    openTable(3, true);
    ASSERT_TRUE(runUntil([&] { return personsTurn(); }, 60));
    tapObject(FindObject("btnPause"));
    ASSERT_TRUE(game->paused());
    // The person's turn runs out (the computer plays for the seat) and the others play on; the
    // screen asks nothing meanwhile.
    const int turnBefore = online->seat().view().turn;
    const std::size_t askedBefore = channel->sent.size();
    ASSERT_TRUE(runUntil([&] { return online->seat().view().turn >= turnBefore + 8; }, 300));
    EXPECT_EQ(channel->sent.size(), askedBefore);
    tapObject(game->pausePanel()->gameObject()->Find("pauseBox/btnContinue"));
    ASSERT_FALSE(game->paused());
    auto caughtUp = [&] {
        model::Table shown = online::shownTable(lastView(), online->seat().seat(), game->table().stock);
        for (int k = 0; k < model::kSeatCount; ++k)
            if (game->table().seats[k].own != shown.seats[k].own) return false;
        return game->table().stock.size() == shown.stock.size();
    };
    EXPECT_TRUE(runUntil(caughtUp, 3));
    expectTableAsTheServerHasIt();
    EXPECT_TRUE(screen.playToTheEnd(900));
}

}  // namespace
