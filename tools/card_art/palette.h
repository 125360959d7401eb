// The colours every picture shares.
#pragma once
#include "canvas.h"

// Being inline, each colour is one object shared by all files that include this header. Colours
// given without an alpha are opaque, by the default of rgb.
inline const Color kRed = rgb(196, 22, 38), kBlack = rgb(28, 28, 34), kPaper = rgb(253, 252, 247);
inline const Color kGold = rgb(226, 176, 52), kGoldLight = rgb(250, 218, 120), kGoldDark = rgb(120, 78, 14);
inline const Color kCream = rgb(250, 244, 226), kInk = rgb(14, 30, 22);
inline const Color kFeltLight = rgb(44, 132, 76), kFeltDark = rgb(10, 56, 32);
inline const Color kPanel = rgb(10, 30, 22, 0.88f), kShadow = rgb(0, 0, 0, 0.45f);
inline const Color kBackDeep = rgb(22, 52, 120), kBackLight = rgb(64, 110, 196),
                   kBackTrim = rgb(236, 220, 170);
