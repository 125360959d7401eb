#pragma once
#include <memory>

#include "platform/engine/runner.h"

namespace platform::sdl {

// The page's host: frames run from the browser's frame callback, one at a time, only while
// something moves or is due; in between the page sleeps until input, posted work or the next
// timed routine wakes it. Returns at once; `keep` owns the engine, options and backend, and is
// released when the run ends.
void runInBrowser(Engine& engine, const RunOptions& options, Backend& backend, std::shared_ptr<void> keep);

}  // namespace platform::sdl
