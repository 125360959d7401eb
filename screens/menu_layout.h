#pragma once
#include <string>
#include <vector>

#include "platform/engine/math.h"

// Where the menu's parts lie on a lying screen (at least 1920 x 1080): two columns, the title, the
// fan of cards and the way to the table at the left, the choices and the panels' controls at the
// right. Each place is an offset from the canvas's centre; a standing screen keeps the places of
// the scene.
struct MenuPlace {
    std::string name;  // a child of the menu's canvas
    platform::Vec2 at;
};
std::vector<MenuPlace> lyingMenu(platform::Vec2 canvasSize);
