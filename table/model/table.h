#pragma once
#include <array>
#include <cstdint>

#include "table/model/card_pile.h"

// The table as a plain value: every pile, who plays and what the turn loop waits for. No scene
// object, clock or global is involved; the presenter (Game) animates what changes.
namespace model {

inline constexpr int kSeatCount = 5;  // the centre pile (seat 0) and the four players (seats 1 to 4)
inline constexpr int kCentre = 0;
inline constexpr int kPlayerSeats = 4;

// Where a card lies: the stock, or a seat's own pile or reserve pile.
struct Pile {
    enum class Kind : uint8_t { Stock, Own, Reserve };
    Kind kind = Kind::Stock;
    int8_t seat = 0;  // none for the stock

    static Pile stock() { return {}; }
    static Pile own(int seat) { return {Kind::Own, int8_t(seat)}; }
    static Pile reserve(int seat) { return {Kind::Reserve, int8_t(seat)}; }
    friend bool operator==(Pile, Pile) = default;
};

struct Seat {
    CardPile own;         // face up; its top card first
    CardPile reserve;     // the own pile turned face down; its top card last
    bool present = true;  // takes part in this game
    // The order in which its cards landed was watched, as a careful player remembers it (so also
    // the order of its reserve pile, which is its own pile turned over); false for piles that were
    // set up unwatched.
    bool orderSeen = true;
    int wins = 0;  // games won since the table was opened

    int top() const { return own.empty() ? 0 : own.front(); }  // 0: no card
    int cardCount() const { return int(own.size() + reserve.size()); }
    friend bool operator==(const Seat&, const Seat&) = default;
};

// What the table is doing; the human may act only in HumanPlays.
enum class Phase : uint8_t {
    Dealing,        // the deck flies into the stock
    NextTurn,       // a turn step begins: the verdict, then the turn moves on
    Waiting,        // the new active seat waits before it is shown
    Showing,        // the active seat is shown
    HumanPlays,     // the human's move is awaited
    ComputerPlays,  // a computer seat plays
    Over,           // a winner has been declared
};

struct Table {
    int deck = 52;   // cards in the deck, 36 or 52
    CardPile stock;  // face down; its top card last
    std::array<Seat, kSeatCount> seats;
    int active = 0;  // the seat whose turn it is, 1 to 4 once play has begun
    int human = 4;
    Phase phase = Phase::Dealing;

    Seat& activeSeat() { return seats[active]; }
    const Seat& activeSeat() const { return seats[active]; }
    friend bool operator==(const Table&, const Table&) = default;
};

// The cards of a pile in the pile's own order.
const CardPile& cards(const Table& table, Pile pile);
CardPile& cards(Table& table, Pile pile);
// The pile the active seat draws from: the stock while it holds cards, else its reserve pile.
Pile drawPile(const Table& table);
// The card a pile shows on top (its first card for an own pile, its last otherwise); 0 when empty.
int topOf(const Table& table, Pile pile);

}  // namespace model
