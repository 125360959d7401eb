#pragma once
#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace platform::adsdk {

// What the ads stand-in shows, as scene objects on a canvas above everything: the banner strip,
// and the full-screen ad with its close control at the upper right. While the full-screen ad shows
// it takes every tap and key (its control or Escape closes it); a tap on the banner clicks it.
// Lives on a root object of its own, kept across scenes.
class AdOverlay : public Component {
public:
    static constexpr int kSortingOrder = 30000;
    // The close control in the design frame; on the screen it keeps to the upper edge.
    static constexpr Rect kCloseControl{1080 - 170, 1920 - 170, 130, 130};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Target { None, Interstitial, Banner };
    bool take(const Input::Raw& raw);
    Target targetAt(Vec2 logical) const;
    void released(Vec2 logical);
    void follow();
    // Where the screen shows a rectangle of the design frame.
    static Rect shown(const Rect& r);

    GameObject* banner_ = nullptr;
    GameObject* interstitial_ = nullptr;
    Target pressed_ = Target::None;  // what the pointer held down was pressed on
};

// Puts the overlay on screen once for the run.
void showAdOverlay();

}  // namespace platform::adsdk
