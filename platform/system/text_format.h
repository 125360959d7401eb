#pragma once
#include <string>

namespace platform {

// "True" / "False", as the game's log lines write booleans.
inline const char* boolText(bool v) {
    return v ? "True" : "False";
}

// Shortest text that reads back as the same number: 0.5, 1, 1.5, -40.
std::string numberText(double v);
std::string numberText(float v);

}  // namespace platform
