#pragma once
#include <string_view>

#include "platform/object.h"
#include "screens/rules.h"
#include "screens/settings_panel.h"

// The main menu: deck size and player count, each option a control of its own that stores its
// value for the table, the chosen one highlighted; the rules and settings panels; the way to the
// table. The back key closes an open panel, else quits.
class Menu : public platform::Component {
public:
    platform::Ref<Rules> rules;
    platform::Ref<SettingsPanel> settings;
    int cardsNum = 52;
    int playersNum = 4;

    void onPlayClick();
    void onCardsClick(int cards);
    void onPlayersClick(int players);
    void onRulesClick();
    void onSettingsClick();
    void showCardsText(int cardsNum);
    void showPlayersNumText(int playersNum);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    bool invoke(std::string_view handler) override;
};
