#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file at `path` so that any reader sees the old or the new whole file, never a part:
// the bytes go into a temporary file of this write's own in the same folder (PATH.tmp and six
// random characters, created exclusively, so a link planted there is never followed), which is
// then renamed over `path`. With `durable`, the data and the folder are flushed to the disk too.
// On failure the temporary file is removed, `path` is left as it was and `error` says why.
bool replaceFile(const std::string& path, std::string_view bytes, bool durable, std::string& error);

// Removes the temporary files of replaceFile for `path` that are older than `age`: a crash between
// creating and renaming one leaves it behind. Younger ones may belong to a write in progress.
void removeStaleTemporaries(const std::string& path, std::chrono::minutes age);

// What reading a whole file of bounded size gave.
struct SmallFile {
    enum Status { Read, Missing, NotRegular, TooLarge, Failed };
    Status status = Missing;
    std::string text;
    std::string error;  // for Failed
    unsigned long long device = 0, inode = 0;
};
SmallFile readSmallFile(const std::string& path, std::size_t limit);

// An advisory lock on PATH.lock, held for its lifetime, that orders the read-change-write rounds
// of several processes on one file. Waits at most `patience`; a lock that cannot be had (a
// read-only folder, a holder that hangs) leaves the caller unlocked rather than stuck.
class FileLock {
public:
    FileLock(const std::string& path, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform
