#include "platform/system/disk_sync.h"

namespace platform {

// A page's files are in memory; the browser's storage is brought up to date by flushStorage.
void syncToDiskSoon(const std::string&) {}
void waitForDiskSync() {}

}  // namespace platform
