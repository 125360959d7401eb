/*
 * Reads a text script of timed pointer and key events and plays it into the engine's input.
 * readInputScript takes one line at a time, checks each word and sorts the result by time; a bad
 * line ends the whole read with an exception that names its number and shows its start. The
 * InputScript component then runs a coroutine that waits for each event's time and queues it.
 * Mouse events use button 0 and touches use finger 0.
 */
#include "platform/engine/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/engine/engine.h"

namespace platform {
namespace {

// Looks the word up among the pointer kinds, then among the keys, which share the kind Key and
// differ in e.key. On no match e is left as it was.
bool kindNamed(const std::string& name, ScriptedEvent& e) {
    static const std::pair<const char*, ScriptedEvent::Kind> kinds[] = {
        {"down", ScriptedEvent::Down},
        {"move", ScriptedEvent::Move},
        {"up", ScriptedEvent::Up},
        {"touch_began", ScriptedEvent::TouchBegan},
        {"touch_moved", ScriptedEvent::TouchMoved},
        {"touch_ended", ScriptedEvent::TouchEnded},
    };
    static const std::pair<const char*, KeyCode> keys[] = {
        {"escape", KeyCode::Escape}, {"arrow_left", KeyCode::Left}, {"arrow_right", KeyCode::Right},
        {"arrow_up", KeyCode::Up},   {"arrow_down", KeyCode::Down}, {"enter", KeyCode::Return},
        {"space", KeyCode::Space},
    };
    for (auto& [n, k] : kinds)
        if (name == n) {
            e.kind = k;
            return true;
        }
    for (auto& [n, k] : keys)
        if (name == n) {
            e.kind = ScriptedEvent::Key;
            e.key = k;
            return true;
        }
    return false;
}

// A decimal number, as in "1.5" or "-20" (no hex forms, no "inf" or "nan").
bool decimal(const std::string& word, double& value) {
    auto [end, ec] =
        std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
    // The end check refuses trailing characters, as in "1.5x", and isfinite refuses the "inf" and
    // "nan" that from_chars itself accepts. An exponent such as "1e3" passes.
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// The start of a line as an error shows it: at most 80 characters, control characters escaped.
std::string excerpt(const std::string& line) {
    constexpr int kShown = 80;
    std::string out;
    int characters = 0;
    for (unsigned char c : line) {
        bool continues = (c & 0xC0) == 0x80;  // a later byte of a UTF-8 character
        // Only the first byte of a character is counted, so the cut falls between characters and
        // does not split one.
        if (!continues && ++characters > kShown) return out + "...";
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789abcdef";
            // A tab, byte 0x09, comes out as the four characters \x09.
            out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        } else {
            out += char(c);
        }
    }
    return out;
}

// The next line of at most kMaxScriptLine bytes into `line`; false at the end of the input.
bool nextLine(std::istream& in, std::string& line, std::size_t& total, int number) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();) {
        // The total runs over all lines and counts newlines too. Both limits are checked while
        // reading, so an endless input or line is refused before it fills memory.
        if (++total > kMaxScriptSize)
            throw std::invalid_argument("line " + std::to_string(number) + ": the script is larger than " +
                                        std::to_string(kMaxScriptSize >> 20) + " MiB");
        // Tested before the length, so a line of exactly kMaxScriptLine bytes is still accepted.
        if (c == '\n') return true;
        if (line.size() == kMaxScriptLine)
            throw std::invalid_argument("line " + std::to_string(number) + ": longer than " +
                                        std::to_string(kMaxScriptLine) + " bytes: \"" + excerpt(line) + "\"");
        line += char(c);
    }
    // A last line without a newline still counts as a line.
    return !line.empty();
}

}  // namespace

std::vector<ScriptedEvent> parseInputScript(std::string_view text) {
    std::istringstream in{std::string(text)};
    return readInputScript(in);
}

std::vector<ScriptedEvent> readInputScript(std::istream& script) {
    std::vector<ScriptedEvent> events;
    std::string line;
    std::size_t total = 0;
    for (int number = 1; nextLine(script, line, total, number); ++number) {
        std::istringstream in(line);
        std::string first;
        // Blank lines and comments are skipped but still advance the number, so errors give the
        // line's place in the script.
        if (!(in >> first) || first[0] == '#') continue;
        // This always throws, so the code after a failed check can rely on the value being good.
        auto fail = [&](const std::string& why) {
            throw std::invalid_argument("line " + std::to_string(number) + ": " + why + ": \"" +
                                        excerpt(line) + "\"");
        };
        ScriptedEvent e;
        if (!decimal(first, e.time)) fail("the time is not a decimal number");
        if (e.time < 0) fail("the time must be a number of seconds from 0");
        std::string kind;
        if (!(in >> kind) || !kindNamed(kind, e)) fail("unknown kind");
        // A pointer line reads like "1.5 down 100 200". A key line ends after its name, so "1.5
        // space 100 200" fails below as having too many values.
        if (e.kind != ScriptedEvent::Key) {
            std::string xWord, yWord;
            double x = 0, y = 0;
            if (!(in >> xWord >> yWord) || !decimal(xWord, x) || !decimal(yWord, y))
                fail("needs a position x y");
            e.position = {float(x), float(y)};
        }
        std::string rest;
        if (in >> rest) fail("too many values");
        events.push_back(e);
    }
    // The stable sort keeps events of equal time in script order, so a down and an up at the same
    // moment do not swap.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return events;
}

void InputScript::Start() {
    StartCoroutine(play());
}

Routine InputScript::play() {
    Engine& engine = Engine::current();
    for (; next_ < events.size(); ++next_) {
        // This reference is held across the wait below, so the events must not be added to or
        // replaced while the script plays.
        const ScriptedEvent& e = events[next_];
        // Times are points on the UI clock, not gaps between events, so delays do not add up: at
        // clock 0.5 an event at 2.0 waits 1.5 s. One already due is queued at once.
        double wait = e.time - engine.clock.time();
        if (wait > 1e-9) co_await WaitSeconds{wait};
        Input& input = engine.input;
        switch (e.kind) {
            case ScriptedEvent::Down:
                input.queueMouseButton(0, true, e.position);
                break;
            case ScriptedEvent::Move:
                input.queueMouseMove(e.position);
                break;
            case ScriptedEvent::Up:
                input.queueMouseButton(0, false, e.position);
                break;
            case ScriptedEvent::TouchBegan:
                input.queueTouch(0, TouchPhase::Began, e.position);
                break;
            case ScriptedEvent::TouchMoved:
                input.queueTouch(0, TouchPhase::Moved, e.position);
                break;
            case ScriptedEvent::TouchEnded:
                input.queueTouch(0, TouchPhase::Ended, e.position);
                break;
            case ScriptedEvent::Key:
                input.queueKey(e.key, true);
                // Both go in together, but Input takes one change of a key per frame, so the game
                // sees the press in one frame and the release in a later one.
                input.queueKey(e.key, false);
                break;
        }
    }
}

}  // namespace platform
