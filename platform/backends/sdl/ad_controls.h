#pragma once
#include "platform/math.h"
#include "platform/ui.h"

namespace platform::sdl {

// The close control of the full-screen ad stand-in, in logical units at the upper right.
inline constexpr Rect kAdCloseControl{kScreenWidth - 170, kScreenHeight - 170, 130, 130};

}  // namespace platform::sdl
