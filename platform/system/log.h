#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform log: one line per call, safe from any thread; lines never interleave. The lines go
// to standard output until logToFile sends them elsewhere.
void log(std::string_view line);

// Sends the lines from now on to a new file at `path` (created or emptied); false, with the lines
// still going where they went, when it cannot be written.
bool logToFile(const std::string& path);

// While alive, log lines are collected here instead of going to standard output.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;
    // Index of the first line equal to `line` at or after `from`, or -1.
    int indexOf(std::string_view line, int from = 0) const;
    // Index of the first line starting with `prefix` at or after `from`, or -1.
    int indexOfPrefix(std::string_view prefix, int from = 0) const;
    int count(std::string_view line) const;
    void clear();
};

}  // namespace platform
