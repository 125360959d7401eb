#include "platform/system/disk_sync.h"

#include <fcntl.h>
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

// A worker thread runs while files wait and ends when none is left. A child process forked while
// one ran starts its own.
struct DiskSync {
    std::mutex mutex;
    std::condition_variable done;
    std::set<std::string> waiting;
    bool working = false;
    pid_t owner = 0;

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
    static DiskSync* sync = new DiskSync;
    return *sync;
}

}  // namespace

void syncToDiskSoon(const std::string& path) {
    DiskSync& s = diskSync();
    std::lock_guard lock(s.mutex);
    if (s.owner != ::getpid()) {
        s.owner = ::getpid();
        s.working = false;
    }
    s.waiting.insert(path);
    if (s.working) return;
    s.working = true;
    std::thread([&s] { s.work(); }).detach();
}

void waitForDiskSync() {
    DiskSync& s = diskSync();
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&s] { return !s.working || s.owner != ::getpid(); });
}

}  // namespace platform
