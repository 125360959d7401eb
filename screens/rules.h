#pragma once
#include <string_view>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

// The rules panel that the menu opens over itself. Its text is taller than the panel's view: a drag
// over the view, or the arrow keys, scroll it. On a screen too low for the whole panel (a lying
// one) the panel is as tall as the screen allows, its texts keeping their size.
class Rules : public platform::Component {
public:
    static constexpr float kKeyStep = 120;
    static constexpr float kTallest = 1780;  // the panel's height where the screen has room

    platform::Ref<platform::CanvasGroup> canvasGroup;

    void show(bool flag);
    void onCloseClick();
    // Closes as the close control does, without taking the rest of a click (the back key).
    void close();
    void onBoxClick();
    bool isVisible() const;

    // The group is taken on waking, so the menu may hide the panel before the panel starts.
    void Awake() override;
    void Update() override;
    static platform::ClickHandlers<Rules> clickHandlers();
    // How far the text is scrolled up, from 0 (its top shows) to the text's overflow.
    float scrolled() const { return scrolled_; }
    void scrollTo(float offset);

private:
    // The panel's height for the screen's, and its parts' places for that height.
    void fitHeight();
    platform::GameObject* box_ = nullptr;
    float height_ = 0;
    platform::GameObject* view_ = nullptr;
    platform::GameObject* text_ = nullptr;
    float scrolled_ = 0;
    bool dragging_ = false;
    float lastY_ = 0;
};
