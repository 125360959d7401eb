#pragma once
#include "platform/random/random.h"
#include "table/model/turns.h"

namespace model {

// Watches a game played on the model alone.
class GameObserver {
public:
    virtual ~GameObserver() = default;
    // The deal has landed (the table is in its first state of play).
    virtual void landed(const Table& table, const Outcome& outcome) = 0;
    // A step of the turn loop, after the loop has made it.
    virtual void step(const Table& table, const Step& step) = 0;
};

// One whole game on the model, from the deal to the verdict, without a scene or a clock: the
// computer seats play by the rules and the human's seat by the automatic player. The generator
// makes every draw in the order the table on the screen makes them. Throws std::runtime_error when
// the game has not ended after `maxSteps` steps.
void autoplay(Table& table, platform::Rng& rng, int players, double missRate, GameObserver& observer,
              long maxSteps = 10'000'000);

}  // namespace model
