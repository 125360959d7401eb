/*
 * Changes the stored settings and shows them. The click handlers write a value through Settings,
 * or through AudioManager for the volumes, and leave the controls alone. The subscription made in
 * Awake calls refresh when Settings::OnChanged is raised, and refresh redraws every row from
 * Settings::load. What the panel shows therefore comes from the store and not from the click.
 */
#include "screens/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "platform/system/log.h"
#include "platform/system/text_format.h"
#include "screens/localized_text.h"
#include "screens/ui_trace.h"

using namespace platform;

namespace {

constexpr float kDimmed = 0.35f;

// Any name other than the music one gives the effects level.
float storedLevel(const Settings& s, const std::string& name) {
    return name == AudioManager::MUSIC_VOLUME_NAME ? s.musicVolume : s.sfxVolume;
}

void playClick() {
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
}

}  // namespace

void SettingsPanel::Awake() {
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    refresh();
    // The handler holds this panel's pointer while the event belongs to Settings, so the token is
    // kept for OnDestroy to end the subscription before the panel is gone.
    settingsToken_ = Settings::OnChanged.subscribe([this](Setting which) {
        // The texts across the screens depend on the language alone, so other changes skip them.
        if (which == Setting::Language) LocalizedText::refreshAll();
        refresh();
    });
}

void SettingsPanel::OnDestroy() {
    Settings::OnChanged.unsubscribe(settingsToken_);
}

platform::ClickHandlers<SettingsPanel> SettingsPanel::clickHandlers() {
    const std::string& sfx = AudioManager::SFX_VOLUME_NAME;
    const std::string& music = AudioManager::MUSIC_VOLUME_NAME;
    // The captures copy the volume names into the handlers, so the returned table does not lean on
    // this method's local references.
    return {
        {"onSfxDownClick", [sfx](SettingsPanel& p) { p.onVolumeClick(sfx, -1); }},
        {"onSfxUpClick", [sfx](SettingsPanel& p) { p.onVolumeClick(sfx, 1); }},
        {"onMusicDownClick", [music](SettingsPanel& p) { p.onVolumeClick(music, -1); }},
        {"onMusicUpClick", [music](SettingsPanel& p) { p.onVolumeClick(music, 1); }},
        {"onSpeedNormalClick", [](SettingsPanel& p) { p.onSpeedClick(Settings::kNormalSpeed); }},
        {"onSpeedFastClick", [](SettingsPanel& p) { p.onSpeedClick(Settings::kFastSpeed); }},
        {"onSpeedVeryFastClick", [](SettingsPanel& p) { p.onSpeedClick(Settings::kVeryFastSpeed); }},
        {"onLevelEasyClick", [](SettingsPanel& p) { p.onLevelClick(model::Level::Easy); }},
        {"onLevelNormalClick", [](SettingsPanel& p) { p.onLevelClick(model::Level::Normal); }},
        {"onLevelStrongClick", [](SettingsPanel& p) { p.onLevelClick(model::Level::Strong); }},
        {"onRussianClick", [](SettingsPanel& p) { p.onLanguageClick(Language::Russian); }},
        {"onEnglishClick", [](SettingsPanel& p) { p.onLanguageClick(Language::English); }},
        {"onCloseClick", &SettingsPanel::onCloseClick},
        {"onBoxClick", &SettingsPanel::onBoxClick},
    };
}

void SettingsPanel::show(bool flag) {
    gameObject()->SetActive(flag);
    // Brings the controls up to date before the fade in begins.
    if (flag) refresh();
    fadePanel(canvasGroup, flag);
}

void SettingsPanel::close() {
    log("onCloseClick");
    playClick();
    show(false);
    // Raised last, so subscribers such as the pause panel run after the hiding has been started.
    OnClose.raise();
}

// The back key calls close directly, having no click whose rest must be swallowed.
void SettingsPanel::onCloseClick() {
    close();
    swallowRestOfClick();
}

void SettingsPanel::onVolumeClick(const std::string& name, int steps) {
    AudioManager* audio = AudioManager::instance.get();
    if (!audio) return;
    // The stored level is first rounded to a whole step: 0.34 counts as step 3, so one step up
    // stores 0.4.
    int level = static_cast<int>(std::lround(storedLevel(Settings::load(), name) * kVolumeSteps));
    // At either end a further step changes nothing: 10 + 1 is held at 10.
    level = std::clamp(level + steps, 0, kVolumeSteps);
    audio->SetVolume(name, static_cast<float>(level) / kVolumeSteps);
    playClick();
}

void SettingsPanel::onSpeedClick(float factor) {
    log("onSpeedClick " + numberText(factor));
    Settings::storeAnimationSpeed(factor);
    playClick();
}

void SettingsPanel::onLanguageClick(Language language) {
    log(std::string("onLanguageClick ") + languageCode(language));
    Settings::storeLanguage(language);
    playClick();
}

void SettingsPanel::onLevelClick(model::Level level) {
    log(std::string("onLevelClick ") + model::levelName(level));
    Settings::storeComputerLevel(level);
    playClick();
}

void SettingsPanel::refresh() {
    const Settings& s = Settings::load();
    GameObject* box = gameObject()->Find("box");
    for (const char* row : {"sfx", "music"}) {
        // The row's name is the prefix of its objects: "sfx" leads to sfxValue, sfxDown and sfxUp,
        // which must all be in the box.
        std::string name(row);
        float level =
            storedLevel(s, name == "sfx" ? AudioManager::SFX_VOLUME_NAME : AudioManager::MUSIC_VOLUME_NAME);
        // Rounded, not cut: a level of 0.004 shows as 0% and also turns the Down control off.
        int percent = static_cast<int>(std::lround(level * 100));
        box->Find(name + "Value")->GetComponent<Text>()->text = std::to_string(percent) + "%";
        // Down is off at 0 and Up at 100, where a click could not move the level.
        for (auto [suffix, enabled] : {std::pair{"Down", percent > 0}, std::pair{"Up", percent < 100}}) {
            GameObject* control = box->Find(name + suffix);
            control->GetComponent<Button>()->interactable = enabled;
            control->GetComponent<Image>()->color.a = enabled ? 1 : kDimmed;
        }
    }
    auto light = [&](const char* option, bool on) {
        // The bool becomes an alpha of 1 or 0, so the mark is hidden without deactivating its
        // object.
        box->Find(std::string(option) + "/on")->GetComponent<Image>()->color.a = on;
    };
    // Exact comparison works because the speed handlers pass these same constants. A stored speed
    // equal to none of them leaves all three unlit.
    light("speedNormal", s.animationSpeed == Settings::kNormalSpeed);
    light("speedFast", s.animationSpeed == Settings::kFastSpeed);
    light("speedVeryFast", s.animationSpeed == Settings::kVeryFastSpeed);
    light("levelEasy", s.computerLevel == model::Level::Easy);
    light("levelNormal", s.computerLevel == model::Level::Normal);
    light("levelStrong", s.computerLevel == model::Level::Strong);
    light("langRu", s.language == Language::Russian);
    light("langEn", s.language == Language::English);
}
