#include <gtest/gtest.h>

#include "online/protocol.h"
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
