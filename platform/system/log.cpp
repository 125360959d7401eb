#include "platform/system/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::string>* capture = nullptr;
    bool echo = false;
    std::FILE* out = stdout;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void log(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.capture) {
        s.capture->emplace_back(line);
        if (!s.echo) return;
    }
    std::fwrite(line.data(), 1, line.size(), s.out);
    std::fputc('\n', s.out);
    std::fflush(s.out);
}

bool logToFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) return false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.out != stdout) std::fclose(s.out);
    s.out = file;
    return true;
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
