#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "table/card.h"
#include "table/player_types.h"

// One seat at the table: its own pile (top at index 0), its reserve pile (top at the last index),
// its name plate and the anchors where the two piles lie.
class Player : public platform::Component {
public:
    using MethodOnStart = std::function<void(Player*)>;

    std::array<uint8_t, 16> playerID{};
    PlayerTypes type = PlayerTypes::COMPUTER;
    std::string playerName;
    bool enabled = true;
    int num = 0;
    int wins = 0;
    platform::CanvasGroup* canvasGroup = nullptr;
    platform::GameObject* deck = nullptr;
    platform::GameObject* deck1 = nullptr;
    platform::GameObject* goNameBg = nullptr;
    platform::GameObject* goName = nullptr;
    platform::Color oldTitleBgColor;
    platform::Color oldTitleColor;
    CardList cards;
    CardList cards1;
    platform::Event<Player*> OnStart;

    // Every change of a card's pile made by a seat (the state trace and the watchdog listen).
    static inline platform::Event<const Card&, const CardList*, const CardList*> OnCardMoved;

    void configure(const platform::Props& p) override;
    void Start() override;

    void setEnabled(bool flag);
    void Clear();
    int getPlayerCardsCount() const { return static_cast<int>(cards.size() + cards1.size()); }
    platform::GameObject* getDeck() const { return deck; }
    platform::GameObject* getDeck1() const { return deck1; }
    void showDeck1(bool flag);
    // The own pile's top card, or none; a tag given (not empty) is put on that card.
    Card* getDeckTopCard(const std::string& tag = "");
    void setDectTopCardUntagged();
    void takeCard(Card* card);
    void Mark(MarkTypes type);
    CardList& rotateDeck();
};
