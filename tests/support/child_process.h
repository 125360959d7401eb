#pragma once
// A program the test starts, its standard output read as it comes (its errors go to the test's),
// killed if it outlives the test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ChildProcess {
public:
    // `env` entries are NAME=VALUE, added to the test's own environment.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
        // Everything the child needs is made before the fork: a thread of the test may hold the
        // allocator's lock at that moment, and the child must not allocate before it execs.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> environment;
        for (char** e = environ; *e; ++e) {
            std::string_view entry(*e);
            bool replaced = false;
            for (const std::string& extra : env)
                replaced =
                    replaced || entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
            if (!replaced) environment.push_back(*e);
        }
        for (const std::string& e : env) environment.push_back(const_cast<char*>(e.c_str()));
        environment.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execve(args[0], args.data(), environment.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] {
            char chunk[65536];
            for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
                std::lock_guard<std::mutex> lock(mutex_);
                buffer_.append(chunk, size_t(n));
                changed_.notify_all();
            }
            ::close(fd);
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        });
    }
    ~ChildProcess() {
        kill(SIGKILL);
        wait();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its output, waiting at most `limit`; empty at its end or on time out.
    std::string line(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(mutex_);
        size_t nl = std::string::npos;
        changed_.wait_for(lock, limit,
                          [&] { return (nl = buffer_.find('\n', taken_)) != std::string::npos || ended_; });
        if (nl == std::string::npos) return "";
        std::string l = buffer_.substr(taken_, nl - taken_);
        taken_ = nl + 1;
        return l;
    }
    // Everything it writes until it ends (killed after `limit`), and its exit code (-1: killed).
    int finish(std::string& rest, std::chrono::milliseconds limit = std::chrono::seconds(120)) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!changed_.wait_for(lock, limit, [&] { return ended_; })) {
                lock.unlock();
                kill(SIGKILL);
            }
        }
        int code = wait();
        std::lock_guard<std::mutex> lock(mutex_);
        rest = buffer_.substr(taken_);
        taken_ = buffer_.size();
        return code;
    }
    void kill(int signal) {
        if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
    }
    int wait() {
        if (pid_ <= 0) return -1;
        if (!reaped_) {
            ::waitpid(pid_, &status_, 0);
            reaped_ = true;
        }
        if (reader_.joinable()) reader_.join();
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    pid_t pid() const { return pid_; }
    // How it ended, once waited for.
    std::string ending() const {
        if (pid_ <= 0) return "never started";
        if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
        return "exit " + std::to_string(WEXITSTATUS(status_));
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string buffer_;
    size_t taken_ = 0;
    bool ended_ = false;
};
