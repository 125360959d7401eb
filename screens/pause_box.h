#pragma once
#include <functional>
#include <string_view>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/system/event.h"
#include "screens/confirm_panel.h"
#include "screens/settings_panel.h"

// The table's pause panel: continue, settings, back to the menu, effects sound on or off, and at an
// online table leaving that table for good. Leaving for the menu asks first when the table says
// that a game under way would be lost.
class CPauseBox : public platform::Component {
public:
    using MethodOnContinue = std::function<void()>;

    platform::CanvasGroup* canvasGroup = nullptr;
    platform::GameObject* snd_on = nullptr;
    platform::GameObject* snd_off = nullptr;
    SettingsPanel* settings = nullptr;
    ConfirmPanel* leave = nullptr;
    platform::Event<> OnContinue;
    // Set by the table: leaving now would lose the game.
    std::function<bool()> askBeforeLeaving;

    void Awake() override;
    void Start() override;
    static platform::ClickHandlers<CPauseBox> clickHandlers();

    void show(bool flag);
    void showSoundIcon(bool soundState);
    void onSoundClick();
    // Fades to the menu, or first asks when askBeforeLeaving says so; further requests are ignored
    // once a scene change has begun.
    void onMenuClick();
    // The question before leaving; with `continueOnStay` (the panel was opened to ask it), staying
    // goes on with the game at once.
    void askToLeave(bool continueOnStay);
    void onContinueClick();
    void onSettingsClick();
    // At an online table: the panel gets a row more, whose control calls `leave` once.
    void offerLeavingTheTable(std::function<void()> leave);
    void onLeaveTableClick();
    // The back key: answers the question with "stay", or closes the settings, when either is open;
    // else closes the panel, the game going on; with the panel closed, goes to the menu as the menu
    // control does.
    void onBackKey();
    void onOverlayClick() {}
    void onBoxClick() {}

private:
    void leaveForMenu();
    void goOn();
    bool continueOnStay_ = false;
    std::function<void()> leaveTable_;
};
