#include "screens/rules.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "screens/ui_trace.h"

void Rules::Awake() {
    canvasGroup = gameObject()->GetComponent<platform::CanvasGroup>();
    view_ = gameObject()->Find("box/view");
    text_ = view_ ? view_->Find("text") : nullptr;
}

void Rules::show(bool flag) {
    gameObject()->SetActive(flag);
    fadePanel(canvasGroup.get(), flag);
    if (flag) scrollTo(0);
}

void Rules::scrollTo(float offset) {
    if (!text_) return;
    float overflow = std::max(0.0f, text_->rectSize.y - view_->rectSize.y);
    scrolled_ = std::clamp(offset, 0.0f, overflow);
    // The text's top edge at the view's, raised by the scroll.
    text_->localPosition.y = (view_->rectSize.y - text_->rectSize.y) / 2 + scrolled_;
}

void Rules::Update() {
    if (!view_ || !isVisible()) return;
    const platform::Input& in = platform::Engine::current().input;
    platform::Vec2 at = in.mousePosition().xy();
    if (in.touchCount() > 0) at = in.GetTouch(0).position;
    bool down = in.GetMouseButton(0) || in.touchCount() > 0;
    platform::Vec2 local = view_->worldToLocal(at);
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
