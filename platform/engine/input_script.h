#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace platform {

// One timed event of an input script: game-clock seconds, kind and logical screen position, or the
// key pressed and released.
struct ScriptedEvent {
    enum Kind { Down, Move, Up, TouchBegan, TouchMoved, TouchEnded, Key };
    double time = 0;
    Kind kind = Down;
    Vec2 position;
    KeyCode key = KeyCode::None;
};

// Reads a script line by line: one event a line, "TIME KIND X Y", kinds down, move, up (left mouse
// button), touch_began, touch_moved, touch_ended (first finger), and without a position the keys
// escape (Back), arrow_left, arrow_right, arrow_up, arrow_down, enter and space, each pressed and
// released. Blank lines and lines starting with # are skipped. The events come back in time order.
// Throws std::invalid_argument naming the line (its number and at most its first 80 characters,
// control characters escaped) for anything else, a line longer than kMaxScriptLine bytes and a
// script larger than kMaxScriptSize bytes included.
inline constexpr std::size_t kMaxScriptLine = 4096;
inline constexpr std::size_t kMaxScriptSize = 16 << 20;
std::vector<ScriptedEvent> readInputScript(std::istream& in);
std::vector<ScriptedEvent> parseInputScript(std::string_view text);

// Feeds the events of a script into the engine's input when their time has come, from a timed
// routine, so that a headless run knows when the next one is due.
class InputScript : public Component {
public:
    std::vector<ScriptedEvent> events;
    void Start() override;
    bool finished() const { return next_ >= events.size(); }

private:
    Routine play();
    size_t next_ = 0;
};

}  // namespace platform
