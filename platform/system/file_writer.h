#pragma once
#include <memory>
#include <string>

namespace platform {

// Replaces one file with the texts handed to it, away from the main thread: each text is written
// whole (see replaceFile: renamed into place, not flushed to the disk), the one handed over last
// written last; a text still waiting when a newer one comes is skipped. The first failure after a
// success is logged with `what` and the reason. In a page, which has no threads, each text is
// written at once.
class FileWriter {
public:
    FileWriter(std::string path, std::string what);
    // Writes the text still waiting first.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(std::string text);
    // Waits until the text handed over last is written; true when that write succeeded (or there
    // was none, and the one before succeeded).
    bool flush();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
