/*
 * Computes where the menu's parts go on a lying canvas, with only the two column centres depending
 * on its width.
 */
#include "screens/menu_layout.h"

std::vector<MenuPlace> lyingMenu(platform::Vec2 canvas) {
    // A canvas 1920 wide gives -480 and 480.
    float left = -canvas.x / 4, right = canvas.x / 4;
    return {
        {"title", {left, 390}},
        {"logo", {left, 30}},
        {"btnPlay", {left, -360}},
        {"resumeChoice", {left, -330}},
        {"cardsCaption", {right, 420}},
        {"btnCards", {right, 310}},
        {"playersCaption", {right, 180}},
        {"btnPlayers", {right, 70}},
        {"btnRules", {right - 245, -120}},
        {"btnSettings", {right + 245, -120}},
        {"btnStatistics", {right, -300}},
    };
}
