#pragma once
#include <memory>

#include "app/options.h"
#include "platform/backend.h"

namespace lomirka {

// The window for this run, or none for a headless one.
std::unique_ptr<platform::Backend> makeBackend(const Options& options);

}  // namespace lomirka
