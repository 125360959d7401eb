/*
 * Checks the game's text tables and the choice of language. The keys asked for by scene and prefab
 * files are compared with both tables, a loaded menu is read in Russian and then in English, and
 * lookups are tried with keys that are missing from one table or both. The current language and
 * the resource root outlive a single test, so whatever changes them puts them back.
 */
#include "config/texts.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <set>
#include <string>

#include "audio/register.h"
#include "config/system_language.h"
#include "platform/engine/ui.h"
#include "platform/system/resources.h"
#include "screens/localized_text.h"
#include "screens/register.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

class TextsTest : public EngineTest {
protected:
    // Component types are registered before a test loads a scene that contains them.
    TextsTest() {
        registerAudioComponents();
        registerScreenComponents();
        Texts::use(Language::Russian);
    }
    ~TextsTest() override { Texts::use(Language::Russian); }
    std::string text(const std::string& path) { return FindObject(path)->GetComponent<Text>()->text; }
};

// A table that is missing or is not a JSON object gives an empty set, so the test reports each
// used key as absent instead of crashing.
std::set<std::string> tableKeys(const std::string& language) {
    rapidjson::Document doc;
    std::string text = Resources::loadText("texts/" + language).value_or("");
    doc.Parse(text.c_str());
    std::set<std::string> keys;
    if (doc.IsObject())
        for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i)
            keys.insert(doc.MemberBegin()[i].name.GetString());
    return keys;
}

// Every key that a scene or template asks for, found by reading the data files.
std::set<std::string> keysInUse() {
    std::set<std::string> keys;
    for (const char* folder : {"scenes", "prefabs"})
        for (auto& entry :
             std::filesystem::directory_iterator(std::string(LOMIRKA_RESOURCES) + "/" + folder)) {
            std::string name = entry.path().stem().string();
            std::string data = Resources::loadText(std::string(folder) + "/" + name).value_or("");
            // Matches the exact spacing and field order of the data files; an entry written
            // differently is not found.
            const std::string marker = R"("type": "LocalizedText", "key": ")";
            for (size_t at = data.find(marker); at != std::string::npos; at = data.find(marker, at + 1)) {
                // The marker ends just after the value's opening quote, so for "key": "play" the
                // text up to the next quote is play.
                size_t start = at + marker.size();
                keys.insert(data.substr(start, data.find('"', start) - start));
            }
        }
    return keys;
}

}  // namespace

TEST_F(TextsTest, EveryKeyInUseIsInBothTablesAndEnglishAddsNone) {
    auto ru = tableKeys("ru"), en = tableKeys("en");
    auto used = keysInUse();
    // Guards against an empty pass: if the marker stopped matching the files, the loop below would
    // have nothing to check.
    ASSERT_GT(used.size(), 10u);
    for (const auto& key : used) {
        EXPECT_TRUE(ru.count(key)) << key;
        EXPECT_TRUE(en.count(key)) << key;
    }
    // One direction only: Russian may hold keys that English lacks, as lookups fall back to it.
    for (const auto& key : en) EXPECT_TRUE(ru.count(key)) << key;
}

TEST_F(TextsTest, ScreensShowTheRussianTextsAsTheyWereAndSwitchToEnglish) {
    struct Case {
        const char* path;
        const char* russian;
        const char* english;
    } cases[] = {
        {"Canvas/title", "Ломирка", "Lomirka"},
        {"btnPlay/label", "Играть", "Play"},
        {"cardsCaption", "Колода", "Deck"},
        {"btnCards/cards36/label", "36 карт", "36 cards"},
        {"btnCards/cards52/label", "52 карты", "52 cards"},
        {"playersCaption", "Игроки за столом", "Players at the table"},
        {"btnPlayers/players2/label", "2 игрока", "2 players"},
        {"btnRules/label", "Правила", "Rules"},
    };
    engine.loadScene("Menu");
    for (const Case& c : cases) EXPECT_EQ(text(c.path), c.russian) << c.path;
    GameObject* rules = FindObject("rules");
    // Hidden before the switch, so that the last check proves refreshAll also reaches inactive
    // objects.
    rules->SetActive(false);

    Texts::use(Language::English);
    LocalizedText::refreshAll();
    for (const Case& c : cases) EXPECT_EQ(text(c.path), c.english) << c.path;
    // Hidden panels follow too.
    EXPECT_EQ(rules->Find("box/btnClose/label")->GetComponent<Text>()->text, "Close");
}

TEST_F(TextsTest, AKeyMissingInEnglishReadsInRussianAndAnUnknownKeyAsItself) {
    // The test tables hold one key in both languages and one in Russian only. The checks are
    // EXPECT, not ASSERT, so a failure still reaches the line that restores the root.
    Resources::setRoot(LOMIRKA_TEST_DATA);
    Texts::use(Language::English);
    EXPECT_EQ(Texts::get("both"), "both in English");
    EXPECT_EQ(Texts::get("onlyRussian"), "только по-русски");
    EXPECT_EQ(Texts::get("nowhere"), "nowhere");
    EXPECT_TRUE(logged.contains("no text nowhere"));
    Resources::setRoot(LOMIRKA_RESOURCES);
}

// The first non-empty value decides, in the order language, lcAll, lcMessages, lang. Within a list
// only the first entry counts: "en_GB:ru" gives English although ru follows and lang is Russian.
// "rue" shows that the language code has to match as a whole, not as a prefix.
TEST(SystemLanguage, RussianForRuAndEnglishOtherwiseInTheOrderTheVariablesCount) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        Language expected;
    } cases[] = {
        {"", "", "", "ru_RU.UTF-8", Language::Russian},
        {"", "", "", "de_DE.UTF-8", Language::English},
        {"", "", "", "", Language::English},
        {"", "", "", "C.UTF-8", Language::English},
        {"ru:en", "en_US.UTF-8", "", "", Language::Russian},
        {"en_GB:ru", "", "", "ru_RU.UTF-8", Language::English},
        {"", "en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::English},
        {"", "", "ru_UA", "en_US", Language::Russian},
        {"ru-RU,en-US", "", "", "", Language::Russian},  // a browser's languages
        {"rue", "", "", "", Language::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(languageOfLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << c.language << "|" << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
}
