#include "app/online_ask.h"

#include "config/settings.h"
#include "config/texts.h"
#include "online/kept_seat.h"
#include "online/table_code.h"
#include "table/online_table.h"

namespace lomirka {

void askOnlineTable(const Options& o) {
    online::OnlineSeat::Ask ask;
    ask.url = o.online;
    ask.create = o.create;
    if (!o.create) {
        auto code = online::normalizeCode(o.join);
        if (!code) throw UsageError("--join needs a table code, not \"" + o.join + "\"");
        ask.code = *code;
        ask.token = online::KeptSeat::tokenFor(o.online, ask.code);
    }
    ask.deck = o.deck.value_or(Settings::load().cardsNum);
    ask.players = o.players.value_or(Settings::load().playersNum);
    ask.name = Settings::load().displayName;
    if (ask.name.empty()) ask.name = Texts::get("online.defaultName");
    OnlineTable::ask(std::move(ask));
}

}  // namespace lomirka
