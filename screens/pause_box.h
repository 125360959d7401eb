#pragma once
#include <functional>
#include <string_view>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "screens/settings_panel.h"

// The table's pause panel: continue, settings, back to the menu, effects sound on or off.
class CPauseBox : public platform::Component {
public:
    using MethodOnContinue = std::function<void()>;

    platform::CanvasGroup* canvasGroup = nullptr;
    platform::GameObject* snd_on = nullptr;
    platform::GameObject* snd_off = nullptr;
    SettingsPanel* settings = nullptr;
    platform::Event<> OnContinue;

    void Awake() override;
    void Start() override;
    bool invoke(std::string_view handler) override;

    void show(bool flag);
    void showSoundIcon(bool soundState);
    void onSoundClick();
    // Fades to the menu; further requests are ignored once a scene change has begun.
    void onMenuClick();
    void onContinueClick();
    void onSettingsClick();
    // The back key: closes the settings when they are open, else goes to the menu.
    void onBackKey();
    void onOverlayClick() {}
    void onBoxClick() {}
};
