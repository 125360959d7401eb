#include "platform/storage.h"

namespace platform {

void flushStorage() {}

}  // namespace platform
