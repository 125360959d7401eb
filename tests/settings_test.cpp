/*
 * Checks how settings pass between the typed Settings struct and the key-value PlayerPrefs store
 * beneath it. Values go in either through the store functions of Settings or straight into
 * PlayerPrefs, and come back through Settings::load(), which replaces what it cannot accept.
 * Further tests follow the event raised after a change and the moment when values written to the
 * file by another program become visible. The store is shared by the whole process, so each test
 * has to begin with it empty.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/prefs.h"
#include "support/temp_folder.h"

using platform::PlayerPrefs;

namespace {

// The store is static and outlives each test, so it is emptied on both sides: before, against what
// an earlier test left, and after, for tests that do not use this fixture.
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
    // The argument supplies the fallbacks: where the store has no value, load() answers the one
    // asked for in place of the built-in default.
    asked.sfxVolume = 0.25f;
    asked.cardsNum = 36;
    Settings t = Settings::load(asked);
    EXPECT_EQ(t.sfxVolume, 0.25f);
    EXPECT_EQ(t.cardsNum, 36);
}

// Each row writes a raw value under its key and tells what load() must make of it. A value outside
// a fixed set, such as a deck of 40, gives the default, 52. A volume outside 0 to 1 is clamped:
// 1.5 becomes 1 and -3 becomes 0. A value of the wrong type gives the default, though a whole
// number is taken for a volume. The limit of 16 on the display name counts characters, not bytes:
// the accepted Cyrillic name takes 31 bytes in UTF-8.
TEST_F(SettingsTest, EveryStoredValueIsCheckedOnce) {
    // NaN and infinity have rows of their own because they must give the default, 1, and not a
    // clamped value. NaN compares false with every number, so a range check written as two
    // comparisons can let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // Writes to PlayerPrefs directly, since the store functions of Settings might not let a
        // bad value in. The rows for an absent value store nothing.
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
        {"very fast", [] { PlayerPrefs::SetFloat("animationSpeed", 4); },
         [](auto& s) { return s.animationSpeed == Settings::kVeryFastSpeed; }},
        {"speed 3", [] { PlayerPrefs::SetFloat("animationSpeed", 3); },
         [](auto& s) { return s.animationSpeed == Settings::kNormalSpeed; }},
        {"English", [] { PlayerPrefs::SetString("language", "en"); },
         [](auto& s) { return s.language == Language::English; }},
        {"Klingon", [] { PlayerPrefs::SetString("language", "tlh"); },
         [](auto& s) { return s.language == Language::Russian; }},
        {"strong computers", [] { PlayerPrefs::SetString("computerLevel", "strong"); },
         [](auto& s) { return s.computerLevel == model::Level::Strong; }},
        {"no level", [] {}, [](auto& s) { return s.computerLevel == model::Level::Normal; }},
        {"level unknown", [] { PlayerPrefs::SetString("computerLevel", "hard"); },
         [](auto& s) { return s.computerLevel == model::Level::Normal; }},
        {"level as number", [] { PlayerPrefs::SetInt("computerLevel", 2); },
         [](auto& s) { return s.computerLevel == model::Level::Normal; }},
        {"no display name", [] {}, [](auto& s) { return s.displayName.empty(); }},
        {"display name of 16", [] { PlayerPrefs::SetString("displayName", "Александра Марин"); },
         [](auto& s) { return s.displayName == "Александра Марин"; }},
        {"display name of 17", [] { PlayerPrefs::SetString("displayName", "Александра Марина"); },
         [](auto& s) { return s.displayName.empty(); }},
        {"display name with a control", [] { PlayerPrefs::SetString("displayName", "An\tn"); },
         [](auto& s) { return s.displayName.empty(); }},
        {"no server", [] {}, [](auto& s) { return s.serverUrl == "ws://127.0.0.1:8787"; }},
        {"server", [] { PlayerPrefs::SetString("serverUrl", "wss://example.org/ws"); },
         [](auto& s) { return s.serverUrl == "wss://example.org/ws"; }},
        {"server not WebSocket", [] { PlayerPrefs::SetString("serverUrl", "http://example.org/"); },
         [](auto& s) { return s.serverUrl == "ws://127.0.0.1:8787"; }},
    };
    for (const Case& c : cases) {
        // Without this a row would see its predecessor's value: the row without a level follows
        // the one that stores "strong" and must still get Normal.
        PlayerPrefs::reset();
        c.store();
        EXPECT_TRUE(c.holds(Settings::load())) << c.what;
    }
}

TEST_F(SettingsTest, WindowPlaceIsKeptWholeOrNotAtAll) {
    // A negative y is valid, as a window can stand partly above the origin of the desktop.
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
        // Writing the whole place again repairs the key the previous row spoiled or removed, so a
        // failure belongs to this row alone.
        Settings::storeWindow(place);
        if (c.drop)
            PlayerPrefs::DeleteKey(c.key);
        else
            PlayerPrefs::SetInt(c.key, c.value);
        EXPECT_FALSE(Settings::load().window) << c.key << " " << c.value;
    }
}

// Reads the raw keys, because their names and the form of their values are what settings files
// already on disk contain; a renamed key would lose the player's choice without an error.
TEST_F(SettingsTest, StoreFunctionsKeepTheKeysAndValuesAsTheStoreHasAlwaysHadThem) {
    Settings::storeCardsNum(36);
    Settings::storePlayersNum(3);
    Settings::storeAdCounter(8);
    Settings::storeAnimationSpeed(Settings::kFastSpeed);
    Settings::storeLanguage(Language::English);
    Settings::storeComputerLevel(model::Level::Strong);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum"), 36);
    EXPECT_EQ(PlayerPrefs::GetInt("playersNum"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("adCounter"), 8);
    // The speed is kept as a plain number, while the language and the level are kept as short
    // words and not as enum numbers, so reordering those enums leaves old files valid.
    EXPECT_EQ(PlayerPrefs::GetFloat("animationSpeed"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("language"), "en");
    EXPECT_EQ(PlayerPrefs::GetString("computerLevel"), "strong");
    Settings s = Settings::load();
    EXPECT_EQ(s.cardsNum, 36);
    EXPECT_EQ(s.playersNum, 3);
    EXPECT_EQ(s.language, Language::English);
}

TEST_F(SettingsTest, EachStoreRaisesTheOneSettingItChangedAfterWritingIt) {
    std::vector<std::pair<Setting, bool>> raised;  // the setting, and whether load() had it by then
    // The handler calls load() while the event is being raised, so it records whether the new
    // value could be read at that moment. The values compared here are those stored further down,
    // and each differs from its default, so a true flag cannot come from an unchanged setting.
    auto token = Settings::OnChanged.subscribe([&](Setting which) {
        const Settings& s = Settings::load();
        bool seen = false;
        switch (which) {
            case Setting::CardsNum:
                seen = s.cardsNum == 36;
                break;
            case Setting::PlayersNum:
                seen = s.playersNum == 3;
                break;
            case Setting::MasterVolume:
                seen = s.masterVolume == 0.5f;
                break;
            case Setting::MusicVolume:
                seen = s.musicVolume == 0.5f;
                break;
            case Setting::SfxVolume:
                seen = s.sfxVolume == 0;
                break;
            case Setting::AdCounter:
                seen = s.adCounter == 7;
                break;
            case Setting::AnimationSpeed:
                seen = s.animationSpeed == Settings::kFastSpeed;
                break;
            case Setting::Language:
                seen = s.language == Language::English;
                break;
            case Setting::ComputerLevel:
                seen = s.computerLevel == model::Level::Easy;
                break;
            case Setting::Window:
                seen = s.window.has_value();
                break;
            case Setting::DisplayName:
                seen = s.displayName == "<b>Ann</b>";
                break;
            case Setting::ServerUrl:
                seen = s.serverUrl == "ws://192.0.2.1:9000/";
                break;
        }
        raised.emplace_back(which, seen);
    });
    Settings::storeCardsNum(36);
    Settings::storePlayersNum(3);
    Settings::storeVolume("masterVolume", 0.5f);
    Settings::storeVolume("musicVolume", 0.5f);
    Settings::storeVolume("sfxVolume", 0);
    // A key that is no known volume is stored, but it matches no Setting and so raises nothing.
    Settings::storeVolume("otherVolume", 0.5f);
    Settings::storeAdCounter(7);
    Settings::storeAnimationSpeed(Settings::kFastSpeed);
    Settings::storeLanguage(Language::English);
    Settings::storeComputerLevel(model::Level::Easy);
    Settings::storeWindow({0, 0, 600, 1000, false});
    EXPECT_FALSE(Settings::storeDisplayName("   "));  // no name: nothing stored, nothing raised
    // The blanks at both ends are cut off before storing; the angle brackets stay as ordinary
    // characters.
    EXPECT_TRUE(Settings::storeDisplayName("  <b>Ann</b> "));
    Settings::storeServerUrl("ws://192.0.2.1:9000/");
    // OnChanged is static while the handler refers to the local list, so it must be removed before
    // the list goes out of scope.
    Settings::OnChanged.unsubscribe(token);
    // Comparing the whole list checks the order and the number of events too: the fourteen calls
    // raise twelve, as the unknown volume and the blank name raise none.
    EXPECT_EQ(raised, (std::vector<std::pair<Setting, bool>>{
                          {Setting::CardsNum, true},
                          {Setting::PlayersNum, true},
                          {Setting::MasterVolume, true},
                          {Setting::MusicVolume, true},
                          {Setting::SfxVolume, true},
                          {Setting::AdCounter, true},
                          {Setting::AnimationSpeed, true},
                          {Setting::Language, true},
                          {Setting::ComputerLevel, true},
                          {Setting::Window, true},
                          {Setting::DisplayName, true},
                          {Setting::ServerUrl, true},
                      }));
    // The last level above zero, for music and effects only; another key is stored as it is.
    EXPECT_EQ(PlayerPrefs::GetFloat("musicVolume2", -1), 0.5f);
    // Effects were set to 0 only, so there is no level above zero to remember.
    EXPECT_FALSE(PlayerPrefs::HasKey("sfxVolume2"));
    EXPECT_FALSE(PlayerPrefs::HasKey("masterVolume2"));
    EXPECT_EQ(PlayerPrefs::GetFloat("otherVolume", -1), 0.5f);
}

// The file is changed behind the store's back, as a second running copy of the game would do it.
TEST_F(SettingsTest, KeptValuesFollowWhatAnotherCopyWroteOnceTheStoreTakesItIn) {
    TempFolder dir;
    std::string path = dir / "settings.json";
    PlayerPrefs::open(path);
    EXPECT_EQ(Settings::load().cardsNum, 52);
    std::ofstream(path) << R"({"cardsNum": 36, "language": "en"})";
    EXPECT_EQ(Settings::load().cardsNum, 52);  // not read again until the store changes
    {
        // The batch holds the write back until the end of the block. Inside it load() sees this
        // copy's own change, 2 players, but still the old deck of 52; the write at the end merges,
        // so 36 and "en" from the file survive beside the 2.
        PlayerPrefs::Batch frame;
        Settings::storePlayersNum(2);
        EXPECT_EQ(Settings::load().playersNum, 2);
        EXPECT_EQ(Settings::load().cardsNum, 52);
    }  // the frame's write goes over the file, taking the other copy's values in
    EXPECT_EQ(Settings::load().cardsNum, 36);
    EXPECT_EQ(Settings::load().language, Language::English);
    EXPECT_EQ(Settings::load().playersNum, 2);
}

TEST(PlayerPrefsTypedRead, AnswersAValueOnlyOfItsType) {
    PlayerPrefs::reset();
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 0.5f);
    PlayerPrefs::SetString("text", "5");
    struct Case {
        const char* key;
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asText;
    } cases[] = {
        {"int", 5, 5.0f, std::nullopt},
        {"float", std::nullopt, 0.5f, std::nullopt},
        {"text", std::nullopt, std::nullopt, "5"},
        {"absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerPrefs::ReadInt(c.key), c.asInt) << c.key;
        EXPECT_EQ(PlayerPrefs::ReadFloat(c.key), c.asFloat) << c.key;
        EXPECT_EQ(PlayerPrefs::ReadString(c.key), c.asText) << c.key;
    }
    PlayerPrefs::reset();
}
