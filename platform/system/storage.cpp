#include "platform/system/storage.h"

namespace platform {

void flushStorage() {}

}  // namespace platform
