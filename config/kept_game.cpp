#include "config/kept_game.h"

#include <chrono>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/kept_file.h"
#include "platform/log.h"
#include "platform/user_folders.h"

namespace {

constexpr const char* kNewGame = "; a new game starts";

struct Store {
    std::mutex mutex;
    platform::KeptFile file{"", "saved game"};
    bool ignored = false;
    bool givingUp = false;
    bool lastWriteOk = true;
};

Store& store() {
    static Store s;
    return s;
}

bool isOffered(const Store& s) {
    return !s.file.path.empty() && !s.ignored && s.file.read().status != platform::KeptFile::Read::Missing;
}

}  // namespace

std::string KeptGame::defaultPath() {
    return platform::stateFolder() + "/game.json";
}

void KeptGame::open(const std::string& path, bool ignore) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.file.path = path;
    s.ignored = ignore;
    s.givingUp = false;
    s.lastWriteOk = true;
    // A run ended between creating a new file and renaming it into place leaves it behind.
    if (!path.empty()) platform::removeStaleTemporaries(path, std::chrono::minutes(10));
}

bool KeptGame::offered() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return isOffered(s);
}

void KeptGame::giveUp() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.givingUp = isOffered(s);
}

KeptGame::Start KeptGame::start() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Start start;
    start.givingUp = s.givingUp;
    s.givingUp = false;
    if (!isOffered(s)) return start;
    platform::KeptFile::Read read = s.file.read();
    if (read.status == platform::KeptFile::Read::Failed) {
        platform::log("saved game " + s.file.path + " cannot be read (" + read.why + ")" + kNewGame);
        start.givingUp = false;
        return start;
    }
    if (read.status == platform::KeptFile::Read::Unreadable) {
        s.file.setAside(read.why, kNewGame);
        start.givingUp = false;
        return start;
    }
    start.text = std::move(read.text);
    return start;
}

void KeptGame::setAside(const std::string& why) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.file.path.empty()) s.file.setAside(why, kNewGame);
}

bool KeptGame::write(std::string_view text) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.file.path.empty()) return false;
    // Once per move: renamed into place whole, so that a crash leaves the old game or the new one,
    // but not flushed to the disk each time.
    std::string error;
    bool ok = s.file.write(text, false, error);
    if (ok) s.ignored = false;
    if (!ok && s.lastWriteOk) platform::log("the game could not be saved to " + s.file.path + ": " + error);
    s.lastWriteOk = ok;
    return ok;
}

bool KeptGame::keeping() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return !s.file.path.empty() && s.lastWriteOk;
}
