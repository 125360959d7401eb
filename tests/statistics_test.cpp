/*
 * Checks the counting of games and the file the counts are kept in. The plain tests work on
 * Statistics values in memory, adding games and passing them through json() and fromJson(), which
 * must give back an equal value or a reason for refusing. The StatisticsFile tests use the static
 * functions, where open() chooses the file, record() adds a game to it and load() reads the
 * counts. They cover restarts, damaged or unreadable files and two processes writing at once.
 */
#include "config/statistics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/system/json.h"
#include "platform/system/log.h"
#include "support/temp_folder.h"

namespace {

// Gives the whole file as text; a file that cannot be opened reads as an empty string.
std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members are initialised before the constructor's body runs, so the path is ready for open().
// The destructor's body runs before the folder is removed, and open("") there detaches the static
// statistics from it.
class StatisticsFile : public ::testing::Test {
protected:
    StatisticsFile() { Statistics::open(path); }
    ~StatisticsFile() override { Statistics::open(""); }
    TempFolder folder;
    // Must come after the folder, from which it is built. The subfolder does not exist at first;
    // recording has to create it.
    std::string path = folder / "data/statistics.json";
    platform::LogCapture logged;
};

}  // namespace

TEST(StatisticsTest, WinsLossesAndStreaksOfASeriesOfGames) {
    Tally t;
    // With no games the share is 0 and not the result of dividing by zero.
    EXPECT_EQ(t.winShare(), 0);
    // The runs of wins are 2, 3 and 1 long, parted by two losses, so the best streak is 3, the
    // current one 1, and the share 6 / 8.
    for (bool won : {true, true, false, true, true, true, false, true}) t.add(won);
    EXPECT_EQ(t.played, 8);
    EXPECT_EQ(t.won, 6);
    EXPECT_EQ(t.lost(), 2);
    EXPECT_DOUBLE_EQ(t.winShare(), 0.75);
    EXPECT_EQ(t.currentStreak, 1);
    EXPECT_EQ(t.bestStreak, 3);
}

TEST(StatisticsTest, CountsAtTheLargestIntegerStayThereAndStillReadBack) {
    constexpr int kMax = std::numeric_limits<int>::max();
    for (bool won : {true, false}) {
        Statistics s;
        // One more game would overflow a signed int, which is undefined in C++, so the counts must
        // stop at the maximum. A loss still sets the current streak to 0.
        s.total = {kMax, kMax, kMax, kMax};
        s.add(52, 4, won);
        EXPECT_EQ(s.total.played, kMax);
        EXPECT_EQ(s.total.won, kMax);
        EXPECT_EQ(s.total.currentStreak, won ? kMax : 0);
        EXPECT_EQ(s.total.bestStreak, kMax);
        std::string why;
        auto back = Statistics::fromJson(s.json(), why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, s);
    }
}

TEST(StatisticsTest, AGameCountsInTotalAndForItsDeckItsPlayersAndTheirTableOnly) {
    Statistics s;
    s.add(36, 2, true);
    s.add(36, 4, false);
    s.add(52, 4, true);
    // An empty argument means any deck or any number of players, so two empty ones ask for the
    // total.
    EXPECT_EQ(s.of({}, {}).played, 3);
    EXPECT_EQ(s.of(36, {}).played, 2);
    EXPECT_EQ(s.of(36, {}).won, 1);
    EXPECT_EQ(s.of({}, 4).played, 2);
    EXPECT_EQ(s.of({}, 4).currentStreak, 1);
    EXPECT_EQ(s.of(36, 4).lost(), 1);
    EXPECT_EQ(s.of(52, 4).won, 1);
    EXPECT_EQ(s.of(52, 2).played, 0);
    EXPECT_EQ(s.of({}, 3).played, 0);
    // Streaks follow the order of the games in each tally: the total's ended with the loss.
    EXPECT_EQ(s.of({}, {}).bestStreak, 1);
    // The loss was at the table of four, so the win at the table of two still stands as a streak
    // of 1.
    EXPECT_EQ(s.of(36, 2).currentStreak, 1);
}

TEST(StatisticsTest, AGameCountsForTheLevelOfItsComputersToo) {
    Statistics s;
    s.add(36, 2, true, model::Level::Strong);
    s.add(52, 3, true, model::Level::Strong);
    s.add(52, 4, false, model::Level::Easy);
    // With no level given, the game counts as Normal.
    s.add(52, 4, true);
    EXPECT_EQ(s.byLevel[size_t(model::Level::Strong)].played, 2);
    // The two wins were with different decks and numbers of players, yet they form one streak
    // within the level.
    EXPECT_EQ(s.byLevel[size_t(model::Level::Strong)].bestStreak, 2);
    EXPECT_EQ(s.byLevel[size_t(model::Level::Easy)].lost(), 1);
    EXPECT_EQ(s.byLevel[size_t(model::Level::Normal)].won, 1);
    EXPECT_EQ(s.total.played, 4);
    std::string why;
    auto back = Statistics::fromJson(s.json(), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, s);
    auto levels = platform::JsonParse::of(s.json()).root.member("byLevel");
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels.at(2).member("level").getString(), "strong");
    EXPECT_EQ(levels.at(2).member("won").getInt(), 2);
}

TEST(StatisticsTest, OnlineGamesCountApartAndARecordWithoutThemStillReads) {
    Statistics s;
    s.add(36, 3, true);
    s.addOnline(3, false);
    s.addOnline(4, true);
    EXPECT_EQ(s.total.played, 1);  // the games against computers only
    EXPECT_EQ(s.of(36, 3).played, 1);
    EXPECT_EQ(s.online.played, 2);
    EXPECT_EQ(s.online.won, 1);
    // The index is the number of players less 2, so three players are at 1 and four at 2.
    EXPECT_EQ(s.onlineByPlayers[1].played, 1);
    EXPECT_EQ(s.onlineByPlayers[2].won, 1);
    std::string why;
    auto back = Statistics::fromJson(s.json(), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, s);
    // The figures an older copy wrote, with no online games in them, read as they were.
    Statistics older = s;
    older.online = {};
    older.onlineByPlayers = {};
    std::string text = s.json();
    // Cuts everything from the online figures to the end and closes the object again. This works
    // only while they are written last: a part written after them would be lost too, and the
    // comparison would fail.
    text = text.substr(0, text.find(",\"online\"")) + "}";
    auto read = Statistics::fromJson(text, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, older);
    EXPECT_FALSE(Statistics::fromJson("{\"version\":1,\"online\":{\"played\":1,\"won\":2}}", why));
}

TEST(StatisticsTest, TheRecordReadsBackAndNamesEveryFigure) {
    Statistics s;
    // Gives the tables 52/2, 36/3, 52/4, 36/2 and 52/3, with the third game lost, so 36/4 stays
    // without a game.
    for (int i = 0; i < 5; ++i) s.add(i % 2 ? 36 : 52, 2 + i % 3, i != 2);
    std::string why;
    auto back = Statistics::fromJson(s.json(), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, s);
    auto root = platform::JsonParse::of(s.json()).root;
    EXPECT_EQ(root.member("version").getInt(), 1);
    auto total = root.member("total");
    for (const char* key : {"played", "won", "lost", "currentStreak", "bestStreak"})
        EXPECT_TRUE(total.member(key).isInt()) << key;
    EXPECT_TRUE(total.member("winShare"));
    // Two decks by three numbers of players: the table without games is written too. The rows go
    // by deck and then by players, so row 3 is the first one for 52.
    EXPECT_EQ(root.member("byTable").size(), 6u);
    EXPECT_EQ(root.member("byTable").at(3).member("deck").getInt(), 52);
    EXPECT_EQ(root.member("byTable").at(3).member("players").getInt(), 2);
}

TEST(StatisticsTest, ATextThatIsNoRecordIsRefused) {
    // Each text breaks one rule: the root is an object, the version is 1, figures are whole and
    // not negative, no more games are won than played, the current streak does not exceed the
    // best, lists are arrays, and the text is complete. One bad row refuses the whole record.
    const char* texts[] = {
        "[1]",
        "{\"total\":{}}",
        "{\"version\":2}",
        "{\"version\":1,\"total\":{\"played\":2,\"won\":3}}",
        "{\"version\":1,\"total\":{\"played\":-1}}",
        "{\"version\":1,\"total\":{\"played\":3,\"won\":3,\"bestStreak\":1,\"currentStreak\":2}}",
        "{\"version\":1,\"total\":{\"played\":\"many\"}}",
        "{\"version\":1,\"byDeck\":{\"deck\":36}}",
        "{\"version\":1,\"byTable\":[{\"deck\":36,\"players\":2,\"played\":1,\"won\":2}]}",
        "{\"version\":1,\"byLevel\":[{\"level\":\"easy\",\"played\":-2}]}",
        "{\"version\":1,",
    };
    for (const char* text : texts) {
        std::string why;
        EXPECT_FALSE(Statistics::fromJson(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    std::string why;
    // A deck of 40 and the level "hard" are skipped with their figures, unlike a bad figure in a
    // known row.
    auto sparse = Statistics::fromJson(
        "{\"version\":1,\"byTable\":[{\"deck\":40,\"players\":2,\"played\":9}],"
        "\"byLevel\":[{\"level\":\"hard\",\"played\":9}]}",
        why);
    ASSERT_TRUE(sparse) << "figures not written yet, and tables not known, read as nothing: " << why;
    EXPECT_EQ(*sparse, Statistics{});
}

TEST_F(StatisticsFile, GamesRecordedSurviveARestartAndAResetClearsThem) {
    EXPECT_EQ(Statistics::load(), Statistics{});
    EXPECT_TRUE(Statistics::record(36, 3, true));
    EXPECT_TRUE(Statistics::record(36, 3, false));
    // Without a file the counts start from nothing, which shows that the 3 games found later came
    // from the disk.
    Statistics::open("");
    EXPECT_EQ(Statistics::load().total.played, 0);
    Statistics::open(path);  // the next run
    EXPECT_TRUE(Statistics::record(52, 2, true));
    Statistics s = Statistics::load();
    EXPECT_EQ(s.total.played, 3);
    EXPECT_EQ(s.of(36, 3).won, 1);
    EXPECT_EQ(s.of(52, {}).currentStreak, 1);
    EXPECT_TRUE(Statistics::reset());
    EXPECT_EQ(Statistics::load(), Statistics{});
    std::string why;
    auto written = Statistics::fromJson(read(path), why);
    ASSERT_TRUE(written) << why;
    EXPECT_EQ(written->total.played, 0);
    EXPECT_TRUE(logged.lines().empty());
}

TEST_F(StatisticsFile, AnUnreadableFileIsKeptAsideWithOneLineAndCountingStartsAgain) {
    std::filesystem::create_directories(folder / "data");
    // The text breaks off in the middle of a value, as after an interrupted write.
    std::ofstream(path) << "{\"version\":1,\"total\":{\"played\":";
    EXPECT_EQ(Statistics::load(), Statistics{});
    EXPECT_TRUE(Statistics::record(36, 2, true));
    EXPECT_EQ(Statistics::load().total.played, 1);
    EXPECT_EQ(read(path + ".corrupt"), "{\"version\":1,\"total\":{\"played\":");
    // One line in all, though the file was opened, loaded twice and recorded to.
    ASSERT_EQ(logged.lines().size(), 1u);
    EXPECT_NE(logged.lines()[0].find(path + ".corrupt"), std::string::npos) << logged.lines()[0];
}

TEST_F(StatisticsFile, AFileThatCannotBeReadIsNeverWrittenOverAndTheRunCountsInMemory) {
    std::filesystem::create_directories(folder / "data");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Following the link never ends, so opening fails for every user, root included.
    std::vector<Case> cases{
        {"a link to itself", [&] { std::filesystem::create_symlink("statistics.json", path); }}};
    if (::geteuid() != 0)  // root reads it all
        cases.push_back({"no permission", [&] {
                             // The content is valid, and only the permissions stop the reading;
                             // had it been read, the count below would be 102 and not 2.
                             std::ofstream(path) << "{\"version\":1,\"total\":{\"played\":100,\"won\":50}}";
                             ::chmod(path.c_str(), 0);
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        c.make();
        // Opening again drops the games the previous case counted in memory.
        Statistics::open(path);
        logged.clear();
        EXPECT_TRUE(Statistics::record(36, 2, true));
        EXPECT_TRUE(Statistics::record(36, 2, false));
        EXPECT_EQ(Statistics::load().total.played, 2);
        ASSERT_EQ(logged.lines().size(), 1u);
        EXPECT_NE(logged.lines()[0].find("this run keeps its statistics in memory"), std::string::npos)
            << logged.lines()[0];
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
        // Looks at the link itself, since following it would fail. A file written over would be a
        // regular one with some permissions set.
        auto left = std::filesystem::symlink_status(path);
        EXPECT_TRUE(std::filesystem::is_symlink(left) ||
                    (left.permissions() & std::filesystem::perms::all) == std::filesystem::perms::none)
            << "the file was written over";
    }
}

TEST_F(StatisticsFile, AGameThatCannotBeWrittenIsReportedAndTheBotsAreNotCounted) {
    // /dev/null is not a folder, so creating a file beneath it fails even for root.
    Statistics::open("/dev/null/statistics.json");
    EXPECT_FALSE(Statistics::record(36, 2, true));
    EXPECT_EQ(logged.count("statistics could not be saved to /dev/null/statistics.json: Not a directory"), 1);
    // With false the game is accepted but no file appears.
    Statistics::open(path, false);
    EXPECT_TRUE(Statistics::record(36, 2, true));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Two copies of the game ending games at the same moments: each game counts once, none is lost to
// the other copy's write.
TEST_F(StatisticsFile, TwoProcessesRecordingAtOnceCountEveryGame) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page starts no processes";
#endif
    constexpr int kGames = 150;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so the fixture's destructor does not run there and
        // cannot remove the folder the other processes still use.
        if (child == 0) {
            ::close(go[1]);
            char start = 0;
            // The read returns 0 only once every write end is closed, the child's own copy
            // included, which is why each child closes its copy first.
            if (::read(go[0], &start, 1) != 0) ::_exit(2);  // both start when the pipe closes
            bool ok = true;
            // The call stands before &&, so the remaining games are still recorded after one has
            // failed.
            for (int i = 0; i < kGames; ++i) ok = Statistics::record(36, 2, i % 3 == 0) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Statistics s = Statistics::load();
    EXPECT_EQ(s.total.played, 2 * kGames);
    // Wins fall on i = 0, 3, ... 147: (150 + 2) / 3 is 50 for each child, 100 in all.
    EXPECT_EQ(s.of(36, 2).won, 2 * ((kGames + 2) / 3));
}
