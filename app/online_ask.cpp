/*
 * Turns the online options into a request for the table scene, with stored settings filling in the
 * deck, players and name.
 */
#include "app/online_ask.h"

#include "config/settings.h"
#include "config/texts.h"
#include "online/kept_seat.h"
#include "online/table_code.h"
#include "table/online_table.h"

namespace lomirka {

JoinedTable joinedTable(const Options& o) {
    auto code = online::normalizeCode(o.join);
    if (!code) throw UsageError("--join needs a table code, not \"" + o.join + "\"");
    // The seat is looked up by the normalized code, so different accepted spellings of one code
    // find the same kept token.
    return {*code, online::KeptSeat::tokenFor(o.online, *code)};
}

void askOnlineTable(const Options& o) {
    online::OnlineSeat::Ask ask;
    ask.url = o.online;
    ask.create = o.create;
    // A table being created has no code yet, so code and token stay unset.
    if (!o.create) {
        JoinedTable table = joinedTable(o);
        ask.code = table.code;
        ask.token = table.token;
    }
    ask.deck = o.deck.value_or(Settings::load().cardsNum);
    ask.players = o.players.value_or(Settings::load().playersNum);
    ask.name = Settings::load().displayName;
    if (ask.name.empty()) ask.name = Texts::get("online.defaultName");
    OnlineTable::ask(std::move(ask));
}

}  // namespace lomirka
