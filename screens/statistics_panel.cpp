/*
 * Shows the stored game statistics for the player's current choice. The fields deck, players and
 * level hold that choice; each choice handler changes them and calls refresh, which loads
 * Statistics again, picks one tally and redraws the numbers and the option marks. Deck and players
 * combine, while a level excludes both, a rule the handlers keep. Separately, followShape fits the
 * panel to the screen, first in Awake and then whenever the engine reports a change.
 */
#include "screens/statistics_panel.h"

#include <cmath>
#include <string>
#include <utility>

#include "audio/audio_manager.h"
#include "config/statistics.h"
#include "config/texts.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "screens/ui_trace.h"

using namespace platform;

namespace {

void playClick() {
    if (AudioManager::instance) AudioManager::instance->PlaySound("sfx_click_2");
}

// An empty choice is logged as "all": "deck 36" against "deck all".
std::string choice(const char* what, std::optional<int> value) {
    return std::string(what) + " " + (value ? std::to_string(*value) : "all");
}

}  // namespace

void StatisticsPanel::Awake() {
    canvasGroup = gameObject()->GetComponent<CanvasGroup>();
    confirm = gameObject()->Find("confirm")->GetComponent<ConfirmPanel>();
    confirm->OnYes.subscribe([this] {
        log("statistics reset");
        Statistics::reset();
        // The numbers on show are now out of date, so they are read again.
        refresh();
    });
    refresh();
    // The lying layout is attached before followShape first applies it.
    lying_.attach(gameObject(), lyingStatistics());
    Engine& engine = Engine::current();
    followShape(engine.screen());
    shapeToken_ = engine.screenChanged.subscribe([this](const Screen& s) { followShape(s); });
}

void StatisticsPanel::OnDestroy() {
    // The engine may already be gone when the panel is destroyed, so it is asked for only while it
    // exists. While it does, the subscription must end here, as its handler holds this panel's
    // pointer.
    if (Engine::exists()) Engine::current().screenChanged.unsubscribe(shapeToken_);
}

void StatisticsPanel::followShape(const Screen& screen) {
    GameObject* root = gameObject();
    root->fitBox = screen.landscape() ? Vec2{1900, 1040} : Vec2{1000, 1540};
    lying_.apply(screen.landscape(), lyingStatistics());
    // A panel with a canvas of its own fits that to the screen; one without is laid out inside its
    // parent.
    if (auto* canvas = root->GetComponent<Canvas>())
        canvas->fitScreen(screen);
    else
        layOutInParent(root);
}

platform::ClickHandlers<StatisticsPanel> StatisticsPanel::clickHandlers() {
    // Handlers that need an argument are lambdas that bind it; std::nullopt stands for the "all"
    // option.
    return {
        {"onDeckAllClick", [](StatisticsPanel& p) { p.onDeckClick(std::nullopt); }},
        {"onDeck36Click", [](StatisticsPanel& p) { p.onDeckClick(36); }},
        {"onDeck52Click", [](StatisticsPanel& p) { p.onDeckClick(52); }},
        {"onPlayersAllClick", [](StatisticsPanel& p) { p.onPlayersClick(std::nullopt); }},
        {"onPlayers2Click", [](StatisticsPanel& p) { p.onPlayersClick(2); }},
        {"onPlayers3Click", [](StatisticsPanel& p) { p.onPlayersClick(3); }},
        {"onPlayers4Click", [](StatisticsPanel& p) { p.onPlayersClick(4); }},
        {"onLevelAllClick", [](StatisticsPanel& p) { p.onLevelClick(std::nullopt); }},
        {"onLevelEasyClick", [](StatisticsPanel& p) { p.onLevelClick(model::Level::Easy); }},
        {"onLevelNormalClick", [](StatisticsPanel& p) { p.onLevelClick(model::Level::Normal); }},
        {"onLevelStrongClick", [](StatisticsPanel& p) { p.onLevelClick(model::Level::Strong); }},
        {"onResetClick", &StatisticsPanel::onResetClick},
        {"onCloseClick", &StatisticsPanel::onCloseClick},
        {"onBoxClick", &StatisticsPanel::onBoxClick},
    };
}

void StatisticsPanel::show(bool flag) {
    gameObject()->SetActive(flag);
    if (flag) refresh();
    fadePanel(canvasGroup, flag);
}

void StatisticsPanel::close() {
    // An open question takes the request for itself and the panel stays; the next call closes the
    // panel.
    if (confirm->isOpen()) {
        confirm->cancel();
        return;
    }
    log("onCloseClick");
    playClick();
    show(false);
}

void StatisticsPanel::onDeckClick(std::optional<int> value) {
    log("onStatisticsChoice " + choice("deck", value));
    deck = value;
    // refresh looks at level first, so a level left set would hide the deck just chosen.
    // onPlayersClick clears it for the same reason.
    level.reset();
    playClick();
    refresh();
}

void StatisticsPanel::onPlayersClick(std::optional<int> value) {
    log("onStatisticsChoice " + choice("players", value));
    players = value;
    level.reset();
    playClick();
    refresh();
}

void StatisticsPanel::onLevelClick(std::optional<model::Level> value) {
    log(std::string("onStatisticsChoice level ") + (value ? model::levelName(*value) : "all"));
    level = value;
    // Only a real level clears the other two. With deck 36 chosen, clicking "all" levels keeps 36;
    // after a level both are already empty, so "all" then shows every game.
    if (level) deck = players = std::nullopt;
    playClick();
    refresh();
}

// Nothing is erased here: the reset runs in the question's yes handler, set up in Awake.
void StatisticsPanel::onResetClick() {
    log("onResetClick");
    playClick();
    confirm->show(true);
}

void StatisticsPanel::onCloseClick() {
    close();
    swallowRestOfClick();
}

void StatisticsPanel::refresh() {
    const Statistics stats = Statistics::load();
    // The level's enum value is the index into byLevel, so the two must keep the same order.
    // Without a level, deck 36 and no player count ask for all 36-card games.
    const Tally tally = level ? stats.byLevel[size_t(*level)] : stats.of(deck, players);
    GameObject* box = gameObject()->Find("box");
    auto put = [&](const char* row, const std::string& text) {
        box->Find(std::string(row) + "/value")->GetComponent<Text>()->text = text;
    };
    put("played", std::to_string(tally.played));
    put("won", std::to_string(tally.won));
    put("lost", std::to_string(tally.lost()));
    // Rounded to a whole percent: a share of 0.667 shows as 67%.
    put("share", std::to_string(std::lround(tally.winShare() * 100)) + "%");
    put("streak", std::to_string(tally.currentStreak));
    put("bestStreak", std::to_string(tally.bestStreak));
    // The games with friends, apart from all of the above.
    std::string online = Texts::get("stats.online");
    // Each language's text must contain both {0} and {1}: a failed find gives npos, and replace
    // then throws std::out_of_range. The 3 is the length of a placeholder.
    online.replace(online.find("{0}"), 3, std::to_string(stats.online.played));
    online.replace(online.find("{1}"), 3, std::to_string(stats.online.won));
    box->Find("online")->GetComponent<Text>()->text = online;
    auto light = [&](const std::string& option, bool on) {
        box->Find(option + "/on")->GetComponent<Image>()->color.a = on ? 1.0f : 0.0f;
    };
    light("deckAll", !deck);
    // An empty optional never equals a number, so with no deck chosen only deckAll is lit. Each
    // size in kDecks needs an object such as deck36 with a child "on", and kPlayers likewise.
    for (int d : Statistics::kDecks) light("deck" + std::to_string(d), deck == d);
    light("playersAll", !players);
    for (int p : Statistics::kPlayers) light("players" + std::to_string(p), players == p);
    light("levelAll", !level);
    light("levelEasy", level == model::Level::Easy);
    light("levelNormal", level == model::Level::Normal);
    light("levelStrong", level == model::Level::Strong);
}
