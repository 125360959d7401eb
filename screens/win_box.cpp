#include "screens/win_box.h"

#include "config/config.h"
#include "config/texts.h"
#include "platform/tween.h"
#include "screens/ui_trace.h"
#include "table/player.h"

using namespace platform;

std::string formatWithName(std::string_view format, std::string_view arg) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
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
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    title = gameObject()->Find("title")->GetComponent<Text>();
    takeTexts();
    canvasGroup->alpha = 0;
}

void CWinBox::Start() {
    gameObject()->localPosition = {0, 0, 0};
}

bool CWinBox::invoke(std::string_view handler) {
    if (handler != "onContinueHandler") return false;
    swallowRestOfClick();
    onContinueHandler();
    return true;
}

void CWinBox::takeTexts() {
    txtWinBoxTitle = Texts::get("result.title");
    txtYouWin = Texts::get("result.youWon");
}

void CWinBox::showRecordTable(const std::vector<Player*>& seats, int winnerNum) {
    takeTexts();
    int r = 1;
    for (Player* seat : seats) {
        if (seat->num <= 0 || !seat->enabled) continue;
        GameObject* row = gameObject()->Find("row" + std::to_string(r));
        row->SetActive(true);
        row->Find("name")->GetComponent<Text>()->text = seat->playerName;
        row->Find("wins")->GetComponent<Text>()->text = std::to_string(seat->wins);
        ++r;
        GameObject* delta = row->Find("delta");
        if (seat->num == winnerNum) {
            title->text = winnerNum == Config::MY_PLAYER_NUM
                              ? txtYouWin
                              : formatWithName(txtWinBoxTitle, seat->playerName);
            delta->SetActive(true);
        } else {
            delta->SetActive(false);
        }
    }
    for (; r < 5; ++r) gameObject()->Find("row" + std::to_string(r))->SetActive(false);
    gameObject()->SetAsLastSibling();
    DOFade(canvasGroup, 1, 0.3f);
    UiTrace::panelChanged();
}

void CWinBox::show(bool flag) {
    DOFade(canvasGroup, flag ? 1.0f : 0.0f, 0.3f);
    UiTrace::panelChanged();
}
