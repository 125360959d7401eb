/*
 * Runs coroutines in step with the frames. start resumes a routine up to its first wait; the wait
 * leaves a wake time or a condition in the routine's promise, and update later resumes those that
 * are due. While a routine runs, the thread-local clock and frame tell its waits which scheduler
 * they belong to. Finished, stopped and ownerless routines end in destroy.
 */
#include "platform/routine.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/object.h"

namespace platform {
namespace {
// The routine scheduler whose routine is being resumed or started; waits register with it.
thread_local const Clock* tCurrentClock = nullptr;
thread_local uint64_t tCurrentFrame = 0;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Leaves the source empty, so that the coroutine is destroyed once.
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wakeAt = (tCurrentClock ? tCurrentClock->time() : 0) + seconds;
    // update looks at the condition first, so one left from an earlier wait would hide the wake
    // time.
    p.until = nullptr;
    p.suspendedInFrame = tCurrentFrame;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.until = condition;
    p.suspendedInFrame = tCurrentFrame;
}

Routines::~Routines() {
    for (auto& [id, e] : entries_) e.handle.destroy();
}

RoutineHandle Routines::start(Routine routine, std::shared_ptr<const Life> owner) {
    uint64_t id = nextId_++;
    // Registered before the first resume, which looks the routine up by id. The entry now owns the
    // coroutine.
    entries_[id] = Entry{routine.release(), std::move(owner)};
    order_.push_back(id);
    resume(id);
    return RoutineHandle{id};
}

void Routines::stop(RoutineHandle handle) {
    auto it = entries_.find(handle.id);
    if (it == entries_.end()) return;
    // A coroutine may not be destroyed while it executes; resume does it once the body suspends.
    if (it->second.running)
        it->second.stopped = true;
    else
        destroy(handle.id);
}

void Routines::resume(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // Saved because a routine may start another, whose resume nests inside this one.
    const Clock* savedClock = tCurrentClock;
    uint64_t savedFrame = tCurrentFrame;
    tCurrentClock = &clock_;
    tCurrentFrame = frame_;
    auto handle = it->second.handle;
    it->second.running = true;
    handle.resume();
    tCurrentClock = savedClock;
    tCurrentFrame = savedFrame;
    // Looked up again, as the body may have started or stopped other routines and changed the map.
    it = entries_.find(id);
    it->second.running = false;
    // Taken before destroy, which frees the promise holding it.
    std::exception_ptr error = handle.promise().error;
    if (handle.done() || it->second.stopped) destroy(id);
    if (error) std::rethrow_exception(error);
}

void Routines::destroy(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    auto handle = it->second.handle;
    // Unlisted before the coroutine is freed, so that destructors of its locals that call back
    // here no longer find it.
    entries_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), id));
    handle.destroy();
}

bool Routines::update(uint64_t frame) {
    frame_ = frame;
    // Ids are gathered first and looked up again later, because resuming one routine may start or
    // stop others.
    std::vector<uint64_t> due;
    for (uint64_t id : order_) {
        auto& e = entries_.at(id);
        if (e.running) continue;
        if (e.owner && !e.owner->alive) {
            due.push_back(id);
            continue;
        }
        auto& p = e.handle.promise();
        // A wait lasts at least until the next frame, even one of zero seconds.
        if (p.suspendedInFrame == frame) continue;
        // The small margin keeps rounding in the clock's sums from delaying a wake by a frame.
        bool ready = p.until ? p.until() : clock_.time() >= p.wakeAt - 1e-9;
        if (ready) due.push_back(id);
    }
    bool resumed = false;
    for (uint64_t id : due) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        resumed = true;
        if (it->second.owner && !it->second.owner->alive) {
            destroy(id);
            continue;
        }
        auto& p = it->second.handle.promise();
        // A routine resumed earlier in this pass may have made the condition false again.
        if (p.until && !p.until()) continue;
        resume(id);
    }
    return resumed;
}

void Routines::purgeDead() {
    // Gathered first, since destroy erases from the map being walked.
    std::vector<uint64_t> dead;
    for (auto& [id, e] : entries_)
        if (e.owner && !e.owner->alive && !e.running) dead.push_back(id);
    for (uint64_t id : dead) destroy(id);
}

double Routines::nextWakeTime() const {
    // Stays -1 when no routine waits on time; wake times 5 and 3 give 3.
    double best = -1;
    for (auto& [id, e] : entries_) {
        auto& p = e.handle.promise();
        if (p.until) continue;
        if (best < 0 || p.wakeAt < best) best = p.wakeAt;
    }
    return best;
}

bool Routines::anyWaitsOnCondition() const {
    for (auto& [id, e] : entries_)
        if (e.handle.promise().until) return true;
    return false;
}

}  // namespace platform
