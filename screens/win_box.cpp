/*
 * Shows the result of a game: it fills up to four table rows, puts the winner in the title and
 * fades the panel in through fadePanel, which also notifies the UI trace. Button clicks are passed
 * on as events.
 */
#include "screens/win_box.h"

#include "config/texts.h"
#include "screens/ui_trace.h"

using namespace platform;

std::string formatWithName(std::string_view format, std::string_view arg) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // "{0}" is tested before the doubled braces. In "{{0}}" the text at the start is "{{0", so
        // the pair becomes one brace and the result is a literal "{0}". The argument is appended
        // without being scanned, so braces in a name stay as they are.
        if (format.compare(i, 3, "{0}") == 0) {
            out += arg;
            i += 2;
        } else if (format.compare(i, 2, "{{") == 0 || format.compare(i, 2, "}}") == 0) {
            out += format[i];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void CWinBox::Awake() {
    gameObject()->alwaysOnTop = true;  // no card, flying or landed, is drawn above the result
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    title = gameObject()->Find("title")->GetComponent<Text>();
    takeTexts();
    canvasGroup->alpha = 0;
}

void CWinBox::Start() {
    gameObject()->localPosition = {0, 0, 0};
}

platform::ClickHandlers<CWinBox> CWinBox::clickHandlers() {
    return {
        {"onContinueHandler",
         [](CWinBox& box) {
             swallowRestOfClick();
             box.onContinueHandler();
         }},
        {"onMenuHandler", &CWinBox::onMenuHandler},
    };
}

void CWinBox::takeTexts() {
    txtWinBoxTitle = Texts::get("result.title");
    txtYouWin = Texts::get("result.youWon");
}

void CWinBox::showRecordTable(const std::vector<ResultRow>& rows, bool humanWon) {
    takeTexts();
    int r = 1;
    for (const ResultRow& entry : rows) {
        // Only four row objects are filled; further entries are left out, and a winner among them
        // would not reach the title.
        if (r > 4) break;
        GameObject* row = gameObject()->Find("row" + std::to_string(r));
        row->SetActive(true);
        row->Find("name")->GetComponent<Text>()->text = entry.name;
        row->Find("wins")->GetComponent<Text>()->text = std::to_string(entry.wins);
        ++r;
        if (entry.delta) title->text = humanWon ? txtYouWin : formatWithName(txtWinBoxTitle, entry.name);
        row->Find("delta")->SetActive(entry.delta);
    }
    // r goes on from the first unused row: after two entries it is 3, so row3 and row4 are hidden.
    for (; r < 5; ++r) gameObject()->Find("row" + std::to_string(r))->SetActive(false);
    gameObject()->SetAsLastSibling();
    show(true);
}

void CWinBox::show(bool flag) {
    fadePanel(canvasGroup, flag);
}
