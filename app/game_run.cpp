#include "app/game_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "config/settings.h"
#include "platform/engine/object.h"
#include "screens/ui_trace.h"
#include "table/headless_run.h"
#include "table/register.h"
#include "table/simulation.h"

namespace lomirka {
namespace {

std::string readInputFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw UsageError("--input: " + path + " is a folder, not a script");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("--input: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void prepareGameRun(const Options& o, platform::Engine&, platform::RunOptions& run) {
    registerTableComponents();
    if (o.players) Settings::storePlayersNum(*o.players);
    if (o.deck) Settings::storeCardsNum(*o.deck);
    HeadlessConfig config;
    if (!o.headless) config.stallSeconds = std::numeric_limits<double>::infinity();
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
    if (!o.inputFile.empty()) config.inputScript = readInputFile(o.inputFile);
    try {
        attachHeadlessRun(config, run);
    } catch (const std::invalid_argument& e) {
        throw UsageError("--input " + o.inputFile + ": " + e.what());
    }
}

int simulateGames(const Options& o) {
    Settings stored = Settings::load();
    SimulationConfig config;
    config.games = o.simulate;
    config.players = o.players.value_or(stored.playersNum);
    config.deck = o.deck.value_or(stored.cardsNum);
    config.botMiss = o.botMiss;
    config.traceState = o.traceState;
    std::vector<std::string> names = tableSeatNames();
    SimulationResult result = simulate(config, names);
    std::fputs(simulationReport(config, result, names).c_str(), stdout);
    return 0;
}

}  // namespace lomirka
