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
class Clock;
class Routines;

// A timed routine: a coroutine of the main thread that waits with `co_await WaitSeconds{s}`,
// `co_await WaitUntil{pred}`, `co_await trigger` or `co_await otherRoutine()`. Starting one runs it
// at once up to its first wait. It waits on the clock it was started on.
class Routine {
public:
    struct promise_type {
        double wakeAt = 0;
        std::function<bool()> until;
        bool onEvent = false;  // waits for a trigger or for a routine it awaits, not for time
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

    // Awaited by another routine, this one starts at once, on the awaiting routine's clock and
    // owner, and the awaiting routine goes on when it has ended (or been stopped).
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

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

// Checked every frame, so a window keeps drawing while a routine waits on it; prefer a Trigger.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// A routine waits on it with `co_await trigger`; fire() resumes that routine at once, within the
// call, and does nothing while none waits. One routine at a time may await a trigger, and it is
// fired only while its engine lives.
class Trigger {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

    bool awaited() const { return waiting_ != 0; }
    void fire();

private:
    Routines* routines_ = nullptr;
    uint64_t waiting_ = 0;
};

// Identifies a started routine; a default handle names none. Stopping an ended routine is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

// Runs the routines of one engine, each on its own clock (the UI clock unless started on another).
class Routines {
public:
    explicit Routines(const Clock& clock) : clock_(clock) {}
    ~Routines();

    RoutineHandle start(Routine routine, std::shared_ptr<const Life> owner, const Clock* clock = nullptr);
    // Ends the routine, and the routine it awaits; a routine awaiting it goes on.
    void stop(RoutineHandle handle);
    bool isRunning(RoutineHandle handle) const { return entries_.count(handle.id) != 0; }
    size_t count() const { return entries_.size(); }

    // Resumes every routine whose wait is over (not those that began waiting in this frame).
    void update(uint64_t frame);
    // How many times a routine has been resumed so far (started, woken by time, a condition, a
    // trigger or a routine it awaited).
    uint64_t resumeCount() const { return resumes_; }
    // Ends the routines whose owner is gone.
    void purgeDead();
    // Earliest UI-clock time at which a timed wait ends, or a negative value when none waits on
    // time; waits on a paused clock are not due.
    double nextWakeTime() const;
    // Earliest time on `clock` at which a timed wait on it ends, or a negative value when none does.
    double nextWakeOn(const Clock& clock) const;
    // Every timed wait runs on one of these clocks.
    bool timedOnlyOn(const Clock& a, const Clock& b) const;
    bool anyWaitsOnCondition() const;

private:
    friend class Routine;
    friend class Trigger;
    struct Entry {
        Routine::Handle handle;
        std::shared_ptr<const Life> owner;
        const Clock* clock = nullptr;
        bool running = false;
        bool stopped = false;
        uint64_t awaiting = 0;  // the routine that waits for this one to end
        uint64_t awaited = 0;   // the routine this one waits for
    };
    uint64_t add(Routine::Handle handle, std::shared_ptr<const Life> owner, const Clock* clock);
    void resume(uint64_t id);
    void wake(uint64_t id);
    // Destroys the routine and the one it awaits; the one awaiting it goes on when `resumeAwaiting`.
    void end(uint64_t id, bool resumeAwaiting);

    const Clock& clock_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint64_t> order_;
    uint64_t nextId_ = 1;
    uint64_t resumes_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace platform
