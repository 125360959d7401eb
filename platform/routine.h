#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

struct Life;

// A timed routine: a coroutine of the main thread that waits with `co_await WaitSeconds{s}`
// or `co_await WaitUntil{pred}`. Starting one runs it at once up to its first wait.
class Routine {
public:
    struct promise_type {
        double wakeAt = 0;
        std::function<bool()> until;
        uint64_t suspendedInFrame = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine; a default handle names none. Stopping an ended routine is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

class Clock;

// Runs the routines of one engine on its clock.
class Routines {
public:
    explicit Routines(const Clock& clock) : clock_(clock) {}
    ~Routines();

    RoutineHandle start(Routine routine, std::shared_ptr<const Life> owner);
    void stop(RoutineHandle handle);
    bool isRunning(RoutineHandle handle) const { return entries_.count(handle.id) != 0; }
    size_t count() const { return entries_.size(); }

    // Resumes every routine whose wait is over (not those that began waiting in this frame); true
    // when one was resumed or ended.
    bool update(uint64_t frame);
    // Ends the routines whose owner is gone.
    void purgeDead();
    // Earliest time at which a timed wait ends, or a negative value when none waits on time.
    double nextWakeTime() const;
    bool anyWaitsOnCondition() const;

private:
    struct Entry {
        Routine::Handle handle;
        std::shared_ptr<const Life> owner;
        bool running = false;
        bool stopped = false;
    };
    void resume(uint64_t id);
    void destroy(uint64_t id);

    const Clock& clock_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint64_t> order_;
    uint64_t nextId_ = 1;
    uint64_t frame_ = 0;
};

}  // namespace platform
