/*
 * Counts the lines of each kind in windows that open with a kind's own first line, not on whole
 * clock seconds, and reports the surplus when a window is replaced or the object is destroyed.
 */
#include "net/log_rate.h"

#include <chrono>

#include "platform/system/log.h"

namespace net {

LogRate::LogRate(Clock now) : now_(std::move(now)) {}

LogRate::~LogRate() {
    for (auto& [kind, window] : windows_) summarise(kind, window);
}

double LogRate::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void LogRate::summarise(const std::string& kind, Window& w) {
    if (w.lines > kLinesPerSecond)
        platform::log(kind + ": " + std::to_string(w.lines - kLinesPerSecond) + " more lines in a second");
}

void LogRate::log(const std::string& kind, std::string_view line) {
    std::lock_guard lock(mutex_);
    double t = now_();
    auto [it, fresh] = windows_.try_emplace(kind, Window{t, 0});
    Window& w = it->second;
    if (t - w.start >= 1) {
        summarise(kind, w);
        w = {t, 0};
    }
    // Of 8 lines in one window, 5 are written and summarise later reports 3.
    if (++w.lines <= kLinesPerSecond) platform::log(line);
}

}  // namespace net
