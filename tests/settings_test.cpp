#include "config/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/system/prefs.h"

using platform::PlayerPrefs;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { PlayerPrefs::reset(); }
    ~SettingsTest() override { PlayerPrefs::reset(); }
};

}  // namespace

TEST_F(SettingsTest, EmptyStoreGivesTheDefaultsOrThoseAsked) {
    Settings s = Settings::load();
    EXPECT_EQ(s.cardsNum, 52);
    EXPECT_EQ(s.playersNum, 4);
    EXPECT_EQ(s.masterVolume, 1);
    EXPECT_EQ(s.musicVolume, 1);
    EXPECT_EQ(s.sfxVolume, 1);
    EXPECT_EQ(s.adCounter, 1);
    EXPECT_EQ(s.animationSpeed, Settings::kNormalSpeed);
    EXPECT_EQ(s.language, Language::Russian);
    EXPECT_FALSE(s.window);

    Settings asked;
    asked.sfxVolume = 0.25f;
    asked.cardsNum = 36;
    Settings t = Settings::load(asked);
    EXPECT_EQ(t.sfxVolume, 0.25f);
    EXPECT_EQ(t.cardsNum, 36);
}

TEST_F(SettingsTest, EveryStoredValueIsCheckedOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<bool(const Settings&)> holds;
    } cases[] = {
        {"deck 36", [] { PlayerPrefs::SetInt("cardsNum", 36); }, [](auto& s) { return s.cardsNum == 36; }},
        {"deck 40", [] { PlayerPrefs::SetInt("cardsNum", 40); }, [](auto& s) { return s.cardsNum == 52; }},
        {"deck as text", [] { PlayerPrefs::SetString("cardsNum", "36"); },
         [](auto& s) { return s.cardsNum == 52; }},
        {"deck as fraction", [] { PlayerPrefs::SetFloat("cardsNum", 36.5f); },
         [](auto& s) { return s.cardsNum == 52; }},
        {"players 2", [] { PlayerPrefs::SetInt("playersNum", 2); },
         [](auto& s) { return s.playersNum == 2; }},
        {"players 1", [] { PlayerPrefs::SetInt("playersNum", 1); },
         [](auto& s) { return s.playersNum == 4; }},
        {"players 7", [] { PlayerPrefs::SetInt("playersNum", 7); },
         [](auto& s) { return s.playersNum == 4; }},
        {"effects 0.4", [] { PlayerPrefs::SetFloat("sfxVolume", 0.4f); },
         [](auto& s) { return s.sfxVolume == 0.4f; }},
        {"music as integer", [] { PlayerPrefs::SetInt("musicVolume", 0); },
         [](auto& s) { return s.musicVolume == 0; }},
        {"master above 1", [] { PlayerPrefs::SetFloat("masterVolume", 1.5f); },
         [](auto& s) { return s.masterVolume == 1; }},
        {"effects below 0", [] { PlayerPrefs::SetFloat("sfxVolume", -3); },
         [](auto& s) { return s.sfxVolume == 0; }},
        {"effects not a number", [=] { PlayerPrefs::SetFloat("sfxVolume", nan); },
         [](auto& s) { return s.sfxVolume == 1; }},
        {"music infinite", [=] { PlayerPrefs::SetFloat("musicVolume", inf); },
         [](auto& s) { return s.musicVolume == 1; }},
        {"ad counter negative", [] { PlayerPrefs::SetInt("adCounter", -3); },
         [](auto& s) { return s.adCounter == -3; }},
        {"ad counter as text", [] { PlayerPrefs::SetString("adCounter", "9"); },
         [](auto& s) { return s.adCounter == 1; }},
        {"fast", [] { PlayerPrefs::SetFloat("animationSpeed", 2); },
         [](auto& s) { return s.animationSpeed == Settings::kFastSpeed; }},
        {"speed 3", [] { PlayerPrefs::SetFloat("animationSpeed", 3); },
         [](auto& s) { return s.animationSpeed == Settings::kNormalSpeed; }},
        {"English", [] { PlayerPrefs::SetString("language", "en"); },
         [](auto& s) { return s.language == Language::English; }},
        {"Klingon", [] { PlayerPrefs::SetString("language", "tlh"); },
         [](auto& s) { return s.language == Language::Russian; }},
    };
    for (const Case& c : cases) {
        PlayerPrefs::reset();
        c.store();
        EXPECT_TRUE(c.holds(Settings::load())) << c.what;
    }
}

TEST_F(SettingsTest, WindowPlaceIsKeptWholeOrNotAtAll) {
    WindowPlace place{120, -40, 600, 1000, true};
    Settings::storeWindow(place);
    ASSERT_TRUE(Settings::load().window);
    EXPECT_EQ(*Settings::load().window, place);

    struct Case {
        const char* key;
        int value;  // 0 with `drop`: the key is removed
        bool drop;
    } broken[] = {
        {"windowWidth", 0, true}, {"windowWidth", 20, false},  {"windowHeight", 100000, false},
        {"fullScreen", 2, false}, {"windowX", 9000000, false},
    };
    for (const auto& c : broken) {
        Settings::storeWindow(place);
        if (c.drop)
            PlayerPrefs::DeleteKey(c.key);
        else
            PlayerPrefs::SetInt(c.key, c.value);
        EXPECT_FALSE(Settings::load().window) << c.key << " " << c.value;
    }
}

TEST_F(SettingsTest, StoreFunctionsKeepTheKeysAndValuesAsTheStoreHasAlwaysHadThem) {
    Settings::storeCardsNum(36);
    Settings::storePlayersNum(3);
    Settings::storeAdCounter(8);
    Settings::storeAnimationSpeed(Settings::kFastSpeed);
    Settings::storeLanguage(Language::English);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum"), 36);
    EXPECT_EQ(PlayerPrefs::GetInt("playersNum"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("adCounter"), 8);
    EXPECT_EQ(PlayerPrefs::GetFloat("animationSpeed"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("language"), "en");
    Settings s = Settings::load();
    EXPECT_EQ(s.cardsNum, 36);
    EXPECT_EQ(s.playersNum, 3);
    EXPECT_EQ(s.language, Language::English);
}
