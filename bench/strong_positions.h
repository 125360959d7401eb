#pragma once
#include <vector>

#include "platform/random/random.h"
#include "table/model/autoplay.h"
#include "table/model/strong.h"

// Tables at which a strong computer looks ahead (the stock empty, several seats take its card),
// taken from seeded games of normal computers.
struct StrongPosition {
    model::Table table;
    int card;
};

inline std::vector<StrongPosition> strongPositions(int deck, int players, int games) {
    std::vector<StrongPosition> found;
    struct Seats {
        std::vector<StrongPosition>& found;
        platform::Rng& rng;
        model::Move human(const model::Table& t) { return *model::botMove(t, 0, rng); }
        int computer(const model::Table& t, int card) {
            int seats[model::kSeatCount];
            if (t.stock.empty() && model::targets(t, card, seats) > 1) found.push_back({t, card});
            return model::computerTarget(t, card, rng);
        }
        void passed(const model::Table&, int) {}
        bool played(const model::Table&, const model::Move&, const model::Outcome&, bool) { return true; }
    };
    for (int g = 0; g < games; ++g) {
        platform::Rng rng(uint64_t(g) + 1);
        model::Table t;
        t.deck = deck;
        model::Outcome out = model::land(model::deal(t, rng), players);
        Seats seats{found, rng};
        model::playOut(out.table, seats, out);
    }
    return found;
}

// The position whose decision looks ahead most (the same generator seed for every position).
inline StrongPosition heaviestStrongPosition(const std::vector<StrongPosition>& positions) {
    StrongPosition heaviest = positions.front();
    long most = -1;
    for (const StrongPosition& p : positions) {
        platform::Rng rng(1);
        if (long moves = model::strongChoice(p.table, p.card, rng).moves; moves > most) {
            most = moves;
            heaviest = p;
        }
    }
    return heaviest;
}
