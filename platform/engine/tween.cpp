/*
 * Plays animations step by step. The DO* functions wrap a reader and a writer of one value in a
 * ValueTween and register it with the current engine's Tweens; Sequence registers an empty
 * sequence in the same way. Tweens::update adds the clock's last step to each running tween, seeks
 * it to that time and completes it at its end. A tween appended to a sequence is no longer driven
 * by that list: the sequence seeks and completes it.
 */
#include "platform/engine/tween.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace platform {

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        // Overshoots the end and comes back: at t = 0.5, u is -0.5 and the result about 1.088.
        // Writers must therefore accept a t above 1.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    onComplete_.push_back(std::move(action));
    return *this;
}

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    return *this;
}

Tween& Tween::SetFrameRate(float framesPerSecond) {
    frameRate_ = framesPerSecond;
    return *this;
}

// The end values are written before the completion actions run, so the actions see the target in
// its final state. If the target is gone, neither happens. On a tween that has ended, this does
// nothing.
void Tween::Kill(bool completeIt) {
    if (!IsActive()) return;
    if (completeIt && targetAlive()) {
        seek(duration_);
        complete();
    }
    killed_ = true;
}

void Tween::complete() {
    finished_ = true;
    // Runs a copy, since an action may add another to this tween and so move the vector's storage.
    // finished_ is already set, so a Kill from within an action returns at once.
    auto actions = onComplete_;
    for (auto& a : actions) a();
}

SequenceTween::SequenceTween() {
    clock_ = &Engine::current().clock;
}

// Only the first tween put in decides the clock. A sequence of nothing but intervals and callbacks
// stays on the engine's clock taken in the constructor.
void SequenceTween::adoptClock(const TweenPtr& tween) {
    if (clockAdopted_) return;
    clockAdopted_ = true;
    clock_ = tween->clock_;
}

// The step starts where the sequence now ends: a tween of 0.5 s, an interval of 0.2 s and a tween
// of 0.3 s start the second tween at 0.7 and last 1.0 s in all.
SequenceTween& SequenceTween::Append(const TweenPtr& tween) {
    adoptClock(tween);
    tween->inSequence_ = true;
    float start = duration_;
    steps_.push_back({start, tween, nullptr});
    duration_ = std::max(duration_, start + tween->Duration());
    return *this;
}

SequenceTween& SequenceTween::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

SequenceTween& SequenceTween::AppendCallback(std::function<void()> action) {
    steps_.push_back({duration_, nullptr, std::move(action)});
    return *this;
}

// Catches up with every step whose start has been reached, in order, so one long frame can finish
// several tweens and run the callbacks between them.
void SequenceTween::seek(float elapsed) {
    bool atEnd = elapsed >= duration_;
    // Goes by index and reads the size anew each time, because an action may append steps to this
    // sequence while it runs.
    for (size_t i = 0; i < steps_.size(); ++i) {
        // An action of an earlier step may have killed the sequence; the later steps must then not
        // run.
        if (killed_) return;
        Step& step = steps_[i];
        if (step.done || elapsed < step.start) continue;
        if (step.action) {
            step.done = true;
            // Copied because the call may grow steps_ and leave the reference step dangling; done
            // is set before the call for the same reason.
            auto action = step.action;
            action();
            continue;
        }
        TweenPtr tween = step.tween;
        // A tween killed on its own is passed over, but its time stays in the sequence: later
        // steps do not move forward.
        if (!tween->IsActive()) {
            step.done = true;
            continue;
        }
        // At the end the tween's full duration is taken, since elapsed minus start can fall just
        // short of it by rounding, and the step would never complete.
        float local = atEnd ? tween->Duration() : elapsed - step.start;
        tween->seek(std::min(local, tween->Duration()));
        if (local >= tween->Duration()) {
            step.done = true;
            tween->complete();
        }
    }
}

// One lost target stops the whole sequence, even if that target's tween has already finished.
// Tweens killed on their own do not count.
bool SequenceTween::targetAlive() const {
    return std::all_of(steps_.begin(), steps_.end(),
                       [](const Step& s) { return !s.tween || s.tween->killed_ || s.tween->targetAlive(); });
}

void Tweens::add(const TweenPtr& tween) {
    running_.push_back(tween);
}

void Tweens::update() {
    // Walks a copy, because callbacks and completions may add tweens to running_. Those start in
    // the next update.
    auto now = running_;
    for (auto& tween : now) {
        if (!tween->IsActive() || tween->inSequence_ || tween->clock_->paused()) continue;
        // A tween whose target is gone ends without running its completion actions.
        if (!tween->targetAlive()) {
            tween->killed_ = true;
            continue;
        }
        tween->elapsed_ += tween->clock_->deltaTime();
        // The small tolerance absorbs the rounding of summed frame times, which could otherwise
        // cost one more frame.
        bool ends = tween->elapsed_ >= tween->duration_ - 1e-6f;
        tween->seek(ends ? tween->duration_ : tween->elapsed_);
        // Asked again because seeking a sequence runs callbacks, and one of them may have killed
        // it.
        if (tween->IsActive() && ends) tween->complete();
    }
    std::erase_if(running_, [](const TweenPtr& t) { return !t->IsActive() || t->inSequence_; });
}

bool Tweens::moving() const {
    return std::any_of(running_.begin(), running_.end(), [](const TweenPtr& t) {
        return t->IsActive() && !t->inSequence_ && !t->clock_->paused();
    });
}

// The fastest rate asked for wins: tweens at 10 and 30 frames a second give 1/30 s, and one
// without a rate gives 0. With nothing moving the result is also 0, so moving() has to tell the
// two apart.
double Tweens::frameInterval() const {
    float rate = 0;
    for (const TweenPtr& t : running_) {
        if (!t->IsActive() || t->inSequence_ || t->clock_->paused()) continue;
        if (t->frameRate_ <= 0) return 0;
        rate = std::max(rate, t->frameRate_);
    }
    return rate > 0 ? 1.0 / rate : 0;
}

namespace {

// A tween of one value of a living target, read when it starts and written at every step.
template <class V>
class ValueTween : public Tween {
public:
    using Getter = std::function<V()>;
    using Mix = std::function<void(const V& from, float t)>;
    ValueTween(const GameObject* target, float duration, Getter get, Mix mix)
        : life_(target->life()), get_(std::move(get)), mix_(std::move(mix)) {
        clock_ = &target->clock();
        duration_ = std::max(0.0f, duration);
    }
    void applyNow() {
        from_ = get_();
        started_ = true;
        mix_(from_, 1);
    }

protected:
    void seek(float elapsed) override {
        if (!targetAlive()) return;
        // The start value is read at the first step and not at creation, so a tween later in a
        // sequence starts from where the earlier ones left the target.
        if (!started_) {
            from_ = get_();
            started_ = true;
        }
        float t = duration_ > 0 ? elapsed / duration_ : 1;
        mix_(from_, evaluateEase(ease_, t));
    }
    bool targetAlive() const override { return life_ && life_->alive; }

private:
    std::shared_ptr<const Life> life_;
    Getter get_;
    Mix mix_;
    V from_{};
    bool started_ = false;
};

template <class V>
TweenPtr launch(const GameObject* target, float duration, typename ValueTween<V>::Getter get,
                typename ValueTween<V>::Mix mix) {
    auto tween = std::make_shared<ValueTween<V>>(target, duration, std::move(get), std::move(mix));
    // Without a duration the end value is written during this call, even if the tween is then
    // appended to a sequence. It is still added, so that its completion runs in a later step.
    if (duration <= 0) tween->applyNow();
    Engine::current().tweens.add(tween);
    return tween;
}

Vec3 mix(Vec3 a, Vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

// Adds the shortest turn to the start angle without wrapping the sum: from 350 to 10 degrees it
// turns by 20 and ends at 370.
Vec3 mixAngles(Vec3 a, Vec3 b, float t) {
    return {a.x + shortestAngleDelta(a.x, b.x) * t, a.y + shortestAngleDelta(a.y, b.y) * t,
            a.z + shortestAngleDelta(a.z, b.z) * t};
}

}  // namespace

SequencePtr Sequence() {
    auto seq = std::make_shared<SequenceTween>();
    Engine::current().tweens.add(seq);
    return seq;
}

TweenPtr DOMove(GameObject* o, Vec3 to, float duration, bool snapping) {
    return DOMove(o, std::make_shared<const Vec3>(to), duration, snapping);
}

TweenPtr DOMove(GameObject* o, std::shared_ptr<const Vec3> to, float duration, bool snapping) {
    // The lambdas hold the bare object pointer. That works because seek checks the target's life
    // before it calls either of them; the other DO* functions rely on this too.
    return launch<Vec3>(
        o, duration, [o] { return o->position(); },
        [o, to, snapping](const Vec3& from, float t) {
            Vec3 p = mix(from, *to, t);
            if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
            o->setPosition(p);
        });
}

TweenPtr DOLocalMove(GameObject* o, Vec3 to, float duration) {
    return launch<Vec3>(
        o, duration, [o] { return o->localPosition; },
        [o, to](const Vec3& from, float t) { o->localPosition = mix(from, to, t); });
}

TweenPtr DOLocalMoveBy(GameObject* o, Vec3 offset, float duration) {
    return launch<Vec3>(
        o, duration, [o] { return o->localPosition; },
        [o, offset](const Vec3& from, float t) { o->localPosition = mix(from, from + offset, t); });
}

TweenPtr DOLocalRotate(GameObject* o, Vec3 angles, float duration) {
    return launch<Vec3>(
        o, duration, [o] { return o->localAngles; },
        [o, angles](const Vec3& from, float t) { o->localAngles = mixAngles(from, angles, t); });
}

TweenPtr DOLocalRotateQuaternion(GameObject* o, Quaternion to, float duration) {
    return launch<Quaternion>(
        o, duration, [o] { return Quaternion::euler(o->localAngles); },
        [o, to](const Quaternion& from, float t) {
            Quaternion q{lerp(from.x, to.x, t), lerp(from.y, to.y, t), lerp(from.z, to.z, t),
                         lerp(from.w, to.w, t)};
            float n = q.norm();
            // Halfway between opposite quaternions the mix is near zero and has no direction; the
            // object then keeps its angles for this step.
            if (n < 1e-6f) return;
            q = {q.x / n, q.y / n, q.z / n, q.w / n};
            o->localAngles = q.eulerAngles();
        });
}

TweenPtr DOScale(GameObject* o, Vec3 to, float duration) {
    return launch<Vec3>(
        o, duration, [o] { return o->localScale; },
        [o, to](const Vec3& from, float t) { o->localScale = mix(from, to, t); });
}

TweenPtr DOFade(Image* image, float alpha, float duration) {
    return launch<float>(
        image->gameObject(), duration, [image] { return image->color.a; },
        [image, alpha](const float& from, float t) { image->color.a = lerp(from, alpha, t); });
}

TweenPtr DOFade(CanvasGroup* group, float alpha, float duration) {
    return launch<float>(
        group->gameObject(), duration, [group] { return group->alpha; },
        [group, alpha](const float& from, float t) { group->alpha = lerp(from, alpha, t); });
}

}  // namespace platform
