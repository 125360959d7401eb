// The table on the screen at a real server over loopback, through the desktop's message channel:
// a person there and a headless automatic person (another program) play a whole game with a
// computer, and the screen ends on the table the server has.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "config/kept_game.h"
#include "config/statistics.h"
#include "online/kept_seat.h"
#include "online/seat_view.h"
#include "online/ws_channel.h"
#include "platform/system/message_channel.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"
#include "support/child_process.h"
#include "support/online_screen.h"
#include "support/temp_folder.h"
#include "support/ws_test_server.h"
#include "table/register.h"

namespace {

TEST(OnlineTableLoopback, APersonOnTheScreenAndAHeadlessOnePlayAWholeGameWithAComputer) {
    platform::Resources::setRoot(LOMIRKA_RESOURCES);
    registerTableComponents();
    platform::PlayerPrefs::reset();
    Statistics::open("");
    KeptGame::open("");
    platform::MessageChannel::setOpener(online::openWsChannel);
    WsTestServer server({}, 20);
    OnlineScreen screen;
    online::OnlineSeat::Ask ask;
    ask.url = server.url();
    ask.create = true;
    ask.deck = 36;
    ask.players = 3;
    ask.name = "Аня";
    // The network is real: each frame waits a little for it, so that the server's clock and the
    // table's go on together.
    screen.open(ask, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    ASSERT_TRUE(screen.runUntil([&] { return screen.table->seat().hasView(); }, 60));
    const std::string code = screen.table->seat().code();
    EXPECT_EQ(online::KeptSeat::tokenFor(server.url(), code), screen.table->seat().token());
    TempFolder guestHome;  // a seat kept of its own
    ChildProcess guest(
        {std::string(LOMIRKA_BINARY_DIR) + "/lomirka", "--online", server.url(), "--join", code, "--bot"},
        {"XDG_STATE_HOME=" + guestHome / "state"});
    ASSERT_TRUE(screen.runUntil(
        [&] {
            int persons = 0;
            for (const online::SeatView& s : screen.table->seat().view().seats)
                persons += s.kind == online::SeatView::Kind::Person;
            return persons == 2;
        },
        120));
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.playToTheEnd(1800));
    const online::TableView& view = screen.table->seat().view();
    EXPECT_EQ(view.stage, online::Stage::Over);
    model::Table shown = online::shownTable(view, screen.table->seat().seat(), screen.game->table().stock);
    for (int k = 0; k < model::kSeatCount; ++k) EXPECT_EQ(screen.game->table().seats[k], shown.seats[k]);
    std::string rest;
    EXPECT_EQ(guest.finish(rest, std::chrono::seconds(30)), 0);
    EXPECT_EQ(Statistics::load().online.played, 1);
    screen.close();
    platform::MessageChannel::setOpener(nullptr);
}

}  // namespace
