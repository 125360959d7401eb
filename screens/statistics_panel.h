#pragma once
#include <optional>
#include <string_view>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "screens/confirm_panel.h"
#include "screens/lying_layout.h"
#include "table/model/level.h"

// The statistics screen, opened from the menu: games played, won and lost, the share won and the
// winning streaks of the games chosen by deck size and player count (each, or all of them), or by
// the computer players' level (choosing one of these sets the other choices to all), and a reset
// that asks first. On a lying screen the box is wide and low, at full size.
class StatisticsPanel : public platform::Component {
public:
    platform::CanvasGroup* canvasGroup = nullptr;
    ConfirmPanel* confirm = nullptr;
    std::optional<int> deck;  // none: every deck size
    std::optional<int> players;
    std::optional<model::Level> level;  // none: the games by deck and players

    // The group is taken on waking, so the owner may hide the panel before the panel starts.
    void Awake() override;
    void OnDestroy() override;
    static platform::ClickHandlers<StatisticsPanel> clickHandlers();

    void show(bool flag);
    bool isOpen() const { return gameObject()->activeSelf(); }
    // The back key: answers an open question with "no", else closes the panel, without taking the
    // rest of a click.
    void close();

    void onDeckClick(std::optional<int> value);
    void onPlayersClick(std::optional<int> value);
    void onLevelClick(std::optional<model::Level> value);
    void onResetClick();
    void onCloseClick();
    void onBoxClick() {}

private:
    void refresh();
    // Wide and low on a lying screen, as the scene has it on a standing one.
    void followShape(const platform::Screen& screen);
    LyingLayout lying_;
    platform::Event<const platform::Screen&>::Token shapeToken_ = 0;
};
