/*
 * Finds the next focus in one pass that prices the places ahead and keeps the cheapest.
 */
#include "table/key_focus.h"

#include <cmath>
#include <limits>

int focusStep(const std::vector<platform::Vec2>& places, int from, platform::Vec2 direction) {
    int best = from;
    float bestCost = std::numeric_limits<float>::max();
    for (int i = 0; i < int(places.size()); ++i) {
        platform::Vec2 d = places[i] - places[from];
        float ahead = d.x * direction.x + d.y * direction.y;
        float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        if (i == from || ahead <= 0) continue;
        // Going right, a place 30 ahead and 10 aside costs 50 and loses to one 45 straight ahead;
        // on a tie the lower index stays.
        if (float cost = ahead + 2 * aside; cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}
