// The menu's rules and settings panels through the pointer and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "config/texts.h"
#include "platform/engine/application.h"
#include "platform/engine/fader.h"
#include "platform/system/prefs.h"
#include "screens/menu.h"
#include "screens_fixture.h"

using namespace platform;

namespace {

// Opens the menu for each test and offers short questions about which panel is open, asked of the
// Menu component itself rather than of what is drawn.
class MenuPanelsTest : public ScreensTest {
protected:
    MenuPanelsTest() {
        start("Menu");
        menu = FindObject("menu")->GetComponent<Menu>();
    }
    ~MenuPanelsTest() override { Texts::use(Language::Russian); }
    bool rulesOpen() { return menu->rules->gameObject()->activeSelf(); }
    bool settingsOpen() { return menu->settings->isOpen(); }
    // Two clicks a tenth of a second apart, as a double click comes.
    void doubleClickAt(Vec2 at) {
        clickAt(at);
        frames(4);
        clickAt(at);
    }
    Vec2 centre(const std::string& path) { return FindObject(path)->position().xy(); }

    // Looked up once, in the constructor. Starting the menu again doesn't refresh it, so after
    // that look controls up by path, as the test of the next run does.
    Menu* menu = nullptr;
};

}  // namespace

TEST_F(MenuPanelsTest, EachVolumeControlChangesWhatItSaysAndWhatIsStored) {
    // The rows depend on their order, as each starts from the volume the one before it left:
    // effects go 100, 90, 80, 90 and music 100, 90, 100.
    struct Case {
        const char* control;
        const char* value;  // the label beside it
        const char* says;
        const char* key;
        float stored;
    } cases[] = {
        {"sfxDown", "sfxValue", "90%", "sfxVolume", 0.9f},
        {"sfxDown", "sfxValue", "80%", "sfxVolume", 0.8f},
        {"sfxUp", "sfxValue", "90%", "sfxVolume", 0.9f},
        {"musicDown", "musicValue", "90%", "musicVolume", 0.9f},
        {"musicUp", "musicValue", "100%", "musicVolume", 1},
    };
    click("btnSettings");
    EXPECT_TRUE(settingsOpen());
    EXPECT_EQ(text("settings/box/sfxValue"), "100%");
    for (const Case& c : cases) {
        click(std::string("settings/box/") + c.control);
        EXPECT_EQ(text(std::string("settings/box/") + c.value), c.says) << c.control;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key), c.stored) << c.control;
        frames(30);
    }
    // An exact comparison: stepping down twice and up once must land on 0.9f itself, with no
    // rounding error left over.
    EXPECT_EQ(AudioManager::instance->sfxVolume, 0.9f);
    float db = 0;
    engine.mixer->GetFloat("sfxVolume", db);
    // Volume 0.9 means -8 dB here, far below the -0.9 dB or so that 20 * log10(0.9) would give.
    EXPECT_NEAR(db, -8, 1e-4);
}

TEST_F(MenuPanelsTest, VolumeStopsAtSilenceAndFullWithItsControlDisabled) {
    // Stored when the menu is already up, so the panel has to take the value in when it opens.
    PlayerPrefs::SetFloat("musicVolume", 0.1f);
    click("btnSettings");
    auto* down = FindObject("settings/box/musicDown")->GetComponent<Button>();
    auto* up = FindObject("settings/box/musicUp")->GetComponent<Button>();
    EXPECT_TRUE(down->interactable);
    click("settings/box/musicDown");
    EXPECT_EQ(text("settings/box/musicValue"), "0%");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetFloat("musicVolume", -1), 0);
    EXPECT_FALSE(down->interactable);
    frames(30);
    // A click on the disabled control must leave the volume at 0 and not take it below.
    click("settings/box/musicDown");
    EXPECT_EQ(PlayerPrefs::GetFloat("musicVolume", -1), 0);
    EXPECT_EQ(text("settings/box/sfxValue"), "100%");
    EXPECT_FALSE(FindObject("settings/box/sfxUp")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(up->interactable);
}

TEST_F(MenuPanelsTest, SpeedAndLanguageOptionsStoreTheirValueAndLightAlone) {
    std::vector<float> announced;
    // The handler refers to a local vector while the event is static, so it has to be unsubscribed
    // before the test returns.
    auto token = Settings::OnChanged.subscribe([&](Setting which) {
        if (which == Setting::AnimationSpeed) announced.push_back(Settings::load().animationSpeed);
    });
    click("btnSettings");
    EXPECT_EQ(lit("settings/box/speedNormal"), 1);
    EXPECT_EQ(lit("settings/box/speedFast"), 0);
    click("settings/box/speedFast");
    EXPECT_EQ(lit("settings/box/speedNormal"), 0);
    EXPECT_EQ(lit("settings/box/speedFast"), 1);
    EXPECT_EQ(Settings::load().animationSpeed, Settings::kFastSpeed);
    frames(30);
    click("settings/box/speedNormal");
    EXPECT_EQ(Settings::load().animationSpeed, Settings::kNormalSpeed);
    // One announcement for each click, fast and then normal, each made when the new value could
    // already be loaded.
    EXPECT_EQ(announced, (std::vector<float>{2, 1}));
    Settings::OnChanged.unsubscribe(token);

    frames(30);
    click("settings/box/langEn");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "en");
    EXPECT_EQ(lit("settings/box/langEn"), 1);
    EXPECT_EQ(lit("settings/box/langRu"), 0);
    EXPECT_EQ(text("settings/box/title"), "Settings");
    EXPECT_EQ(text("settings/box/btnClose/label"), "Close");
    // The menu behind the open panel changes its language too.
    EXPECT_EQ(text("btnPlay/label"), "Play");
    frames(30);
    click("settings/box/langRu");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "ru");
    EXPECT_EQ(text("settings/box/title"), "Настройки");
    EXPECT_EQ(text("btnPlay/label"), "Играть");
}

TEST_F(MenuPanelsTest, EnglishChosenOnceGreetsTheNextRunInEnglish) {
    click("btnSettings");
    click("settings/box/langEn");
    Texts::use(Settings::load().language);  // as the program does at its start
    // Here the labels are made anew, where the test above changes those of a menu already shown.
    start("Menu");
    EXPECT_EQ(text("btnPlay/label"), "Play");
    EXPECT_EQ(text("btnRules/label"), "Rules");
}

TEST_F(MenuPanelsTest, BackKeyClosesAnOpenPanelAndQuitsOnlyFromTheBareMenu) {
    for (const char* opener : {"btnRules", "btnSettings"}) {
        click(opener);
        ASSERT_TRUE(rulesOpen() || settingsOpen()) << opener;
        pressKey(KeyCode::Escape);
        EXPECT_FALSE(rulesOpen()) << opener;
        EXPECT_FALSE(settingsOpen()) << opener;
        EXPECT_FALSE(engine.quitRequested()) << opener;
        frames(60);
    }
    // The same key with no panel open. The loop has checked that no quit was requested until now,
    // so the request comes from this press.
    pressKey(KeyCode::Escape);
    EXPECT_TRUE(engine.quitRequested());
}

// The second click of a double click on a closing control does not reach the control under it,
// and a click after the double-click time does.
TEST_F(MenuPanelsTest, DoubleClickOnAClosingControlStaysOnIt) {
    struct Case {
        const char* opener;
        const char* closer;
        Vec2 at;  // inside both the closer and a control of the menu under it
        // Tells whether the control under the closer was hit: the rules are open again, or three
        // players have been chosen.
        std::function<bool()> fellThrough;
    } cases[] = {
        {"btnRules", "rules/box/btnClose", {440, 228}, [&] { return rulesOpen(); }},
        {"btnSettings",
         "settings/box/btnClose",
         {540, 410},
         [&] { return PlayerPrefs::GetInt("playersNum", 0) == 3; }},
    };
    for (const Case& c : cases) {
        click(c.opener);
        frames(30);
        GameObject* closer = FindObject(c.closer);
        // The coordinates are fixed, so this catches a layout in which they no longer meet the
        // closer. The last click of the case does the same for the control below.
        ASSERT_TRUE(closer->rect().contains(closer->worldToLocal(c.at))) << c.closer;
        doubleClickAt(c.at);
        EXPECT_FALSE(rulesOpen() || settingsOpen()) << c.closer;
        EXPECT_FALSE(c.fellThrough()) << c.closer;
        // At 60 frames a second this is just past the double-click time; the extra frame makes up
        // for the fraction that int cuts off.
        frames(int(kDoubleClickSeconds * 60) + 1);
        clickAt(c.at);
        // Proves that a live control does lie under the point, without which the check after the
        // double click would mean nothing.
        EXPECT_TRUE(c.fellThrough()) << c.closer;
        // The click that fell through has opened the rules again, and they must be out of the way
        // before the next case.
        if (rulesOpen()) click("rules/box/btnClose");
        frames(60);
    }
}
