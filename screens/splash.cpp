/*
 * Shows the opening fan of cards and moves on to the menu. Start reads the configuration, builds
 * the cards and starts WaitASec. The menu follows when that wait ends, or sooner when Update sees
 * a click, touch or key. Both ways end in goToMenu, and Update stops the wait first so that the
 * change is not asked for twice.
 */
#include "screens/splash.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "config/config.h"
#include "config/cutility.h"
#include "platform/engine/engine.h"
#include "platform/engine/fader.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/texture.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/random/random.h"
#include "platform/system/log.h"

namespace {
constexpr int kCardsCount = 36;
}

void CSplash::configure(const platform::Props& p) {
    cardTemplateName = p.str("cardTemplateName", cardTemplateName);
    cardsPath_ = p.str("cards", "cards");
}

void CSplash::Awake() {
    cards = platform::FindObject(cardsPath_);
}

void CSplash::Start() {
    using namespace platform;
    Config::init();
    cardTemplate = TEMPLATE_FOLDER + cardTemplateName;
    // Loaded once, before the loop, and used for every card's sprite.
    auto back = Texture::load(CARD_PATH + "back");
    for (int k = 1; k <= kCardsCount; ++k) {
        GameObject* card = Instantiate(cardTemplate);
        auto* image = card->Find("Image")->GetComponent<Image>();
        image->sprite = Sprite::Create(back, {0, 0, float(back->width), float(back->height)}, {0.5f, 0.5f});
        card->name = cardTemplateName + std::to_string(k);
        int suit =
            Random::looks().range(1, 5);  // drawn one after the other, in the same order on every build
        // Two separate statements fix the order of the draws, which C++ leaves open within one
        // expression. Draws of 3 and 12 make 312; the number goes only to the log, since every
        // card shows its back.
        int value = suit * 100 + Random::looks().range(6, 15);
        log("VAL: " + std::to_string(value));
        card->SetParent(cards.get(), false);
        card->localScale = {1, 1, 1};
        card->localPosition = {};
        // The cards share one position and differ by 10 degrees each, so card 9 turns to 90 and
        // card 36 completes the circle.
        DOLocalRotateQuaternion(card, Quaternion::euler({0, 0, 10.0f * k}), 2);
        auto* group = card->GetComponent<CanvasGroup>();
        group->alpha = 0;
        DOFade(group, 1, 1);
    }
    wait_ = StartCoroutine(WaitASec());
}

void CSplash::Update() {
    using namespace platform;
    const Input& in = Engine::current().input;
    bool touched = in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began;
    bool key = std::any_of(in.events().begin(), in.events().end(),
                           [](const GuiEvent& e) { return e.type == EventType::KeyDown; });
    // Once leaving has begun, further input is ignored while the fade runs.
    if (leaving_ || !(in.GetMouseButtonDown(0) || touched || key)) return;
    StopCoroutine(wait_);
    goToMenu();
}

void CSplash::goToMenu() {
    leaving_ = true;
    platform::SceneFader::Fade("Menu", platform::Color::black(), 10);
    AdsManager::instance->showBannerForScene("start");
}

platform::Routine CSplash::WaitASec() {
    CUtility::Log("call Splash.WaitASec");
    co_await platform::WaitSeconds{warmStart ? kWarmStartSeconds : kFirstStartSeconds};
    goToMenu();
}
