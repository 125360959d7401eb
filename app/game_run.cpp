/*
 * Turns parsed options into a run of the game, either on the engine or on the table model alone.
 * prepareGameRun writes table choices into the stored settings and attaches the automatic player,
 * scripted input and traces to the run. simulateGames only reads the stored settings, as defaults
 * for options not given, and prints a report.
 */
#include "app/game_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "config/settings.h"
#include "platform/engine/object.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "screens/ui_trace.h"
#include "table/headless_run.h"
#include "table/register.h"
#include "table/simulation.h"

namespace lomirka {
namespace {

// A script that cannot be opened or parsed becomes a UsageError naming the path, so the program
// exits with 2 instead of 1.
std::vector<platform::ScriptedEvent> readInputFile(const std::string& path) {
    std::error_code ec;
    // Checked first because opening a folder as a stream can succeed on some systems. With the
    // error code overload a missing path does not throw here but fails at the open below.
    if (std::filesystem::is_directory(path, ec))
        throw UsageError("--input: " + path + " is a folder, not a script");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("--input: cannot read " + path);
    try {
        return platform::readInputScript(in);
    } catch (const std::invalid_argument& e) {
        throw UsageError("--input " + path + ": " + e.what());
    }
}

}  // namespace

void prepareGameRun(const Options& o, platform::Engine&, platform::RunOptions& run) {
    registerTableComponents();
    if (o.players) Settings::storePlayersNum(*o.players);
    if (o.deck) Settings::storeCardsNum(*o.deck);
    if (o.level) Settings::storeComputerLevel(*o.level);
    HeadlessConfig config;
    // With a window a person may think for any length of time, so no wait may count as a stall.
    if (!o.headless) config.stallSeconds = std::numeric_limits<double>::infinity();
    // A negative until means no --until was given. A run with a stop time or a pending screenshot
    // must go on through idle stretches to reach that moment.
    config.endWhenIdle = o.headless && o.until < 0 && o.screenshot.empty();
    config.bot = o.bot;
    config.botMiss = o.botMiss;
    config.games = o.games;
    config.traceState = o.traceState;
    if (o.traceUi) {
        platform::GameObject* tracer = platform::CreateObject("UiTrace");
        platform::DontDestroyOnLoad(tracer);
        tracer->AddComponent<UiTrace>();
    }
    if (!o.inputFile.empty()) config.input = readInputFile(o.inputFile);
    attachHeadlessRun(config, run);
}

int simulateGames(const Options& o) {
    Settings stored = Settings::load();
    SimulationConfig config;
    config.games = o.simulate;
    config.players = o.players.value_or(stored.playersNum);
    config.deck = o.deck.value_or(stored.cardsNum);
    config.botMiss = o.botMiss;
    config.level = o.level.value_or(stored.computerLevel);
    config.traceState = o.traceState;
    std::vector<std::string> names = tableSeatNames();
    // The report follows the STATE lines, which wait in the log's block.
    auto report = [](const std::string& text) {
        platform::flushLog();
        std::fputs(text.c_str(), stdout);
    };
    // The two compared levels are passed separately; parseOptions refuses --level and
    // --trace-state together with --compare.
    if (o.compare) {
        auto [a, b] = *o.compare;
        LevelComparison comparison = compareLevels(config, a, b, platform::Random::generator().bits());
        report(comparisonReport(comparison, names));
        return 0;
    }
    SimulationResult result = simulate(config, names);
    report(simulationReport(config, result, names));
    return 0;
}

}  // namespace lomirka
