#pragma once
#include <string_view>

#include "platform/object.h"
#include "screens/rules.h"

// The main menu: deck size and player count, each option a control of its own that stores its
// value for the table, the chosen one highlighted; the rules panel; the way to the table; the
// back key quits.
class Menu : public platform::Component {
public:
    platform::Ref<Rules> rules;
    int cardsNum = 52;
    int playersNum = 4;

    void onPlayClick();
    void onCardsClick(int cards);
    void onPlayersClick(int players);
    void onRulesClick();
    void showCardsText(int cardsNum);
    void showPlayersNumText(int playersNum);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    bool invoke(std::string_view handler) override;
};
