// Files flushed to the disk by a thread of their own: the wait for them ends, also in a child
// process forked while the parent's worker ran.
#include "platform/system/disk_sync.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/temp_folder.h"

TEST(DiskSync, TheWaitEndsInTheProcessAndInAForkedChild) {
#if defined(__SANITIZE_ADDRESS__)
    // This toolchain's AddressSanitizer does not hold its own allocator and thread locks across a
    // fork: a child forked while the worker starts, allocates or ends may wait on them for ever.
    GTEST_SKIP() << "a forked child of a threaded process can hang inside AddressSanitizer";
#endif
    TempFolder folder;
    const std::string file = folder / "settings.json";
    for (int i = 0; i < 200; ++i) {
        const std::string other = folder / ("file" + std::to_string(i));
        std::ofstream(other) << i;
        platform::syncToDiskSoon(other);
    }
    std::ofstream(file) << "{}";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::syncToDiskSoon(file);
        platform::waitForDiskSync();
        ::_exit(0);
    }
    platform::waitForDiskSync();
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
