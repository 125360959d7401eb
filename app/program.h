#pragma once
#include <memory>

#include "app/options.h"
#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/runner.h"

namespace lomirka {

// The game set up from its options and ready for its first frame. A host runs its frames: the
// desktop loop, or the page's frame callback.
struct Program {
    std::unique_ptr<platform::Engine> engine;
    platform::RunOptions run;
    std::unique_ptr<platform::Backend> backend;  // none: a headless run
};

std::unique_ptr<Program> startProgram(const Options& options);

}  // namespace lomirka
