/*
 * Drives coroutines through a table of entries, each holding a coroutine frame, its clock, its
 * owner and links to the routine it awaits or is awaited by. A wait writes what it waits for into
 * the coroutine's promise and suspends. update() later reads the promises to find what is due,
 * while a fired trigger or an ended child goes through wake(). Both paths lead to resume(), which
 * puts the current scheduler, id, clock and frame into thread-local variables, because an awaiter
 * is handed nothing but the coroutine handle.
 */
#include "platform/engine/routine.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/object.h"

namespace platform {
namespace {
// The routine being resumed or started, and its scheduler and clock; waits register with them.
thread_local Routines* tCurrentRoutines = nullptr;
// Zero means that no routine is current, since ids start at 1.
thread_local uint64_t tCurrentId = 0;
thread_local const Clock* tCurrentClock = nullptr;
thread_local uint64_t tCurrentFrame = 0;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Turns the awaited coroutine into an entry of its own, linked both ways with the awaiting one,
// and runs it to its first wait. parentEntry stays valid across add() because inserting into an
// unordered_map does not move its elements.
bool Routine::await_suspend(Handle awaiting) {
    Routines* routines = tCurrentRoutines;
    uint64_t parent = tCurrentId;
    auto& parentEntry = routines->entries_.at(parent);
    uint64_t child = routines->add(release(), parentEntry.owner, parentEntry.clock);
    routines->entries_.at(child).awaiting = parent;
    parentEntry.awaited = child;
    // Set before the child runs, so that update() leaves the awaiting routine alone until the
    // child's end wakes it.
    awaiting.promise().onEvent = true;
    awaiting.promise().suspendedInFrame = tCurrentFrame;
    routines->resume(child);
    // A child that ended at once lets the awaiting routine go on without suspending.
    if (routines->isRunning(RoutineHandle{child})) return true;
    awaiting.promise().onEvent = false;
    return false;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    // The wake time is absolute on the routine's own clock: 0.5 seconds awaited at time 2.0 gives
    // 2.5. Clearing `until` matters because a condition left from an earlier WaitUntil would take
    // precedence over the time in update().
    p.wakeAt = (tCurrentClock ? tCurrentClock->time() : 0) + seconds;
    p.until = nullptr;
    p.suspendedInFrame = tCurrentFrame;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.until = condition;
    p.suspendedInFrame = tCurrentFrame;
}

void Trigger::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.onEvent = true;
    p.until = nullptr;
    p.suspendedInFrame = tCurrentFrame;
    routines_ = tCurrentRoutines;
    waiting_ = tCurrentId;
}

void Trigger::fire() {
    if (!waiting_) return;
    uint64_t id = waiting_;
    // Cleared before waking, because the resumed routine may await this same trigger again within
    // the call and that new registration must survive.
    waiting_ = 0;
    routines_->wake(id);
}

Routines::~Routines() {
    for (auto& [id, e] : entries_) e.handle.destroy();
}

uint64_t Routines::add(Routine::Handle handle, std::shared_ptr<const Life> owner, const Clock* clock) {
    // Ids count up and are not reused, so a handle or trigger that still holds the id of an ended
    // routine finds no entry.
    uint64_t id = nextId_++;
    entries_[id] = Entry{handle, std::move(owner), clock ? clock : &clock_};
    order_.push_back(id);
    return id;
}

RoutineHandle Routines::start(Routine routine, std::shared_ptr<const Life> owner, const Clock* clock) {
    uint64_t id = add(routine.release(), std::move(owner), clock);
    resume(id);
    return RoutineHandle{id};
}

void Routines::stop(RoutineHandle handle) {
    auto it = entries_.find(handle.id);
    if (it == entries_.end()) return;
    // A running coroutine is on the call stack and its frame cannot be destroyed there. The mark
    // makes resume() end it once it next suspends.
    if (it->second.running)
        it->second.stopped = true;
    else
        end(handle.id, true);
}

void Routines::resume(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // Resumes nest: a routine can start another, await one or fire a trigger. The outer routine's
    // context is put back afterwards, so that its next wait registers under its own id and clock.
    Routines* savedRoutines = tCurrentRoutines;
    uint64_t savedId = tCurrentId;
    const Clock* savedClock = tCurrentClock;
    uint64_t savedFrame = tCurrentFrame;
    tCurrentRoutines = this;
    tCurrentId = id;
    tCurrentClock = it->second.clock;
    tCurrentFrame = frame_;
    auto handle = it->second.handle;
    it->second.running = true;
    ++resumes_;
    handle.resume();
    tCurrentRoutines = savedRoutines;
    tCurrentId = savedId;
    tCurrentClock = savedClock;
    tCurrentFrame = savedFrame;
    // Looked up again because routines added meanwhile may have rehashed the map and invalidated
    // the iterator. The entry itself is still there: stop(), end() of an awaiting routine and
    // purgeDead() all leave a running one in place.
    it = entries_.find(id);
    it->second.running = false;
    // Copied out first, since end() destroys the promise that holds it.
    std::exception_ptr error = handle.promise().error;
    if (handle.done() || it->second.stopped) end(id, true);
    if (error) std::rethrow_exception(error);
}

void Routines::wake(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.running) return;
    if (it->second.owner && !it->second.owner->alive) return;
    it->second.handle.promise().onEvent = false;
    resume(id);
}

void Routines::end(uint64_t id, bool resumeAwaiting) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // The entry is copied and taken out of both containers before any frame is destroyed, so that
    // code run by destructors of the coroutine's locals no longer finds this id.
    Entry entry = it->second;
    entries_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), id));
    if (entry.awaited) {
        auto child = entries_.find(entry.awaited);
        if (child != entries_.end()) {
            // Unlinked first, so that the child's own end does not reach back to this routine.
            child->second.awaiting = 0;
            if (child->second.running)
                child->second.stopped = true;
            else
                end(entry.awaited, false);
        }
    }
    entry.handle.destroy();
    if (!entry.awaiting) return;
    auto parent = entries_.find(entry.awaiting);
    if (parent == entries_.end()) return;
    parent->second.awaited = 0;
    // A routine that awaited this one at once is still running: it sees the end itself.
    if (resumeAwaiting && !parent->second.running) wake(entry.awaiting);
}

void Routines::update(uint64_t frame) {
    frame_ = frame;
    // Due ids are collected before anything is resumed, because a resumed routine may add or end
    // entries and so change order_ during the loop.
    std::vector<uint64_t> due;
    for (uint64_t id : order_) {
        auto& e = entries_.at(id);
        if (e.running) continue;
        if (e.owner && !e.owner->alive) {
            due.push_back(id);
            continue;
        }
        auto& p = e.handle.promise();
        if (p.onEvent || p.suspendedInFrame == frame) continue;
        // The small tolerance absorbs rounding in summed frame times: thirty steps of 1/60 may
        // land just under 0.5 and still count as due.
        bool ready = p.until ? p.until() : e.clock->time() >= p.wakeAt - 1e-9;
        if (ready) due.push_back(id);
    }
    for (uint64_t id : due) {
        // A routine resumed earlier in this pass may have ended this one, its owner or its
        // condition, so these are tested again. A condition can thus be called twice in one frame.
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        if (it->second.owner && !it->second.owner->alive) {
            end(id, false);
            continue;
        }
        auto& p = it->second.handle.promise();
        if (p.onEvent || (p.until && !p.until())) continue;
        resume(id);
    }
}

void Routines::purgeDead() {
    std::vector<uint64_t> dead;
    for (auto& [id, e] : entries_)
        if (e.owner && !e.owner->alive && !e.running) dead.push_back(id);
    for (uint64_t id : dead) end(id, false);
}

double Routines::nextWakeTime() const {
    double best = -1;
    for (auto& [id, e] : entries_) {
        auto& p = e.handle.promise();
        if (p.until || p.onEvent || e.clock->paused()) continue;
        // Another clock follows this one at its own speed (none: it stands still).
        if (e.clock != &clock_ && e.clock->speed <= 0) continue;
        // Time left on another clock is converted by its speed: 3 seconds left at speed 2, with
        // the UI clock at 10, gives 10 + 1.5 = 11.5.
        double left = p.wakeAt - e.clock->time();
        double at = clock_.time() + (e.clock == &clock_ ? left : left / e.clock->speed);
        if (best < 0 || at < best) best = at;
    }
    return best;
}

double Routines::nextWakeOn(const Clock& clock) const {
    double best = -1;
    for (auto& [id, e] : entries_) {
        auto& p = e.handle.promise();
        // The result stays in the given clock's own time, with no regard to its speed or to a
        // pause.
        if (p.until || p.onEvent || e.clock != &clock) continue;
        if (best < 0 || p.wakeAt < best) best = p.wakeAt;
    }
    return best;
}

bool Routines::timedOnlyOn(const Clock& a, const Clock& b) const {
    // Clocks are compared by address, so a copy of a clock does not match. With no routines the
    // answer is true.
    return std::all_of(entries_.begin(), entries_.end(), [&](auto& entry) {
        auto& p = entry.second.handle.promise();
        return p.until || p.onEvent || entry.second.clock == &a || entry.second.clock == &b;
    });
}

bool Routines::anyWaitsOnCondition() const {
    for (auto& [id, e] : entries_)
        if (e.handle.promise().until) return true;
    return false;
}

}  // namespace platform
