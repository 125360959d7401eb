#pragma once
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"
#include "platform/system/event.h"
#include "table/card_state.h"

class Card;
using CardList = std::vector<Card*>;

// One card on the table: a face-down back, a face-up front built from its picture, and its own
// flips and flights. Which pile holds it is the table model's business, not the card's.
class Card : public platform::Component {
public:
    static inline const std::string UNTAGGED_TAG = "Untagged";
    static inline const std::string CARD_PATH = "cards/";
    static constexpr float ROTATE_TIME = 0.2f;
    static constexpr float MOVE_TIME = 0.5f;

    using MethodOnMoveFinish = std::function<void(Card*)>;

    int num = 0;
    int cardValue = 0;
    platform::GameObject* canvas = nullptr;
    platform::GameObject* back = nullptr;
    platform::GameObject* front = nullptr;
    platform::GameObject* glow = nullptr;  // under the card: it may be picked up
    bool isBusy = false;
    bool isOpened = false;
    platform::AudioSource* snd = nullptr;
    CardState previousState;
    platform::SequencePtr seq;
    platform::Event<Card*> OnMoveFinish;

    void Start() override;

    void Create(int cardValue);
    int getCardSuit() const { return cardValue / 100; }
    int getCardValueWithoutSuit() const { return cardValue % 100; }
    bool getIsBusy() const { return isBusy; }
    const CardState& getPreviousState() const { return previousState; }
    void setTagUntagged();
    void Flip() { Flip(true); }
    void Flip(bool animated);
    // Face up at once and without a sound: a table put on the screen as it stands.
    void showFaceUp();
    void OpenCard();
    void Move(platform::Vec2 pos, bool animated) { Move(nullptr, pos, animated); }
    // A move while an earlier flight runs stops that flight without its completion: the last move wins.
    void Move(platform::GameObject* parent, platform::Vec2 pos, bool animated);
    // Takes at once the slight tilt of a card that has landed on a pile.
    void tiltAsLanded();
    void MoveInHierarchy(bool top);
    void fixPreviousState();
    // Flies back to the saved place, and under `parent` there when one is given.
    void backToPreviousState(platform::GameObject* parent = nullptr);
    bool isFlying() const { return flight_ && flight_->IsActive(); }
    // A flight under way ends at once where it was going, as if it had run its time.
    void land() {
        if (isFlying()) flight_->Kill(true);
    }
    // Where the card flies to; a flight may be sent on to the place its pile has moved to.
    platform::Vec2 flightTarget() const { return flightTo_ ? flightTo_->xy() : platform::Vec2{}; }
    void redirectFlight(platform::Vec2 to);
    // The soft glow under the card, or none.
    void showGlow(bool flag);
    // The glow brightens for `seconds` and then softens again (the hint points at the card), at
    // `frameRate` frames a second (see Tween::SetFrameRate).
    void brightenGlow(float seconds, float frameRate);
    static constexpr float kSoftGlow = 0.6f;

private:
    static float landingTilt();
    void turn(bool animated);
    void stopMove();
    platform::TweenPtr flight_;
    std::shared_ptr<platform::Vec3> flightTo_;
    platform::TweenPtr settle_;
    platform::SequencePtr glowPulse_;
};

// Plays a named sound through the process-wide audio manager, when there is one.
void playSound(const std::string& name);
