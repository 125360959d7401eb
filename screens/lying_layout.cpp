/*
 * Holds the positions for landscape screens and moves scene objects between those and their
 * original places. attach() records where the scene put each listed part, and apply() first
 * restores that record and then, for a lying screen, sets the new places. Paths that are not found
 * are skipped, so one list can serve scenes lacking some parts.
 */
#include "screens/lying_layout.h"

using platform::GameObject;
using platform::Vec2;

std::vector<LyingPlace> lyingMenu(Vec2 canvas) {
    // The centres of the left and right halves: a canvas 1920 wide gives -480 and 480, and the
    // paired buttons at right -/+ 245 stand at 235 and 725.
    float left = -canvas.x / 4, right = canvas.x / 4;
    return {
        {"title", {left, 390}, {}},
        {"logo", {left, 30}, {}},
        {"btnPlay", {left, -360}, {}},
        {"resumeChoice", {left, -330}, {}},
        {"cardsCaption", {right, 420}, {}},
        {"btnCards", {right, 310}, {}},
        {"playersCaption", {right, 180}, {}},
        {"btnPlayers", {right, 70}, {}},
        {"btnRules", {right - 245, -120}, {}},
        {"btnSettings", {right + 245, -120}, {}},
        {"btnStatistics", {right - 245, -300}, {}},
        {"btnFriends", {right + 245, -300}, {}},
    };
}

// Fixed offsets, independent of the canvas. The borders follow from the box: 1836 x 4 at height
// 484 and 4 x 972 at 916 meet at the corner (918, 486), so changing the box size means changing
// all four.
std::vector<LyingPlace> lyingStatistics() {
    const float left = -470, right = 470;
    std::vector<LyingPlace> v{
        {"box", {0, 0}, Vec2{1860, 1000}},
        {"box/borderTop", {0, 484}, Vec2{1836, 4}},
        {"box/borderBottom", {0, -484}, Vec2{1836, 4}},
        {"box/borderLeft", {-916, 0}, Vec2{4, 972}},
        {"box/borderRight", {916, 0}, Vec2{4, 972}},
        {"box/title", {left, 390}, {}},
        {"box/deckCaption", {left, 280}, {}},
        {"box/deckAll", {left - 300, 180}, {}},
        {"box/deck36", {left, 180}, {}},
        {"box/deck52", {left + 300, 180}, {}},
        {"box/playersCaption", {left, 50}, {}},
        {"box/playersAll", {left - 342, -50}, {}},
        {"box/players2", {left - 114, -50}, {}},
        {"box/players3", {left + 114, -50}, {}},
        {"box/players4", {left + 342, -50}, {}},
        {"box/levelCaption", {left, -180}, {}},
        {"box/levelAll", {left - 355, -280}, {}},
        {"box/levelEasy", {left - 148, -280}, {}},
        {"box/levelNormal", {left + 88, -280}, {}},
        {"box/levelStrong", {left + 325, -280}, {}},
        {"box/btnReset", {right - 230, -360}, {}},
        {"box/btnClose", {right + 230, -360}, {}},
    };
    // Six rows 95 apart run from 390 down to -85, which leaves the online line at -180.
    float y = 390;
    for (const char* row : {"played", "won", "lost", "share", "streak", "bestStreak"}) {
        v.push_back({std::string("box/") + row, {right, y}, {}});
        y -= 95;
    }
    v.push_back({"box/online", {right, y}, {}});
    return v;
}

// Call it while the parts still stand where the scene put them; after apply(true, ...) it would
// record the lying places as the originals. The objects are held by plain pointers and must
// outlive their use here.
void LyingLayout::attach(GameObject* root, const std::vector<LyingPlace>& places) {
    root_ = root;
    standing_.clear();
    for (const LyingPlace& p : places)
        if (GameObject* o = root->Find(p.path)) standing_.push_back({o, o->localPosition, o->rectSize});
}

void LyingLayout::apply(bool lying, const std::vector<LyingPlace>& places) {
    // Restoring first makes repeated calls start from the same state, and gives a part without a
    // size of its own its scene size again. Only attached parts are restored, so both calls need
    // the same paths.
    for (const Kept& k : standing_) {
        k.object->localPosition = k.at;
        k.object->rectSize = k.size;
    }
    if (!lying || !root_) return;
    for (const LyingPlace& p : places) {
        GameObject* o = root_->Find(p.path);
        if (!o) continue;
        // Depth is not part of the layout and is kept.
        o->localPosition = {p.at.x, p.at.y, o->localPosition.z};
        if (p.size) o->rectSize = *p.size;
    }
}
