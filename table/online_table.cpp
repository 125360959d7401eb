#include "table/online_table.h"

#include <algorithm>
#include <cmath>

#include "config/texts.h"
#include "online/kept_seat.h"
#include "online/seat_view.h"
#include "online/table_code.h"
#include "platform/engine/engine.h"
#include "platform/engine/fader.h"
#include "platform/engine/idle.h"
#include "platform/engine/markup.h"
#include "platform/engine/texture.h"
#include "platform/system/log.h"
#include "platform/system/online_host.h"
#include "screens/pause_box.h"
#include "screens/ui_trace.h"
#include "screens/win_box.h"
#include "table/game.h"
#include "table/model/rules.h"
#include "table/online_turns.h"

using namespace platform;
using online::OnlineSeat;
using online::Stage;
using online::TableEvent;

namespace {

std::optional<OnlineSeat::Ask>& pendingAsk() {
    static std::optional<OnlineSeat::Ask> theAsk;
    return theAsk;
}

// A text of its own; its place and size come from the layout.
GameObject* labelled(const std::string& name, GameObject* parent, int fontSize) {
    GameObject* o = CreateObject(name, parent);
    auto* text = o->AddComponent<Text>();
    text->fontSize = fontSize;
    text->bold = true;
    text->color = {1, 1, 1, 1};
    return o;
}

std::string clockText(int ms) {
    int seconds = (std::max(ms, 0) + 999) / 1000;
    std::string s = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" : "") + s;
}

}  // namespace

void OnlineTable::ask(OnlineSeat::Ask a) {
    pendingAsk() = std::move(a);
}

bool OnlineTable::asked() {
    return pendingAsk().has_value();
}

bool OnlineTable::attachIfAsked(Game& game) {
    std::optional<OnlineSeat::Ask>& a = pendingAsk();
    if (!a) return false;
    auto* table = game.gameObject()->AddComponent<OnlineTable>();
    table->game_ = &game;
    table->seat_ = std::make_unique<OnlineSeat>(std::move(*a));
    a.reset();
    return true;
}

platform::ClickHandlers<OnlineTable> OnlineTable::clickHandlers() {
    return {{"onOnlineStart", &OnlineTable::onOnlineStart}, {"onOnlineLeave", &OnlineTable::onOnlineLeave}};
}

// A control of the table's canvas whose click goes to `handler` of this component.
GameObject* OnlineTable::button(const char* name, const char* handler, const char* textKey,
                                const char* sprite, int fontSize) {
    GameObject* o = CreateObject(name, game_->tableCanvas());
    auto* image = o->AddComponent<Image>();
    auto texture = Texture::load(sprite);
    image->sprite =
        Sprite::Create(texture, {0, 0, float(texture->width), float(texture->height)}, {0.5f, 0.5f});
    auto* b = o->AddComponent<Button>();
    b->handler = handler;
    b->target = game_->gameObject()->name;
    labelled("label", o, fontSize)->GetComponent<Text>()->text = Texts::get(textKey);
    o->SetActive(false);
    return o;
}

void OnlineTable::setUp() {
    ++liveCount_;
    game_->playRemote({[this] { seat_->reveal(); }, [this] { nextGame(); }});
    GameObject* canvas = game_->tableCanvas();
    // The layout places them (layOut), as the screen's shape has it.
    status_ = labelled("onlineStatus", canvas, kLinesFont)->GetComponent<Text>();
    status_->alignment = TextAnchor::UpperCenter;
    // On the second line of the lines' type, which the lobby leaves empty for it.
    link_ = labelled("onlineLink", canvas, 30)->GetComponent<Text>();
    link_->bold = false;
    link_->color = {1, 0.92f, 0.55f, 1};
    startButton_ = button("onlineStart", "onOnlineStart", "online.start", "ui/option_on", 50);
    leaveButton_ = button("onlineLeave", "onOnlineLeave", "pause.leaveTable", "ui/option_off", 40);
    game_->pausePanel()->offerLeavingTheTable([this] { onOnlineLeave(); });
}

// Leaving the table scene (or the program) is losing the connection: the computer plays the seat
// until the person comes back to it.
void OnlineTable::OnDestroy() {
    if (status_) --liveCount_;
}

void OnlineTable::onOnlineStart() {
    if (seat_->host()) seat_->start();
    startButton_->SetActive(false);
}

void OnlineTable::onOnlineLeave() {
    if (!SceneFader::Fade("Menu", Color::black(), 3)) return;
    log("online: left table " + seat_->code());
    seat_->leave();
    online::KeptSeat::forget(seat_->url(), seat_->code());
}

void OnlineTable::nextGame() {
    if (seat_->host()) seat_->start();
}

void OnlineTable::Update() {
    if (!status_) setUp();  // in the first frame, once every seat has started
    double now = Engine::current().clock.time();
    seat_->poll(now);
    OnlineSeat::Link link = seat_->link();
    // The seat's next try and its connection's time limit are due without any event to wake the loop.
    if (link == OnlineSeat::Link::Connecting || link == OnlineSeat::Link::Away) requestFrame();
    if (link != shownLink_) {
        if (link == OnlineSeat::Link::Seated && shownLink_ == OnlineSeat::Link::Away) resync_ = true;
        if (link == OnlineSeat::Link::Seated && seat_->token() != keptToken_) {
            keptToken_ = seat_->token();
            log("online: seated at table " + seat_->code() + ", seat " + std::to_string(seat_->seat()));
            online::KeptSeat{seat_->url(), seat_->code(), keptToken_}.save();
        }
        shownLink_ = link;
    }
    if (seat_->takeRefusal()) {
        // A move the server refused (it came too late, say) goes back: the table as the server has it.
        resync_ = true;
        seat_->dropUpdates();
        if (seat_->hasView()) {
            resync_ = false;
            showAsItIs(seat_->view());
        }
    }
    if (resync_ && seat_->updatesWaiting()) {
        resync_ = false;
        seat_->dropUpdates();
        showAsItIs(seat_->view());
    }
    if (game_->dealFlying()) {
        // The server's next steps wait for the deal to have flown in (it waits as long itself).
    } else if (!game_->turnsUnderWay()) {
        while (std::optional<online::Update> u = seat_->nextUpdate()) follow(*u);
    } else if (game_->humanTurnAwaited() && seat_->updatesWaiting()) {
        // What the server has said goes first; the turn comes back after it when it is still awaited.
        const online::Update* next = seat_->peekUpdate();
        if (next->event.kind != TableEvent::Kind::Seats || !game_->heldCard()) game_->withdrawHumanTurn();
    }
    if (seat_->hasView()) showSeats(seat_->view());
    showStatus(now);
    layOut();
}

// Where the layout has the lines and the lobby's controls for the screen's shape now; the link
// takes the lines' second line, wider where the screen has room.
void OnlineTable::layOut() {
    const TablePlaces& p = game_->places();
    auto place = [](GameObject* o, const Rect& r, Vec2 margins) {
        Vec2 at = centreOf(r), size{r.width, r.height};
        if (o->position().xy() == at && o->rectSize == size) return;
        o->setPosition({at.x, at.y, o->position().z});
        o->rectSize = size;
        if (o->childCount()) o->child(0)->rectSize = size - margins;
    };
    const Rect& l = p.onlineLines;
    float linkWidth = std::max(l.width, std::min(1060.0f, p.area.width - 40));
    place(status_->gameObject(), l, {});
    Rect link = around({centreOf(l).x, l.yMax() - 1.5f * TablePlaces::kOnlineLine},
                       {linkWidth, TablePlaces::kOnlineLine});
    link.x = std::max(link.x, p.area.x + 20);
    place(link_->gameObject(), link, {});
    place(startButton_, p.onlineStart, {20, 10});
    place(leaveButton_, p.onlineLeave, {20, 10});
}

void OnlineTable::follow(const online::Update& u) {
    const online::TableView& v = u.view;
    const int me = seat_->seat();
    switch (u.event.kind) {
        case TableEvent::Kind::Deal: {
            dealShown_ = false;
            model::Outcome landing;
            for (const model::Event& e : u.event.moves) landing.events.push_back(online::shownEvent(e, me));
            if (!game_->cardObject(landing.events.empty() ? 0 : landing.events.front().card)) {
                // The deal was not on the screen: the stock as it was before its first card landed.
                model::Table before = online::shownTable(v, me, {});
                for (const model::Event& e : landing.events) {
                    model::cards(before, e.to).pop_front();
                    before.stock.push_back(e.card);
                }
                game_->show(before);
            }
            for (const model::Event& e : landing.events)
                if (e.from == model::Pile::stock()) game_->bringToStockTop(e.card);
            game_->presentLanding(online::shownTable(v, me, game_->table().stock), landing);
            game_->takeTurnsFrom([this](model::Table& table) { return onlineTurns(table, *seat_); });
            return;
        }
        case TableEvent::Kind::Seats:
            // A new game is dealt: its stock flies in face down, as against computers.
            if (v.stage == Stage::Dealing && !dealShown_) {
                dealShown_ = true;
                if (CWinBox* box = game_->resultPanel()) box->show(false);
                game_->dealRemote(online::shownTable(v, me, {}));
            }
            return;
        default:
            if (v.stage == Stage::Playing) showAsItIs(v);
            return;
    }
}

void OnlineTable::showAsItIs(const online::TableView& v) {
    const int me = seat_->seat();
    model::Table table = online::shownTable(v, me, {});
    if (v.stage == Stage::Lobby) {
        for (int k = 1; k < model::kSeatCount; ++k) table.seats[k].present = false;
        table.stock.clear();
    }
    bool resultShown = game_->table().phase == model::Phase::Over;
    game_->show(table);
    // A game that ended meanwhile (while away, or as a late move was refused) has its result.
    if (v.stage == Stage::Over && !resultShown) game_->showGameOver(model::winner(table));
    if (v.drawn)
        if (Card* card = game_->cardObject(v.drawn)) card->showFaceUp();
    if (v.stage == Stage::Playing)
        game_->takeTurnsFrom([this](model::Table& t) { return onlineTurns(t, *seat_); });
}

// Each seat's name as the server has it, shown as typed.
void OnlineTable::showSeats(const online::TableView& v) {
    for (int k = 1; k < model::kSeatCount; ++k) {
        const online::SeatView& s = v.seats[k];
        std::string name =
            s.kind == online::SeatView::Kind::Computer ? Texts::get("online.computer") : escapeMarkup(s.name);
        Player* p = game_->seat(online::shownSeat(k, seat_->seat()));
        if (p->playerName == name && p->nameKey.empty()) continue;
        p->nameKey.clear();
        p->playerName = name;
        p->refreshName();
    }
}

// The table's code (and, in the page, the link to send to friends under it), every seat of the
// table in the order they are taken, a person's by name and an open one as open, and what comes.
std::string OnlineTable::lobbyLines(const online::TableView& v) const {
    std::string seats;
    bool open = false;
    for (int k = model::kPlayerSeats; k > model::kPlayerSeats - v.players; --k) {
        const online::SeatView& s = v.seats[k];
        bool person = s.kind == online::SeatView::Kind::Person;
        open |= !person;
        seats +=
            (seats.empty() ? "" : ", ") + (person ? escapeMarkup(s.name) : Texts::get("online.openSeat"));
    }
    // The link has a line of its own, in a smaller type, where this one leaves room.
    std::string lines = formatWithName(Texts::get("online.code"), online::spacedCode(seat_->code())) +
                        (link_->text.empty() ? "\n" : "\n\n") +
                        formatWithName(Texts::get("online.seated"), seats);
    if (open) lines += "\n" + Texts::get("online.lobbyHost");
    if (!seat_->host()) lines += "\n" + Texts::get("online.lobbyGuest");
    return lines;
}

void OnlineTable::showStatus(double now) {
    std::string link;
    if (seat_->link() == OnlineSeat::Link::Seated && seat_->hasView() &&
        seat_->view().stage == Stage::Lobby && !OnlineHost::pageAddress().empty())
        link = online::tableLink(OnlineHost::pageAddress(), seat_->code());
    if (link_->text != link) link_->text = link;
    std::string line;
    switch (seat_->link()) {
        case OnlineSeat::Link::Connecting:
            line = Texts::get("online.connecting");
            break;
        case OnlineSeat::Link::Away:
            line = Texts::get("online.reconnecting");
            break;
        case OnlineSeat::Link::Refused:
            line = Texts::get("online.refused");
            break;
        case OnlineSeat::Link::Left:
            break;
        case OnlineSeat::Link::Seated: {
            const online::TableView& v = seat_->view();
            if (!seat_->hasView()) break;
            if (v.stage == Stage::Lobby) {
                line = lobbyLines(v);
            } else if (v.stage == Stage::Playing && v.awaiting) {
                int left = v.turnLeftMs - int(std::lround((now - seat_->viewAt()) * 1000));
                line = formatWithName(Texts::get("online.timeLeft"), clockText(left));
            } else if (v.stage == Stage::Over && !seat_->host()) {
                line = Texts::get("online.waitHost");
            }
            break;
        }
    }
    // The persons away, for whom the computer plays meanwhile.
    if (seat_->link() == OnlineSeat::Link::Seated && seat_->hasView()) {
        std::string away;
        for (int k = model::kPlayerSeats; k >= 1; --k) {
            const online::SeatView& s = seat_->view().seats[k];
            if (s.kind == online::SeatView::Kind::Person && !s.connected)
                away += (away.empty() ? "" : ", ") + escapeMarkup(s.name);
        }
        if (!away.empty())
            line += (line.empty() ? "" : "\n") + formatWithName(Texts::get("online.away"), away);
    }
    if (status_->text != line) status_->text = line;
    bool inLobby =
        seat_->link() == OnlineSeat::Link::Seated && seat_->hasView() && seat_->view().stage == Stage::Lobby;
    bool offerStart = inLobby && seat_->host();
    // The lobby's controls come and go as a panel does; --trace-ui lists them then.
    if (startButton_->activeSelf() != offerStart || leaveButton_->activeSelf() != inLobby)
        UiTrace::panelChanged();
    if (startButton_->activeSelf() != offerStart) startButton_->SetActive(offerStart);
    if (leaveButton_->activeSelf() != inLobby) leaveButton_->SetActive(inLobby);
}
