#pragma once
#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/engine/runner.h"

namespace lomirka {

// Applies the table options of a run (stored choices, automatic player, scripted input, traces).
void prepareGameRun(const Options& options, platform::Engine& engine, platform::RunOptions& run);

// `--simulate N`: plays N games on the table model alone and prints how they went. The exit code.
int simulateGames(const Options& options);

}  // namespace lomirka
