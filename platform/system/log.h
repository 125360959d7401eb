#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform log: one line per call, safe from any thread; lines never interleave. The lines go
// to standard error until logToFile or logToStandardOutput sends them elsewhere. They are written
// in blocks: when enough have gathered, at the end of a frame some time after the first waiting
// one (flushLogIfDue), before the program waits long (flushLog), and when the process exits.
void log(std::string_view line);

// A line of a trace that scripts read (STATE, UI): standard output, wherever the log goes, in
// blocks as the log's lines are. A capture takes it in order with the log's lines.
void traceLine(std::string_view line);

// Sends the lines from now on to a new file at `path` (created or emptied); false, with the lines
// still going where they went, when it cannot be written.
bool logToFile(const std::string& path);
// Sends the lines from now on to standard output, among the trace lines.
void logToStandardOutput();

// Writes every waiting line.
void flushLog();
// Writes the waiting lines once the first of them has waited a while; cheap when none waits.
void flushLogIfDue();

// While alive, log and trace lines are collected here instead of being written.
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
