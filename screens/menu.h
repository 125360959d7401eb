#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/screen.h"
#include "screens/confirm_panel.h"
#include "screens/friends_panel.h"
#include "screens/lying_layout.h"
#include "screens/rules.h"
#include "screens/settings_panel.h"
#include "screens/statistics_panel.h"

// The main menu: deck size and player count, each option a control of its own that stores its
// value for the table, the chosen one highlighted; the rules, settings and statistics panels; the
// way to the table: Play, or, when a game is kept, Continue (the kept game's players and deck said
// under it) and, apart from it, New game, which asks first while the kept game is under way (it
// counts as lost). On a lying screen its parts stand in two columns. The back key closes an open
// panel, else quits. «Играть с друзьями» opens the panel of online tables.
class Menu : public platform::Component {
public:
    platform::Ref<Rules> rules;
    platform::Ref<SettingsPanel> settings;
    platform::Ref<StatisticsPanel> statistics;
    platform::Ref<FriendsPanel> friends;
    platform::Ref<ConfirmPanel> newGameQuestion;
    int cardsNum = 52;
    int playersNum = 4;

    // Also Continue: the table goes on with the game it kept.
    void onPlayClick();
    // The kept game is given up, after asking while it is under way; the table starts a new one.
    void onNewGameClick();
    void onCardsClick(int cards);
    void onPlayersClick(int players);
    void onRulesClick();
    void onSettingsClick();
    void onStatisticsClick();
    // «Играть с друзьями»: a table of its own with friends (or joining theirs) on the server.
    void onFriendsClick();
    void showCardsText(int cardsNum);
    void showPlayersNumText(int playersNum);

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;
    static platform::ClickHandlers<Menu> clickHandlers();

private:
    void startNewGame();
    // The parts in two columns on a lying screen, else where the scene has them.
    void followShape(const platform::Screen& screen);
    // What the kept game is: its players and deck, in the language chosen; empty when unknown.
    void describeKeptGame();
    bool keptUnderWay_ = false;
    platform::Event<Setting>::Token languageToken_ = 0;
    platform::Event<const platform::Screen&>::Token shapeToken_ = 0;
    LyingLayout lying_;
};
