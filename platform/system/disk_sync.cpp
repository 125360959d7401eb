#include "platform/system/disk_sync.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace platform {
namespace {

void flushToDisk(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A worker thread runs while files wait and ends when none is left. A fork waits for the lock, so
// that the child never inherits it held; the child starts afresh, with a worker of its own.
struct DiskSync {
    std::mutex mutex;
    std::condition_variable done;
    std::set<std::string> waiting;
    bool working = false;

    DiskSync() {
        ::pthread_atfork([] { diskSyncLock(true); }, [] { diskSyncLock(false); },
                         [] {
                             DiskSync& s = *instance();
                             s.waiting.clear();
                             s.working = false;
                             diskSyncLock(false);
                         });
    }
    static DiskSync*& instance() {
        static DiskSync* sync = nullptr;
        return sync;
    }
    static void diskSyncLock(bool take) {
        if (take)
            instance()->mutex.lock();
        else
            instance()->mutex.unlock();
    }

    void work() {
        std::unique_lock lock(mutex);
        while (!waiting.empty()) {
            std::set<std::string> files;
            files.swap(waiting);
            lock.unlock();
            for (const auto& file : files) {
                flushToDisk(file, O_RDONLY);
                std::string folder = std::filesystem::path(file).parent_path().string();
                flushToDisk(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
            }
            lock.lock();
        }
        working = false;
        done.notify_all();
    }
};

// Never destroyed: a worker may still run while the process exits.
DiskSync& diskSync() {
    static DiskSync* sync = DiskSync::instance() = new DiskSync;
    return *sync;
}

}  // namespace

void syncToDiskSoon(const std::string& path) {
    DiskSync& s = diskSync();
    std::lock_guard lock(s.mutex);
    s.waiting.insert(path);
    if (s.working) return;
    s.working = true;
    std::thread([&s] { s.work(); }).detach();
}

void waitForDiskSync() {
    DiskSync& s = diskSync();
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&s] { return !s.working; });
}

}  // namespace platform
