/*
 * Drives the turn loop without a scene and shows the observer each step before a human turn is
 * answered.
 */
#include "table/model/autoplay.h"

#include <stdexcept>

#include "table/model/bot_move.h"

namespace model {

void autoplay(Table& table, platform::Rng& rng, int players, double missRate, GameObserver& observer,
              long maxSteps) {
    table = deal(std::move(table), rng);
    Outcome landing = land(std::move(table), players);
    table = std::move(landing.table);
    // The table has been moved out of `landing`, so an observer reads `table`, not the outcome's
    // own.
    observer.landed(table, landing);
    Turns turns = turnLoop(table, rng);
    for (long n = 0; turns.next(); ++n) {
        const Step& step = turns.step();
        observer.step(table, step);
        if (step.kind == Step::Kind::HumanTurn) {
            auto move = botMove(table, missRate, rng);
            if (!move) throw std::runtime_error("the automatic player found nothing to play");
            turns.answer(*move);
        }
        // n starts at 0: with maxSteps 3, three steps pass and a fourth throws.
        if (n >= maxSteps) throw std::runtime_error("a game did not end");
    }
}

}  // namespace model
