/*
 * Shows a yes/no question and raises OnYes or OnNo for whoever subscribed. Both buttons and
 * cancel() go through answer(), which plays the click, hides the panel and only then raises the
 * event.
 */
#include "screens/confirm_panel.h"

#include "audio/audio_manager.h"
#include "platform/system/log.h"
#include "screens/localized_text.h"
#include "screens/ui_trace.h"

using namespace platform;

void ConfirmPanel::configure(const Props& p) {
    for (auto [path, key] : {std::pair{"box/question", "question"}, std::pair{"box/btnYes/label", "yes"},
                             std::pair{"box/btnNo/label", "no"}}) {
        // The results are used unchecked, so the scene must have all three objects, each with a
        // LocalizedText.
        auto* text = gameObject()->Find(path)->GetComponent<LocalizedText>();
        text->key = p.str(key);
        text->refresh();
    }
}

void ConfirmPanel::Awake() {
    gameObject()->alwaysOnTop = true;
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
}

platform::ClickHandlers<ConfirmPanel> ConfirmPanel::clickHandlers() {
    return {
        {"onYesClick", &ConfirmPanel::onYesClick},
        {"onNoClick", &ConfirmPanel::onNoClick},
        {"onBoxClick", &ConfirmPanel::onBoxClick},
    };
}

void ConfirmPanel::show(bool flag) {
    gameObject()->SetActive(flag);
    // Moved behind its siblings in order, the panel is drawn over them.
    if (flag) gameObject()->SetAsLastSibling();
    fadePanel(canvasGroup, flag);
}

void ConfirmPanel::answer(Event<>& event) {
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
    // Hidden before the event is raised, so a handler finds the panel closed and may open it
    // again.
    show(false);
    event.raise();
}

void ConfirmPanel::onYesClick() {
    log(gameObject()->name + " onYesClick");
    swallowRestOfClick();
    answer(OnYes);
}

void ConfirmPanel::onNoClick() {
    log(gameObject()->name + " onNoClick");
    swallowRestOfClick();
    answer(OnNo);
}

void ConfirmPanel::cancel() {
    log(gameObject()->name + " cancel");
    answer(OnNo);
}
