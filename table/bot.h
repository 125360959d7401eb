#pragma once
#include "platform/object.h"
#include "table/game.h"

// Plays the human's seat through the pointer, as a careful person would: it places its own top card
// wherever it fits, else draws and places or keeps the drawn card, turns its pile over when nothing
// else is left, and continues after a game once it has read the result panel for a while; in the menu it
// presses Play. With `missRate` above 0 it misses a possible placement with that probability. Every press,
// move and release is a queued pointer event, at least one frame apart; it asks for the frames it needs.
class TableBot : public platform::Component {
public:
    double missRate = 0;
    // Game-clock seconds it looks at the result panel before pressing continue.
    static constexpr double kResultReadTime = 2.0;
    void Update() override;

private:
    void act();
    // A routine that only waits: the moment it wakes is due, so that frame is not skipped.
    static platform::Routine alarm(double seconds);
    enum class Phase { Idle, Pressing, Dragging, Releasing, Clicking };
    Game* findGame();
    bool tableSettled(const Game& game) const;
    bool miss();
    Player* targetFor(const Game& game, const Card* card) const;
    bool topmostIs(platform::GameObject* control, platform::Vec2 at) const;
    void decide(Game& game);
    void startDrag(Card* card, Player* target);
    void click(platform::GameObject* control);

    platform::Ref<Game> game_;
    Phase phase_ = Phase::Idle;
    int pause_ = 0;
    int tries_ = 0;
    double resultShownAt_ = -1;
    platform::Ref<Card> card_;
    Player* target_ = nullptr;
    platform::Vec2 at_;
};
