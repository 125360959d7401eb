#pragma once
#include "platform/engine/math.h"

// A card's face state and the x and y of its world position, saved when the human picks it up.
struct CardState {
    bool isOpened = false;
    platform::Vec2 pos;
};
