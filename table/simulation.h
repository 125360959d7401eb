#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "table/model/level.h"
#include "table/model/table.h"

struct SimulationConfig {
    int games = 1;
    int players = 4;
    int deck = 52;
    double botMiss = 0;
    model::Level level = model::Level::Normal;  // of the computer seats
    bool traceState = false;
};

struct SimulationResult {
    model::Table table;  // after the last game: the wins of every seat
    long moves = 0;
    long penalties = 0;
    double seconds = 0;
};

// Plays whole games on the table model alone, without a scene or a clock: the computer seats by the
// rules, the human's seat by the automatic player, every draw from the process-wide game generator
// (so `--seed` fixes it). With `traceState` it logs the STATE lines of a headless run of the same
// games, without the members only the screen knows (t, cardObjects, dragged). `names` are the
// seats' names, for the trace.
SimulationResult simulate(const SimulationConfig& config, const std::vector<std::string>& names);

// The seats' names as the table scene's data gives them, by seat number.
std::vector<std::string> tableSeatNames();

// One line per seat in play with its wins and its share of the games with its 95 % interval, then
// "N games, M moves, P penalties in T s".
std::string simulationReport(const SimulationConfig& config, const SimulationResult& result,
                             const std::vector<std::string>& names);

// The same deals played under two levels of the computer seats.
struct LevelComparison {
    model::Level a = model::Level::Normal, b = model::Level::Normal;
    int games = 0;
    long winsA = 0, winsB = 0;  // of the human's seat, under each
    long split = 0;             // deals the human's seat won under one level and not the other
    double seconds = 0;
};

// Plays `config.games` deals twice, once with the computers at `a` and once at `b`; each deal has a
// generator of its own, seeded from `seed` and the deal's number, so both play the same cards.
LevelComparison compareLevels(const SimulationConfig& config, model::Level a, model::Level b, uint64_t seed);

// The human's share under each level with its 95 % interval, the gain of `a` over `b` in points with
// its paired 95 % interval, then "N paired games in T s".
std::string comparisonReport(const LevelComparison& comparison, const std::vector<std::string>& names);
