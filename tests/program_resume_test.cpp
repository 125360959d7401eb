// The program as scripts run it: a headless table resumes the game the last run kept, says so in
// its trace, and a run killed at any moment leaves a whole game or none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/statistics.h"
#include "platform/system/json.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "table/saved_game.h"

namespace fs = std::filesystem;

namespace {

// The folders of the runs are this process's own (see private_user_folders.cpp).
class ProgramResume : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so both paths are ready here although they
    // are declared at the end of the class. The folder is made because some tests write the game
    // file themselves before the program has run. Removing the file drops what an earlier test
    // left, a symbolic link included; a file that is not there is no error.
    ProgramResume() {
        fs::create_directories(stateFolder);
        fs::remove(gameFile);
    }
    // The settings file lies in the test's temporary folder, so settings do not pass from one test
    // to the next, while runs within a test share them.
    std::string headless(const std::string& args) {
        return "--headless --scene Lomirka --prefs " + (folder / "settings.json") + " " + args;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Collects what follows each STATE mark up to the end of its line; the 6 is the length of the
    // mark with its space. If the output was cut before a newline, end is npos: substr then takes
    // the rest, and the next find starts at npos and ends the loop.
    std::vector<std::string> states(const std::string& out) {
        std::vector<std::string> lines;
        size_t at = 0;
        while ((at = out.find("STATE ", at)) != std::string::npos) {
            size_t end = out.find('\n', at);
            lines.push_back(out.substr(at + 6, end - at - 6));
            at = end;
        }
        return lines;
    }
    static std::vector<int> cards(const platform::JsonNode& list) {
        std::vector<int> v;
        for (size_t i = 0; i < list.size(); ++i) v.push_back(list.at(i).getInt());
        return v;
    }
    // The table a STATE line shows is the game kept.
    static void expectShows(const std::string& state, const SavedGame& game) {
        // A failed ASSERT leaves this helper and not the test that called it, so the test goes on
        // to its next step.
        auto root = platform::JsonParse::of(state).root;
        ASSERT_TRUE(root) << state;
        EXPECT_EQ(cards(root.member("cards")), game.table.stock);
        EXPECT_EQ(root.member("activePlayer").getInt(), game.table.active);
        for (int k = 0; k < model::kSeatCount; ++k) {
            auto seat = root.member("players").at(k);
            EXPECT_EQ(cards(seat.member("cards")), game.table.seats[k].own) << k;
            EXPECT_EQ(cards(seat.member("cards1")), game.table.seats[k].reserve) << k;
            EXPECT_EQ(seat.member("wins").getInt(), game.table.seats[k].wins) << k;
        }
    }
    // A file that cannot be opened reads as empty text, so it reaches the parser like any other
    // text and the result says whether a game was there.
    std::optional<SavedGame> kept(std::string& why) { return SavedGame::fromJson(read(gameFile), why); }

    TempFolder folder;
    // The variable must be set before a test is constructed, because a std::string cannot be made
    // from a null pointer. This member must stay above gameFile, whose initial value is built from
    // it.
    const std::string stateFolder = std::string(std::getenv("XDG_STATE_HOME")) + "/lomirka";
    const std::string gameFile = stateFolder + "/game.json";
};

}  // namespace

TEST_F(ProgramResume, AHeadlessTableResumesTheKeptGameAndNewGameIgnoresIt) {
    lomirkaOutput(headless("--bot --seed 4 --until 40"));
    std::string why;
    auto game = kept(why);
    ASSERT_TRUE(game) << why;
    // A game already over would be nothing to resume, so the checks below would not mean what they
    // say.
    ASSERT_TRUE(game->underWay());

    // The kept game was read before this run, because the run may write the same file again.
    std::string out = lomirkaOutput(headless("--until 1 --trace-state"));
    auto lines = states(out);
    ASSERT_FALSE(lines.empty()) << out;
    EXPECT_NE(lines[0].find("\"event\":\"resume\""), std::string::npos) << lines[0];
    expectShows(lines[0], *game);

    out = lomirkaOutput(headless("--until 4 --trace-state --new-game"));
    lines = states(out);
    ASSERT_FALSE(lines.empty()) << out;
    EXPECT_NE(lines[0].find("\"event\":\"deal\""), std::string::npos) << lines[0];
    auto fresh = kept(why);
    ASSERT_TRUE(fresh) << why;
    // Comparing the stock tells the two games apart: the file must now hold the new deal and not
    // the game of the first run.
    EXPECT_NE(fresh->table.stock, game->table.stock) << "the new game took its place";
}

TEST_F(ProgramResume, AnUnreadableSavedGameIsKeptAsideWithOneLineAndANewGameStarts) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program starts. The text stops where a value is due, so it cannot be parsed.
    std::ofstream(gameFile) << "{\"version\":1,\"deck\":36,\"players\":";
    ProgramRun run = runLomirka(headless("--until 4 --trace-state"));
    // The text set aside must be the same to the byte, so that a player loses nothing that could
    // still be recovered by hand.
    EXPECT_EQ(read(gameFile + ".corrupt"), "{\"version\":1,\"deck\":36,\"players\":");
    const std::string& log = run.errors;
    size_t line = log.find("saved game " + gameFile + " cannot be read");
    ASSERT_NE(line, std::string::npos) << log;
    // The search starts one character after the first match; from the match itself it would find
    // the same words again.
    EXPECT_EQ(log.find("saved game", line + 1), std::string::npos) << "one line";
    EXPECT_NE(log.find("; a new game starts"), std::string::npos);
    auto lines = states(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("\"event\":\"deal\""), std::string::npos);
}

TEST_F(ProgramResume, ASavedGameThatCannotBeReadIsNeverWrittenOver) {
    fs::create_symlink("game.json", gameFile);  // a link to itself: opening it fails
    ProgramRun run = runLomirka(headless("--bot --seed 3 --until 20 --trace-state"));
    EXPECT_NE(run.errors.find("saved game " + gameFile + " cannot be read"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("a new game starts and is not kept"), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("\"event\":\"human\""), std::string::npos) << "the game was played";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(gameFile))) << "the file was written over";
    // A link moved aside would still point to game.json, which would then be gone. Plain exists
    // would follow it and report nothing, so the status of the link itself is asked for.
    EXPECT_FALSE(fs::exists(fs::symlink_status(gameFile + ".corrupt")));
    fs::remove(gameFile);
}

TEST_F(ProgramResume, StatsWritesTheRecordAloneOnStandardOutputEvenWhenTheFileCannotBeRead) {
    const std::string file = std::string(std::getenv("XDG_DATA_HOME")) + "/lomirka/statistics.json";
    fs::create_directories(fs::path(file).parent_path());
    fs::remove(file);
    fs::create_symlink("statistics.json", file);
    // Two runs are made because the first call gives the output alone and the second gives the
    // errors.
    std::string out = lomirkaOutput("--stats");
    ProgramRun run = runLomirka("--stats");
    fs::remove(file);
    // Comparing the whole output, and not searching in it, shows that no other text got onto
    // standard output. A record that cannot be read prints as an empty one.
    EXPECT_EQ(out, Statistics{}.json() + "\n");
    EXPECT_NE(run.errors.find("statistics file " + file + " cannot be read"), std::string::npos)
        << run.errors;
}

TEST_F(ProgramResume, StatsPrintsTheRecordAndTheAutomaticPlayersGamesAreNotCounted) {
    const std::string file = std::string(std::getenv("XDG_DATA_HOME")) + "/lomirka/statistics.json";
    fs::remove(file);
    ProgramRun bot = runLomirka(headless("--bot --seed 2 --games 1 --new-game"));
    EXPECT_EQ(bot.exitCode, 0) << bot.errors;
    EXPECT_FALSE(fs::exists(file));

    // The record is written by this process through the same class, one game won and one lost, and
    // the program then reads it from the file.
    Statistics::open(file);
    Statistics::record(36, 2, true);
    Statistics::record(36, 2, false);
    Statistics::open("");
    std::string out = lomirkaOutput("--stats");
    std::string why;
    auto printed = Statistics::fromJson(out, why);
    ASSERT_TRUE(printed) << why << " in " << out;
    EXPECT_EQ(printed->of(36, 2).played, 2);
    EXPECT_EQ(printed->total.won, 1);
    // One win in two games played gives 1 / 2 = 0.5.
    EXPECT_NE(out.find("\"winShare\":0.5"), std::string::npos) << out;
}

// Killed at random moments of its games, a run leaves a game that the next run resumes, or none;
// never one half written.
TEST_F(ProgramResume, ARunKilledAtAnyMomentLeavesAWholeGameOrNone) {
    const std::string program = std::string(LOMIRKA_BINARY_DIR) + "/lomirka";
    const std::string prefs = folder / "settings.json";
    // A fixed seed gives the same line counts each time the test runs, though where the kill lands
    // within a write still depends on timing.
    std::mt19937 random(20240601);
    int resumed = 0;
    const int rounds = 14;
    for (int round = 0; round < rounds; ++round) {
        // Killed after a random number of the run's lines (the deal, moves, waits, ends of games),
        // right after a game has ended, or during the deal (its sounds come first).
        int lines = std::uniform_int_distribution<int>(1, 2000)(random);
        // With 14 rounds, round 12 waits for the end of a game and round 13 stops after 60 lines;
        // rounds 0 to 11 use the random count. The kept game is not removed between rounds, so
        // each one starts from what the one before left.
        std::string until = round == rounds - 2 ? "\"event\":\"gameover\"" : "";
        if (round == rounds - 1) lines = 60;
        std::string seed = std::to_string(round + 1);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child makes the pipe its standard output and becomes the program. If execl fails it
        // must leave by _exit, or it would carry on as a second copy of the test; the parent then
        // finds an ordinary exit in the status and fails the round.
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(program.c_str(), program.c_str(), "--headless", "--scene", "Lomirka", "--bot",
                    "--bot-miss", "0.2", "--seed", seed.c_str(), "--games", "1000", "--trace-state",
                    "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own writing end by now. Were it still open, fgets would never
        // see the end of the output if the program stopped by itself.
        FILE* from = ::fdopen(out[0], "r");
        int seen = 0;
        char buffer[1 << 16];
        // With a text to wait for, the line count is ignored; otherwise reading stops after the
        // chosen number of lines.
        while ((!until.empty() || seen < lines) && std::fgets(buffer, sizeof buffer, from)) {
            ++seen;
            if (!until.empty() && std::string(buffer).find(until) != std::string::npos) break;
        }
        ::kill(pid, SIGKILL);
        // The pipe is closed after the kill, so the program cannot notice a closed output and end
        // in some other way first.
        std::fclose(from);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A thousand games should outlast the reading; a run that ended by itself would say
        // nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " ended before it was killed";

        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(seen) + " lines");
        if (!fs::exists(gameFile)) continue;
        std::string why;
        // Read before the next run starts, since that run may write the file again.
        auto game = kept(why);
        ASSERT_TRUE(game) << why << ": " << read(gameFile);
        ProgramRun next = runLomirka(headless("--until 1 --trace-state"));
        // The local variable hides the method of the same name even in its own initialiser, so
        // this-> is needed.
        auto states = this->states(next.output);
        ASSERT_FALSE(states.empty()) << next.output;
        EXPECT_NE(states[0].find("\"event\":\"resume\""), std::string::npos) << states[0];
        expectShows(states[0], *game);
        EXPECT_EQ(next.errors.find("cannot be read"), std::string::npos);
        ++resumed;
    }
    // Having no file is allowed in a single round, but if that were the rule the loop would test
    // nothing. With 14 rounds at least 8 must resume.
    EXPECT_GT(resumed, rounds / 2) << "most runs were killed with a game kept";
}
