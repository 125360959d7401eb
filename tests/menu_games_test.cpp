// The menu's ways to the table (Play, or Continue and New game when a game is kept) and the
// statistics screen, through the pointer and the back key, with the game and the statistics kept
// in files as the program keeps them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/kept_game.h"
#include "config/statistics.h"
#include "config/texts.h"
#include "platform/engine/fader.h"
#include "platform/system/prefs.h"
#include "screens/localized_text.h"
#include "screens/menu.h"
#include "screens_fixture.h"
#include "support/temp_folder.h"
#include "table/game.h"
#include "table/model/rules.h"
#include "table/register.h"

using namespace platform;

namespace {

// Starts each test at the menu with 36 cards and three players chosen. The preferences and both
// files are in place before the menu starts, and a test imitates a restart by repeating the last
// two steps, openFiles and start.
class MenuGamesTest : public ScreensTest {
protected:
    MenuGamesTest() {
        registerTableComponents();
        PlayerPrefs::SetInt("cardsNum", 36);
        PlayerPrefs::SetInt("playersNum", 3);
        openFiles();
        start("Menu");
    }
    // The language is set through a static call and outlasts the fixture, so a test that switched
    // to English would otherwise change the labels the next one sees.
    ~MenuGamesTest() override { Texts::use(Language::Russian); }

    // What a new run of the program opens.
    void openFiles() {
        KeptGame::open(folder / "game.json");
        Statistics::open(folder / "statistics.json");
    }
    bool shown(const std::string& path) { return FindObject(path) != nullptr; }
    // A control of the menu leads to the table, which has dealt.
    void toTheTable(const std::string& control) {
        // An ASSERT in a helper like this leaves only the helper; the calling test goes on.
        click(control);
        ASSERT_TRUE(runUntil([&] { return FindObject("Game") && !SceneFader::fading(); }, 5));
        // Looked up afresh on each visit. Nothing resets it on the way back to the menu, so it is
        // for use only while the table is up.
        game = FindObject("Game")->GetComponent<Game>();
        // Waits out the deal, so that callers find a table on which play has begun.
        ASSERT_TRUE(runUntil([&] { return game->table().phase != model::Phase::Dealing; }, 10));
    }
    void backToTheMenu() {
        pressKey(KeyCode::Escape);
        ASSERT_TRUE(runUntil([&] { return FindObject("menu") && !SceneFader::fading(); }, 5));
        frames(20);
    }
    void drag(Vec2 from, Vec2 to) {
        // Press, move and release each get frames of their own, so the drag is seen as three steps
        // and not as one.
        engine.input.queueMouseButton(0, true, from);
        frames(2);
        engine.input.queueMouseMove(to);
        frames(2);
        engine.input.queueMouseButton(0, false, to);
        frames(2);
    }
    // The whole deck of 36 at a table of three, the stock empty: `last` holds one ace that goes onto
    // the centre's king, the others hold the rest.
    model::Table nearTheEnd(int last) {
        model::Table t;
        t.deck = 36;
        t.phase = model::Phase::NextTurn;
        // With seat 1 out, seats 2, 3 and 4 play around the centre pile at seat 0.
        t.seats[1].present = false;
        // The wins come from the live table, so showing this position doesn't wipe them and a
        // later check of the count still means something.
        for (int k = 0; k < model::kSeatCount; ++k) t.seats[k].wins = game->table().seats[k].wins;
        std::vector<int> rest;
        for (int value : model::deckValues(36))
            if (value != 113 && value != 114) rest.push_back(value);
        // The king goes in first and the other cards are added behind it, so it stays at the front
        // of the centre pile.
        t.seats[0].own = {113};
        t.seats[last].own = {114};
        int k = 0;
        for (int value : rest) {
            // Deals the 34 other cards round the four piles and turns the share of `last` over to
            // the centre. For last = 4 the centre gets 1 + 9 + 8 = 18 cards, seat 2 gets 9, seat 3
            // gets 8 and seat 4 keeps its ace, 36 in all.
            int seat = std::vector<int>{0, 2, 3, 4}[k++ % 4];
            if (seat == last) seat = 0;
            t.seats[seat].own.push_back(value);
        }
        t.active = last;
        return t;
    }
    // A game that ends with the human's or a computer's last card on the centre pile.
    void finishAGame(bool humanWins) {
        // Seat 4 is the human's and seat 3 a computer's.
        int last = humanWins ? 4 : 3;
        game->show(nearTheEnd(last));
        game->startTurns(0, 0);
        engine.runFor(0.4);
        if (humanWins) {
            ASSERT_EQ(game->table().phase, model::Phase::HumanPlays);
            // The human's ace has to be dragged to the centre; a computer plays its own, so that
            // case only waits.
            drag(game->cardObject(114)->gameObject()->position().xy(),
                 game->seat(0)->getDeck()->position().xy());
        }
        ASSERT_TRUE(runUntil([&] { return game->table().phase == model::Phase::Over; }, 5));
        ASSERT_EQ(model::winner(game->table()), last);
        frames(30);
    }
    std::string figure(const std::string& row) { return text("statistics/box/" + row + "/value"); }
    std::vector<std::string> figures() {
        std::vector<std::string> v;
        // This order is the one every Figures list below is written in.
        for (const char* row : {"played", "won", "lost", "share", "streak", "bestStreak"})
            v.push_back(figure(row));
        return v;
    }
    using Figures = std::vector<std::string>;

    // Lives as long as the fixture, so opening the files again within a test finds what was
    // written earlier.
    TempFolder folder;
    Game* game = nullptr;
};

}  // namespace

TEST_F(MenuGamesTest, ContinueResumesTheKeptGameAndNewGameGivesItUpAsLost) {
    EXPECT_TRUE(shown("btnPlay"));
    EXPECT_FALSE(shown("btnContinue"));
    toTheTable("btnPlay");
    engine.runFor(5);
    // A copy, to compare with the table that comes up after the scene has been left and entered
    // again.
    model::Table left = game->table();
    backToTheMenu();
    EXPECT_FALSE(shown("btnPlay"));
    EXPECT_EQ(text("resumeChoice/btnContinue/label"), "Продолжить");
    EXPECT_EQ(text("resumeChoice/btnNewGame/label"), "Новая игра");

    // Emptied so that "resume" can only come from this return to the table.
    logged.clear();
    toTheTable("btnContinue");
    EXPECT_TRUE(logged.contains("resume"));
    EXPECT_EQ(game->table().stock, left.stock);
    EXPECT_EQ(game->table().seats, left.seats);
    // Putting a game aside and taking it up again counts as nothing played.
    EXPECT_EQ(Statistics::load().total.played, 0);

    backToTheMenu();
    EXPECT_EQ(text("resumeChoice/keptGame"), "Отложенная партия: 3 игрока, 36 карт");
    // A new game over one under way asks first; the back key answers "no" and nothing changes.
    click("btnNewGame");
    frames(20);
    EXPECT_TRUE(FindObject("newGameQuestion"));
    pressKey(KeyCode::Escape);
    frames(20);
    EXPECT_FALSE(FindObject("newGameQuestion"));
    EXPECT_FALSE(SceneFader::fading());
    click("btnNewGame");
    frames(20);
    logged.clear();
    toTheTable("newGameQuestion/box/btnYes");
    EXPECT_FALSE(logged.contains("resume"));
    // A different stock shows that the cards were dealt anew.
    EXPECT_NE(game->table().stock, left.stock);
    Tally total = Statistics::load().total;
    EXPECT_EQ(total.played, 1) << "a game given up under way counts";
    EXPECT_EQ(total.lost(), 1);
    // The loss is also entered under the deck and player count that the fixture chose.
    EXPECT_EQ(Statistics::load().of(36, 3).played, 1);

    backToTheMenu();
    click("btnSettings");
    click("settings/box/langEn");
    // The menu is not started again here, so the labels already on screen must change with the
    // language.
    EXPECT_EQ(text("resumeChoice/btnContinue/label"), "Continue");
    EXPECT_EQ(text("resumeChoice/btnNewGame/label"), "New game");
    EXPECT_EQ(text("resumeChoice/keptGame"), "Kept game: 3 players, 36 cards");
}

TEST_F(MenuGamesTest, StatisticsShowWonAndLostGamesPerTableAndSurviveARestart) {
    click("btnStatistics");
    EXPECT_EQ(figures(), (Figures{"0", "0", "0", "0%", "0", "0"}));
    click("statistics/box/btnClose");
    frames(40);

    toTheTable("btnPlay");
    finishAGame(true);
    backToTheMenu();
    // A finished game still leaves the menu with New game in place of Play. No question is
    // answered on the way, and the game doesn't count a second time: the figures below say 2
    // played, not 3.
    toTheTable("btnNewGame");
    finishAGame(false);
    EXPECT_EQ(game->table().seats[4].wins, 0) << "a new game is a new table";
    backToTheMenu();

    // The first pass reads the figures in the run that played the games. It ends by opening the
    // files again and starting the menu, so the second pass reads what was stored.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after a restart" : "as played");
        click("btnStatistics");
        // A win, then a loss: half the games won, the current streak back at 0 and the best one
        // still 1.
        EXPECT_EQ(figures(), (Figures{"2", "1", "1", "50%", "0", "1"}));
        click("statistics/box/deck52");
        EXPECT_EQ(figure("played"), "0");
        click("statistics/box/deck36");
        // Added to the 36-card choice, and both games fit the pair, so the figures equal those
        // over all games.
        click("statistics/box/players3");
        EXPECT_EQ(figures(), (Figures{"2", "1", "1", "50%", "0", "1"}));
        click("statistics/box/deckAll");
        click("statistics/box/players2");
        EXPECT_EQ(figure("played"), "0");
        EXPECT_EQ(lit("statistics/box/players2"), 1);
        EXPECT_EQ(lit("statistics/box/playersAll"), 0);
        EXPECT_EQ(lit("statistics/box/deckAll"), 1);
        click("statistics/box/btnClose");
        frames(40);
        openFiles();
        start("Menu");
    }
    click("btnStatistics");
    EXPECT_EQ(figure("played"), "2") << "the screen opens on every game";
}

TEST_F(MenuGamesTest, StatisticsShowTheGamesOfALevelInPlaceOfADeckAndPlayersChoice) {
    // Won and then lost at Strong, and won at Easy, with the last two games on the same table of
    // 52 cards and two players. Each choice below therefore picks out a different set.
    Statistics::record(36, 3, true, model::Level::Strong);
    Statistics::record(52, 2, false, model::Level::Strong);
    Statistics::record(52, 2, true, model::Level::Easy);
    click("btnStatistics");
    click("statistics/box/deck52");
    EXPECT_EQ(figure("played"), "2");
    click("statistics/box/levelStrong");
    EXPECT_EQ(figures(), (Figures{"2", "1", "1", "50%", "0", "1"}));
    EXPECT_EQ(lit("statistics/box/deckAll"), 1) << "a level is shown over every deck and player count";
    EXPECT_EQ(lit("statistics/box/levelStrong"), 1);
    click("statistics/box/levelNormal");
    EXPECT_EQ(figure("played"), "0");
    click("statistics/box/players2");
    // Choosing a player count drops the level: the two-player games are one Strong and one Easy,
    // and with Normal still chosen the figure would be 0.
    EXPECT_EQ(figure("played"), "2");
    EXPECT_EQ(lit("statistics/box/levelAll"), 1);
}

TEST_F(MenuGamesTest, StatisticsShowTheGamesWithFriendsApartUnderTheFigures) {
    Statistics::record(36, 3, true);
    Statistics::recordOnline(3, false);
    Statistics::recordOnline(4, true);
    click("btnStatistics");
    EXPECT_EQ(figure("played"), "1");  // the games against computers only
    EXPECT_EQ(text("statistics/box/online"), "С друзьями: сыграно 2, выиграно 1");
    // The deck choice empties the main figures but leaves the line about friends as it was.
    click("statistics/box/deck52");
    EXPECT_EQ(figure("played"), "0");
    EXPECT_EQ(text("statistics/box/online"), "С друзьями: сыграно 2, выиграно 1");
}

TEST_F(MenuGamesTest, ResetAsksFirstAndTheBackKeyClosesTheQuestionBeforeThePanel) {
    Statistics::record(36, 3, true);
    Statistics::record(52, 2, true);
    click("btnStatistics");
    ASSERT_EQ(figure("played"), "2");
    click("statistics/box/btnReset");
    EXPECT_TRUE(shown("statistics/confirm"));
    EXPECT_EQ(text("statistics/confirm/box/question"), "Сбросить всю статистику?");
    frames(40);
    click("statistics/confirm/box/btnNo");
    EXPECT_FALSE(shown("statistics/confirm"));
    EXPECT_EQ(figure("played"), "2");

    frames(40);
    click("statistics/box/btnReset");
    pressKey(KeyCode::Escape);
    EXPECT_FALSE(shown("statistics/confirm"));
    EXPECT_TRUE(shown("statistics")) << "the back key answers the question first";
    EXPECT_EQ(figure("played"), "2");

    click("statistics/box/btnReset");
    frames(40);
    click("statistics/confirm/box/btnYes");
    EXPECT_EQ(figures(), (Figures{"0", "0", "0", "0%", "0", "0"}));
    // Opened again so that the comparison is with the stored file, which shows that the reset was
    // written and not just displayed.
    openFiles();
    EXPECT_EQ(Statistics::load(), Statistics{});

    // With the question gone, the same key now closes the panel.
    pressKey(KeyCode::Escape);
    EXPECT_FALSE(shown("statistics"));
    EXPECT_FALSE(engine.quitRequested()) << "the back key closed the panel and nothing else";
}

TEST_F(MenuGamesTest, ADoubleClickOnCloseStaysOnIt) {
    // «Закрыть» lies over «4 игрока» of the menu, which a click falling through would choose.
    click("btnStatistics");
    frames(40);
    GameObject* close = FindObject("statistics/box/btnClose");
    GameObject* four = FindObject("btnPlayers/players4");
    // A point inside both controls, with x taken from the lower one and y from the upper. The two
    // asserts below stop the test if a new layout parts them, since it would then pass without
    // testing anything.
    Vec2 both{four->position().x - 100, close->position().y + 40};
    ASSERT_TRUE(close->rect().contains(close->worldToLocal(both)));
    ASSERT_TRUE(four->rect().contains(four->worldToLocal(both)));
    clickAt(both);
    frames(4);
    clickAt(both);
    EXPECT_FALSE(shown("statistics"));
    // 3 is the fixture's choice; a click that fell through would have stored 4.
    EXPECT_EQ(PlayerPrefs::GetInt("playersNum", 0), 3);
}
