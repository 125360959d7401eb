/*
 * Runs the table's pause panel and the two panels nested in it, the settings and the question
 * before leaving. Awake finds the parts and subscribes to the nested panels' events, so the
 * handlers rely on the pointers it stored. Going on with the game passes through goOn, which hides
 * the panel and raises OnContinue. Going to the menu passes through leaveForMenu, either directly
 * or after a yes to the question.
 */
#include "screens/pause_box.h"

#include <utility>

#include "audio/audio_manager.h"
#include "config/settings.h"
#include "platform/engine/fader.h"
#include "platform/system/log.h"
#include "screens/ui_trace.h"

using namespace platform;

void CPauseBox::Awake() {
    gameObject()->alwaysOnTop = true;
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    snd_on = gameObject()->Find("pauseBox/snd_button/snd_on");
    snd_off = gameObject()->Find("pauseBox/snd_button/snd_off");
    // The settings live and die with this panel, their parent.
    settings = gameObject()->Find("settings")->GetComponent<SettingsPanel>();
    settings->gameObject()->SetActive(false);
    settings->OnClose.subscribe([this] {
        // The effects level may have changed in the settings, so the icon is set again from the
        // current one.
        if (AudioManager::instance) showSoundIcon(AudioManager::instance->sfxVolume > 0);
    });
    leave = gameObject()->Find("leave")->GetComponent<ConfirmPanel>();
    leave->OnYes.subscribe([this] { leaveForMenu(); });
    leave->OnNo.subscribe([this] {
        // The flag is cleared as it is read, so one question can resume the game only once.
        if (std::exchange(continueOnStay_, false)) goOn();
    });
}

void CPauseBox::Start() {
    if (AudioManager::instance) showSoundIcon(AudioManager::instance->sfxVolume > 0);
}

platform::ClickHandlers<CPauseBox> CPauseBox::clickHandlers() {
    return {
        {"onSoundClick", &CPauseBox::onSoundClick},
        {"onMenuClick", &CPauseBox::onMenuClick},
        {"onContinueClick", &CPauseBox::onContinueClick},
        {"onSettingsClick", &CPauseBox::onSettingsClick},
        {"onOverlayClick", &CPauseBox::onOverlayClick},
        {"onBoxClick", &CPauseBox::onBoxClick},
        {"onLeaveTableClick", &CPauseBox::onLeaveTableClick},
    };
}

void CPauseBox::show(bool flag) {
    gameObject()->SetActive(flag);
    gameObject()->SetSiblingIndex(10000);
    fadePanel(canvasGroup, flag);
}

void CPauseBox::showSoundIcon(bool soundState) {
    snd_on->SetActive(soundState);
    snd_off->SetActive(!soundState);
}

void CPauseBox::onSoundClick() {
    auto* audio = AudioManager::instance.get();
    if (!audio) return;
    const std::string key = "sfxVolume";
    // Muting sets the level to 0; a second click brings back the level that Settings kept from
    // before.
    audio->SetVolume(key, audio->sfxVolume == 0 ? Settings::levelBeforeMuting(key) : 0.0f);
    showSoundIcon(audio->sfxVolume > 0);
}

void CPauseBox::onMenuClick() {
    // An unset askBeforeLeaving counts as nothing to lose; calling an empty std::function would
    // throw.
    if (askBeforeLeaving && askBeforeLeaving())
        askToLeave(false);
    else
        leaveForMenu();
}

void CPauseBox::askToLeave(bool continueOnStay) {
    if (SceneFader::fading()) return;
    // Written on each question, because a yes leaves the earlier value in place.
    continueOnStay_ = continueOnStay;
    leave->show(true);
}

void CPauseBox::leaveForMenu() {
    if (!SceneFader::Fade("Menu", Color::black(), 3)) return;
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
}

void CPauseBox::onContinueClick() {
    swallowRestOfClick();
    goOn();
}

void CPauseBox::goOn() {
    show(false);
    OnContinue.raise();
}

void CPauseBox::onSettingsClick() {
    log("onSettingsClick");
    settings->show(true);
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
}

void CPauseBox::offerLeavingTheTable(std::function<void()> leave) {
    // The parameter hides the member `leave`, the question panel, inside this method.
    leaveTable_ = std::move(leave);
    // The box grows downwards by the new row, under the menu's; the sound control moves below it.
    constexpr float kRow = 140;
    GameObject* box = gameObject()->Find("pauseBox");
    box->rectSize.y += kRow;
    // The box gets 140 taller and its centre drops by 70, so its top edge stays. Raising each
    // child by 70 cancels that drop, and the sound control then ends 140 lower than before. A
    // second call would add the same again, so call it once for a panel.
    box->localPosition.y -= kRow / 2;
    for (int i = 0; i < box->childCount(); ++i) box->child(i)->localPosition.y += kRow / 2;
    box->Find("snd_button")->localPosition.y -= kRow;
    box->Find("btnLeaveTable")->SetActive(true);
}

void CPauseBox::onLeaveTableClick() {
    if (!leaveTable_ || SceneFader::fading()) return;
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
    // The member is emptied before the callback runs, so another click finds nothing to call.
    std::exchange(leaveTable_, nullptr)();
}

void CPauseBox::onBackKey() {
    // The nested panels are tested first, as the pause panel can be active beneath them.
    if (leave->isOpen())
        leave->cancel();
    else if (settings->isOpen())
        settings->close();
    else if (gameObject()->activeSelf())
        onContinueClick();
    else
        onMenuClick();
}
