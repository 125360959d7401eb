#pragma once
#include <memory>

#include "app/options.h"
#include "platform/backend.h"
#include "platform/runner.h"

namespace lomirka {

// Prepares the process for a window; runs first, before any thread starts.
void prepareWindowProcess(const Options& options);

// The window for this run, or none for a headless one; the pictures of the engine's scene start
// decoding before it opens. With --screenshot the run goes headless on the fixed step and `run` is
// set to draw the picture at the asked moment and end there.
std::unique_ptr<platform::Backend> makeBackend(const Options& options, platform::RunOptions& run,
                                               const platform::Engine& engine);

}  // namespace lomirka
