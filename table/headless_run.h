#pragma once
#include <vector>

#include "platform/engine/input_script.h"
#include "platform/engine/runner.h"

// What a headless run of the table does besides running frames.
struct HeadlessConfig {
    bool bot = false;
    double botMiss = 0;
    std::vector<platform::ScriptedEvent> input;  // of a timed input script
    int games = 0;                               // 0: no limit
    bool traceState = false;
    double stallSeconds = 600;  // no card moved for this long ends the run as stalled
    bool endWhenIdle = false;   // away from the table, end once nothing moves and nothing is due
};

// Puts the automatic player and the input script into the current engine (both survive scene
// loads), writes the state trace, counts games, watches for a stalled game, and hooks the end of
// the run and its exit code into `run`. A stalled run, or one that ends before `games` games,
// exits with 1 and one line on standard error.
void attachHeadlessRun(const HeadlessConfig& config, platform::RunOptions& run);
