#pragma once
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace platform {

enum class KeyCode { None, Escape, Home, Menu, Space, Return, F1, Left, Right, Up, Down, Backspace, Other };
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

enum class EventType { Repaint, MouseDown, MouseUp, MouseDrag, MouseMove, KeyDown, KeyUp };

// One GUI event of the frame; the engine calls every OnGUI once per event.
struct GuiEvent {
    EventType type = EventType::Repaint;
    Vec2 mousePosition;
    int button = 0;
    KeyCode key = KeyCode::None;
};

// Input as the game reads it in one frame. The backend (or a test) queues raw events at any time;
// each frame takes them in order, but a second press/release of the same button or finger in one
// frame waits for the next frame, so "pressed this frame" and "released this frame" never cancel.
// Positions are in logical screen units.
class Input {
public:
    void queueMouseButton(int button, bool down, Vec2 position);
    void queueMouseMove(Vec2 position);
    void queueTouch(int fingerId, TouchPhase phase, Vec2 position);
    void queueKey(KeyCode key, bool down);
    // Text typed on a keyboard (UTF-8), apart from the keys that typed it.
    void queueText(std::string text);

    // Takes this frame's events from the queue; `now` is the game clock's time.
    void beginFrame(double now = 0);
    // Drops every press (mouse button or finger) that begins before `until`, with its release and
    // moves: a control that closed a panel takes the second click of a double click with the first.
    void swallowPresses(double until) { swallowUntil_ = until; }

    bool GetMouseButtonDown(int button) const { return pressed_.count(button) != 0; }
    bool GetMouseButtonUp(int button) const { return released_.count(button) != 0; }
    bool GetMouseButton(int button) const { return held_.count(button) != 0; }
    Vec3 mousePosition() const { return {mouse_.x, mouse_.y, 0}; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int i) const { return touches_[i]; }
    bool GetKeyDown(KeyCode k) const { return keysDown_.count(k) != 0; }
    bool GetKeyUp(KeyCode k) const { return keysUp_.count(k) != 0; }
    bool GetKey(KeyCode k) const { return keysHeld_.count(k) != 0; }
    const std::vector<GuiEvent>& events() const { return events_; }
    // The text typed in this frame.
    const std::string& typedText() const { return typed_; }
    bool anyPending() const { return !queue_.empty(); }

    // One queued event: a mouse button (id, down), a move, a finger (id, phase) or a key (key, down).
    struct Raw {
        enum Kind { Button, Move, TouchEvent, Key, Text } kind;
        int id = 0;
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
        KeyCode key = KeyCode::None;
        std::string text{};  // Text: what was typed
    };
    // A layer over the game (the full-screen ad) sees each event first; true keeps it from the game.
    std::function<bool(const Raw&)> capture;

private:
    void apply(const Raw& raw);
    bool swallowed(const Raw& raw, double now);

    std::deque<Raw> queue_;
    std::set<int> pressed_, released_, held_;
    std::set<KeyCode> keysDown_, keysUp_, keysHeld_;
    std::vector<Touch> touches_;
    std::vector<GuiEvent> events_;
    std::string typed_;
    Vec2 mouse_;
    double swallowUntil_ = -1;
    std::set<int> swallowedButtons_, swallowedFingers_;
};

}  // namespace platform
