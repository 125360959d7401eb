// Controls: the round button, its icons, the panel and the menu option frames.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art.h"
#include "palette.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kIcon = 120;

Color vertical(Color top, Color bottom, Vec p, float y0, float y1) {
    return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f));
}

// A gold-rimmed felt disc with a gloss on top.
Canvas roundButton() {
    Canvas c(160, 160);
    const Vec o{80, 78};
    c.fill(circle(o + Vec{0, 5}, 70), kShadow, 10);
    c.fill(circle(o, 70), [=](Vec p) { return vertical(kGoldLight, kGoldDark, p, o.y - 70, o.y + 70); });
    c.fill(circle(o, 63),
           [=](Vec p) { return vertical(rgb(52, 146, 86), kFeltDark, p, o.y - 63, o.y + 63); });
    c.fill(intersect(circle(o, 60), ellipse(o + Vec{0, -30}, 50, 30)),
           [=](Vec p) { return withAlpha(rgb(255, 255, 255), 0.2f * (1 - (p.y - (o.y - 60)) / 60)); });
    return c;
}

// Icons are cream with a soft shadow so that they stand on the button and on the panel alike.
void drawIcon(Canvas& c, const Shape& s, Color color = kCream) {
    c.fill(moved(s, {0, 3}), kShadow, 6);
    c.fill(s, color);
}

Canvas pauseIcon() {
    Canvas c(kIcon, kIcon);
    drawIcon(c, unite(roundRect({36, 30, 54, 90}, 5), roundRect({66, 30, 84, 90}, 5)));
    return c;
}

// Two arrows chasing each other round a circle.
Canvas rotateIcon() {
    Canvas c(kIcon, kIcon);
    const Vec o{60, 60};
    const float r = 30;
    Shape icon = arc(o, r, 10, -kPi + 0.35f, -0.45f);
    icon = unite(icon, arc(o, r, 10, 0.35f, kPi - 0.45f));
    for (float end : {-0.45f, kPi - 0.45f}) {
        Vec radial{std::cos(end), std::sin(end)}, along{-radial.y, radial.x};
        Vec tip = o + radial * r + along * 16;
        Vec base = o + radial * r - along * 2;
        icon = unite(icon, polygon({tip, base + radial * 14, base - radial * 14}));
    }
    drawIcon(c, icon);
    return c;
}

Canvas backIcon() {
    Canvas c(kIcon, kIcon);
    const float pen = 6;
    drawIcon(c, unite(capsule({32, 60}, {90, 60}, pen),
                      unite(capsule({32, 60}, {58, 34}, pen), capsule({32, 60}, {58, 86}, pen))));
    return c;
}

Shape speaker() {
    return unite(roundRect({18, 46, 40, 74}, 4), grow(polygon({{38, 48}, {60, 30}, {60, 90}, {38, 72}}), 2));
}

Canvas soundOnIcon() {
    Canvas c(kIcon, kIcon);
    Shape waves =
        unite(arc({58, 60}, 18, 7, -0.3f * kPi, 0.3f * kPi), arc({58, 60}, 32, 7, -0.3f * kPi, 0.3f * kPi));
    drawIcon(c, unite(speaker(), moved(waves, {4, 0})));
    return c;
}

Canvas soundOffIcon() {
    Canvas c(kIcon, kIcon);
    drawIcon(c, speaker());
    drawIcon(c, unite(capsule({76, 46}, {102, 74}, 4.5f), capsule({76, 74}, {102, 46}, 4.5f)),
             rgb(232, 72, 58));
    return c;
}

// A dark translucent panel with a gold line; the corners fit in 40 pixels for nine-slice scaling.
Canvas panel() {
    const float w = 400, h = 300;
    Canvas c{int(w), int(h)};
    c.fill(roundRect({0, 0, w, h}, 28), kPanel);
    c.fill(outline(roundRect({8, 8, w - 8, h - 8}, 21), 2.5f), withAlpha(kGold, 0.85f));
    return c;
}

// Menu option frames, the chosen one gold, the other dark with a gold line.
Canvas option(bool chosen) {
    const float w = 480, h = 120;
    Canvas c{int(w), int(h)};
    const Shape frame = roundRect({4, 4, w - 4, h - 8}, 26);
    c.fill(moved(frame, {0, 4}), kShadow, 8);
    if (chosen) {
        c.fill(frame, kGoldDark);
        c.fill(grow(frame, -3), [=](Vec p) { return vertical(kGoldLight, kGold, p, 7, h - 11); });
        c.fill(outline(grow(frame, -8), 1.5f), withAlpha(rgb(255, 250, 220), 0.8f));
    } else {
        c.fill(frame, withAlpha(kPanel, 0.78f));
        c.fill(outline(grow(frame, -2), 2.5f), withAlpha(kGold, 0.75f));
    }
    return c;
}

}  // namespace

std::vector<Picture> controlPictures() {
    return {{"button_round", roundButton},
            {"icon_pause", pauseIcon},
            {"icon_rotate", rotateIcon},
            {"icon_back", backIcon},
            {"snd_on", soundOnIcon},
            {"snd_off", soundOffIcon},
            {"panel", panel},
            {"option_on", [] { return option(true); }},
            {"option_off", [] { return option(false); }}};
}
