#pragma once
#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/system/event.h"

// The settings screen, opened from the menu and from the pause panel: the effects and music
// volumes, the table's animation speed, the computer players' level and the language of the texts.
// Each control stores its value at once and the panel follows what is stored.
class SettingsPanel : public platform::Component {
public:
    static constexpr int kVolumeSteps = 10;  // a tap moves a volume by a tenth

    platform::CanvasGroup* canvasGroup = nullptr;
    // Raised once the panel has closed.
    platform::Event<> OnClose;

    // The group is taken on waking, so the owner may hide the panel before the panel starts.
    void Awake() override;
    void OnDestroy() override;
    static platform::ClickHandlers<SettingsPanel> clickHandlers();

    void show(bool flag);
    bool isOpen() const { return gameObject()->activeSelf(); }
    // Closes as the close control does, without taking the rest of a click (the back key).
    void close();

    void onVolumeClick(const std::string& name, int steps);
    void onSpeedClick(float factor);
    void onLanguageClick(Language language);
    // A table under way keeps its level until its next game.
    void onLevelClick(model::Level level);
    void onCloseClick();
    void onBoxClick() {}

private:
    // Shows what is stored; again after every change of a setting.
    void refresh();

    platform::Event<Setting>::Token settingsToken_ = 0;
};
