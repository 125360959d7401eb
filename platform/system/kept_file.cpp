/*
 * Reads, replaces and sets aside one small file, turning what the lower file calls report into a
 * status and a reason. read() changes nothing on disk, and its `why` is worded to fit the brackets
 * of setAside()'s log line. setAside() and write() call flushStorage() only once the file has
 * really been moved or replaced.
 */
#include "platform/system/kept_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/system/atomic_file.h"
#include "platform/system/log.h"
#include "platform/system/storage.h"

namespace platform {

KeptFile::Read KeptFile::read() const {
    SmallFile file = readSmallFile(path, kMaxSize);
    Read result;
    switch (file.status) {
        case SmallFile::Read:
            result.status = Read::Text;
            result.text = std::move(file.text);
            break;
        // Read starts out as Missing, so there is nothing to set.
        case SmallFile::Missing:
            break;
        case SmallFile::NotRegular:
            result.status = Read::Unreadable;
            result.why = "not a regular file";
            break;
        case SmallFile::TooLarge:
            result.status = Read::Unreadable;
            result.why = "larger than 1 MiB";
            break;
        case SmallFile::Failed:
            result.status = Read::Failed;
            result.why = file.error;
            break;
    }
    return result;
}

bool KeptFile::setAside(const std::string& why, const std::string& then) const {
    std::string aside = path + ".corrupt";
    // rename() replaces an earlier .corrupt file, so only the latest unreadable one is kept.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        log(what + " " + path + " cannot be read (" + why + "); kept as " + aside + then);
        flushStorage();
        return true;
    }
    log(what + " " + path + " cannot be read (" + why + ") nor moved aside (" + std::strerror(errno) + ")" +
        then);
    return false;
}

bool KeptFile::write(std::string_view text, bool durable, std::string& error) const {
    if (!replaceFile(path, text, durable, error)) return false;
    flushStorage();
    return true;
}

}  // namespace platform
