/*
 * Drives the pause panel, the settings, the result panel and the question asked on leaving, all on
 * a real table, by taps, keys and direct calls. A test lays out a position, acts, runs frames so
 * that input and fades take effect, and then reads the panels, the volume, the clock or the fader.
 * PanelTest loads the table with a file for its game, and the later fixtures build on it with a
 * table without cards, a win while cards still fly, or a game that is not kept. Sound levels,
 * preferences, the kept game and the running fade are reached through shared objects, not through
 * the panels.
 */
#include <gtest/gtest.h>

#include "platform/engine/fader.h"
#include "platform/system/prefs.h"
#include "screens/pause_box.h"
#include "screens/settings_panel.h"
#include "screens/win_box.h"
#include "support/temp_folder.h"
#include "table_fixture.h"

using namespace platform;

// The table as the program runs it, keeping its game in a file.
class PanelTest : public TableTest {
protected:
    // The file is opened before the table loads, so the game has its place to be kept from the
    // start. The folder is declared further down but, as a member, exists before this body runs.
    PanelTest() {
        KeptGame::open(folder / "game.json");
        load();
    }
    TempFolder folder;
    CWinBox* box() { return game->resultPanel(); }
    Text* text(const std::string& path) { return box()->gameObject()->Find(path)->GetComponent<Text>(); }
    bool shown(const std::string& path) { return box()->gameObject()->Find(path)->activeSelf(); }
};

TEST_F(PanelTest, ResultTableListsTheSeatsInPlayAndTitlesItselfAfterTheWinner) {
    struct Case {
        int hidden;  // seats 1 .. hidden are out of play
        int winner;
        const char* title;
        int winnerRow;
    } cases[] = {
        {0, 4, "Вы выиграли", 4},
        {0, 2, "Победил игрок Бруно", 2},
        {1, 2, "Победил игрок Бруно", 1},
        {2, 3, "Победил игрок Отто", 1},
    };
    for (const Case& c : cases) {
        model::Table t = empty();
        // Rows are filled from 1 without gaps, so a row shows seat hidden + row. With 2 hidden and
        // seat 3 winning, rows 1 and 2 show seats 3 and 4, and the winner stands in row 1.
        for (int k = 1; k <= 4; ++k) t.seats[k].present = k > c.hidden;
        t.seats[c.winner].wins = 7;
        lay(t);
        game->showGameOver(c.winner);
        EXPECT_EQ(box()->title->text, c.title);
        int rows = 4 - c.hidden;
        for (int r = 1; r <= 4; ++r) {
            std::string row = "row" + std::to_string(r);
            EXPECT_EQ(shown(row), r <= rows) << row;
            if (r > rows) continue;
            EXPECT_EQ(text(row + "/name")->text, seat(c.hidden + r)->playerName);
            // The delta mark belongs to the winner's row alone.
            EXPECT_EQ(shown(row + "/delta"), r == c.winnerRow) << row;
        }
        EXPECT_EQ(text("row" + std::to_string(c.winnerRow) + "/wins")->text, "7");
    }
    // The last child of the canvas is drawn over all the others. The panel fades in, and after
    // 0.31 s it must be fully opaque.
    EXPECT_EQ(box()->gameObject()->GetSiblingIndex(), game->tableCanvas()->childCount() - 1);
    engine.runFor(0.31);
    EXPECT_EQ(box()->canvasGroup->alpha, 1);
}

TEST_F(PanelTest, ResultPanelShowsPlainRowsAndKeepsItsTitleWithoutAWinnerRow) {
    box()->showRecordTable({{"Анна", 3, false}, {"Борис", 5, true}}, false);
    EXPECT_EQ(box()->title->text, "Победил игрок Борис");
    EXPECT_EQ(text("row2/wins")->text, "5");
    EXPECT_FALSE(shown("row3"));
    // No row is marked as the winner this time, so the title of the call before stays and the only
    // row shows no delta.
    box()->showRecordTable({{"Анна", 3, false}}, false);
    EXPECT_EQ(box()->title->text, "Победил игрок Борис");
    EXPECT_FALSE(shown("row1/delta"));
}

TEST(WinBoxFormat, CompositeFormatTakesTheNameForEveryPlaceholderAndUndoublesBraces) {
    EXPECT_EQ(formatWithName("Победил игрок {0}", "Отто"), "Победил игрок Отто");
    EXPECT_EQ(formatWithName("{0} и снова {0}", "Бруно"), "Бруно и снова Бруно");
    // Read from the left, "{{" gives one brace, "{0}" gives the name and "}}" gives the closing
    // brace.
    EXPECT_EQ(formatWithName("{{{0}}}", "x"), "{x}");
}

// Muting sets the volume itself to 0, so the level to return to is kept apart, under "sfxVolume2".
// The last part deletes that key while the effects are off.
TEST_F(PanelTest, SoundButtonSwitchesTheEffectsOffAndBackOnAtTheLevelBeforeMuting) {
    CPauseBox* pause = game->pausePanel();
    AudioManager::instance->SetVolume("sfxVolume", 0.4f);
    pause->onSoundClick();
    EXPECT_EQ(AudioManager::instance->sfxVolume, 0);
    EXPECT_FALSE(pause->snd_on->activeSelf());
    EXPECT_TRUE(pause->snd_off->activeSelf());
    pause->onSoundClick();
    EXPECT_FLOAT_EQ(AudioManager::instance->sfxVolume, 0.4f);
    EXPECT_TRUE(pause->snd_on->activeSelf());
    // Without a level kept from before, the effects come back at full level.
    pause->onSoundClick();
    PlayerPrefs::DeleteKey("sfxVolume2");
    pause->onSoundClick();
    EXPECT_EQ(AudioManager::instance->sfxVolume, 1);
}

TEST_F(PanelTest, TheHintsHandGoesTheMomentTheResultShows) {
    // The lists are the piles from 0 to 4: the human in seat 4 holds only 105, which goes on the
    // 104 of seat 1.
    humansTurn(laidOut({{113}, {104}, {213}, {313}, {105}}));
    auto* hand = game->hintHand()->GetComponent<Image>();
    engine.runFor(10.4);  // the hand comes after 10 s without a move
    ASSERT_GT(hand->color.a, 0);
    playCard(105, 1);  // his last card: the human wins while the hand swings
    ASSERT_EQ(table().phase, model::Phase::Over);
    // The check comes before the frame in each round, so the first one already requires the hand
    // to be gone before this loop has run a frame.
    for (int i = 0; i < 120; ++i, frames(1)) ASSERT_EQ(hand->color.a, 0) << "frame " << i;
}

TEST_F(PanelTest, PausePanelHidesAtOnceShowsOnTopAndContinueRaisesItsEvent) {
    CPauseBox* pause = game->pausePanel();
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    pause->show(true);
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_EQ(pause->gameObject()->GetSiblingIndex(), game->tableCanvas()->childCount() - 1);
    engine.runFor(0.31);
    EXPECT_EQ(pause->canvasGroup->alpha, 1);
    int continued = 0;
    pause->OnContinue.subscribe([&] { ++continued; });
    pause->onContinueClick();
    // Showing fades in, but hiding takes no frame: the panel must be inactive right after the
    // click.
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    EXPECT_EQ(continued, 1);
    // These two panels are built on their own, with no subscriber to their events. Raising an
    // event or handling a click must then simply come through.
    CPauseBox lonely;
    CWinBox lonelyWin;
    lonely.OnContinue.raise();
    lonelyWin.onContinueHandler();
}

TEST_F(PanelTest, BackKeyActsOncePerReleaseAndFadesToTheMenu) {
    // The mouse moves queued around the release must neither swallow it nor make it count twice,
    // so a single click sounds.
    engine.input.queueKey(KeyCode::Escape, true);
    engine.input.queueMouseMove({10, 10});
    engine.input.queueKey(KeyCode::Escape, false);
    engine.input.queueMouseMove({20, 20});
    frames(3);
    EXPECT_TRUE(SceneFader::fading());
    EXPECT_EQ(sounds("sfx_click_2"), 1);
    game->pausePanel()->onMenuClick();  // a second tap during the fade
    EXPECT_EQ(sounds("sfx_click_2"), 1);
}

namespace {

// The table without cards, so that taps reach only the panels and the bare table.
class TablePanelsTest : public PanelTest {
protected:
    TablePanelsTest() { clearTable(); }
    void tap(Vec2 at) {
        press(at);
        release(at);
    }
    // Taps the place where the object stands rather than calling its handler, so whatever lies on
    // top there gets the tap.
    void tap(const std::string& path) { tap(FindObject(path)->position().xy()); }
    void doubleTap(Vec2 at) {
        tap(at);
        tap(at);
    }
    // Press and release are queued together, and the frames after them let the key take effect
    // before the caller looks.
    void escape() {
        engine.input.queueKey(KeyCode::Escape, true);
        engine.input.queueKey(KeyCode::Escape, false);
        frames(3);
    }
    // A click that reaches the table itself logs "Clicked Game".
    int tableClicks() { return logged.count("Clicked Game"); }
};

}  // namespace

// The back key closes the settings first, then the pause panel itself: the game goes on.
TEST_F(TablePanelsTest, SettingsOpenOverThePauseAndTheBackKeyClosesThemFirst) {
    game->onMenuClick();
    frames(20);
    tap("pause/pauseBox/btnSettings");
    SettingsPanel* settings = game->pausePanel()->settings;
    ASSERT_TRUE(settings->isOpen());
    // The settings must use up this key: if it reached the pause panel as well, that would close
    // with them.
    escape();
    EXPECT_FALSE(settings->isOpen());
    EXPECT_TRUE(game->pausePanel()->gameObject()->activeSelf());
    EXPECT_FALSE(SceneFader::fading());
    escape();
    EXPECT_FALSE(SceneFader::fading());
    EXPECT_FALSE(game->pausePanel()->gameObject()->activeSelf());
    EXPECT_FALSE(game->paused());
}

TEST_F(TablePanelsTest, EffectsSilencedInTheSettingsShowOnThePauseSoundButton) {
    // From 0.1 a single tap on "sfxDown" brings the effects to 0. The pause panel's button must
    // then show a change that it did not make itself.
    PlayerPrefs::SetFloat("sfxVolume", 0.1f);
    game->onMenuClick();
    frames(20);
    tap("pause/pauseBox/btnSettings");
    tap("pause/settings/box/sfxDown");
    EXPECT_EQ(AudioManager::instance->sfxVolume, 0);
    frames(40);
    tap("pause/settings/box/btnClose");
    EXPECT_FALSE(game->pausePanel()->snd_on->activeSelf());
    EXPECT_TRUE(game->pausePanel()->snd_off->activeSelf());
}

TEST_F(TablePanelsTest, DoubleClickOnAContinueControlNeverReachesTheTable) {
    Vec2 background{540, 1300};
    // One tap on the bare table first proves that the counter works; otherwise the unchanged count
    // below would mean nothing.
    tap(background);
    ASSERT_EQ(tableClicks(), 1) << "a click on the bare table reaches it";

    game->onMenuClick();
    frames(20);
    // The place is read while the panel is open. The first tap closes the panel, so the second
    // falls on the same spot with the table now bare beneath it.
    Vec2 resume = FindObject("pause/pauseBox/btnContinue")->position().xy();
    doubleTap(resume);
    EXPECT_FALSE(game->pausePanel()->gameObject()->activeSelf());
    EXPECT_EQ(tableClicks(), 1);

    // The wait keeps the next taps apart from the double click before them.
    frames(60);
    game->showGameOver(4);
    frames(20);
    int restarts = 0;
    box()->OnContinueClick.subscribe([&] { ++restarts; });
    doubleTap(FindObject("winBox/btnContinue")->position().xy());
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(tableClicks(), 1);
}

// The result panel offers the next game, which its control names as such, and the menu beside it.
TEST_F(TablePanelsTest, TheResultPanelPlaysAgainOrLeavesForTheMenu) {
    game->showGameOver(4);
    frames(20);
    EXPECT_EQ(text("btnContinue/label")->text, "Играть ещё");
    EXPECT_EQ(text("btnMenu/label")->text, "В меню");
    tap("winBox/btnMenu");
    EXPECT_TRUE(SceneFader::fading());
}

// The human's turn-over request hands the penalty cards over, and seat 1's last card with them:
// seat 1 wins while the cards still fly.
class GameOverTest : public PanelTest {
protected:
    GameOverTest() {
        // Seats 2 and 3 have a reserve card behind their own one, so seat 1 alone is down to its
        // last card and runs out when the penalty is paid.
        model::Table t = empty();
        t.seats[0].own = {113};
        t.seats[1].own = {104};
        t.seats[2].own = {213};
        t.seats[2].reserve = {210};
        t.seats[3].own = {313};
        t.seats[3].reserve = {310};
        t.seats[4].own = {105, 109};  // the 5 fits seat 1
        humansTurn(t);
        tap(game->rotateControl());
    }
    // The child of the canvas that holds the object, or the object itself.
    GameObject* onCanvas(GameObject* o) {
        while (o->parent() != game->tableCanvas()) o = o->parent();
        return o;
    }
    // Sibling indices can be compared only between children of the same parent, so each card is
    // first traced up to the canvas child that holds it. A lower index is drawn underneath. The
    // values are all the cards that the constructor lays out.
    void expectPanelAboveEveryCard(const char* when) {
        int panel = box()->gameObject()->GetSiblingIndex();
        for (int value : {104, 105, 109, 113, 210, 213, 310, 313})
            EXPECT_LT(onCanvas(card(value)->gameObject())->GetSiblingIndex(), panel) << value << " " << when;
    }
};

TEST_F(GameOverTest, NoHintSwingsOverTheResultPanel) {
    ASSERT_EQ(table().phase, model::Phase::Over);
    ASSERT_EQ(table().seats[1].wins, 1);
    float most = 0;
    // The hint comes after 10 s without a move, and 25 * 60 frames go well past that at sixty a
    // second. The highest alpha is kept, so that even a hand seen for one frame is caught.
    for (int i = 0; i < 25 * 60; ++i) {
        frames(1);
        most = std::max(most, game->hintHand()->GetComponent<Image>()->color.a);
    }
    EXPECT_EQ(most, 0);
    EXPECT_FALSE(engine.routines.isRunning(game->hintRoutine()));
}

TEST_F(GameOverTest, TheResultPanelStaysAboveEveryCardInFlightAndLanded) {
    ASSERT_EQ(table().phase, model::Phase::Over);
    expectPanelAboveEveryCard("in flight");
    engine.runFor(1);
    expectPanelAboveEveryCard("landed");
}

TEST_F(TablePanelsTest, BackKeyOverTheResultPanelLeavesForTheMenu) {
    game->showGameOver(4);
    frames(20);
    escape();
    EXPECT_TRUE(SceneFader::fading());
    EXPECT_EQ(FindObject("Fader")->GetComponent<SceneFader>()->scene, "Menu");
}

// Leaving a game that cannot be kept asks first; a kept or finished one leaves at once.
class LeaveTest : public TablePanelsTest {
protected:
    // Runs after PanelTest has opened its file and loaded the table, so it replaces that file for
    // the rest of the test.
    LeaveTest() { KeptGame::open(""); }
    ConfirmPanel* leave() { return game->pausePanel()->leave; }
    // The human places his top card on the centre pile.
    void playAMove() {
        // The 106 goes on the 105 in the centre. The 112 stays behind, so the move does not end
        // the game, which would make leaving free of the question.
        model::Table t = empty();
        t.seats[0].own = {105};
        t.seats[4].own = {106, 112};
        t.stock = {110};
        humansTurn(t);
        playCard(106, 0);
        ASSERT_EQ(table().seats[0].top(), 106);
    }
    bool pauseOpen() { return game->pausePanel()->gameObject()->activeSelf(); }
};

TEST_F(LeaveTest, BackKeyOnTheTableStopsItAndAsksAndBackAgainGoesOnWithTheGame) {
    // One key does three things here: it opens the pause panel, stops the game clock and asks the
    // question.
    escape();
    EXPECT_TRUE(leave()->isOpen());
    EXPECT_TRUE(pauseOpen());
    EXPECT_TRUE(engine.gameClock.paused());
    EXPECT_FALSE(SceneFader::fading());
    frames(30);
    // The question came straight from the table, so going back closes the pause with it. When it
    // was asked from the pause panel, as in the next test, staying returns there.
    escape();
    EXPECT_FALSE(leave()->isOpen());
    EXPECT_FALSE(pauseOpen());
    EXPECT_FALSE(engine.gameClock.paused());
    EXPECT_FALSE(SceneFader::fading());

    escape();
    frames(30);
    tap("pause/leave/box/btnYes");
    EXPECT_TRUE(SceneFader::fading());
    EXPECT_EQ(FindObject("Fader")->GetComponent<SceneFader>()->scene, "Menu");
}

TEST_F(LeaveTest, DoubleClicksOnTheAnswersStayOnThem) {
    game->onMenuClick();
    frames(20);
    tap("pause/pauseBox/btnMenu");
    ASSERT_TRUE(leave()->isOpen()) << "the menu control asks too";
    frames(30);
    // "Stay" lies over the pause panel's sound button, which a click falling through would press.
    GameObject* stay = FindObject("pause/leave/box/btnNo");
    ASSERT_NE(stay, nullptr);
    ASSERT_NE(FindObject("pause/pauseBox/snd_button"), nullptr);
    GameObject* sound = FindObject("pause/pauseBox/snd_button");
    // A point 40 to the side of and 40 below the sound button's position, which both controls must
    // cover. If they did not overlap there, the double click could not show that its second tap is
    // held back.
    Vec2 both{sound->position().x + 40, sound->position().y - 40};
    ASSERT_TRUE(stay->rect().contains(stay->worldToLocal(both)));
    ASSERT_TRUE(sound->rect().contains(sound->worldToLocal(both)));
    float volume = AudioManager::instance->sfxVolume;
    doubleTap(both);
    EXPECT_FALSE(leave()->isOpen());
    EXPECT_TRUE(pauseOpen()) << "staying from the pause panel keeps the pause";
    EXPECT_EQ(AudioManager::instance->sfxVolume, volume);

    frames(31);  // past the double click
    tap("pause/pauseBox/btnMenu");
    ASSERT_TRUE(leave()->isOpen());
    frames(30);
    doubleTap(FindObject("pause/leave/box/btnYes")->position().xy());
    EXPECT_TRUE(SceneFader::fading());
    EXPECT_FALSE(leave()->isOpen()) << "the second click asks nothing again";
}

TEST_F(LeaveTest, AFinishedGameOrOneThatIsKeptLeavesAtOnce) {
    // The game is not kept in this fixture, so only its finished phase can spare the question.
    model::Table over = empty();
    over.phase = model::Phase::Over;
    lay(over);
    escape();
    EXPECT_FALSE(leave()->isOpen());
    EXPECT_TRUE(SceneFader::fading());
}

TEST_F(LeaveTest, AGameWhoseMoveWasKeptLeavesAtOnce) {
    // Gives the game a file again, and the move that follows is what gets saved there.
    KeptGame::open(folder / "game.json");
    playAMove();
    escape();
    EXPECT_FALSE(leave()->isOpen());
    EXPECT_TRUE(SceneFader::fading());
}

TEST_F(LeaveTest, AGameWhoseSavingFailedAsksAndTheFailureIsLoggedOnce) {
    // /dev/null is a device and not a folder, so no file can be made beneath it and each save
    // fails with "Not a directory". Two moves fail to save, yet the log must hold the message
    // once.
    KeptGame::open("/dev/null/game.json");
    playAMove();
    playAMove();
    escape();
    EXPECT_TRUE(leave()->isOpen());
    EXPECT_FALSE(SceneFader::fading());
    EXPECT_EQ(logged.count("the game could not be saved to /dev/null/game.json: Not a directory"), 1);
}
