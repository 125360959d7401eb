// Pictures of the table: the felt, the seat light, the hint hand, the empty pile, the marks of a
// pile that takes the held card, of a card that may be picked up and of the keyboard's focus, and
// the splash logo.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art.h"
#include "palette.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Green cloth, lighter in the middle, with a fine weave of noise.
Canvas felt() {
    const int w = 1080, h = 1920;
    Canvas c(w, h);
    c.fill(rect({0, 0, float(w), float(h)}), [](Vec p) {
        float t = std::hypot((p.x - 540) / 1.0f, (p.y - 900) / 1.25f) / 1100;
        Color base = mix(kFeltLight, kFeltDark, smooth(t * 1.15f));
        int x = int(p.x), y = int(p.y);
        float grain = 0.008f * pixelNoise(x / 2, y / 2) + 0.006f * pixelNoise(x / 6, y / 2, 1) +
                      0.006f * pixelNoise(x / 2, y / 6, 2);
        return Color{base.r + grain, base.g + grain * 1.3f, base.b + grain, 1};
    });
    return c;
}

// A soft warm ring that marks the active seat.
Canvas light() {
    const float size = 340, r = 138;
    Canvas c{int(size), int(size)};
    c.fill(rect({0, 0, size, size}), [=](Vec p) {
        float d = std::hypot(p.x - size / 2, p.y - size / 2) - r;
        float core = std::exp(-(d / 6) * (d / 6)), halo = std::exp(-(d / 20) * (d / 20));
        float alpha = std::min(1.0f, 0.9f * core + 0.45f * halo) * smooth((size / 2 - r - d) / 8);
        return withAlpha(mix(kGoldLight, rgb(255, 255, 240), core), alpha);
    });
    return c;
}

// A pointing hand: each part outlined, then filled, the index finger on top; a soft light around it
// and a soft shadow under it, so that it stands out on the felt and on a card alike.
Canvas hand() {
    Canvas c(200, 200);
    Placed margin(c, {{20, 20}});
    const Shape palm = roundRect({52, 74, 122, 140}, 24), cuff = roundRect({58, 132, 120, 156}, 7);
    const Shape thumb = capsule({58, 118}, {36, 94}, 12), finger = capsule({66, 20}, {66, 96}, 13);
    const Shape knuckles[] = {circle({92, 82}, 13), circle({112, 88}, 12), circle({120, 106}, 10)};
    Placed tilt(c, {{80, 80}, 1.0f, -0.35f});
    Placed centred(c, {{-86, -88}});
    Shape whole = unite(unite(unite(palm, cuff), unite(thumb, finger)), unite(knuckles[0], knuckles[1]));
    c.fill(grow(whole, 10), withAlpha(rgb(255, 250, 225), 0.55f), 16);
    c.fill(moved(grow(whole, 4), {6, 9}), withAlpha(kShadow, 0.6f), 12);
    auto part = [&](const Shape& s, Color color) {
        c.fill(grow(s, 3.5f), kInk);
        c.fill(s, color);
    };
    part(cuff, kGold);
    part(palm, kCream);
    for (const Shape& k : knuckles) part(k, kCream);
    part(thumb, kCream);
    part(finger, kCream);
    c.fill(capsule({60, 28}, {60, 44}, 2.5f), withAlpha(rgb(255, 255, 255), 0.8f));
    return c;
}

// A card-sized faint outline for a pile without cards.
Canvas emptyPile() {
    Canvas c(kCardWidth, kCardHeight);
    c.fill(cardShape(3), withAlpha(kInk, 0.22f));
    c.fill(outline(cardShape(4), 3), withAlpha(kCream, 0.55f));
    const Vec middle{kCardWidth / 2.0f, kCardHeight / 2.0f};
    for (int suit = 1; suit <= 4; ++suit) {
        float a = -kPi / 2 + (suit - 1) * kPi / 2;
        c.fill(place(suitShape(suit), middle + Vec{22 * std::cos(a), 22 * std::sin(a)}, 26),
               withAlpha(kCream, 0.3f));
    }
    return c;
}

// A card outline `margin` pixels inside a picture of a card grown by it on every side.
Canvas aroundCard(int margin) {
    return Canvas(kCardWidth + 2 * margin, kCardHeight + 2 * margin);
}

// White, to be tinted: a bold ring around the pile with a soft halo, drawn over the card held above
// the pile, so nothing inside the ring.
Canvas pileTarget() {
    const int m = 24;
    Canvas c = aroundCard(m);
    Placed inside(c, {{float(m), float(m)}});
    c.fill(outline(grow(cardShape(), 8), 14), withAlpha(rgb(255, 255, 255), 0.5f), 16);
    c.fill(outline(grow(cardShape(), 6), 13), withAlpha(kInk, 0.6f));
    c.fill(outline(grow(cardShape(), 6), 9), rgb(255, 255, 255));
    return c;
}

// White, to be tinted: a soft halo that shows around a card lying above it.
Canvas cardGlow() {
    const int m = 32;
    Canvas c = aroundCard(m);
    Placed inside(c, {{float(m), float(m)}});
    c.fill(grow(cardShape(), 14), withAlpha(rgb(255, 255, 255), 0.9f), 30);
    return c;
}

// A crisp white ring with a dark rim, seen on the felt and on a card alike.
Canvas keyFocus() {
    const int m = 18;
    Canvas c = aroundCard(m);
    Placed inside(c, {{float(m), float(m)}});
    c.fill(outline(grow(cardShape(), 9), 11), withAlpha(kInk, 0.75f), 2);
    c.fill(outline(grow(cardShape(), 9), 6), rgb(255, 255, 255));
    return c;
}

// A rising run of cards fanned over a golden sunburst.
Canvas logo() {
    const float w = 800, h = 500;
    const Vec centre{400, 262};
    Canvas c{int(w), int(h)};
    c.fill(rect({0, 0, w, h}), [=](Vec p) {
        Vec d = p - centre;
        float r = std::hypot(d.x, d.y), a = std::atan2(d.y, d.x);
        float rays = 0.5f + 0.5f * std::cos(a * 24);
        float fade = 1 - smooth((r - 120) / 130);
        return withAlpha(kGoldLight, fade * (0.18f + 0.22f * rays) * smooth(r / 60));
    });
    c.fill(outline(circle(centre, 236), 4), withAlpha(kGold, 0.95f));
    c.fill(outline(circle(centre, 226), 1.5f), withAlpha(kGold, 0.7f));
    for (int suit = 1; suit <= 4; ++suit) {
        const float angles[] = {-0.9f, -0.72f, -0.28f, -0.1f};
        float a = kPi * angles[suit - 1];
        Vec at = centre + Vec{236 * std::cos(a), 236 * std::sin(a)};
        c.fill(circle(at, 27), kGold);
        c.fill(circle(at, 24), kPaper);
        c.fill(place(suitShape(suit), at, 30), suit % 2 == 0 ? kRed : kBlack);
    }
    const int run[] = {310, 211, 112, 413, 214};
    const Vec pivot{400, 592};
    for (int i = 0; i < 5; ++i) {
        float angle = (i - 2) * 0.24f, scale = 1.15f;
        Vec cardCentre = pivot + Vec{300 * std::sin(angle), -300 * std::cos(angle)};
        Placement at{{}, scale, angle};
        at.offset = cardCentre - at.toCanvas({kCardWidth / 2.0f, kCardHeight / 2.0f});
        Placed card(c, at);
        c.fill(moved(cardShape(), {5, 7}), kShadow, 14);
        drawCardFace(c, run[i]);
    }
    return c;
}

}  // namespace

std::vector<Picture> tablePictures() {
    return {{"felt", felt},
            {"light", light},
            {"hand", hand},
            {"pile_empty", emptyPile},
            {"pile_target", pileTarget},
            {"card_glow", cardGlow},
            {"key_focus", keyFocus},
            {"logo", logo}};
}
