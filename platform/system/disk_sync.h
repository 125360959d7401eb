#pragma once
#include <string>

namespace platform {

// Flushes files to the disk away from the main thread, so that no frame waits on the disk: a
// thread of its own flushes each file named here, and its folder, soon after. A file named again
// before its turn is flushed once. In a page, whose files live in memory, there is nothing to do.
void syncToDiskSoon(const std::string& path);

// Waits until every file named so far is flushed.
void waitForDiskSync();

}  // namespace platform
