#include "screens/rules.h"

#include "audio/audio_manager.h"
#include "platform/system/log.h"
#include "screens/ui_trace.h"

void Rules::Awake() {
    canvasGroup = gameObject()->GetComponent<platform::CanvasGroup>();
}

void Rules::show(bool flag) {
    gameObject()->SetActive(flag);
    fadePanel(canvasGroup.get(), flag);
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
