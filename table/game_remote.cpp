/*
 * Runs the table for a game driven through remote_: it empties the table, deals from a given model
 * table and presents a landing; while remote_ is set, keep() saves nothing.
 */
#include <algorithm>

#include "table/game.h"

using platform::GameObject;

void Game::playRemote(Remote remote) {
    remote_ = std::move(remote);
    clearGame();
    table_ = {};
    for (int k = 1; k < model::kSeatCount; ++k) table_.seats[k].present = false;
    showSeats();
    showCounts();
}

void Game::dealRemote(const model::Table& table) {
    replaceTable(table);
    table_.phase = model::Phase::Dealing;
    showSeats();
    dealCards();
}

// Swaps the card with the stock's last one, on screen and in the model alike: asking for 5 in {5,
// 9, 7} gives {7, 9, 5}.
void Game::bringToStockTop(int card) {
    model::CardPile& stock = table_.stock;
    auto at = std::find(stock.begin(), stock.end(), card);
    if (at == stock.end() || at + 1 == stock.end()) return;
    GameObject* a = cardObject(card)->gameObject();
    GameObject* b = cardObject(stock.back())->gameObject();
    std::swap(a->localPosition, b->localPosition);
    bool aActive = a->activeSelf();
    a->SetActive(b->activeSelf());
    b->SetActive(aActive);
    int aIndex = a->GetSiblingIndex();
    a->SetSiblingIndex(b->GetSiblingIndex());
    b->SetSiblingIndex(aIndex);
    std::iter_swap(at, stock.end() - 1);
}

void Game::presentLanding(const model::Table& landed, const model::Outcome& landing) {
    // Comes first, since uncover and showCounts read table_.
    table_ = landed;
    showSeats();
    presentEvents(landing, false);
    raiseState("deal");
}
