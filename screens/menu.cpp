#include "screens/menu.h"

#include <string>

#include "ads/ads_manager.h"
#include "audio/audio_manager.h"
#include "config/settings.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace {

constexpr float kIndicatorFade = 0.1f;

void fadeIndicator(const std::string& path, float alpha) {
    platform::DOFade(platform::FindObject(path)->GetComponent<platform::Image>(), alpha, kIndicatorFade);
}

}  // namespace

void Menu::Start() {
    Settings defaults;
    defaults.cardsNum = cardsNum;
    defaults.playersNum = playersNum;
    Settings stored = Settings::load(defaults);
    cardsNum = stored.cardsNum;
    showCardsText(cardsNum);
    playersNum = stored.playersNum;
    showPlayersNumText(playersNum);
    rules = platform::FindObject("rules")->GetComponent<Rules>();
    rules->show(false);
    AdsManager::instance->showInterstitialForScene("menu");
}

void Menu::Update() {
    using platform::Input, platform::KeyCode;
    if (platform::Application::platform() != platform::RuntimePlatform::Android) return;
    const Input& in = platform::Engine::current().input;
    if (in.GetKey(KeyCode::Home) || in.GetKey(KeyCode::Escape) || in.GetKey(KeyCode::Menu))
        platform::Application::Quit();
}

void Menu::OnGUI() {
    const platform::GuiEvent& e = platform::Engine::current().currentEvent();
    if (e.type == platform::EventType::KeyUp && e.key == platform::KeyCode::Escape)
        platform::Application::Quit();
}

void Menu::onPlayClick() {
    AudioManager::instance->PlaySound("sfx_click_2");
    platform::SceneFader::Fade("Lomirka", platform::Color::black(), 3);
}

void Menu::onCardsClick() {
    platform::log("onCardsClick");
    cardsNum = cardsNum == 36 ? 52 : 36;
    Settings::storeCardsNum(cardsNum);
    showCardsText(cardsNum);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onPlayersClick() {
    platform::log("onPlayersClick");
    playersNum = playersNum + 1 < 5 ? playersNum + 1 : 2;
    Settings::storePlayersNum(playersNum);
    showPlayersNumText(playersNum);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onRulesClick() {
    platform::log("onRulesClick");
    rules->show(true);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::showCardsText(int value) {
    bool full = value == 52;
    fadeIndicator("btnCards/Image1", full ? 1.0f : 0.0f);
    fadeIndicator("btnCards/Image2", full ? 0.0f : 1.0f);
}

void Menu::showPlayersNumText(int value) {
    if (value < 2 || value > 4) return;
    int before = value == 2 ? 4 : value - 1;
    fadeIndicator("btnPlayers/Image" + std::to_string(value), 1);
    fadeIndicator("btnPlayers/Image" + std::to_string(before), 0);
}

bool Menu::invoke(std::string_view handler) {
    if (handler == "onPlayClick")
        onPlayClick();
    else if (handler == "onCardsClick")
        onCardsClick();
    else if (handler == "onPlayersClick")
        onPlayersClick();
    else if (handler == "onRulesClick")
        onRulesClick();
    else
        return false;
    return true;
}
