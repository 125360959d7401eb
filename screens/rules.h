#pragma once
#include <string_view>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

// The rules panel that the menu opens over itself.
class Rules : public platform::Component {
public:
    platform::Ref<platform::CanvasGroup> canvasGroup;

    void show(bool flag);
    void onCloseClick();
    // Closes as the close control does, without taking the rest of a click (the back key).
    void close();
    void onBoxClick();
    bool isVisible() const;

    // The group is taken on waking, so the menu may hide the panel before the panel starts.
    void Awake() override;
    static platform::ClickHandlers<Rules> clickHandlers();
};
