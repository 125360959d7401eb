/*
 * Picks a seat by trial play: it guesses the unseen cards, plays the game on from each candidate
 * seat and counts the wins. The hidden places are collected once and dealt anew into a copy of the
 * table every round. Each candidate then gets its own copy of that guess, so the real table stays
 * untouched.
 */
#include "table/model/strong.h"

#include <algorithm>

#include "table/model/bot_move.h"
#include "table/model/playout.h"
#include "table/model/rules.h"

namespace model {
namespace {

// Every seat as a normal computer, the human's as the automatic player, up to a number of moves.
struct AheadSeats {
    platform::Rng& rng;
    int movesLeft = kStrongPlayMoves;

    Move human(const Table& t) { return *botMove(t, 0, rng); }
    int computer(const Table& t, int card) { return computerTarget(t, card, rng); }
    void passed(const Table&, int) {}
    // The 300th move ends the play even if it empties a hand; `playOut` then returns -1, which
    // counts as no win.
    bool played(const Table&, const Move&, const Outcome&, bool) { return --movesLeft > 0; }
};

// The places of the cards the strong computer has not seen, and those cards in one order whatever
// order they lie in.
struct Unseen {
    struct Place {
        Pile pile;
        int index;
    };
    Place places[kMostCards];
    CardPile cards;

    Unseen(const Table& t, int card) {
        for (int k = 0; k < kSeatCount; ++k) {
            const Seat& seat = t.seats[k];
            if (seat.orderSeen) continue;
            // Index 0 is the face-up top card, so it is known and keeps its place.
            for (size_t i = 1; i < seat.own.size(); ++i) add(t, Pile::own(k), int(i));
            for (size_t i = 0; i < seat.reserve.size(); ++i)
                if (seat.reserve[i] != card) add(t, Pile::reserve(k), int(i));
        }
        // Sorted so that a guess depends on which cards are hidden and on the generator, and the
        // true order cannot leak into the choice.
        std::sort(cards.begin(), cards.end());
    }
    void add(const Table& t, Pile pile, int index) {
        places[cards.size()] = {pile, index};
        cards.push_back(model::cards(t, pile)[size_t(index)]);
    }
    // One guess: the unseen cards shuffled into their places.
    void deal(Table& t, platform::Rng& rng) const {
        CardPile order = cards;
        platform::shuffleInPlace(order.begin(), order.end(), rng);
        for (size_t i = 0; i < order.size(); ++i)
            model::cards(t, places[i].pile)[size_t(places[i].index)] = order[i];
    }
};

}  // namespace

StrongChoice strongChoice(const Table& t, int card, platform::Rng& rng) {
    int seats[kSeatCount];
    const int count = targets(t, card, seats);
    StrongChoice choice;
    if (!t.stock.empty() || count < 2) {
        choice.seat = computerTarget(t, card, rng);
        return choice;
    }
    const Unseen unseen(t, card);
    platform::Rng ahead(rng.bits());
    int wins[kSeatCount] = {};
    Outcome out;
    // With four candidates that all reach the move limit, a round spends 4 * 300 = 1200 moves, so
    // the work limit stops the loop after 10 rounds.
    for (int round = 0; round < kStrongRounds && choice.moves < kStrongWork; ++round) {
        Table guess = t;
        unseen.deal(guess, ahead);
        // Every candidate of a round starts from the same guess and the same seed, so that the
        // seats are compared under equal luck.
        const uint64_t playSeed = ahead.bits();
        for (int i = 0; i < count; ++i) {
            Table play = guess;
            apply(play, Move::place(card, seats[i]), out);
            platform::Rng draws(playSeed);
            AheadSeats players{draws};
            // The default increment of 0 keeps the turn with the seat that has just placed its
            // card, and a win by that very card is found before any further move.
            wins[i] += playOut(play, players, out) == t.active;
            choice.moves += kStrongPlayMoves - players.movesLeft;
        }
    }
    // The first maximum wins a tie: wins of 2, 5, 5 choose the second candidate, and no wins at
    // all the first.
    choice.seat = seats[std::max_element(wins, wins + count) - wins];
    return choice;
}

}  // namespace model
