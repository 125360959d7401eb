/*
 * Accepts the text and does nothing, so callers need no platform check.
 */
#include "platform/system/screen_reader.h"

namespace platform {

void tellScreenReader(const std::string&) {}

}  // namespace platform
