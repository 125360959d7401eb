// The game's picture sets, each a list of named drawings.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

struct Picture {
    std::string name;  // file name without ".png"
    std::function<Canvas()> draw;
};

std::vector<Picture> cardPictures();     // every card value and the back
std::vector<Picture> tablePictures();    // felt, seat light, hint hand, empty pile, logo
std::vector<Picture> controlPictures();  // buttons, icons, panels, menu frames

// A card drawn over (0, 0)-(kCardWidth, kCardHeight) in the canvas's current placement.
constexpr int kCardWidth = 168, kCardHeight = 240;
Shape cardShape(float inset = 0);
void drawCardFace(Canvas& c, int value);
void drawCardBack(Canvas& c);
