/*
 * Sizes and scrolls the rules panel. Both show and Update call fitHeight, which lays the box out
 * again when the screen's height has changed. Drags, arrow keys and layout all move the text
 * through scrollTo, which keeps the offset in range.
 */
#include "screens/rules.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "screens/ui_trace.h"

void Rules::Awake() {
    canvasGroup = gameObject()->GetComponent<platform::CanvasGroup>();
    box_ = gameObject()->Find("box");
    view_ = gameObject()->Find("box/view");
    // Without a view text_ stays null, and scrollTo then does nothing.
    text_ = view_ ? view_->Find("text") : nullptr;
}

void Rules::show(bool flag) {
    gameObject()->SetActive(flag);
    fadePanel(canvasGroup.get(), flag);
    if (!flag) return;
    fitHeight();
    scrollTo(0);
}

void Rules::fitHeight() {
    if (!box_ || !view_) return;
    // A root 1080 high gives 1040; one 1920 high gives the full 1780.
    float h = std::min(kTallest, gameObject()->rectSize.y - 40);
    // Update comes here each frame while the panel is visible, so an unchanged height ends the
    // work. height_ starts at 0, which lets the first call through.
    if (h == height_) return;
    height_ = h;
    box_->rectSize.y = h;
    auto place = [&](const char* name, float y) {
        if (platform::GameObject* o = box_->Find(name)) o->localPosition.y = y;
    };
    for (const char* name : {"title", "sevenOnSix", "sixOnAce"}) place(name, h / 2 - 100);
    place("btnClose", -h / 2 + 110);
    place("borderTop", h / 2 - 16);
    place("borderBottom", -h / 2 + 16);
    for (const char* name : {"borderLeft", "borderRight"})
        if (platform::GameObject* o = box_->Find(name)) o->rectSize.y = h - 28;
    view_->rectSize.y = h - 320;
    // A taller view leaves less overflow, so the old offset is clamped again.
    scrollTo(scrolled_);
}

void Rules::scrollTo(float offset) {
    if (!text_) return;
    float overflow = std::max(0.0f, text_->rectSize.y - view_->rectSize.y);
    // A text 1000 high in a view of 720 overflows by 280: its y runs from -140 at the top to 140
    // at the end. A text that fits has no overflow and stays at 0.
    scrolled_ = std::clamp(offset, 0.0f, overflow);
    // The text's top edge at the view's, raised by the scroll.
    text_->localPosition.y = (view_->rectSize.y - text_->rectSize.y) / 2 + scrolled_;
}

void Rules::Update() {
    // Input counts only at full alpha, not during a fade.
    if (!view_ || !isVisible()) return;
    fitHeight();
    const platform::Input& in = platform::Engine::current().input;
    platform::Vec2 at = in.mousePosition().xy();
    if (in.touchCount() > 0) at = in.GetTouch(0).position;
    bool down = in.GetMouseButton(0) || in.touchCount() > 0;
    platform::Vec2 local = view_->worldToLocal(at);
    // A drag has to begin over the view but may go on outside it. The first frame only marks the
    // start; scrolling begins with the next.
    if (!dragging_ && down && view_->rect().contains(local)) {
        dragging_ = true;
    } else if (dragging_ && down) {
        scrollTo(scrolled_ + (local.y - lastY_));
    }
    if (!down) dragging_ = false;
    lastY_ = local.y;
    if (in.GetKeyDown(platform::KeyCode::Down)) scrollTo(scrolled_ + kKeyStep);
    if (in.GetKeyDown(platform::KeyCode::Up)) scrollTo(scrolled_ - kKeyStep);
}

void Rules::close() {
    platform::log("onCloseClick");
    AudioManager::instance->PlaySound("sfx_click_2");
    show(false);
}

void Rules::onCloseClick() {
    close();
    platform::swallowRestOfClick();
}

void Rules::onBoxClick() {
    platform::log("onBoxClick");
}

bool Rules::isVisible() const {
    return canvasGroup->alpha == 1;
}

platform::ClickHandlers<Rules> Rules::clickHandlers() {
    return {{"onCloseClick", &Rules::onCloseClick}, {"onBoxClick", &Rules::onBoxClick}};
}
