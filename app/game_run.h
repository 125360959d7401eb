#pragma once
#include "app/options.h"
#include "platform/engine.h"
#include "platform/runner.h"

namespace lomirka {

// Applies the table options of a run (stored choices, automatic player, scripted input, traces).
void prepareGameRun(const Options& options, platform::Engine& engine, platform::RunOptions& run);

}  // namespace lomirka
