#include "ads/sdk/ad_overlay.h"

#include "ads/sdk/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace platform::adsdk {
namespace {

// A panel at a rectangle of its parent, counted from the parent's lower left.
GameObject* panel(const char* name, GameObject* parent, Rect r, Color color) {
    GameObject* o = CreateObject(name, parent);
    // Local positions run from centre to centre. In a parent 1080 wide, a panel at x 910 and 130
    // wide lands at 910 + 65 - 540 = 435. The parent's rectSize must therefore be set first.
    o->localPosition = {r.x + r.width / 2 - parent->rectSize.x / 2,
                        r.y + r.height / 2 - parent->rectSize.y / 2, 0};
    o->rectSize = {r.width, r.height};
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = false;  // its taps are taken before the game's, by AdOverlay::take
    return o;
}

void label(GameObject* parent, const char* text, int size, Color color, bool bold, float y = 0) {
    GameObject* o = CreateObject("label", parent);
    o->localPosition = {0, y, 0};
    o->rectSize = parent->rectSize;
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->color = color;
}

Rect rectOf(const AdRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

void showAdOverlay() {
    GameObject* o = CreateObject("AdOverlay");
    DontDestroyOnLoad(o);
    // The canvas is added before AdOverlay, whose Awake looks it up.
    o->AddComponent<Canvas>()->sortingOrder = AdOverlay::kSortingOrder;
    o->AddComponent<AdOverlay>();
}

void AdOverlay::Awake() {
    GameObject* root = gameObject();
    // Woken here, ahead of the reads of root->rectSize below.
    if (auto* canvas = root->GetComponent<Canvas>()) canvas->Awake();
    // The size is provisional; follow sets the real one when a banner is visible.
    banner_ = panel("banner", root, {0, 0, 1, 1}, {0.96f, 0.96f, 0.96f, 1});
    GameObject* edge = CreateObject("edge", banner_);
    auto* line = edge->AddComponent<Image>();
    line->color = {0.7f, 0.7f, 0.7f, 1};
    line->raycastTarget = false;
    label(banner_, "Test Ad", 60, {0.25f, 0.25f, 0.25f, 1}, true);
    interstitial_ =
        panel("interstitial", root, {0, 0, root->rectSize.x, root->rectSize.y}, {0.13f, 0.13f, 0.16f, 1});
    interstitial_->fillsParent = true;
    label(interstitial_, "Test Ad", 96, {1, 1, 1, 1}, true, 100);
    label(interstitial_, "Full-screen ad", 48, {0.8f, 0.8f, 0.8f, 1}, false, -100);
    GameObject* close = panel("close", interstitial_, kCloseControl, {0.3f, 0.3f, 0.34f, 1});
    label(close, "×", 96, {1, 1, 1, 1}, false);
    // Needs all panels in place, as it finds "close", "edge" and "label" by name.
    follow();
    Engine::current().input.capture = [this](const Input::Raw& raw) { return take(raw); };
}

void AdOverlay::OnDestroy() {
    // The capture holds this overlay's pointer, so it must not outlive it. At shutdown the engine
    // may already be gone.
    if (Engine::exists()) Engine::current().input.capture = nullptr;
}

void AdOverlay::Update() {
    follow();
}

// The stand-in changes on its own; the SDK asks for a frame each time, and this one shows it.
void AdOverlay::follow() {
    GameObject* root = gameObject();
    Rect close = shown(kCloseControl);
    interstitial_->Find("close")->localPosition = {close.x + close.width / 2 - root->rectSize.x / 2,
                                                   close.y + close.height / 2 - root->rectSize.y / 2, 0};
    auto banner = AdScreen::visibleBanner();
    banner_->SetActive(banner.has_value());
    if (banner) {
        Rect r = shown(rectOf(*banner));
        banner_->localPosition = {r.x + r.width / 2 - root->rectSize.x / 2,
                                  r.y + r.height / 2 - root->rectSize.y / 2, 0};
        banner_->rectSize = {banner->width, banner->height};
        GameObject* edge = banner_->Find("edge");
        // The line is 4 units high, so its centre sits 2 above the banner's lower edge: at height
        // 150 that is -75 + 2 = -73.
        edge->localPosition = {0, -banner->height / 2 + 2, 0};
        edge->rectSize = {banner->width, 4};
        banner_->Find("label")->rectSize = banner_->rectSize;
        banner_->Find("label")->GetComponent<Text>()->fontSize = int(banner->height * 0.4f);
    }
    interstitial_->SetActive(AdScreen::interstitialShowing());
}

Rect AdOverlay::shown(const Rect& r) {
    const Screen& s = Engine::current().screen();
    AdRect at = onScreen({r.x, r.y, r.width, r.height}, s.width, s.height);
    return rectOf(at);
}

// The full-screen ad is asked first because it covers the banner.
AdOverlay::Target AdOverlay::targetAt(Vec2 logical) const {
    if (AdScreen::interstitialShowing()) return Target::Interstitial;
    auto banner = AdScreen::visibleBanner();
    if (banner && shown(rectOf(*banner)).contains(logical)) return Target::Banner;
    return Target::None;
}

// The ad state is read afresh, as it may have changed since the press. A banner click needs press
// and release both on the banner; for the full-screen ad the press may begin anywhere, and only
// the release has to be on the close control.
void AdOverlay::released(Vec2 logical) {
    if (pressed_ == Target::Interstitial && shown(kCloseControl).contains(logical))
        AdScreen::closeInterstitial();
    if (pressed_ == Target::Banner) {
        auto banner = AdScreen::visibleBanner();
        if (banner && shown(rectOf(*banner)).contains(logical)) AdScreen::clickBanner();
    }
    pressed_ = Target::None;
}

// Returns true to keep an event from the game.
bool AdOverlay::take(const Input::Raw& raw) {
    bool showing = AdScreen::interstitialShowing();
    switch (raw.kind) {
        case Input::Raw::Key:
            if (raw.key != KeyCode::Escape || !showing) return false;
            // Closes on release, not on press: closed earlier, the ad would no longer be showing
            // when the release arrives, and the game would receive it.
            if (!raw.down) AdScreen::closeInterstitial();
            return true;
        case Input::Raw::Move:
            return pressed_ != Target::None || showing;
        case Input::Raw::Text:
            return showing;  // typing reaches no field under the full-screen ad
        case Input::Raw::Button:
        case Input::Raw::TouchEvent: {
            bool begins = raw.kind == Input::Raw::Button ? raw.down : raw.phase == TouchPhase::Began;
            bool ends = raw.kind == Input::Raw::Button
                            ? !raw.down
                            : raw.phase == TouchPhase::Ended || raw.phase == TouchPhase::Canceled;
            // A second finger during a press on an ad does not change the target; its events are
            // kept from the game too.
            if (begins && pressed_ == Target::None) {
                pressed_ = targetAt(raw.position);
                return pressed_ != Target::None;
            }
            // A press that began outside the ads belongs to the game until it ends, even if an ad
            // appears meanwhile.
            if (pressed_ == Target::None) return false;
            if (ends) released(raw.position);
            return true;
        }
    }
    return false;
}

}  // namespace platform::adsdk
