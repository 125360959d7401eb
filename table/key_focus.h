#pragma once
#include <vector>

#include "platform/engine/math.h"

// Where an arrow key moves the keyboard's focus among places on the screen: of the places that lie
// in the arrow's direction from place `from`, the nearest, a step sideways counting twice; `from`
// itself when none lies that way. `direction` is a unit step along one axis.
int focusStep(const std::vector<platform::Vec2>& places, int from, platform::Vec2 direction);
