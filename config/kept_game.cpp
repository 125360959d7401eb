/*
 * Keeps one unfinished game in a file, with a mutex guarding the shared Store. open() picks the
 * file, write() hands texts to a FileWriter, and the reading calls flush that writer first.
 * start() reads the file for a new table and sorts the outcome: a text to resume, nothing there, a
 * file that cannot be read, or a damaged one moved aside. Choices made before that, to ignore the
 * game or give it up, wait as flags in the Store.
 */
#include "config/kept_game.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/system/atomic_file.h"
#include "platform/system/file_writer.h"
#include "platform/system/kept_file.h"
#include "platform/system/log.h"
#include "platform/system/user_folders.h"

namespace {

constexpr const char* kNewGame = "; a new game starts";

struct Store {
    std::mutex mutex;
    platform::KeptFile file{"", "saved game"};
    std::unique_ptr<platform::FileWriter> writer;  // none without a file
    bool ignored = false;
    bool givingUp = false;
};

Store& store() {
    static Store s;
    return s;
}

// What is read is what was written last.
void waitForWrites(Store& s) {
    if (s.writer) s.writer->flush();
}

bool isOffered(Store& s) {
    waitForWrites(s);
    // A file that exists but cannot be read counts as offered too; start() settles what becomes of
    // it.
    return !s.file.path.empty() && !s.ignored && s.file.read().status != platform::KeptFile::Read::Missing;
}

}  // namespace

std::string KeptGame::defaultPath() {
    return platform::stateFolder() + "/game.json";
}

void KeptGame::open(const std::string& path, bool ignore) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // The old writer goes before the path changes; with an empty path none replaces it, and
    // write() and flush() then answer false.
    s.writer.reset();
    s.file.path = path;
    s.ignored = ignore;
    s.givingUp = false;
    if (path.empty()) return;
    s.writer = std::make_unique<platform::FileWriter>(path, "the game");
    // A run ended between creating a new file and renaming it into place leaves it behind.
    platform::removeStaleTemporaries(path, std::chrono::minutes(10));
}

void KeptGame::close() {
    open("");
}

bool KeptGame::offered() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return isOffered(s);
}

std::optional<std::string> KeptGame::peek() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!isOffered(s)) return std::nullopt;
    waitForWrites(s);
    platform::KeptFile::Read read = s.file.read();
    if (read.status != platform::KeptFile::Read::Text) return std::nullopt;
    return std::move(read.text);
}

void KeptGame::giveUp() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // With nothing offered there is nothing to give up, and an earlier choice is cleared.
    s.givingUp = isOffered(s);
}

KeptGame::Start KeptGame::start() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Start start;
    start.givingUp = s.givingUp;
    // One start() uses the choice up, so a later table is not told to give up its own game.
    s.givingUp = false;
    if (s.file.path.empty() || s.ignored) return start;
    waitForWrites(s);
    platform::KeptFile::Read read = s.file.read();  // once: what is there is what the table gets
    if (read.status == platform::KeptFile::Read::Missing) return start;
    if (read.status == platform::KeptFile::Read::Failed) {
        // Never written over: the new game is not kept.
        platform::log("saved game " + s.file.path + " cannot be read (" + read.why + ")" + kNewGame +
                      " and is not kept");
        // With no writer and no path, write() answers false and offered() stays false until open()
        // is called again.
        s.writer.reset();
        s.file.path.clear();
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

bool KeptGame::write(std::string text) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.writer) return false;
    s.writer->write(std::move(text));
    // The file now stands for this run's own game, so it may be offered again.
    s.ignored = false;
    return true;
}

bool KeptGame::flush() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.writer && s.writer->flush();
}

bool KeptGame::keeping() {
    return flush();
}
