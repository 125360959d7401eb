/*
 * Turns raw events queued between frames into the state the game reads during one frame.
 * beginFrame drops what belonged to the last frame, then passes each queued event through the
 * swallow check, the capture layer and the conflict check before apply records it. The held
 * buttons, held keys and live touches carry over from frame to frame, while the pressed, released
 * and typed sets start empty each time.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace platform {

void Input::queueMouseButton(int button, bool down, Vec2 position) {
    queue_.push_back({Raw::Button, button, down, TouchPhase::Began, position});
}

void Input::queueMouseMove(Vec2 position) {
    queue_.push_back({Raw::Move, 0, false, TouchPhase::Moved, position});
}

void Input::queueTouch(int fingerId, TouchPhase phase, Vec2 position) {
    queue_.push_back({Raw::TouchEvent, fingerId, false, phase, position});
}

void Input::queueKey(KeyCode key, bool down) {
    queue_.push_back({Raw::Key, 0, down, TouchPhase::Began, {}, key});
}

void Input::queueText(std::string text) {
    queue_.push_back({Raw::Text, 0, false, TouchPhase::Began, {}, KeyCode::None, std::move(text)});
}

void Input::beginFrame(double now) {
    typed_.clear();
    pressed_.clear();
    released_.clear();
    keysDown_.clear();
    keysUp_.clear();
    events_.clear();
    // An ended touch stays listed for the whole frame in which it ended, so the game can read that
    // phase; it goes only here, at the next frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // A finger without an event in this frame then reads as Stationary.
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;

    std::set<int> buttonsSeen, fingersChanged;
    std::set<KeyCode> keysSeen;
    while (!queue_.empty()) {
        const Raw& raw = queue_.front();
        // The swallow check comes first, so capture is not shown a swallowed event. An event held
        // back by a conflict below passes both again in the next frame, so capture can see it
        // twice.
        if (swallowed(raw, now) || (capture && capture(raw))) {
            queue_.pop_front();
            continue;
        }
        bool conflict = false;
        if (raw.kind == Raw::Button) conflict = !buttonsSeen.insert(raw.id).second;
        if (raw.kind == Raw::Key) conflict = !keysSeen.insert(raw.key).second;
        if (raw.kind == Raw::TouchEvent && raw.phase != TouchPhase::Moved &&
            raw.phase != TouchPhase::Stationary)
            conflict = !fingersChanged.insert(raw.id).second;
        // Stopping here, rather than skipping the event, keeps the queue in order. With down,
        // move, up of button 0 queued, this frame takes the down and the move, and the up waits
        // with everything behind it.
        if (conflict) break;
        apply(raw);
        queue_.pop_front();
    }
}

bool Input::swallowed(const Raw& raw, double now) {
    bool window = now < swallowUntil_;
    if (raw.kind == Raw::Button) {
        // A release is dropped only if its press was, whatever the time is now; a button pressed
        // before the window opened still gets its release, and does not stay held.
        if (!raw.down) return swallowedButtons_.erase(raw.id) > 0;
        if (window) swallowedButtons_.insert(raw.id);
        return window;
    }
    // Mouse moves, keys and text pass even while presses are being swallowed.
    if (raw.kind != Raw::TouchEvent) return false;
    if (raw.phase == TouchPhase::Began) {
        if (window) swallowedFingers_.insert(raw.id);
        return window;
    }
    if (!swallowedFingers_.count(raw.id)) return false;
    if (raw.phase == TouchPhase::Ended || raw.phase == TouchPhase::Canceled) swallowedFingers_.erase(raw.id);
    return true;
}

void Input::apply(const Raw& raw) {
    switch (raw.kind) {
        case Raw::Button:
            mouse_ = raw.position;
            if (raw.down) {
                pressed_.insert(raw.id);
                held_.insert(raw.id);
            } else {
                released_.insert(raw.id);
                held_.erase(raw.id);
            }
            events_.push_back({raw.down ? EventType::MouseDown : EventType::MouseUp, mouse_, raw.id});
            break;
        case Raw::Move:
            mouse_ = raw.position;
            // The set is ordered, so a drag with several buttons held reports the lowest number:
            // with 1 and 2 held, it is 1.
            events_.push_back({held_.empty() ? EventType::MouseMove : EventType::MouseDrag, mouse_,
                               held_.empty() ? 0 : *held_.begin()});
            break;
        case Raw::TouchEvent: {
            auto it = std::find_if(touches_.begin(), touches_.end(),
                                   [&](const Touch& t) { return t.fingerId == raw.id; });
            if (it == touches_.end()) {
                // A finger whose start was not recorded, for example because capture took it,
                // stays unknown to the game until it begins anew.
                if (raw.phase != TouchPhase::Began) return;
                touches_.push_back({raw.id, raw.position, raw.phase});
            } else {
                it->position = raw.position;
                // A finger that began in this frame keeps that phase until it ends.
                if (!(it->phase == TouchPhase::Began && raw.phase == TouchPhase::Moved))
                    it->phase = raw.phase;
            }
            break;
        }
        case Raw::Text:
            typed_ += raw.text;
            break;
        case Raw::Key:
            if (raw.down) {
                keysDown_.insert(raw.key);
                keysHeld_.insert(raw.key);
            } else {
                keysUp_.insert(raw.key);
                keysHeld_.erase(raw.key);
            }
            events_.push_back({raw.down ? EventType::KeyDown : EventType::KeyUp, mouse_, 0, raw.key});
            break;
    }
}

}  // namespace platform
