/*
 * Turns a `Pile`, which only names a place, into the cards lying there, and from that tells where
 * the active seat draws and which card is on top.
 */
#include "table/model/table.h"

namespace model {

const CardPile& cards(const Table& table, Pile pile) {
    switch (pile.kind) {
        case Pile::Kind::Own:
            return table.seats[pile.seat].own;
        case Pile::Kind::Reserve:
            return table.seats[pile.seat].reserve;
        case Pile::Kind::Stock:
            break;
    }
    return table.stock;
}

CardPile& cards(Table& table, Pile pile) {
    // The const is added only on this line, to a table the caller may change, so both overloads
    // can share one switch.
    return const_cast<CardPile&>(cards(static_cast<const Table&>(table), pile));
}

Pile drawPile(const Table& table) {
    return table.stock.empty() ? Pile::reserve(table.active) : Pile::stock();
}

int topOf(const Table& table, Pile pile) {
    const auto& list = cards(table, pile);
    if (list.empty()) return 0;
    return pile.kind == Pile::Kind::Own ? list.front() : list.back();
}

}  // namespace model
