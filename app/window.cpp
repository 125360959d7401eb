#include "app/window.h"

namespace lomirka {

std::unique_ptr<platform::Backend> makeBackend(const Options& options) {
    if (options.headless) return nullptr;
    throw UsageError("this build has no window yet; start it with --headless");
}

}  // namespace lomirka
