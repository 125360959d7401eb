// A page has no threads: each text is written as it comes.
#include "platform/system/file_writer.h"

#include "platform/system/atomic_file.h"
#include "platform/system/log.h"
#include "platform/system/storage.h"

namespace platform {

struct FileWriter::State {
    std::string path;
    std::string what;
    bool ok = true;
};

FileWriter::FileWriter(std::string path, std::string what) : state_(std::make_unique<State>()) {
    state_->path = std::move(path);
    state_->what = std::move(what);
}

FileWriter::~FileWriter() = default;

void FileWriter::write(std::string text) {
    std::string error;
    bool written = replaceFile(state_->path, text, false, error);
    // The storage copy runs in the background, so `ok` tells of the replaced file alone, not of
    // that copy.
    if (written) flushStorage();
    // Logged once per row of failures: the next success sets `ok` again.
    if (!written && state_->ok) log(state_->what + " could not be saved to " + state_->path + ": " + error);
    state_->ok = written;
}

// Nothing is left waiting, as write() finishes its work before returning; true before the first
// write.
bool FileWriter::flush() {
    return state_->ok;
}

}  // namespace platform
