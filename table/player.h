#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/system/event.h"
#include "table/card.h"
#include "table/player_types.h"

// One seat at the table as the player sees it: its name plate, which it can highlight, and the two
// anchors where its own pile and its reserve pile lie. The cards of its piles are the table model's;
// the seat flies them to their places.
class Player : public platform::Component {
public:
    // The plate of the seat a held card would go to; white reads on it at 5.9:1.
    static constexpr platform::Color kSelectedPlate{0.8f, 0, 0, 1};
    using MethodOnStart = std::function<void(Player*)>;

    std::array<uint8_t, 16> playerID{};
    PlayerTypes type = PlayerTypes::COMPUTER;
    std::string playerName;
    std::string nameKey;  // the name's key in the text tables, when it has one
    bool enabled = true;  // shown: the seat takes part in the current game
    int num = 0;
    int wins = 0;  // the games the seat has won when the table scene opens
    platform::CanvasGroup* canvasGroup = nullptr;
    platform::GameObject* deck = nullptr;
    platform::GameObject* deck1 = nullptr;
    platform::GameObject* goNameBg = nullptr;
    platform::GameObject* goName = nullptr;
    platform::Color oldTitleBgColor;
    platform::Color oldTitleColor;
    platform::Event<Player*> OnStart;

    void configure(const platform::Props& p) override;
    void Start() override;

    void setEnabled(bool flag);
    // The same at once (also before the seat has started).
    void showEnabled(bool flag);
    // A new game: the reserve anchor is hidden (the table destroys the cards).
    void Clear();
    platform::GameObject* getDeck() const { return deck; }
    platform::GameObject* getDeck1() const { return deck1; }
    void showDeck1(bool flag);
    // The card flies onto the own pile and lies there above the cards before it; the centre pile
    // takes the draggable marker off.
    void takeCard(Card* card);
    void Mark(MarkTypes type);
    // The name in the language of the text tables, on the plate too (after a change of language).
    void refreshName();
    // The own pile, top card first, turns face down and flies to the reserve anchor.
    void rotateDeck(const CardList& ownPile);
};
