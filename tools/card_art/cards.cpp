// Card faces and the card back.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art.h"
#include "glyphs.h"
#include "palette.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Vec kMiddle{kCardWidth / 2.0f, kCardHeight / 2.0f};
// The half turn sends p to -p and the offset brings it back onto the card, so (26, 34) lands at
// (kCardWidth - 26, kCardHeight - 34), upside down.
const Placement kTurned{{kCardWidth, kCardHeight}, 1, kPi};

Color suitColor(int suit) {
    return suit % 2 == 0 ? kRed : kBlack;
}

// The index is not checked, so the rank must lie in 2 to 14: 10 reads names[8], "10", and 14 reads
// names[12], "A".
const char* rankText(int rank) {
    static const char* names[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    return names[rank - 2];
}

void drawBlank(Canvas& c) {
    c.fill(cardShape(0), rgb(150, 150, 150));
    c.fill(cardShape(1.5f), kPaper);
}

void drawSuit(Canvas& c, int suit, Vec centre, float size, Color color) {
    c.fill(place(suitShape(suit), centre, size), color);
}

// Rank and suit in the top-left corner and, turned, in the bottom-right one.
void drawIndex(Canvas& c, int suit, int rank) {
    for (bool turned : {false, true}) {
        // The placement is restored at the end of each pass, so the turned pass nests in the
        // caller's placement, not in the previous pass.
        Placed p(c, turned ? kTurned : Placement{});
        c.fill(lettering(rankText(rank), {26, 34}, 44, rank == 10 ? 0.72f : 1), suitColor(suit));
        drawSuit(c, suit, {26, 77}, 28, suitColor(suit));
    }
}

// Number cards and aces: a big rank over a pale suit, between two pips.
void drawPlain(Canvas& c, int suit, int rank) {
    Color ink = suitColor(suit);
    if (rank == 14) {
        c.fill(outline(circle(kMiddle, 58), 2), withAlpha(kGold, 0.9f));
        c.fill(outline(circle(kMiddle, 53), 1), withAlpha(kGold, 0.7f));
    }
    // Has to come before the rank, which is painted over it.
    drawSuit(c, suit, kMiddle + Vec{0, 2}, 100, withAlpha(ink, suit % 2 == 0 ? 0.1f : 0.07f));
    c.fill(lettering(rankText(rank), kMiddle, 88, rank == 10 ? 0.8f : 1), ink);
    for (bool turned : {false, true}) {
        Placed p(c, turned ? kTurned : Placement{});
        drawSuit(c, suit, {kMiddle.x, 38}, 28, ink);
    }
}

// The dark copy is 1.2 larger all round and goes down first; painting it second would hide the
// fill instead of leaving a rim.
void outlined(Canvas& c, const Shape& s, Color fill) {
    c.fill(grow(s, 1.2f), kGoldDark);
    c.fill(s, fill);
}

// Court emblems, centred on `at`, about 56 wide and 34 tall.
void drawCrown(Canvas& c, Vec at, Color jewel) {
    std::vector<Vec> pts = {{-24, 12}, {-27, -12}, {-14, 0}, {0, -17}, {14, 0}, {27, -12}, {24, 12}};
    for (Vec& p : pts) p = p + at;
    outlined(c, polygon(pts), kGold);
    // These tips repeat three of the polygon's points, so both lists must change together.
    for (Vec tip : {Vec{-27, -12}, Vec{0, -17}, Vec{27, -12}}) outlined(c, circle(at + tip, 3.2f), kGold);
    outlined(c, roundRect({at.x - 25, at.y + 6, at.x + 25, at.y + 14}, 2), kGold);
    for (float x : {-13.0f, 0.0f, 13.0f}) c.fill(circle(at + Vec{x, 10}, 2.4f), jewel);
}

void drawTiara(Canvas& c, Vec at, Color jewel) {
    // Keeps the cap of the disc above at.y + 12, then cuts a smaller, lower disc out of it. At the
    // centre line the arch runs from at.y - 12 (14 - 26) down to at.y + 5 (20 - 15).
    Shape arch = subtract(circle(at + Vec{0, 14}, 26), rect({at.x - 30, at.y + 12, at.x + 30, at.y + 44}));
    arch = subtract(arch, circle(at + Vec{0, 20}, 15));
    outlined(c, arch, kGold);
    for (int i = -3; i <= 3; ++i) {
        // Seven beads spread 0.42 radians apart around straight up, which is -kPi / 2 because y
        // points down; i = 0 lands at (0, -14) from `at`.
        float a = -kPi / 2 + i * 0.42f;
        outlined(c, circle(at + Vec{28 * std::cos(a), 14 + 28 * std::sin(a)}, 2.8f), kPaper);
    }
    outlined(c, roundRect({at.x - 27, at.y + 10, at.x + 27, at.y + 16}, 3), kGold);
    outlined(c, place(suitShape(4), at + Vec{0, 1}, 12), jewel);
}

void drawCap(Canvas& c, Vec at, Color band) {
    // Two discs of radius 0.5 with centres 0.6 apart overlap in a lens 0.4 wide and 0.8 tall. The
    // vein below uses the same centre, size and angle to stay on it.
    Shape leaf = intersect(circle({-0.3f, 0}, 0.5f), circle({0.3f, 0}, 0.5f));
    outlined(c, place(leaf, at + Vec{10, -6}, 38, -1.0f), kPaper);
    c.fill(place(capsule({0, -0.42f}, {0, 0.42f}, 0.015f), at + Vec{10, -6}, 38, -1.0f), kGoldDark);
    Shape dome =
        intersect(ellipse(at + Vec{-3, 9}, 21, 16), rect({at.x - 30, at.y - 20, at.x + 30, at.y + 9}));
    outlined(c, dome, band);
    outlined(c, roundRect({at.x - 27, at.y + 6, at.x + 22, at.y + 14}, 4), kGold);
    c.fill(circle(at + Vec{-3, 10}, 2.4f), kPaper);
}

// Jack, queen and king: a framed panel with the emblem, a big letter and the suit.
void drawCourt(Canvas& c, int suit, int rank) {
    const Box panel{50, 14, 118, 226};
    Color ink = suitColor(suit), jewel = suit % 2 == 0 ? kRed : rgb(40, 80, 170);
    Color tint = suit % 2 == 0 ? rgb(252, 236, 228) : rgb(232, 238, 248);
    c.fill(roundRect(panel, 8), ink);
    c.fill(roundRect({panel.x0 + 2.5f, panel.y0 + 2.5f, panel.x1 - 2.5f, panel.y1 - 2.5f}, 6), tint);
    c.fill(outline(roundRect({panel.x0 + 6, panel.y0 + 6, panel.x1 - 6, panel.y1 - 6}, 4), 1.5f), kGold);
    {
        // Emblems are drawn around the origin and this placement carries them to the panel's top.
        // The block ends it before the letter and suit, which use card coordinates.
        Placed emblem(c, {{kMiddle.x, 52}, 0.92f});
        if (rank == 13) drawCrown(c, {}, jewel);
        if (rank == 12) drawTiara(c, {}, jewel);
        if (rank == 11) drawCap(c, {}, jewel);
    }
    c.fill(lettering(rankText(rank), {kMiddle.x, 126}, 76), ink);
    drawSuit(c, suit, {kMiddle.x, 192}, 34, ink);
}

}  // namespace

Shape cardShape(float inset) {
    // The corner radius shrinks with the inset, so nested outlines keep the same corner centres:
    // an inset of 9 leaves a radius of 3.
    return roundRect({inset, inset, kCardWidth - inset, kCardHeight - inset}, 12 - inset);
}

void drawCardFace(Canvas& c, int value) {
    // 310 splits into suit 3 and rank 10. Rank 14, the ace, fails the court test below and is
    // drawn plain.
    int suit = value / 100, rank = value % 100;
    drawBlank(c);
    drawIndex(c, suit, rank);
    if (rank >= 11 && rank <= 13)
        drawCourt(c, suit, rank);
    else
        drawPlain(c, suit, rank);
}

// A lattice of diamonds and a medallion of the four suits on deep blue.
void drawCardBack(Canvas& c) {
    drawBlank(c);
    c.fill(cardShape(9), [](Vec p) {
        // u and v are the distances to the nearest diagonal of either direction, in periods of 14,
        // so 0 to 0.5.
        float u = std::abs(std::remainder((p.x + p.y) / 14, 1.0f)),
              v = std::abs(std::remainder((p.x - p.y) / 14, 1.0f));
        // x + y changes by the square root of 2 per unit walked across a diagonal, hence the
        // division. At x + y = 21, u is 0.5 and that line is about 4.95 away; t is 1 up to 0.6 and
        // 0 from 1.6.
        float line = std::min(u, v) * 14 / std::sqrt(2.0f);
        float t = std::clamp(1.6f - line, 0.0f, 1.0f);
        float shade = 0.18f * std::hypot(p.x - kMiddle.x, p.y - kMiddle.y) / 140;
        return mix(mix(kBackDeep, kBackLight, t * 0.55f), rgb(0, 0, 0), shade);
    });
    c.fill(outline(cardShape(12.5f), 1.6f), kBackTrim);
    c.fill(circle(kMiddle, 34), kBackDeep);
    c.fill(outline(circle(kMiddle, 34), 2), kBackTrim);
    c.fill(outline(circle(kMiddle, 28), 1), kBackTrim);
    for (int suit = 1; suit <= 4; ++suit) {
        float a = kPi / 4 + (suit - 1) * kPi / 2;
        c.fill(place(suitShape(suit), kMiddle + Vec{13 * std::cos(a), 13 * std::sin(a)}, 15), kBackTrim);
    }
}

std::vector<Picture> cardPictures() {
    std::vector<Picture> out;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 2; rank <= 14; ++rank) {
            int value = suit * 100 + rank;
            // The lambda holds its own copy of value because it runs after the loop has moved on.
            // No canvas exists until a picture's draw is called.
            out.push_back({std::to_string(value), [value] {
                               Canvas c(kCardWidth, kCardHeight);
                               drawCardFace(c, value);
                               return c;
                           }});
        }
    out.push_back({"back", [] {
                       Canvas c(kCardWidth, kCardHeight);
                       drawCardBack(c);
                       return c;
                   }});
    return out;
}
