#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"

namespace platform {

struct Life;
class Clock;
class GameObject;
class Image;
class CanvasGroup;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack };
// The layer's default easing for every tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
float evaluateEase(Ease ease, float t);

// A running animation: a leaf tween of one value or a sequence of them. Made by the DO* functions
// and by Sequence(); it starts playing in the next tween step. Completion actions run on the main
// thread in the step in which it ends, so always after the call that made it. A leaf tween runs on
// its target's clock (GameObject::clock), a sequence on the clock of the first tween put into it.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween& OnComplete(std::function<void()> action);
    Tween& SetEase(Ease e);
    // The frames a second the tween needs: a slow, small motion looks the same at fewer than the
    // window's, and the window then draws no more while nothing else moves (0: every frame).
    Tween& SetFrameRate(float framesPerSecond);
    // Stops the tween where it is; `complete` true jumps to the end and runs its completion.
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_ && !finished_; }
    float Duration() const { return duration_; }

protected:
    friend class Tweens;
    friend class SequenceTween;
    // Advances to `elapsed` seconds from the tween's start; true once at or past its end.
    virtual void seek(float elapsed) = 0;
    virtual bool targetAlive() const = 0;
    void complete();

    const Clock* clock_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
    Ease ease_ = kDefaultEase;
    float frameRate_ = 0;
    bool killed_ = false;
    bool finished_ = false;
    bool inSequence_ = false;
    std::vector<std::function<void()>> onComplete_;
};
using TweenPtr = std::shared_ptr<Tween>;

// A sequence of tweens one after the other, with intervals and actions between them.
class SequenceTween : public Tween {
public:
    SequenceTween();
    SequenceTween& Append(const TweenPtr& tween);
    SequenceTween& AppendInterval(float seconds);
    SequenceTween& AppendCallback(std::function<void()> action);

protected:
    void seek(float elapsed) override;
    bool targetAlive() const override;

private:
    struct Step {
        float start;
        TweenPtr tween;
        std::function<void()> action;
        bool done = false;
    };
    void adoptClock(const TweenPtr& tween);
    std::vector<Step> steps_;
    bool clockAdopted_ = false;
};
using SequencePtr = std::shared_ptr<SequenceTween>;

// The running tweens of one engine.
class Tweens {
public:
    void add(const TweenPtr& tween);
    // Advances every tween by its clock's last step; tweens on a paused clock stand still.
    // Completions run after each tween's last step.
    void update();
    size_t count() const { return running_.size(); }
    // Some tween changes something in the next step: its clock runs.
    bool moving() const;
    // Seconds between the frames the moving tweens need: 0 when one needs every frame.
    double frameInterval() const;
    void clear() { running_.clear(); }

private:
    std::vector<TweenPtr> running_;
};

SequencePtr Sequence();
TweenPtr DOMove(GameObject* target, Vec3 to, float duration, bool snapping = false);
// The end is read at every step: whoever holds it may move it while the tween runs.
TweenPtr DOMove(GameObject* target, std::shared_ptr<const Vec3> to, float duration, bool snapping = false);
TweenPtr DOLocalMove(GameObject* target, Vec3 to, float duration);
TweenPtr DOLocalMoveBy(GameObject* target, Vec3 offset, float duration);
// Angles in degrees, each reached the shortest way.
TweenPtr DOLocalRotate(GameObject* target, Vec3 localAngles, float duration);
// The four components move linearly in eased time; the result is normalised.
TweenPtr DOLocalRotateQuaternion(GameObject* target, Quaternion to, float duration);
TweenPtr DOScale(GameObject* target, Vec3 to, float duration);
TweenPtr DOFade(Image* target, float alpha, float duration);
TweenPtr DOFade(CanvasGroup* target, float alpha, float duration);

}  // namespace platform
