#include "platform/system/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace platform {
namespace {

namespace fs = std::filesystem;

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kRandomLength = 6;

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, bool durable, std::string& error) {
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temporary = path + std::string(kTemporarySuffix) + std::string(kRandomLength, 'X');
    // mkostemp creates with O_CREAT | O_EXCL, which fails on any existing name, a link included.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = std::strerror(code);
        return false;
    }
    if (durable) syncFolder(target.parent_path());
    return true;
}

void removeStaleTemporaries(const std::string& path, std::chrono::minutes age) {
    fs::path target(path);
    std::string prefix = target.filename().string() + std::string(kTemporarySuffix);
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    for (auto& entry : fs::directory_iterator(target.has_parent_path() ? target.parent_path() : ".", ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        auto written = entry.last_write_time(ec);
        if (!ec && now - written > age) fs::remove(entry.path(), ec);
    }
}

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    SmallFile file;
    // Not blocking: a pipe at the path must not hold the reader up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A folder on the way that is not one holds no file either.
        file.status = errno == ENOENT || errno == ENOTDIR ? SmallFile::Missing : SmallFile::Failed;
        file.error = std::strerror(errno);
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        file.status = SmallFile::NotRegular;
        return file;
    }
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.status = SmallFile::Read;
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.status = SmallFile::Failed;
            file.error = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        if (file.text.size() + static_cast<size_t>(n) > limit) {
            file.status = SmallFile::TooLarge;
            break;
        }
        file.text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (file.status != SmallFile::Read) file.text.clear();
    return file;
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds patience) {
    std::string name = path + ".lock";
    fd_ = ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    auto giveUp = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
