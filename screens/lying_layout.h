#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

// A screen's parts arranged anew on a lying screen (at least 1920 x 1080), where the standing
// design would not fit at full size; a standing screen keeps the places and sizes of the scene.
struct LyingPlace {
    std::string path;   // below the arranged object
    platform::Vec2 at;  // an offset from its parent's centre
    std::optional<platform::Vec2> size;
};

// The menu in two columns: the title, the fan of cards and the way to the table at the left, the
// choices and the panels' controls at the right.
std::vector<LyingPlace> lyingMenu(platform::Vec2 canvasSize);
// The statistics box, wide and low: the title and the choices of games at the left, the figures
// and the controls at the right.
std::vector<LyingPlace> lyingStatistics();

// Puts the parts where a lying screen has them, or back where the scene had them.
class LyingLayout {
public:
    void attach(platform::GameObject* root, const std::vector<LyingPlace>& places);
    void apply(bool lying, const std::vector<LyingPlace>& places);

private:
    struct Kept {
        platform::GameObject* object;
        platform::Vec3 at;
        platform::Vec2 size;
    };
    platform::GameObject* root_ = nullptr;
    std::vector<Kept> standing_;
};
