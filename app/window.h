#pragma once
#include <memory>

#include "app/options.h"
#include "platform/engine/backend.h"
#include "platform/engine/runner.h"

namespace lomirka {

// Prepares the process for a window; runs first, before any thread starts.
void prepareWindowProcess(const Options& options);

// The window for this run, or none for a headless one; the pictures of the engine's scene start
// decoding before it opens. With --screenshot the run goes headless on the fixed step and `run` is
// set to draw the picture at the asked moment and end there. A window opens where the player left
// it last time (the settings keep it).
std::unique_ptr<platform::Backend> makeBackend(const Options& options, platform::RunOptions& run,
                                               const platform::Engine& engine);

// Keeps the window's place in the settings for the next run; nothing for a run without a window.
void rememberWindow(platform::Backend* backend);

}  // namespace lomirka
