/*
 * Builds a card's two faces and animates its flips, flights and glow with tweens. Create must run
 * before a flip, since it makes the front, and Start before an animated move, since it finds the
 * canvas. An animated flight lifts the card onto the canvas, hands it to its new parent on landing
 * and then raises OnMoveFinish. Flips and flights run on separate tweens, so a card can turn while
 * it flies.
 */
#include "table/card.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "platform/system/text_format.h"

using namespace platform;

void playSound(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(name);
}

void Card::Start() {
    snd = gameObject()->GetComponent<AudioSource>();
    canvas = FindObject("Canvas");
    seq = Sequence();
}

void Card::Create(int value) {
    cardValue = value;
    GameObject* self = gameObject();
    self->name = "Card_" + std::to_string(value);
    self->localScale = {1, 1, 1};
    self->localPosition = {0, 1200, 0};
    back = self->Find("back");
    glow = self->Find("glow");

    auto texture = Texture::load(CARD_PATH + std::to_string(value));
    front = CreateObject("front");
    auto* image = front->AddComponent<Image>();
    image->sprite =
        Sprite::Create(texture, {0, 0, float(texture->width), float(texture->height)}, {0.5f, 0.5f});
    image->raycastTarget = false;
    front->SetParent(self, true);
    front->rectSize = {float(texture->width), float(texture->height)};
    front->localScale = {1, 1, 1};
    front->localPosition = back->localPosition;
    // Edge-on at once, not by a tween of no length: that would come after a flip made at once.
    front->localAngles = {0, 90, 0};
}

float Card::landingTilt() {
    return float(Random::looks().range(-7, 7));
}

void Card::setTagUntagged() {
    gameObject()->tag = UNTAGGED_TAG;
}

void Card::Flip(bool animated) {
    turn(animated);
    playSound("sfx_card_flip");
}

void Card::showFaceUp() {
    if (!isOpened) turn(false);
}

// The showing face turns edge-on at 90 degrees, then the other swings from there to flat, so one
// replaces the other out of sight; animated, that takes 0.2 + 0.2 = 0.4 seconds.
void Card::turn(bool animated) {
    isBusy = true;
    GameObject* first = isOpened ? front : back;
    GameObject* second = isOpened ? back : front;
    float tilt = float(Random::looks().range(-10, 10));
    if (animated) {
        seq = Sequence();
        seq->Append(DOLocalRotate(first, {0, 90, tilt}, ROTATE_TIME));
        seq->Append(DOLocalRotate(second, {0, 0, tilt}, ROTATE_TIME));
        seq->OnComplete([this] { isBusy = false; });
    } else {
        isBusy = false;
        first->setWorldAngles({0, 90, tilt});
        second->setWorldAngles({0, 0, tilt});
    }
    // Switches at once, even while the animation runs: isOpened tells which face the card is
    // turning to, isBusy whether it is still turning.
    isOpened = !isOpened;
}

void Card::OpenCard() {
    if (!isOpened) Flip(true);
}

void Card::stopMove() {
    // Kill(false) skips the landing callback, so a stopped flight neither reparents the card nor
    // raises OnMoveFinish.
    if (flight_) flight_->Kill(false);
    if (settle_) settle_->Kill(false);
    flight_.reset();
    settle_.reset();
}

void Card::Move(GameObject* parent, Vec2 pos, bool animated) {
    stopMove();
    GameObject* self = gameObject();
    if (animated) {
        self->SetParent(canvas, true);
        MoveInHierarchy(true);
        // The tween shares this target, so redirectFlight can write a new place into it mid-flight
        // without starting over.
        flightTo_ = std::make_shared<Vec3>(Vec3{pos.x, pos.y, 0});
        flight_ = DOMove(self, std::shared_ptr<const Vec3>(flightTo_), MOVE_TIME, true);
        Ref<GameObject> newParent(parent);
        flight_->OnComplete([this, newParent] {
            // Without a parent, the card stays under the canvas.
            if (newParent) gameObject()->SetParent(newParent.get(), true);
            MoveInHierarchy(false);
            OnMoveFinish.raise(this);
        });
        if (snd) snd->Play();
    } else {
        self->setPosition({pos.x, pos.y, 0});
        OnMoveFinish.raise(this);
    }
    settle_ = DOLocalRotate(self, {0, 0, landingTilt()}, ROTATE_TIME);
}

void Card::redirectFlight(Vec2 to) {
    if (isFlying()) *flightTo_ = {to.x, to.y, 0};
}

void Card::tiltAsLanded() {
    gameObject()->localAngles = {0, 0, landingTilt()};
}

void Card::MoveInHierarchy(bool top) {
    gameObject()->SetSiblingIndex(top ? 1000 : 100);
}

void Card::fixPreviousState() {
    log(std::string("fixPreviousState isOpened: ") + boolText(isOpened));
    previousState.isOpened = isOpened;
    previousState.pos = gameObject()->position().xy();
}

void Card::backToPreviousState(GameObject* parent) {
    log(std::string("backToPreviousState isOpened: ") + boolText(isOpened) + " " +
        boolText(previousState.isOpened));
    if (isOpened != previousState.isOpened) {
        // A half-run flip must stop first, or its tweens would keep turning the same faces against
        // the new one.
        if (seq) seq->Kill(false);
        Flip(true);
    }
    Move(parent, previousState.pos, true);
}

void Card::showGlow(bool flag) {
    // Repeating the current state changes nothing, so a brightening under way survives it.
    if (!glow || glow->activeSelf() == flag) return;
    if (glowPulse_) glowPulse_->Kill(false);
    glow->GetComponent<Image>()->color.a = kSoftGlow;
    glow->SetActive(flag);
}

void Card::brightenGlow(float seconds, float frameRate) {
    if (!glow || !glow->activeSelf()) return;
    auto* image = glow->GetComponent<Image>();
    if (glowPulse_) glowPulse_->Kill(false);
    glowPulse_ = Sequence();
    glowPulse_->Append(DOFade(image, 1, 0.3f));
    glowPulse_->AppendInterval(std::max(0.0f, seconds - 0.6f));
    glowPulse_->Append(DOFade(image, kSoftGlow, 0.3f));
    glowPulse_->SetFrameRate(frameRate);
}
