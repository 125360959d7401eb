#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace net {

// Keeps a flood of log lines of one kind (one per message of a chatty peer) down: the first few of
// a kind each second go to the log, the others are counted and summed up in one line once the
// second is over (when the next line of that kind comes, or at the end). Safe from any thread.
class LogRate {
public:
    static constexpr int kLinesPerSecond = 5;
    using Clock = std::function<double()>;  // seconds

    explicit LogRate(Clock now = steadySeconds);
    ~LogRate();
    LogRate(const LogRate&) = delete;
    LogRate& operator=(const LogRate&) = delete;

    // `kind` names what the line is about; lines of a kind share their allowance.
    void log(const std::string& kind, std::string_view line);

    static double steadySeconds();

private:
    struct Window {
        double start = 0;
        int lines = 0;
    };
    void summarise(const std::string& kind, Window& w);

    Clock now_;
    std::mutex mutex_;
    std::map<std::string, Window> windows_;
};

}  // namespace net
