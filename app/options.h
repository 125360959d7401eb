#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "table/model/level.h"

namespace lomirka {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A window's or a picture's size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

struct Options {
    bool headless = false;
    std::string scene;  // empty: the splash
    std::optional<uint64_t> seed;
    double until = -1;
    std::string prefsPath;
    std::string resourcesDir;
    std::string cfgUrl;
    std::optional<int> players;
    std::optional<int> deck;
    bool bot = false;
    double botMiss = 0;
    std::string inputFile;
    int games = 0;
    bool traceState = false;
    bool traceUi = false;
    std::string log;  // empty: a file for a window, standard error without one; "-": standard output
    std::string screenshot;
    double screenshotAt = -1;
    double speed = 1;
    std::optional<PixelSize> size;      // the window's (or the screenshot's) size for this run
    int simulate = 0;                   // games played on the table model alone, without a scene; 0: none
    std::optional<model::Level> level;  // of the computer seats
    std::optional<std::pair<model::Level, model::Level>> compare;  // --simulate's deals under both
    bool newGame = false;  // a kept game is not offered: the table starts anew
    bool stats = false;    // print the statistics and exit
    bool help = false;     // print the usage and exit
    bool version = false;  // print the version and exit
    std::string online;    // the server of an online table: ws://HOST:PORT
    bool create = false;   // online: create a table
    std::string join;      // online: the code of the table to join
    int persons = 1;       // online, with --create: start once this many persons sit
};

// The options of a command line (argv[0] is the program). Throws UsageError for a bad one.
// --help and --version end the parse: what follows them is not looked at.
Options parseOptions(int argc, char** argv);
// The text --help prints: every option with its value and meaning.
std::string usageText();
std::string versionText();
int runProgram(const Options& options);

}  // namespace lomirka
