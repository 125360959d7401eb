#include "platform/system/file_writer.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/system/atomic_file.h"
#include "platform/system/log.h"
#include "platform/system/storage.h"

namespace platform {

struct FileWriter::State {
    std::string path;
    std::string what;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> waiting;
    bool writing = false;
    bool ok = true;
    bool stopping = false;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return waiting || stopping; });
            if (!waiting) return;
            std::string text = std::move(*waiting);
            waiting.reset();
            writing = true;
            lock.unlock();
            std::string error;
            bool written = replaceFile(path, text, false, error);
            if (written) flushStorage();
            if (!written && ok) log(what + " could not be saved to " + path + ": " + error);
            lock.lock();
            ok = written;
            writing = false;
            changed.notify_all();
        }
    }
};

FileWriter::FileWriter(std::string path, std::string what) : state_(std::make_unique<State>()) {
    state_->path = std::move(path);
    state_->what = std::move(what);
}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
}

void FileWriter::write(std::string text) {
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting = std::move(text);
        if (!state_->thread.joinable()) state_->thread = std::thread([s = state_.get()] { s->run(); });
    }
    state_->changed.notify_all();
}

bool FileWriter::flush() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return !state_->waiting && !state_->writing; });
    return state_->ok;
}

}  // namespace platform
