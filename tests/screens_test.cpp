/*
 * Plays the splash, the menu and the menu's panels through engine frames, and checks what shows,
 * what is logged and what is stored. A test loads its scene with start, queues clicks, touches or
 * keys, and steps frames before it looks, since queued input takes effect only when a frame is
 * stepped. Waits go through runUntil, so the times compared are those of the engine's clock. Where
 * the order of events matters, positions in the captured log are compared. The tests share the
 * fixture's engine, log and managers, while the splash's static warm-start flag has to be put back
 * by the test that sets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "ads/ads_manager.h"
#include "ads/register.h"
#include "audio/audio_manager.h"
#include "audio/register.h"
#include "platform/engine/application.h"
#include "platform/engine/fader.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui.h"
#include "screens/menu.h"
#include "screens/register.h"
#include "screens/rules.h"
#include "screens/splash.h"
#include "screens/statistics_panel.h"
#include "screens_fixture.h"
#include "table/canvas_extensions.h"
#include "table/game.h"
#include "table/register.h"

using namespace platform;

namespace {

// Measured the short way round, so a full turn counts as none: an upright card at 0 is no distance
// from a target of 360.
float angleOff(float angle, float target) {
    return std::fabs(shortestAngleDelta(target, angle));
}

}  // namespace

TEST_F(ScreensTest, SplashFansOutThirtySixCardBacksThatTurnToTheirAngles) {
    start("Splash");
    GameObject* cards = FindObject("Canvas/cards");
    ASSERT_EQ(cards->childCount(), 36);
    for (int k = 1; k <= 36; ++k) {
        GameObject* card = cards->child(k - 1);
        EXPECT_EQ(card->name, "rCard" + std::to_string(k));
        EXPECT_EQ(card->Find("Image")->GetComponent<Image>()->sprite->texture->resourcePath, "cards/back");
        EXPECT_LT(card->GetComponent<CanvasGroup>()->alpha, 0.05f);
    }

    // One remembered angle for each of cards 1 to 35, at index k - 1. They begin at 0, so the
    // first step is judged against upright.
    std::vector<float> previous(35, 0);
    // 2.1 seconds is time enough for the turning to end, yet short of the 2.5 seconds after which
    // the splash starts to fade.
    for (double t = 0; t < 2.1; t += kFrame) {
        engine.step(kFrame);
        // One sense of turning for cards 1 to 35; the last, whose target is upright, stays upright.
        for (int k = 1; k <= 35; ++k) {
            float z = cards->child(k - 1)->localAngles.z;
            // The change since the last frame must not be negative, with a thousandth allowed for
            // rounding. Taking the shortest difference keeps the check right where an angle wraps
            // from 360 to 0. An assertion stops at the first bad frame, instead of repeating the
            // failure for the frames after it.
            ASSERT_GE(shortestAngleDelta(previous[k - 1], z), -1e-3f) << "card " << k << " at " << t;
            previous[k - 1] = z;
        }
        float last = cards->child(35)->localAngles.z;
        ASSERT_FALSE(std::isnan(last));
        ASSERT_LT(angleOff(last, 0), 0.01f) << t;
    }
    for (int k = 1; k <= 36; ++k) {
        GameObject* card = cards->child(k - 1);
        // Card k rests at ten degrees times k: card 1 at 10, card 35 at 350, and card 36 at 360,
        // which is upright again.
        EXPECT_LT(angleOff(card->localAngles.z, 10.0f * k), 0.01f) << k;
        EXPECT_EQ(card->localScale, (Vec3{1, 1, 1}));
        EXPECT_EQ(card->GetComponent<CanvasGroup>()->alpha, 1);
    }

    int first = logged.indexOfPrefix("VAL: ");
    EXPECT_LT(logged.indexOf("call loadCfgFile: configs/config"), first);
    for (int k = 0; k < 36; ++k) {
        // The search starts at the very line expected, so a hit at first + k proves that the 36
        // values stand in consecutive lines with nothing logged between them.
        int at = logged.indexOfPrefix("VAL: ", first + k);
        ASSERT_EQ(at, first + k);
        // Five characters are dropped, the length of "VAL: ", to leave the number.
        int value = std::stoi(logged.lines()[at].substr(5));
        // The hundreds must be 1 to 4 and the rest 6 to 14, which gives 4 × 9 = 36 possible
        // values. 214 passes, as 2 and 14; 205 fails on its 5.
        EXPECT_TRUE(value / 100 >= 1 && value / 100 <= 4 && value % 100 >= 6 && value % 100 <= 14) << value;
    }
    // The values take lines first to first + 35, so the wait must be logged directly after them.
    EXPECT_EQ(logged.indexOf("call Splash.WaitASec"), first + 36);
}

TEST_F(ScreensTest, SplashFadesIntoTheMenuAfterTwoAndAHalfSecondsAndTheManagersSurvive) {
    // Both pointers are taken before any scene is loaded. Finding the same ones in the menu later
    // shows that the managers themselves were kept, not replaced by equal ones.
    AudioManager* audio = AudioManager::instance.get();
    AdsManager* ads = AdsManager::instance.get();
    start("Splash");
    double started = engine.clock.time();

    ASSERT_TRUE(runUntil([] { return SceneFader::fading(); }, 3));
    // The clock is read after start has already stepped a frame, and runUntil looks once a frame,
    // so the moment seen may be off by one frame. The 1e-6 covers the rounding of the summed
    // steps.
    EXPECT_NEAR(engine.clock.time() - started, 2.5, kFrame + 1e-6);
    auto* fader = FindObject("Fader")->GetComponent<SceneFader>();
    EXPECT_EQ(fader->scene, "Menu");
    EXPECT_EQ(fader->damp, 10);
    EXPECT_EQ(fader->color, Color::black());
    // The banner is asked for as the fade starts, not when it ends.
    EXPECT_TRUE(logged.contains("call showBannerForScene: start"));
    // The splash is still the active scene while the screen darkens; the load comes later in the
    // fade.
    EXPECT_EQ(engine.activeScene(), "Splash");

    ASSERT_TRUE(runUntil([&] { return engine.activeScene() == "Menu"; }, 1));
    frames(1);
    EXPECT_LT(logged.indexOf("call showBannerForScene: start"),
              logged.indexOf("call showInterstitialForScene: menu"));
    EXPECT_EQ(FindObject("Canvas/cards"), nullptr);
    EXPECT_EQ(AudioManager::instance.get(), audio);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    // Exactly one root of each name: loading the menu neither dropped a manager nor brought a
    // second.
    EXPECT_EQ(roots("AudioManager"), 1);
    EXPECT_EQ(roots("AdsManager"), 1);
    // The fader outlives the load until the menu is uncovered.
    EXPECT_NE(FindObject("Fader"), nullptr);
    // The fade is waited out first, then one more frame is stepped so that the fader's removal has
    // happened before it is looked for.
    ASSERT_TRUE(runUntil([] { return !SceneFader::fading(); }, 2));
    frames(1);
    EXPECT_EQ(FindObject("Fader"), nullptr);
    EXPECT_FALSE(engine.quitRequested());
}

// Only the request for the fade is checked. The table scene is not entered here, as the fixture
// does not register the table's components.
TEST_F(ScreensTest, PlayFadesTowardsTheTableAfterItsClick) {
    start("Menu");
    click("btnPlay");
    ASSERT_TRUE(SceneFader::fading());
    auto* fader = FindObject("Fader")->GetComponent<SceneFader>();
    EXPECT_EQ(fader->scene, "Lomirka");
    EXPECT_EQ(fader->damp, 3);
    EXPECT_EQ(fader->color, Color::black());
    EXPECT_TRUE(logged.contains("call PlaySound _name:sfx_click_2"));
}

TEST_F(ScreensTest, ReturningToTheMenuRunsItsStartAgainWithTheStoredChoices) {
    start("Menu");
    // Both choices differ from the 52 cards and four players of a first menu, so a start that fell
    // back to those would be noticed.
    click("btnCards/cards36");
    click("btnPlayers/players2");
    SceneFader::Fade("Menu", Color::black(), 3);
    // The active scene is called "Menu" before and after this load, so its name cannot tell when
    // the new one is up. The second interstitial message can, as the menu's start logs one each
    // time.
    ASSERT_TRUE(runUntil([&] { return logged.count("call showInterstitialForScene: menu") == 2; }, 3));
    frames(10);
    EXPECT_EQ(lit("btnCards/cards36"), 1);
    EXPECT_EQ(lit("btnCards/cards52"), 0);
    EXPECT_EQ(lit("btnPlayers/players2"), 1);
    // A second Canvas would mean that the objects of the earlier menu were left behind.
    EXPECT_EQ(roots("Canvas"), 1);
}

TEST_F(ScreensTest, FirstMenuShowsFullDeckAndFourPlayers) {
    start("Menu");
    frames(10);
    EXPECT_EQ(lit("btnCards/cards52"), 1);
    EXPECT_EQ(lit("btnCards/cards36"), 0);
    EXPECT_EQ(lit("btnPlayers/players2"), 0);
    EXPECT_EQ(lit("btnPlayers/players3"), 0);
    EXPECT_EQ(lit("btnPlayers/players4"), 1);
    EXPECT_TRUE(logged.contains("call showInterstitialForScene: menu"));
}

// Each option stores its own value, whatever was stored before; only the chosen one is lit.
TEST_F(ScreensTest, EachOptionStoresItsOwnValueAndAloneIsHighlighted) {
    // Some rows repeat the choice before them, to show that clicking a lit option keeps it rather
    // than switching it off. The player counts go 2, 4, 3, 2, 2, so a button that merely stepped
    // to the next value would fail.
    struct Case {
        const char* option;
        const char* key;
        int value;
    } cases[] = {
        {"btnCards/cards36", "cardsNum", 36},     {"btnCards/cards36", "cardsNum", 36},
        {"btnCards/cards52", "cardsNum", 52},     {"btnPlayers/players2", "playersNum", 2},
        {"btnPlayers/players4", "playersNum", 4}, {"btnPlayers/players3", "playersNum", 3},
        {"btnPlayers/players2", "playersNum", 2}, {"btnPlayers/players2", "playersNum", 2},
    };
    const std::string options[] = {"btnCards/cards36", "btnCards/cards52", "btnPlayers/players2",
                                   "btnPlayers/players3", "btnPlayers/players4"};
    // The part before the slash names the row: "btnCards/cards36" gives "btnCards". A click is
    // judged only against the options of its own row.
    auto row = [](const std::string& option) { return option.substr(0, option.find('/')); };
    start("Menu");
    for (const Case& c : cases) {
        click(c.option);
        // With the two frames inside click this makes nine, after which the highlights must be
        // exactly 0 or 1.
        frames(7);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.value) << c.option;
        for (const std::string& option : options) {
            if (row(option) != row(c.option)) continue;
            EXPECT_EQ(lit(option), option == c.option ? 1 : 0) << c.option << " " << option;
        }
    }
    // Three rows of the table click a card option and five a player option. Repeated choices count
    // too: each click is logged and sounds, eight in all.
    EXPECT_EQ(logged.count("onCardsClick"), 3);
    EXPECT_EQ(logged.count("onPlayersClick"), 5);
    EXPECT_EQ(logged.count("call PlaySound _name:sfx_click_2"), 8);
}

TEST_F(ScreensTest, PlayerCountHighlightLightsTheCountAloneAndIgnoresOthers) {
    // Values 2 to 4 have an option each; 1 and 5 lie just outside on either side and must change
    // nothing.
    struct Case {
        int value;
        float two, three, four;  // 0.5: not touched
    } cases[] = {
        {2, 1, 0, 0}, {3, 0, 1, 0}, {4, 0, 0, 1}, {1, 0.5f, 0.5f, 0.5f}, {5, 0.5f, 0.5f, 0.5f},
    };
    start("Menu");
    auto* menu = FindObject("menu")->GetComponent<Menu>();
    for (const Case& c : cases) {
        // Lets the menu's start, or the highlights of the case before, finish, so that they cannot
        // overwrite the 0.5 set next.
        frames(10);
        for (const char* option : {"btnPlayers/players2", "btnPlayers/players3", "btnPlayers/players4"})
            FindObject(std::string(option) + "/on")->GetComponent<Image>()->color.a = 0.5f;
        // Called directly, because no button can send 1 or 5.
        menu->showPlayersNumText(c.value);
        frames(7);
        EXPECT_EQ(lit("btnPlayers/players2"), c.two) << c.value;
        EXPECT_EQ(lit("btnPlayers/players3"), c.three) << c.value;
        EXPECT_EQ(lit("btnPlayers/players4"), c.four) << c.value;
    }
}

TEST_F(ScreensTest, StoredChoicesLightTheirOptionsAtMenuStart) {
    // Stored before the scene is loaded, since the menu reads the choices in its start.
    PlayerPrefs::SetInt("cardsNum", 36);
    PlayerPrefs::SetInt("playersNum", 3);
    start("Menu");
    frames(10);
    EXPECT_EQ(lit("btnCards/cards52"), 0);
    EXPECT_EQ(lit("btnCards/cards36"), 1);
    EXPECT_EQ(lit("btnPlayers/players2"), 0);
    EXPECT_EQ(lit("btnPlayers/players3"), 1);
    EXPECT_EQ(lit("btnPlayers/players4"), 0);
}

TEST_F(ScreensTest, StoredChoicesOutOfRangeShowWhatTheTableDeals) {
    // Neither 40 cards nor 7 players is on offer. The menu must light 52 and 4, and the table
    // loaded below from the same stored values must deal just that.
    PlayerPrefs::SetInt("cardsNum", 40);
    PlayerPrefs::SetInt("playersNum", 7);
    start("Menu");
    frames(10);
    EXPECT_EQ(lit("btnCards/cards52"), 1);
    EXPECT_EQ(lit("btnCards/cards36"), 0);
    EXPECT_EQ(lit("btnPlayers/players4"), 1);

    // The fixture registers the components of the splash and menu but not the table's, which have
    // to be known before its scene is loaded.
    registerTableComponents();
    start("Lomirka");
    Game* game = FindObject("Game")->GetComponent<Game>();
    // The deck and the seats are read only once dealing is over; the 20 seconds are engine time,
    // not real waiting.
    ASSERT_TRUE(runUntil([&] { return game->table().phase != model::Phase::Dealing; }, 20));
    EXPECT_EQ(game->table().deck, 52);
    int seats = 0;
    // Adds one for each seat that has a positive number and is enabled; other seats add nothing.
    for (Player* p : game->seats()) seats += p->num > 0 && p->enabled;
    EXPECT_EQ(seats, 4);
}

TEST_F(ScreensTest, ALaterStartShowsTheSplashForAGlimpseAndTheMenuWithinASecond) {
    struct Case {
        bool warm;
        double fadeAt;
    } cases[] = {{false, 2.5}, {true, 0.25}};
    for (const Case& c : cases) {
        // Set before the scene starts, so that the splash finds it when it chooses how long to
        // wait.
        CSplash::warmStart = c.warm;
        start("Splash");
        double started = engine.clock.time();
        ASSERT_TRUE(runUntil([] { return SceneFader::fading(); }, 3)) << c.warm;
        EXPECT_NEAR(engine.clock.time() - started, c.fadeAt, kFrame + 1e-6) << c.warm;
        ASSERT_TRUE(runUntil([&] { return engine.activeScene() == "Menu"; }, 1)) << c.warm;
        if (c.warm) {
            EXPECT_LT(engine.clock.time() - started, 1.0);
        }
        // The fade must be over before the next case, whose first wait would otherwise take this
        // one for its own and measure almost no time.
        ASSERT_TRUE(runUntil([] { return !SceneFader::fading(); }, 2));
    }
    // The flag is static and outlives the test; left true, it would shorten the splash in tests
    // that expect the full 2.5 seconds.
    CSplash::warmStart = false;
}

TEST_F(ScreensTest, EscapeReleasedQuitsTheMenuButNotTheSplash) {
    start("Splash");
    engine.input.queueKey(KeyCode::Escape, true);
    engine.input.queueKey(KeyCode::Escape, false);
    frames(2);
    EXPECT_FALSE(engine.quitRequested());

    start("Menu");
    engine.input.queueKey(KeyCode::Escape, true);
    // Press and release are stepped in separate frames, to show that the press alone does not quit
    // and the release does.
    frames(1);
    EXPECT_FALSE(engine.quitRequested());
    engine.input.queueKey(KeyCode::Escape, false);
    frames(1);
    EXPECT_TRUE(engine.quitRequested());
}

// The menu hides the rules panel in its own start; the panel works whichever starts first.
class RulesPanelTest : public ScreensTest, public ::testing::WithParamInterface<bool> {};

// Builds the menu's objects by hand instead of loading the scene, so that the order of the roots,
// and with it the order of their starts, can be changed.
TEST_P(RulesPanelTest, OpensOverTheMenuAndClosesAtOnce) {
    auto built = buildSceneObjects("Menu");
    auto menuRoot = std::find_if(built.begin(), built.end(), [](auto& o) { return o->name == "menu"; });
    ASSERT_NE(menuRoot, built.end());
    // Moves the menu's root behind all that followed it: menu, a, b becomes a, b, menu. Afterwards
    // menuRoot points at a different root and must not be used as the menu.
    if (GetParam()) std::rotate(menuRoot, menuRoot + 1, built.end());
    // Each root is handed over to the world in the order of the list. They are awakened together
    // only after the last is in, so that they can find one another.
    for (auto& root : built) engine.world.adopt(std::move(root), nullptr, false);
    engine.world.awakeAll();
    frames(1);

    // A lookup by name passes over inactive objects, so the hidden panel is reached through the
    // menu's own reference below.
    GameObject* panel = engine.world.find("rules");
    EXPECT_EQ(panel, nullptr) << "hidden by the menu's start";
    auto* menu = FindObject("menu")->GetComponent<Menu>();
    Rules* rules = menu->rules.get();
    ASSERT_NE(rules, nullptr);
    frames(20);
    EXPECT_EQ(rules->canvasGroup->alpha, 0);

    click("btnRules");
    EXPECT_TRUE(rules->gameObject()->activeSelf());
    EXPECT_TRUE(logged.contains("onRulesClick"));
    frames(20);
    EXPECT_TRUE(rules->isVisible());
    EXPECT_NE(FindObject("rules/box/view/text")->GetComponent<Text>()->text.find("Колода"),
              std::string::npos);

    // The text is taller than its view: a drag upwards over the view, or the down arrow, scrolls it,
    // as far as its end and no further; the up arrow scrolls back.
    EXPECT_EQ(rules->scrolled(), 0);
    Vec2 middle = FindObject("rules/box/view")->position().xy();
    engine.input.queueMouseButton(0, true, middle);
    frames(1);
    // Press, move and release each get a frame, so the pointer is seen to travel while held. 300
    // units upwards must scroll the text by 300.
    engine.input.queueMouseMove(middle + Vec2{0, 300});
    frames(1);
    engine.input.queueMouseButton(0, false, middle + Vec2{0, 300});
    frames(1);
    EXPECT_NEAR(rules->scrolled(), 300, 1);
    // More presses than the rest of the text needs, so the last ones run against the end.
    for (int i = 0; i < 20; ++i) pressKey(KeyCode::Down);
    GameObject* view = FindObject("rules/box/view");
    GameObject* text = FindObject("rules/box/view/text");
    EXPECT_EQ(rules->scrolled(), text->rectSize.y - view->rectSize.y);
    pressKey(KeyCode::Up);
    // One press up leaves the end by exactly one step, which shows that the surplus presses down
    // were not saved up.
    EXPECT_EQ(rules->scrolled(), text->rectSize.y - view->rectSize.y - Rules::kKeyStep);
    EXPECT_TRUE(view->clipsChildren);

    // The panel covers the menu: a tap where Play lies reaches the box, not the button.
    click("btnPlay");
    // Had the button received the tap, a fade to the table would have begun.
    EXPECT_FALSE(SceneFader::fading());
    EXPECT_TRUE(logged.contains("onBoxClick"));

    // Opening the panel clicked too; with the log emptied, the sound found below can only belong
    // to the closing.
    logged.clear();
    click("rules/box/btnClose");
    // Inactive within the two frames of the click, with no fading out to wait for.
    EXPECT_FALSE(rules->gameObject()->activeSelf());
    int closed = logged.indexOf("onCloseClick");
    ASSERT_GE(closed, 0);
    EXPECT_GT(logged.indexOf("call PlaySound _name:sfx_click_2"), closed);
    EXPECT_FALSE(rules->isVisible());
}

INSTANTIATE_TEST_SUITE_P(StartOrder, RulesPanelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RulesFirst" : "MenuFirst"; });

TEST_F(ScreensTest, ATapOrAKeySkipsTheSplashOnce) {
    struct Case {
        const char* what;
        std::function<void(Input&)> send;
    } cases[] = {
        {"click",
         [](Input& in) {
             in.queueMouseButton(0, true, {540, 960});
         }},
        {"touch",
         [](Input& in) {
             in.queueTouch(0, TouchPhase::Began, {540, 960});
         }},
        {"key", [](Input& in) { in.queueKey(KeyCode::Other, true); }},
    };
    for (const Case& c : cases) {
        logged.clear();
        start("Splash");
        // Half a second, far short of the 2.5 seconds, so a fade that follows the input is the
        // input's doing.
        frames(30);
        EXPECT_FALSE(SceneFader::fading()) << c.what;
        c.send(engine.input);
        frames(1);
        ASSERT_TRUE(SceneFader::fading()) << c.what;
        EXPECT_EQ(FindObject("Fader")->GetComponent<SceneFader>()->damp, 10);
        EXPECT_EQ(logged.count("call showBannerForScene: start"), 1) << c.what;
        ASSERT_TRUE(runUntil([&] { return engine.activeScene() == "Menu" && !SceneFader::fading(); }, 3));
        // 150 frames are the whole length of the splash's wait. Were it still running after the
        // skip, it would end in this time and ask for a second banner.
        frames(int(2.5 * 60));
        EXPECT_EQ(logged.count("call showBannerForScene: start"), 1) << c.what << ": the wait was stopped";
        EXPECT_EQ(engine.activeScene(), "Menu");
        // All three releases are sent whichever input was used, so that nothing is still held down
        // when the next case starts.
        engine.input.queueMouseButton(0, false, {540, 960});
        engine.input.queueTouch(0, TouchPhase::Ended, {540, 960});
        engine.input.queueKey(KeyCode::Other, false);
        frames(2);
    }
}

namespace {

// Every control shown below `root` is whole on the screen, and no control's hit area covers
// another's (a panel's box, which takes the taps between its controls, aside).
void expectControlsWholeAndApart(const Screen& screen, size_t atLeast, const GameObject* root) {
    {
        std::vector<std::pair<std::string, Rect>> controls;
        Engine::current().world.forEach([&](GameObject* o) {
            // Left out are objects without a button, those made fully transparent by themselves or
            // a parent, and the boxes behind a panel's controls.
            if (!o->GetComponent<Button>() || effectiveAlpha(o) == 0 || o->name == "box") return;
            bool below = false;
            // The walk starts at the object itself, so the root counts as below itself.
            for (const GameObject* p = o; p; p = p->parent()) below |= p == root;
            if (!below) return;
            Rect r = hitRect(o);
            Vec2 at = o->position().xy();
            // The hit area is relative to the object, so its position is added: x -50 with width
            // 100 on an object at 200 covers 150 to 250.
            controls.push_back({o->name, {at.x + r.x, at.y + r.y, r.width, r.height}});
        });
        // Without a least count, an empty list would pass the loops below unnoticed. A failure
        // here leaves only this helper; the calling test goes on.
        ASSERT_GE(controls.size(), atLeast);
        for (size_t i = 0; i < controls.size(); ++i) {
            const Rect& a = controls[i].second;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.xMax() <= screen.width && a.yMax() <= screen.height)
                << controls[i].first;
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Rect& b = controls[j].second;
                // Two areas overlap only if they do so both across and upwards. The comparisons
                // are strict, so areas that merely share an edge, one ending at 100 and the next
                // beginning there, count as apart.
                EXPECT_FALSE(a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax())
                    << controls[i].first << " and " << controls[j].first;
            }
        }
    }
}

}  // namespace

// On a lying screen the menu stands in two columns: every control is whole on the screen and none
// covers another; turned back up, each part is where the scene has it.
TEST_F(ScreensTest, TheMenuLaysItselfOutInTwoColumnsOnALyingScreen) {
    start("Menu");
    frames(1);
    // Kept from before the first turn, to be compared exactly once the screen stands again.
    Vec3 playStanding = FindObject("Canvas/btnPlay")->localPosition;
    for (Screen screen : {screenFor(844, 390), screenFor(1920, 1080), screenFor(1180, 820)}) {
        engine.setScreen(screen);
        frames(1);
        expectControlsWholeAndApart(screen, 9, FindObject("Canvas"));
        EXPECT_EQ(FindObject("Canvas")->worldScale().x, 1) << "the texts keep their size";
    }
    // The statistics panel too, wide and low.
    click("btnStatistics");
    frames(30);
    // The screen is still the last of the loop, 1180 by 820. Only controls below the panel are
    // taken, since the menu's own lie beneath it and would count as covered.
    expectControlsWholeAndApart(engine.screen(), 9, FindObject("statistics"));
    EXPECT_EQ(FindObject("statistics/box")->worldScale().x, 1);
    FindObject("statistics")->GetComponent<StatisticsPanel>()->close();
    frames(30);
    engine.setScreen(Screen{});
    frames(1);
    EXPECT_EQ(FindObject("Canvas/btnPlay")->localPosition, playStanding);
}

// On a screen too low for the whole rules panel it is as tall as the screen allows, at full size,
// and its text still scrolls to its end.
TEST_F(ScreensTest, TheRulesPanelFitsALyingScreenAtFullSize) {
    start("Menu");
    frames(1);
    Screen lying = screenFor(844, 390);
    engine.setScreen(lying);
    click("btnRules");
    frames(20);
    GameObject* box = FindObject("rules/box");
    Rect r = CanvasExtensions::ScreenRect(box);
    EXPECT_EQ(box->worldScale().y, 1);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.yMax(), lying.height);
    Rect close = CanvasExtensions::ScreenRect(FindObject("rules/box/btnClose"));
    // The close button must not reach out of the shortened box at its lower edge.
    EXPECT_GE(close.y, r.y);
    auto* rules = FindObject("rules")->GetComponent<Rules>();
    // Twice the presses of the standing panel's test, because a lower view leaves more text to
    // scroll through.
    for (int i = 0; i < 40; ++i) pressKey(KeyCode::Down);
    GameObject* view = FindObject("rules/box/view");
    EXPECT_EQ(rules->scrolled(), FindObject("rules/box/view/text")->rectSize.y - view->rectSize.y);
}
