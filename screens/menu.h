#pragma once
#include <string_view>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "screens/rules.h"
#include "screens/settings_panel.h"
#include "screens/statistics_panel.h"

// The main menu: deck size and player count, each option a control of its own that stores its
// value for the table, the chosen one highlighted; the rules, settings and statistics panels; the
// way to the table: Play, or, when a game is kept, Continue and New game. The back key closes an
// open panel, else quits.
class Menu : public platform::Component {
public:
    platform::Ref<Rules> rules;
    platform::Ref<SettingsPanel> settings;
    platform::Ref<StatisticsPanel> statistics;
    int cardsNum = 52;
    int playersNum = 4;

    // Also Continue: the table goes on with the game it kept.
    void onPlayClick();
    // The kept game is given up; the table starts a new one.
    void onNewGameClick();
    void onCardsClick(int cards);
    void onPlayersClick(int players);
    void onRulesClick();
    void onSettingsClick();
    void onStatisticsClick();
    void showCardsText(int cardsNum);
    void showPlayersNumText(int playersNum);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    static platform::ClickHandlers<Menu> clickHandlers();
};
