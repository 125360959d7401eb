#include <gtest/gtest.h>

#include <set>

#include "online/protocol.h"
#include "online/seat_view.h"
#include "online/table_code.h"
#include "online/table_view.h"
#include "platform/system/json.h"
#include "server/secrets.h"

TEST(OnlineProtocol, DisplayNamesAreShortWellFormedTextWithoutControls) {
    struct Case {
        std::string raw;
        std::optional<std::string> shown;
    } cases[] = {
        {"Маша", "Маша"},
        {"  Петя  ", "Петя"},
        {"<b>Bold</b>", "<b>Bold</b>"},
        {"ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ", "ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ"},
        {"ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ", std::nullopt},
        {"   ", std::nullopt},
        {"a\nb", std::nullopt},
        {"a\x7f", std::nullopt},
        {"a\xc2\x85", std::nullopt},
        {"\xff\xfe", std::nullopt},
        {"\xd0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(online::displayName(c.raw), c.shown) << c.raw;
}

TEST(OnlineProtocol, TableCodesAreTypedWithoutLookAlikesInAnyCase) {
    struct Case {
        const char* typed;
        std::optional<std::string> code;
    } cases[] = {
        {"ABCD-EFGH2", "ABCDEFGH2"},  {"abcd efgh2", "ABCDEFGH2"}, {"ABCDEFGH", std::nullopt},
        {"ABCDEFGH23", std::nullopt}, {"ABCDEFGH0", std::nullopt}, {"ABCDEFGHO", std::nullopt},
        {"ABCDEFGH1", std::nullopt},  {"ABCDEFGHI", std::nullopt}, {"ABCDEFGHL", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(online::normalizeCode(c.typed), c.code) << c.typed;
    for (int i = 0; i < 100; ++i) {
        std::string code = server::Secrets::tableCode();
        EXPECT_EQ(online::normalizeCode(code), code);
    }
    EXPECT_NE(server::Secrets::seatToken(), server::Secrets::seatToken());
    EXPECT_EQ(server::Secrets::tokenDigest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(OnlineProtocol, ACodeShowsInGroupsAndItsLinkIsThePagesAddressWithTheRoom) {
    EXPECT_EQ(online::spacedCode("ABCDEFGH2"), "ABC DEF GH2");
    EXPECT_EQ(online::normalizeCode(online::spacedCode("ABCDEFGH2")), "ABCDEFGH2");
    struct Case {
        const char* page;
        const char* link;
    } cases[] = {
        {"https://example.org/lomirka/", "https://example.org/lomirka/?room=ABCDEFGH2"},
        {"https://example.org/?room=XYZ&lang=en#top", "https://example.org/?room=ABCDEFGH2"},
        {"http://127.0.0.1:8080/index.html#x", "http://127.0.0.1:8080/index.html?room=ABCDEFGH2"},
    };
    for (const Case& c : cases) EXPECT_EQ(online::tableLink(c.page, "ABCDEFGH2"), c.link) << c.page;
}

// Every person sits at the bottom: the server's seats turn round the table, the centre stays, and
// what the screen sends turns back.
TEST(OnlineProtocol, TheSeatsTurnSoThatThePersonSitsAtTheBottom) {
    struct Case {
        int mySeat, serverSeat, shown;
    } cases[] = {
        {4, 1, 1}, {4, 4, 4}, {3, 3, 4}, {3, 4, 1}, {3, 2, 3}, {2, 2, 4},
        {2, 3, 1}, {1, 1, 4}, {1, 4, 3}, {3, 0, 0}, {1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(online::shownSeat(c.serverSeat, c.mySeat), c.shown) << c.mySeat << " " << c.serverSeat;
        EXPECT_EQ(online::serverSeat(c.shown, c.mySeat), c.serverSeat) << c.mySeat << " " << c.shown;
    }
    // A table of three as the joiner at seat 3 sees it: the stock holds the cards no one sees, the
    // drawn one on top, and only the joiner's own awaited turn is the human's.
    online::TableView v;
    v.stage = online::Stage::Playing;
    v.table.deck = 36;
    v.table.active = 3;
    v.table.phase = model::Phase::HumanPlays;
    v.awaiting = 3;
    v.drawn = 210;
    v.table.seats[1].present = false;
    v.table.seats[0].own.push_back(106);
    v.table.seats[3].own.push_back(114);
    v.table.seats[4].reserve.push_back(207);
    for (int i = 0; i < 33; ++i) v.table.stock.push_back(0);
    model::Table t = online::shownTable(v, 3, {});
    EXPECT_EQ(t.active, 4);
    EXPECT_EQ(t.phase, model::Phase::HumanPlays);
    EXPECT_EQ(t.seats[4].own, std::vector<int>{114});
    EXPECT_EQ(t.seats[1].reserve, std::vector<int>{207});
    EXPECT_FALSE(t.seats[2].present);
    EXPECT_EQ(t.seats[0].own, std::vector<int>{106});
    ASSERT_EQ(t.stock.size(), 33u);
    EXPECT_EQ(t.stock.back(), 210);
    std::set<int> all(t.stock.begin(), t.stock.end());
    all.insert({106, 114, 207});
    EXPECT_EQ(all.size(), 36u);  // every card once
    // The stock keeps the order it was shown in; another seat's awaited turn is not the human's.
    model::CardPile before = t.stock;
    v.awaiting = 4;
    v.table.active = 4;
    model::Table next = online::shownTable(v, 3, before);
    EXPECT_EQ(next.stock, before);
    EXPECT_EQ(next.phase, model::Phase::ComputerPlays);
}

TEST(OnlineProtocol, AnUpdateReadsBackAsTheTableItDescribes) {
    online::TableView v;
    v.code = "ABCDEFGH2";
    v.stage = online::Stage::Playing;
    v.players = 3;
    v.host = 4;
    v.turn = 12;
    v.awaiting = 3;
    v.turnLeftMs = 29500;
    v.table.deck = 36;
    v.table.active = 3;
    v.table.phase = model::Phase::HumanPlays;
    v.table.stock = {0, 0, 0};
    v.table.seats[0].own = {110};
    v.table.seats[1].present = false;
    v.table.seats[3].own = {111, 206};
    v.table.seats[3].reserve = {114};
    v.table.seats[4].wins = 2;
    v.seats[3] = {online::SeatView::Kind::Person, "Гость \"1\"", true};
    v.seats[2] = {online::SeatView::Kind::Computer, "", false};
    online::TableEvent e;
    e.kind = online::TableEvent::Kind::Played;
    e.seat = 3;
    e.human = true;
    e.move = model::Move::place(111, 3);
    e.moves = {{model::Event::Kind::Kept, 111, model::Pile::stock(), model::Pile::own(3), 0}};
    online::Update u;
    ASSERT_TRUE(online::readUpdate(platform::JsonParse::of(online::updateMessage(e, "human", v)).root, u));
    EXPECT_EQ(u.view, v);
    EXPECT_EQ(u.trace, "human");
    EXPECT_EQ(u.event.move, e.move);
    EXPECT_EQ(u.event.moves, e.moves);
    // The drawn card, once turned up, lies on top of the stock the client sees.
    v.drawn = 213;
    ASSERT_TRUE(online::readUpdate(platform::JsonParse::of(online::updateMessage(e, "", v)).root, u));
    EXPECT_EQ(u.view.table.stock.back(), 213);
}
