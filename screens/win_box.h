#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/system/event.h"

// One row of the result table: a seat in play, its wins, and whether it has won this game.
struct ResultRow {
    std::string name;
    int wins = 0;
    bool delta = false;
};

// The result panel: the seats in play with their wins, the winner marked and named in the title;
// the next game or the menu.
class CWinBox : public platform::Component {
public:
    using MethodOnContinueClick = std::function<void()>;

    platform::CanvasGroup* canvasGroup = nullptr;
    platform::Text* title = nullptr;
    std::string txtWinBoxTitle;
    std::string txtYouWin = "Вы выиграли";
    platform::Event<> OnContinueClick;
    platform::Event<> OnMenuClick;

    void Awake() override;
    void Start() override;
    static platform::ClickHandlers<CWinBox> clickHandlers();

    // Fills rows "row1" to "row4" from the top (unused ones hidden) and fades in above the table.
    // The title names the winner's row, or says that the human has won.
    void showRecordTable(const std::vector<ResultRow>& rows, bool humanWon);
    void show(bool flag);
    void onContinueHandler() { OnContinueClick.raise(); }
    void onMenuHandler() { OnMenuClick.raise(); }

private:
    // The title template and the human's title in the language chosen now.
    void takeTexts();
};

// A composite format with one argument: every {0} becomes `arg`, doubled braces stand for one.
std::string formatWithName(std::string_view format, std::string_view arg);
