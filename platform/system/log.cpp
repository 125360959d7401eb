/*
 * Gathers lines in memory for each output stream and writes them in blocks, with one mutex
 * guarding the sinks, the capture and the choice of log sink. log() and traceLine() both go
 * through LogState::add(), which hands the line to a capture or appends it to a sink. A sink that
 * holds a full block is written at once; flushLog(), flushLogIfDue(), a change of log target and
 * the destructor write what is left.
 */
#include "platform/system/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

using Wall = std::chrono::steady_clock;
#ifdef __EMSCRIPTEN__
constexpr size_t kBlock = 1;  // the browser's console takes a line at a time anyway
#else
constexpr size_t kBlock = 16 * 1024;
#endif
constexpr auto kMaxWait = std::chrono::milliseconds(100);

// Lines bound for one stream, written together.
struct Sink {
    std::FILE* file;
    std::string waiting;

    void flush() {
        if (waiting.empty()) return;
        std::fwrite(waiting.data(), 1, waiting.size(), file);
        std::fflush(file);
        waiting.clear();
    }
};

struct LogState {
    std::mutex mutex;
    std::vector<std::string>* capture = nullptr;
    bool echo = false;
    Sink out{stdout, {}};
    Sink err{stderr, {}};
    Sink file{nullptr, {}};
    // Points at one of the three sinks above; while that is `out`, log and trace lines share a
    // buffer and keep their order.
    Sink* logSink = &err;
    std::atomic<bool> waiting{false};
    Wall::time_point firstWaiting;

    ~LogState() { flushAll(); }

    void flushAll() {
        out.flush();
        err.flush();
        if (file.file) file.flush();
        waiting = false;
    }
    void add(Sink& sink, std::string_view line) {
        // With echo the line goes on to its sink too, so it is both collected and written.
        if (capture) {
            capture->emplace_back(line);
            if (!echo) return;
        }
        // Only the first line after a full flush starts the clock; later ones must not put the
        // deadline off.
        if (!waiting) firstWaiting = Wall::now();
        sink.waiting.append(line);
        sink.waiting += '\n';
        // Stays set even if this sink is written just below, since another may still hold lines.
        waiting = true;
        if (sink.waiting.size() >= kBlock) sink.flush();
    }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void log(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.add(*s.logSink, line);
}

void traceLine(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.add(s.out, line);
}

bool logToFile(const std::string& path) {
    // Opened before anything is changed, so a failure leaves the current target in use.
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) return false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Waiting lines belong to the old target and must be written before its file is closed.
    s.flushAll();
    if (s.file.file) std::fclose(s.file.file);
    s.file.file = file;
    s.logSink = &s.file;
    return true;
}

void logToStandardOutput() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.flushAll();
    s.logSink = &s.out;
}

void flushLog() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.flushAll();
}

void flushLogIfDue() {
    auto& s = state();
    // The atomic flag spares the lock when nothing waits; firstWaiting is read only under it.
    if (!s.waiting) return;
    std::lock_guard lock(s.mutex);
    if (Wall::now() - s.firstWaiting >= kMaxWait) s.flushAll();
}

LogCapture::LogCapture(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.capture = new std::vector<std::string>();
    s.echo = echo;
}

LogCapture::~LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    delete s.capture;
    s.capture = nullptr;
    s.echo = false;
}

// Gives a copy, so the searches below walk a snapshot without holding the lock.
std::vector<std::string> LogCapture::lines() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.capture ? *s.capture : std::vector<std::string>{};
}

bool LogCapture::contains(std::string_view line) const {
    return indexOf(line) >= 0;
}

int LogCapture::indexOf(std::string_view line, int from) const {
    auto all = lines();
    for (int i = std::max(from, 0); i < static_cast<int>(all.size()); ++i)
        if (all[i] == line) return i;
    return -1;
}

int LogCapture::indexOfPrefix(std::string_view prefix, int from) const {
    auto all = lines();
    for (int i = std::max(from, 0); i < static_cast<int>(all.size()); ++i)
        if (std::string_view(all[i]).substr(0, prefix.size()) == prefix) return i;
    return -1;
}

int LogCapture::count(std::string_view line) const {
    auto all = lines();
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

void LogCapture::clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.capture) s.capture->clear();
}

}  // namespace platform
