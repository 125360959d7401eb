#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"

class Player;

// The result panel: the seats in play with their wins, the winner marked and named in the title.
class CWinBox : public platform::Component {
public:
    using MethodOnContinueClick = std::function<void()>;

    platform::CanvasGroup* canvasGroup = nullptr;
    platform::Text* title = nullptr;
    std::vector<Player*> players;
    std::string txtWinBoxTitle;
    std::string txtYouWin = "Вы выиграли";
    platform::Event<> OnContinueClick;

    void Awake() override;
    void Start() override;
    bool invoke(std::string_view handler) override;

    void showRecordTable(const std::vector<Player*>& players, int winnerNum);
    void show(bool flag);
    void onContinueHandler() { OnContinueClick.raise(); }

private:
    // The title template and the human's title in the language chosen now.
    void takeTexts();
};

// A composite format with one argument: every {0} becomes `arg`, doubled braces stand for one.
std::string formatWithName(std::string_view format, std::string_view arg);
