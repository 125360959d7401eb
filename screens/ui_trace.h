#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/object.h"

namespace platform {
class CanvasGroup;
}

// The run's --trace-ui: whenever a scene starts or a panel opens or closes, one log line
// "UI {...}" listing every visible control, so that scripts find controls by their text. The line
// waits until the panels' fades have ended, so that it shows the screen as it settles.
class UiTrace : public platform::Component {
public:
    // A panel opens or closes (fadePanel says so).
    static void panelChanged() { ++changes_; }

    void Update() override;

private:
    static inline uint64_t changes_ = 0;
    uint64_t written_ = 0;
    bool sceneWritten_ = false;
    platform::Ref<platform::GameObject> sceneRoot_;
    double waitingSince_ = -1;
};

// Fades a panel's group in or out and tells the trace, which writes its line once the fade ends.
void fadePanel(platform::CanvasGroup* group, bool shown);

// {"scene": NAME, "controls": [{"path", "text", "enabled", "rect": {"x", "y", "w", "h"}}, ...]}:
// every control (an object with a Button) that is drawn at all; its text (a Text on it or on its
// child "label"); enabled when a tap at its centre reaches it; its rectangle in logical units from the
// lower-left corner of the screen, as the input script takes positions.
std::string uiSnapshot();
