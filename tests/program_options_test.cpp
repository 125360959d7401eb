/*
 * Runs the program with different options and judges it from outside, by its exit code, standard
 * output and standard error. Together the tests fix what a calling script can rely on: 0 for a run
 * that worked, 2 for a refused option, results and traces on one stream, the log and errors on the
 * other. The files a run uses carry the test's process id, so test processes side by side do not
 * meet, and they are removed at the end, since a stored choice would affect a later run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"

namespace fs = std::filesystem;

TEST(ProgramOptions, OptionsThatCannotWorkAreRefusedWithAClearError) {
    const fs::path dir = fs::temp_directory_path() / ("lomirka-options-" + std::to_string(::getpid()));
    // Makes the parent folder as well, which then also holds the script and the settings file.
    fs::create_directories(dir / "a folder");
    // A whole script line but for its time: 0x10 is a number to C's parser, yet scripts take
    // decimal only.
    std::ofstream(dir / "hex.txt") << "0x10 down 10 20\n";
    // Comes first in each command, so a case that was wrongly accepted would open no window and
    // store its choices in this folder.
    const std::string headless = "--headless --prefs " + (dir / "settings.json").string() + " ";
    const struct {
        std::string args;
        // A part of the expected message, searched for anywhere in standard error.
        std::string error;
    } cases[] = {
        {"--at 5", "--at needs --screenshot PATH"},
        {"--size 400", "--size needs WIDTHxHEIGHT"},
        {"--size 40x800", "--size sides must lie between 90 and 16384 pixels"},
        {"--size 400xtall", "--size needs a number"},
        {"--simulate 0", "--simulate must be at least 1"},
        {"--level hard", "the levels are easy, normal and strong, not \"hard\""},
        {"--simulate 5 --compare strong", "--compare needs two levels"},
        {"--compare easy,normal", "--compare needs --simulate N"},
        {"--simulate 5 --compare easy,normal --level easy", "--compare plays both levels"},
        {"--at -1", "--at must not be negative"},
        {"--screenshot x.png", "--screenshot needs --at S"},
        {"--input '" + (dir / "a folder").string() + "'", "is a folder, not a script"},
        {"--input '" + (dir / "missing.txt").string() + "'", "cannot read"},
        {"--input '" + (dir / "hex.txt").string() + "'", "line 1: the time is not a decimal number"},
        {"--input /dev/zero", "line 1: longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = runLomirka(headless + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        // The first line of the error must end before position 420. /dev/zero has no line end at
        // all, so quoting what was read would run to thousands of bytes. Output without a newline
        // fails too, as find() then returns the largest value.
        EXPECT_LT(run.errors.find('\n'), 4 * 80 + 100u) << "the script's line is not echoed whole";
    }
    fs::remove_all(dir);
}

TEST(ProgramOptions, PrefsNamingAFileThatHoldsNoSettingsLeavesItAsItIs) {
    const fs::path dir = fs::temp_directory_path() / ("lomirka-foreign-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path foreign = dir / "passwd";
    std::ofstream(foreign) << "root:x:0:0:root:/root:/bin/bash\n";
    // --players 3 is a choice the program would normally store, so the run has a reason to write
    // the file.
    ProgramRun run = runLomirka("--headless --scene Menu --until 1 --players 3 --prefs " + foreign.string());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::ifstream in(foreign);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root:x:0:0:root:/root:/bin/bash\n");
    // One entry, the file itself: no lock, temporary or .corrupt file may appear.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing beside it";
    fs::remove_all(dir);
}

TEST(ProgramOptions, ASimulationPrintsItsTraceAndItsReportOnStandardOutput) {
    const fs::path prefs =
        fs::temp_directory_path() / ("lomirka-simulate-" + std::to_string(::getpid()) + ".json");
    std::string out = lomirkaOutput(
        "--simulate 3 --seed 2 --players 2 --deck 36 --trace-state --prefs " + prefs.string(), "LANGUAGE=ru");
    EXPECT_NE(out.find("STATE {\"event\":\"deal\""), std::string::npos);
    // The line break before the name ties it to the start of a line, where the report puts a
    // player's result.
    EXPECT_NE(out.find("\nОтто: "), std::string::npos);
    EXPECT_EQ(out.find("Марко: "), std::string::npos) << "seat 1 is out of a two-player game";
    EXPECT_NE(out.find("\n3 games, "), std::string::npos);
    fs::remove(prefs);
}

TEST(ProgramOptions, HelpAndVersionPrintOnStandardOutputAndABadOptionExitsWithTwo) {
    ProgramRun help = runLomirka("--help");
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // usage line.
    EXPECT_EQ(help.output.rfind("Usage: lomirka [OPTION]...\n", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_EQ(help.errors, "");

    ProgramRun version = runLomirka("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "lomirka " LOMIRKA_VERSION "\n");

    // A valid option comes first, so the message must name the one that is unknown. Standard
    // output stays empty, and a script reading it gets no half result.
    ProgramRun bad = runLomirka("--headless --no-such-option");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.output, "");
    EXPECT_EQ(bad.errors,
              "lomirka: unknown option --no-such-option\nTry 'lomirka --help' for more information.\n");
}

// A script reads a headless run's standard output without filtering: only the trace lines are
// there, the log is on standard error.
TEST(ProgramOptions, AHeadlessRunPrintsOnlyItsTraceLinesOnStandardOutput) {
    const fs::path prefs =
        fs::temp_directory_path() / ("lomirka-trace-" + std::to_string(::getpid()) + ".json");
    ProgramRun run = runLomirka(
        "--headless --scene Lomirka --bot --seed 3 --games 1 --new-game --trace-state "
        "--trace-ui --prefs " +
        prefs.string());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream lines(run.output);
    int states = 0, uis = 0;
    for (std::string line; std::getline(lines, line);) {
        // Each comparison adds 0 or 1, which counts both kinds of line while the check below
        // refuses a line that is neither.
        states += line.rfind("STATE {", 0) == 0;
        uis += line.rfind("UI {", 0) == 0;
        EXPECT_TRUE(line.rfind("STATE {", 0) == 0 || line.rfind("UI {", 0) == 0) << line;
    }
    // A game gives more than one state, so a trace that stopped after its first line fails.
    EXPECT_GT(states, 1);
    EXPECT_GE(uis, 1);
    EXPECT_NE(run.errors.find("\ncall "), std::string::npos) << "the log is on standard error";
    fs::remove(prefs);
}

// The very first start speaks the system's language; once stored, the choice stays whatever the
// system says.
TEST(ProgramOptions, TheFirstStartTakesTheSystemsLanguageAndKeepsIt) {
    const fs::path prefs =
        fs::temp_directory_path() / ("lomirka-language-" + std::to_string(::getpid()) + ".json");
    const std::string args = "--simulate 1 --seed 2 --players 4 --prefs " + prefs.string();
    // No settings file exists yet, so the system decides. The variables that usually outrank LANG
    // are emptied, which keeps the language of whoever runs the tests out of it.
    EXPECT_NE(lomirkaOutput(args, "LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8").find("\nOtto: "),
              std::string::npos);
    // The same file again, now with a Russian system: the name stays Otto because the first run
    // stored its language.
    EXPECT_NE(lomirkaOutput(args, "LANGUAGE=ru_RU:en").find("\nOtto: "), std::string::npos);
    // Without the file the next run is a first start again. It gives the Russian name, which shows
    // that the Otto above came from the stored choice and that LC_ALL is heeded.
    fs::remove(prefs);
    EXPECT_NE(lomirkaOutput(args, "LANGUAGE= LC_ALL=ru_RU.UTF-8").find("\nОтто: "), std::string::npos);
    fs::remove(prefs);
}
