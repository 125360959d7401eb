#pragma once
#include <string>
#include <string_view>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/system/event.h"

// A small question over the screen with two answers: leaving a game that cannot be kept,
// resetting the statistics. The scene data names the texts of the question and of the two
// answers by their keys ("question", "yes", "no"); "no" is the answer that changes nothing.
class ConfirmPanel : public platform::Component {
public:
    platform::CanvasGroup* canvasGroup = nullptr;
    platform::Event<> OnYes;
    platform::Event<> OnNo;

    void configure(const platform::Props& p) override;
    void Awake() override;
    static platform::ClickHandlers<ConfirmPanel> clickHandlers();

    void show(bool flag);
    bool isOpen() const { return gameObject()->activeSelf(); }
    void onYesClick();
    void onNoClick();
    // The back key: the answer "no", without taking the rest of a click.
    void cancel();
    void onBoxClick() {}

private:
    void answer(platform::Event<>& event);
};
