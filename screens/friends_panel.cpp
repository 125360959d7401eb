/*
 * Lets a person enter a name, choose deck and seats, and create an online table or join one by
 * code. Key presses, taken in Update(), or a line from the host's prompt go into the two text
 * entries, and refresh() copies the panel's state to the scene. Creating and joining both store
 * the name first, then leave an Ask with OnlineTable and fade to the table scene. Opening the
 * panel reloads name, deck and seats from the settings, while a code already typed stays.
 */
#include "screens/friends_panel.h"

#include <optional>
#include <string>

#include "audio/audio_manager.h"
#include "config/settings.h"
#include "config/texts.h"
#include "online/kept_seat.h"
#include "online/table_code.h"
#include "platform/engine/engine.h"
#include "platform/engine/fader.h"
#include "platform/engine/input.h"
#include "platform/engine/markup.h"
#include "platform/system/line_prompt.h"
#include "platform/system/log.h"
#include "platform/system/online_host.h"
#include "screens/ui_trace.h"
#include "table/online_table.h"

using namespace platform;

namespace {

void playClick() {
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
}

Text* textAt(GameObject* panel, const std::string& path) {
    return panel->Find("box/" + path)->GetComponent<Text>();
}

}  // namespace

void FriendsPanel::Awake() {
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
}

ClickHandlers<FriendsPanel> FriendsPanel::clickHandlers() {
    return {
        {"onNameClick", &FriendsPanel::onNameClick},
        {"onCodeClick", &FriendsPanel::onCodeClick},
        {"onDeck36Click", [](FriendsPanel& p) { p.onDeckClick(36); }},
        {"onDeck52Click", [](FriendsPanel& p) { p.onDeckClick(52); }},
        {"onSeats2Click", [](FriendsPanel& p) { p.onSeatsClick(2); }},
        {"onSeats3Click", [](FriendsPanel& p) { p.onSeatsClick(3); }},
        {"onSeats4Click", [](FriendsPanel& p) { p.onSeatsClick(4); }},
        {"onCreateClick", &FriendsPanel::onCreateClick},
        {"onJoinClick", &FriendsPanel::onJoinClick},
        {"onCloseClick", &FriendsPanel::onCloseClick},
        {"onBoxClick", &FriendsPanel::onBoxClick},
    };
}

// The server the host names (the page's own), else the one of the settings.
std::string FriendsPanel::serverUrl() {
    const std::string& named = platform::OnlineHost::serverUrl();
    return named.empty() ? Settings::load().serverUrl : named;
}

void FriendsPanel::showWithCode(const std::string& code) {
    // Must come first: show() may fill in the code of a kept seat, which the link's code then
    // replaces. An invalid code leaves the field empty.
    show(true);
    // What is no table code is not typed in for the person.
    code_.set(online::normalizeCode(code).value_or(""));
    refresh();
}

void FriendsPanel::show(bool flag) {
    gameObject()->SetActive(flag);
    if (flag) {
        const Settings& s = Settings::load();
        name_.set(s.displayName);
        deck = s.cardsNum;
        seats = s.playersNum;
        textAt(gameObject(), "message")->text = "";
        // A seat kept at a table of this server: its code stands typed in, so that «Войти»
        // brings the person back to it.
        online::KeptSeat kept = online::KeptSeat::load();
        // A kept seat is offered only when no code is typed yet and the seat belongs to the server
        // in use now; a code from another server would not lead back to it.
        bool comeBack = code_.text().empty() && !kept.token.empty() && kept.url == serverUrl();
        if (comeBack) code_.set(kept.code);
        // The name is asked the first time: its field takes the typing at once.
        focus(name_.text().empty() ? Field::Name : Field::None);
        // The request for a name goes before the note on the kept seat, because neither creating
        // nor joining works without a name.
        if (name_.text().empty())
            say("friends.askName");
        else if (comeBack)
            say("friends.keptSeat");
    }
    fadePanel(canvasGroup, flag);
}

void FriendsPanel::close() {
    log("onCloseClick");
    playClick();
    show(false);
}

// The rest of the click is swallowed only here; close() alone also serves the back key, where
// there is no click.
void FriendsPanel::onCloseClick() {
    close();
    swallowRestOfClick();
}

void FriendsPanel::Update() {
    if (!isOpen() || focused_ == Field::None) return;
    const Input& in = Engine::current().input;
    TextEntry& entry = focused_ == Field::Name ? name_ : code_;
    // Comparing the text before and after spares a redraw when nothing changed, for instance when
    // Backspace meets an empty field or the entry refuses a symbol.
    std::string before = entry.text();
    if (in.GetKeyDown(KeyCode::Backspace)) entry.backspace();
    entry.type(in.typedText());
    if (entry.text() != before) refresh();
    // Handled after the typed text, so symbols arriving in the same frame as Return are part of
    // the name or code that is used.
    if (in.GetKeyDown(KeyCode::Return)) {
        if (focused_ == Field::Code)
            onJoinClick();
        else if (keepName())
            focus(Field::None);
    }
}

void FriendsPanel::focus(Field field) {
    focused_ = field;
    refresh();
}

void FriendsPanel::onNameClick() {
    playClick();
    focus(Field::Name);
    askHost(name_, "friends.askName");
}

void FriendsPanel::onCodeClick() {
    playClick();
    focus(Field::Code);
    askHost(code_, "friends.askCode");
}

// A phone's page opens no keyboard for the game's own fields: there the browser's box takes the
// line, which the field then admits as if it had been typed.
void FriendsPanel::askHost(TextEntry& entry, const char* question) {
    std::optional<std::string> line = promptLine(Texts::get(question), entry.text());
    // No line means no answer was given, and the field keeps its text.
    if (!line) return;
    // Emptied first because type() adds to what is there: the prompt was offered the old text, and
    // its line replaces that text whole.
    entry.set("");
    entry.type(*line);
    refresh();
}

// The choice stays in the panel and is not written to the settings, so the next show() puts the
// stored deck back. The same holds for the seats.
void FriendsPanel::onDeckClick(int value) {
    playClick();
    deck = value;
    refresh();
}

void FriendsPanel::onSeatsClick(int value) {
    playClick();
    seats = value;
    refresh();
}

void FriendsPanel::say(const char* key) {
    textAt(gameObject(), "message")->text = Texts::get(key);
}

// Read back from the scene's Text, which is the only place the message is held.
const std::string& FriendsPanel::message() const {
    return gameObject()->Find("box/message")->GetComponent<Text>()->text;
}

// Callers go on only when this returns true. An unchanged name that is not empty passes without
// being stored again; a refused one puts the focus back on the name field.
bool FriendsPanel::keepName() {
    if (name_.text() == Settings::load().displayName && !name_.text().empty()) return true;
    if (!Settings::storeDisplayName(name_.text())) {
        say("friends.askName");
        focus(Field::Name);
        return false;
    }
    // The field takes the name as the settings now hold it, so that the Ask built next carries the
    // stored form.
    name_.set(Settings::load().displayName);
    refresh();
    return true;
}

void FriendsPanel::onCreateClick() {
    log("onCreateTableClick");
    playClick();
    if (!keepName()) return;
    online::OnlineSeat::Ask ask;
    ask.url = serverUrl();
    ask.create = true;
    ask.deck = deck;
    ask.players = seats;
    ask.name = name_.text();
    // Handed over before the fade starts, so the request is in place by the time the table scene
    // opens.
    OnlineTable::ask(std::move(ask));
    SceneFader::Fade("Lomirka", Color::black(), 3);
}

void FriendsPanel::onJoinClick() {
    log("onJoinTableClick");
    playClick();
    if (!keepName()) return;
    // Checked after the name, so with both missing the person is asked for the name first. The Ask
    // and the token lookup use the normalized code, not the text as typed.
    std::optional<std::string> code = online::normalizeCode(code_.text());
    if (!code) {
        say("friends.badCode");
        focus(Field::Code);
        return;
    }
    online::OnlineSeat::Ask ask;
    ask.url = serverUrl();
    ask.code = *code;
    // The token is looked up for this server and code together, so that a seat kept at that table
    // can be claimed again.
    ask.token = online::KeptSeat::tokenFor(ask.url, *code);
    ask.name = name_.text();
    OnlineTable::ask(std::move(ask));
    SceneFader::Fade("Lomirka", Color::black(), 3);
}

// The fields show what is typed, as typed (never as markup), the focused one with a caret; the
// chosen deck and seats are lit.
void FriendsPanel::refresh() {
    GameObject* panel = gameObject();
    auto field = [&](const char* path, const std::string& text, bool focused) {
        // The caret is added after escaping and is not part of the entry's text.
        textAt(panel, path)->text = escapeMarkup(text) + (focused ? "|" : "");
    };
    field("name/label", name_.text(), focused_ == Field::Name);
    field("code/label", online::spacedCode(code_.text()), focused_ == Field::Code);
    auto light = [&](const std::string& option, bool on) {
        // Only the alpha changes, so the mark's object stays active and keeps its colour.
        panel->Find("box/" + option + "/on")->GetComponent<Image>()->color.a = on ? 1.0f : 0.0f;
    };
    // A deck of 36 lights deck36 and clears deck52; a value outside the list leaves every option
    // of its row dark.
    for (int d : {36, 52}) light("deck" + std::to_string(d), deck == d);
    for (int n : {2, 3, 4}) light("seats" + std::to_string(n), seats == n);
}
