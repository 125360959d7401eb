/*
 * Writes the server's "update" message and reads it back into an Update: an event, an optional
 * trace and the whole table as one receiver may see it. updateMessage() and readUpdate() mirror
 * each other, as do writeView() and readView(), so a member changed in one must change in the
 * other. Stages, phases, seat kinds and event kinds travel as names, move kinds as numbers. The
 * readers fill their output as they go, so it counts only when they return true.
 */
#include "online/table_view.h"

#include <optional>

#include "table/state_trace.h"

namespace online {
namespace {

using platform::JsonNode;
using platform::JsonWriter;

// In these four tables a name's position is its enum value: writing indexes by the enum, reading
// casts the found index back, so "playing" is Stage(2). Reordering an enum or a table alone would
// change the meaning of messages.
constexpr const char* kStages[] = {"lobby", "dealing", "playing", "over"};
constexpr const char* kSeatKinds[] = {"open", "person", "computer"};
constexpr const char* kEventKinds[] = {"seats", "deal",   "passed",   "shown",
                                       "turn",  "played", "revealed", "over"};
constexpr const char* kPhases[] = {"dealing",    "nextTurn",      "waiting", "showing",
                                   "humanPlays", "computerPlays", "over"};

// Gives -1 for an unknown name, which callers must test before casting to an enum.
template <std::size_t N>
int indexOf(const char* const (&names)[N], const std::string& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return int(i);
    return -1;
}

void writeCards(JsonWriter& w, const model::CardPile& cards) {
    w.beginArray();
    for (int c : cards) w.value(c);
    w.endArray();
}

bool readCards(const JsonNode& n, model::CardPile& out) {
    if (!n.isArray() || n.size() > 52) return false;
    // The same Update is filled again for every message, so the cards of the one before must go
    // first.
    out.clear();
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (!n.at(i).isInt()) return false;
        int c = n.at(i).getInt();
        if (c < 102 || c > 414) return false;
        out.push_back(c);
    }
    return true;
}

bool readSeatNumber(const JsonNode& n, int& out) {
    // Seat 0, the centre, is accepted too; on failure `out` keeps its value.
    if (!n.isInt() || n.getInt() < 0 || n.getInt() >= model::kSeatCount) return false;
    out = n.getInt();
    return true;
}

std::optional<model::Pile> pileNamed(const std::string& name) {
    if (name == "stock") return model::Pile::stock();
    if (name == "center") return model::Pile::own(0);
    // Starts at 1 because seat 0's pile goes by the name "center": "own3" gives seat 3's own pile,
    // while "own0" gives none.
    for (int k = 1; k < model::kSeatCount; ++k) {
        if (name == "own" + std::to_string(k)) return model::Pile::own(k);
        if (name == "res" + std::to_string(k)) return model::Pile::reserve(k);
    }
    return std::nullopt;
}

void writeView(JsonWriter& w, const TableView& v) {
    const model::Table& t = v.table;
    w.beginObject().key("code").value(v.code).key("stage").value(kStages[int(v.stage)]);
    w.key("deck").value(t.deck).key("players").value(v.players).key("host").value(v.host);
    w.key("turn").value(v.turn).key("awaiting").value(v.awaiting).key("turnLeftMs").value(v.turnLeftMs);
    w.key("active").value(t.active).key("phase").value(phaseName(t.phase));
    // The stock goes out as a count plus the turned-up card, 0 if there is none; the hidden cards
    // are not listed here.
    w.key("stock").value(int(t.stock.size())).key("drawn").value(v.drawn);
    w.key("seats").beginArray();
    // Seats carry no number of their own; their place in the array is the seat, with the centre
    // first.
    for (int k = 0; k < model::kSeatCount; ++k) {
        const model::Seat& s = t.seats[k];
        const SeatView& sv = v.seats[k];
        w.beginObject().key("kind").value(kSeatKinds[int(sv.kind)]).key("name").value(sv.name);
        w.key("connected").value(sv.connected).key("present").value(s.present).key("wins").value(s.wins);
        w.key("own");
        writeCards(w, s.own);
        w.key("reserve");
        writeCards(w, s.reserve);
        w.endObject();
    }
    w.endArray().endObject();
}

bool readView(const JsonNode& n, TableView& v) {
    if (!n.isObject()) return false;
    auto str = [&](const char* key) { return n.member(key).getString(); };
    // Refuses a member that is missing, not an integer or out of range, and writes `out` only when
    // it fits.
    auto num = [&](const char* key, int lo, int hi, int& out) {
        JsonNode m = n.member(key);
        if (!m.isInt() || m.getInt() < lo || m.getInt() > hi) return false;
        out = m.getInt();
        return true;
    };
    int stage = indexOf(kStages, str("stage")), phase = indexOf(kPhases, str("phase"));
    int stock = 0;
    model::Table& t = v.table;
    // Host, awaiting and active may be 0 for no player's seat, and drawn may be 0 for no card. The
    // two name lookups are tested here, ahead of the casts below.
    if (stage < 0 || phase < 0 || !num("deck", 36, 52, t.deck) || !num("players", 2, 4, v.players) ||
        !num("host", 0, 4, v.host) || !num("turn", 0, INT32_MAX, v.turn) ||
        !num("awaiting", 0, 4, v.awaiting) || !num("turnLeftMs", 0, INT32_MAX, v.turnLeftMs) ||
        !num("active", 0, 4, t.active) || !num("stock", 0, 52, stock) || !num("drawn", 0, 414, v.drawn))
        return false;
    v.code = str("code");
    v.stage = Stage(stage);
    t.phase = model::Phase(phase);
    t.stock.clear();
    // Hidden cards become zeros so that the stock still has its true size. A stock of 3 with 205
    // drawn reads as 0, 0, 205, the top card last; with nothing drawn it is three zeros.
    for (int i = 0; i < stock; ++i) t.stock.push_back(0);
    if (v.drawn && stock) t.stock.back() = v.drawn;
    JsonNode seats = n.member("seats");
    // Exactly one entry for each seat is required, so every index in the loop exists and no seat
    // keeps old cards.
    if (seats.size() != model::kSeatCount) return false;
    for (int k = 0; k < model::kSeatCount; ++k) {
        JsonNode s = seats.at(k);
        int kind = indexOf(kSeatKinds, s.member("kind").getString());
        if (kind < 0 || !s.member("wins").isInt() || !readCards(s.member("own"), t.seats[k].own) ||
            !readCards(s.member("reserve"), t.seats[k].reserve))
            return false;
        v.seats[k].kind = SeatView::Kind(kind);
        v.seats[k].name = s.member("name").getString();
        v.seats[k].connected = s.member("connected").getBool();
        t.seats[k].present = s.member("present").getBool();
        t.seats[k].wins = s.member("wins").getInt();
    }
    return true;
}

}  // namespace

const char* phaseName(model::Phase phase) {
    // The text is a constant of the program, so callers may keep the pointer.
    return kPhases[int(phase)];
}

std::string updateMessage(const TableEvent& e, const char* trace, const TableView& view) {
    JsonWriter w;
    w.beginObject().key("v").value(1).key("type").value("update");
    w.key("event").beginObject().key("kind").value(kEventKinds[int(e.kind)]).key("seat").value(e.seat);
    // "card" serves both Revealed and a placed card in Played; an event has one kind, so the two
    // do not meet in one message.
    if (e.kind == TableEvent::Kind::Revealed) w.key("card").value(e.card);
    if (e.kind == TableEvent::Kind::Played) {
        w.key("human").value(e.human);
        if (e.move.kind == model::Move::Kind::TurnOver)
            w.key("turnOver").value(true);
        else
            w.key("card").value(e.move.card).key("to").value(e.move.to);
        w.key("missed").beginArray();
        for (int s : e.missed) w.value(s);
        w.endArray();
    }
    if (!e.moves.empty()) {
        w.key("moves").beginArray();
        for (const model::Event& m : e.moves) {
            // The number itself is sent, which makes the order of model::Event::Kind part of the
            // message format.
            w.beginObject().key("kind").value(int(m.kind)).key("card").value(m.card);
            w.key("from").value(pileName(m.from)).key("to").value(pileName(m.to)).endObject();
        }
        w.endArray();
    }
    w.endObject();
    // `trace` must point to a string, since its first character is read; an empty one leaves the
    // member out.
    if (*trace) w.key("trace").value(trace);
    w.key("table");
    writeView(w, view);
    return w.endObject().text();
}

bool readUpdate(const JsonNode& root, Update& out) {
    if (root.member("type").getString() != "update") return false;
    JsonNode e = root.member("event");
    int kind = indexOf(kEventKinds, e.member("kind").getString());
    TableEvent& ev = out.event;
    if (kind < 0 || !readSeatNumber(e.member("seat"), ev.seat)) return false;
    ev.kind = TableEvent::Kind(kind);
    ev.card = e.member("card").getInt();
    ev.human = e.member("human").getBool();
    // Built for every kind of event, but it has meaning only when the kind is Played.
    ev.move = e.member("turnOver").getBool()
                  ? model::Move::turnOver()
                  : model::Move::place(e.member("card").getInt(), e.member("to").getInt());
    // Both lists are appended to below and must not keep entries of the previous update.
    ev.missed.clear();
    for (std::size_t i = 0; i < e.member("missed").size(); ++i)
        ev.missed.push_back(e.member("missed").at(i).getInt());
    ev.moves.clear();
    JsonNode moves = e.member("moves");
    for (std::size_t i = 0; i < moves.size(); ++i) {
        JsonNode m = moves.at(i);
        auto from = pileNamed(m.member("from").getString()), to = pileNamed(m.member("to").getString());
        int k = m.member("kind").getInt();
        // Checked before the cast. A move kind added after TurnedOver would be refused, and the
        // whole update with it, until this bound is raised.
        if (!from || !to || k < 0 || k > int(model::Event::Kind::TurnedOver)) return false;
        ev.moves.push_back({model::Event::Kind(k), m.member("card").getInt(), *from, *to, 0});
    }
    out.trace = root.member("trace").getString();
    return readView(root.member("table"), out.view);
}

}  // namespace online
