#pragma once
#include <optional>

#include "platform/engine/object.h"
#include "table/game.h"

// Plays the human's seat through the pointer: what it plays is the model's automatic player's
// decision (table/model/bot_move.h), made once per decision from the table and the game's
// generator; this component only carries it out, pressing, dragging and releasing like a person,
// or clicking the turn-over control. It continues after a game once it has read the result panel
// for a while; in the menu it presses Play or Continue. Every press, move and release is a queued
// pointer event, at least one frame apart; it asks for the frames it needs.
class TableBot : public platform::Component {
public:
    double missRate = 0;
    // UI-clock seconds it looks at the result panel before pressing continue.
    static constexpr double kResultReadTime = 2.0;
    void Update() override;

private:
    void act();
    // A routine that only waits: the moment it wakes is due, so that frame is not skipped.
    static platform::Routine alarm(double seconds);
    enum class Phase { Idle, Pressing, Dragging, Releasing, Clicking };
    Game* findGame();
    bool topmostIs(platform::GameObject* control, platform::Vec2 at) const;
    void carryOut(Game& game);
    void startDrag(Card* card, Player* target);
    void click(platform::GameObject* control);

    platform::Ref<Game> game_;
    Phase phase_ = Phase::Idle;
    int pause_ = 0;
    int tries_ = 0;
    double resultShownAt_ = -1;
    std::optional<model::Move> decided_;
    platform::Ref<Card> card_;
    Player* target_ = nullptr;
    platform::Vec2 at_;
};
