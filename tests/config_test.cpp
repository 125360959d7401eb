/*
 * Checks how Config and CUtility read JSON resources, what they log while doing so, and how they
 * turn text into vectors. ConfigTest writes files into a scratch folder, points Resources at it,
 * calls a loader, then compares the lookups and the captured log lines. The loaded tree, its name
 * and the log switch are static, so a test would pass its state on to the next one unless it were
 * put back. The vector tests need no files, and the last test reads the packaged resources.
 */
#include "config/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/system/log.h"
#include "platform/system/resources.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::Resources;

namespace {

// Resources from a scratch folder; the class-level state comes back as the program starts with it.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs that run side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("lomirka-config-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "configs");
        // Read before setRoot replaces it, as TearDown needs the old value.
        savedRoot = Resources::root();
        Resources::setRoot(dir.string());
    }
    void TearDown() override {
        Resources::setRoot(savedRoot);
        Config::cfg = {};
        Config::cfgName = "configs/config";
        CUtility::logEnabled = true;
        fs::remove_all(dir);
    }
    // Takes the name as the loaders do, without ".json". Binary mode keeps the bytes exact, and
    // the temporary stream closes at the end of the statement, so the file is complete before a
    // load.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
    }

    fs::path dir;
    std::string savedRoot;
};

TEST_F(ConfigTest, LoadReadsStringMembersAndLogsEntryLines) {
    // The key cfgUrl stands here twice; the lookup below must give the first value, not "x".
    write("configs/config",
          R"({"adMobID1":"b-1","cfgUrl":"http://127.0.0.1:8765/ads.json","n":5,"cfgUrl":"x"})");
    LogCapture log;
    Config::load();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"call load: configs/config", "call loadCfgFile: configs/config"}));
    EXPECT_EQ(Config::get("adMobID1"), "b-1");
    EXPECT_EQ(Config::get("cfgUrl"), "http://127.0.0.1:8765/ads.json");
    EXPECT_EQ(Config::get("n"), "");         // not a string
    EXPECT_EQ(Config::get("adMobID2"), "");  // absent
    EXPECT_TRUE(Config::getConfig().isObject());

    write("configs/config", R"({"adMobID1":"b-2"})");
    log.clear();
    // Only loadCfgFile's line is expected here, where load above gave two.
    Config::init();  // a later load replaces the tree, without a line of its own
    EXPECT_EQ(log.lines(), std::vector<std::string>{"call loadCfgFile: configs/config"});
    EXPECT_EQ(Config::get("adMobID1"), "b-2");
    // The second file has no cfgUrl, so finding none shows that the old tree was replaced and not
    // merged.
    EXPECT_FALSE(Config::getJSON("cfgUrl"));
}

TEST_F(ConfigTest, LookupsBeforeAnyLoadAreEmpty) {
    EXPECT_EQ(Config::get("cfgUrl"), "");
    EXPECT_FALSE(Config::getJSON("cfgUrl"));
}

TEST_F(ConfigTest, MissingOrBrokenConfigurationGivesEmptyObject) {
    struct Case {
        const char* text;  // nullptr: no resource
        // Lines expected after the entry line that loadCfgFile logs in every case.
        size_t extraLines;
    };
    // An absent file is silent. An object cut short, the first bytes of a PNG file and eight
    // unclosed arrays each give one more line.
    const Case cases[] = {{nullptr, 0}, {"{\"cfgUrl\": ", 1}, {"\x89PNG\r\n\x1a\n", 1}, {"[[[[[[[[", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "absent");
        // Removing the file first keeps a case from reading the text of the one before it.
        fs::remove(dir / "configs/config.json");
        if (c.text) write("configs/config", c.text);
        LogCapture log;
        Config::init();
        // An assertion that stops the test, because lines()[0] and lines()[1] are indexed next.
        ASSERT_EQ(log.lines().size(), 1 + c.extraLines);
        EXPECT_EQ(log.lines()[0], "call loadCfgFile: configs/config");
        if (c.extraLines) {
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // reason after the colon is left open.
            EXPECT_EQ(log.lines()[1].rfind("Config configs/config is not JSON, using {}: ", 0), 0u);
        }
        EXPECT_TRUE(Config::getConfig().isObject());
        EXPECT_FALSE(Config::getJSON("cfgUrl"));
        EXPECT_EQ(Config::get("cfgUrl"), "");
    }
}

TEST_F(ConfigTest, EmptyPathIsNotLookedUp) {
    LogCapture log;
    write("", R"({"a":"b"})");  // a file named ".json" must not be taken for the empty path
    EXPECT_TRUE(Config::loadCfgFile("").isObject());
    EXPECT_FALSE(Config::loadCfgFile("").member("a"));
    EXPECT_FALSE(CUtility::loadCfgFile("").member("a"));
    EXPECT_EQ(CUtility::loadTextCfgFile(""), "");
}

TEST_F(ConfigTest, LogSwitchSilencesOnlyCUtilityLines) {
    write("configs/other", R"({"a":"b"})");
    LogCapture log;
    CUtility::setLogEnabled(false);
    CUtility::Log("hidden");
    EXPECT_EQ(CUtility::loadCfgFile("configs/other").member("a").getString(), "b");
    EXPECT_EQ(CUtility::loadTextCfgFile("configs/other"), R"({"a":"b"})");
    Config::loadCfgFile("configs/other");
    // CUtility's own entry line has the same text, so one line instead of two shows that only
    // Config's call was logged.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"call loadCfgFile: configs/other"});

    CUtility::setLogEnabled(true);
    log.clear();
    CUtility::Log("shown");
    CUtility::loadCfgFile("configs/other");
    // A missing text resource reads as empty text, yet the call is still logged.
    EXPECT_EQ(CUtility::loadTextCfgFile("configs/none"), "");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"shown", "call loadCfgFile: configs/other",
                                                     "call loadTextCfgFile: configs/none"}));
}

TEST(ConfigVectorTest, ParsersTakeTheLeadingNumbers) {
    auto v3 = Config::parseStringToVector3("(1.5, 2, 3)");
    EXPECT_EQ((std::array{v3.x, v3.y, v3.z}), (std::array{1.5f, 2.f, 3.f}));
    // Numbers after the third are ignored, and the brackets may be left out.
    v3 = Config::parseStringToVector3("1,2,3,4");
    EXPECT_EQ((std::array{v3.x, v3.y, v3.z}), (std::array{1.f, 2.f, 3.f}));
    v3 = CUtility::parseStringToVector3("\"(-1,0.25,7)\"");
    EXPECT_EQ((std::array{v3.x, v3.y, v3.z}), (std::array{-1.f, 0.25f, 7.f}));
    auto v2 = CUtility::parseStringToVector2("\"(4, 5)\"");
    EXPECT_EQ((std::array{v2.x, v2.y}), (std::array{4.f, 5.f}));

    // Config's parser refuses the quotes that CUtility's accepts. The others have too few numbers,
    // an empty place, a letter, no text, or an exponent without digits, which must not pass as 3.
    for (const char* bad : {"\"(1, 2, 3)\"", "(1, 2)", "1,,3", "1,2,x", "", "1,2,3e"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Config::parseStringToVector3(bad), std::invalid_argument);
    }
    EXPECT_THROW(CUtility::parseStringToVector2("(4)"), std::invalid_argument);
}

TEST(ConfigPackagedTest, HoldsTheFourStringKeys) {
    LogCapture log;
    Resources::setRoot(LOMIRKA_RESOURCES);
    Config::init();
    for (const char* key : {"adMobID1", "adMobID2", "testDeviceID", "cfgUrl"}) {
        SCOPED_TRACE(key);
        // get() gives "" for an absent key too, so only the type of the member shows that the key
        // is there.
        EXPECT_TRUE(Config::getJSON(key).isString());
    }
    EXPECT_EQ(Config::get("cfgUrl"), "") << "no ad server is packaged: a plain start asks none";
    // The tree would outlive this test, and LookupsBeforeAnyLoadAreEmpty counts on finding none.
    Config::cfg = {};
}

}  // namespace
