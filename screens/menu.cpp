/*
 * Runs the main menu: it loads the stored choices, opens the panels and leads to the table scene.
 * Start() finds and hides the panels, chooses between Play and the continue/new game pair, and
 * subscribes to changes of screen and language; OnDestroy() ends those two subscriptions. A click
 * on a deck or player option is stored at once, so screens that read the settings afterwards see
 * it. describeKeptGame() sets the flag by which onNewGameClick() decides whether to ask first.
 */
#include "screens/menu.h"

#include <string>

#include "ads/ads_manager.h"
#include "audio/audio_manager.h"
#include "config/kept_game.h"
#include "config/settings.h"
#include "config/texts.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/fader.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/system/log.h"
#include "platform/system/online_host.h"
#include "screens/lying_layout.h"
#include "table/saved_game.h"

namespace {

constexpr float kIndicatorFade = 0.1f;

void fadeIndicator(const std::string& path, float alpha) {
    platform::DOFade(platform::FindObject(path)->GetComponent<platform::Image>(), alpha, kIndicatorFade);
}

}  // namespace

void Menu::Start() {
    // The component's own numbers are passed as defaults for what has not been stored yet.
    Settings defaults;
    defaults.cardsNum = cardsNum;
    defaults.playersNum = playersNum;
    Settings stored = Settings::load(defaults);
    cardsNum = stored.cardsNum;
    showCardsText(cardsNum);
    playersNum = stored.playersNum;
    showPlayersNumText(playersNum);
    rules = platform::FindObject("rules")->GetComponent<Rules>();
    rules->show(false);
    settings = platform::FindObject("settings")->GetComponent<SettingsPanel>();
    settings->show(false);
    statistics = platform::FindObject("statistics")->GetComponent<StatisticsPanel>();
    statistics->show(false);
    friends = platform::FindObject("friends")->GetComponent<FriendsPanel>();
    friends->show(false);
    // A link to a table (the page's "?room=CODE") opens «Войти по коду» with its code, once.
    if (std::string room = platform::OnlineHost::takeRoomCode(); !room.empty()) friends->showWithCode(room);
    platform::GameObject* canvas = platform::FindObject("Canvas");
    newGameQuestion = canvas->Find("newGameQuestion")->GetComponent<ConfirmPanel>();
    // Only the answer yes is subscribed: no merely closes the question and the kept game stays.
    newGameQuestion->OnYes.subscribe([this] { startNewGame(); });
    bool kept = KeptGame::offered();
    canvas->Find("btnPlay")->SetActive(!kept);
    canvas->Find("resumeChoice")->SetActive(kept);
    // Sets keptUnderWay_ as well as the line of text. Without a kept game the flag stays false.
    if (kept) describeKeptGame();
    // attach() reads only the paths, so an empty canvas size is enough here. It must run before
    // the first followShape(), while the parts are still in their scene places.
    lying_.attach(canvas, lyingMenu({}));
    platform::Engine& engine = platform::Engine::current();
    // Applied once by hand, because the subscription reports only later changes.
    followShape(engine.screen());
    shapeToken_ = engine.screenChanged.subscribe([this](const platform::Screen& s) { followShape(s); });
    languageToken_ = Settings::OnChanged.subscribe([this](Setting which) {
        if (which == Setting::Language) describeKeptGame();
    });
    AdsManager::instance->showInterstitialForScene("menu");
}

// Both callbacks capture this and would be called on a destroyed menu if left subscribed. The
// engine may already be gone at shutdown, hence the test.
void Menu::OnDestroy() {
    Settings::OnChanged.unsubscribe(languageToken_);
    if (platform::Engine::exists()) platform::Engine::current().screenChanged.unsubscribe(shapeToken_);
}

void Menu::followShape(const platform::Screen& screen) {
    // The canvas size is read at each change because the columns are placed by its width.
    lying_.apply(screen.landscape(), lyingMenu(platform::FindObject("Canvas")->rectSize));
}

void Menu::Update() {
    using platform::Input, platform::KeyCode;
    if (platform::Application::platform() != platform::RuntimePlatform::Android) return;
    const Input& in = platform::Engine::current().input;
    if (in.GetKey(KeyCode::Home) || in.GetKey(KeyCode::Escape) || in.GetKey(KeyCode::Menu))
        platform::Application::Quit();
}

void Menu::OnGUI() {
    const platform::GuiEvent& e = platform::Engine::current().currentEvent();
    if (e.type != platform::EventType::KeyUp || e.key != platform::KeyCode::Escape) return;
    // One release of the key closes one thing. The question is tested first because it stands on
    // top of the others, and quitting is left for when none is open.
    if (newGameQuestion->isOpen())
        newGameQuestion->cancel();
    else if (rules->gameObject()->activeSelf())
        rules->close();
    else if (settings->isOpen())
        settings->close();
    else if (statistics->isOpen())
        statistics->close();
    else if (friends->isOpen())
        friends->close();
    else
        platform::Application::Quit();
}

void Menu::onPlayClick() {
    AudioManager::instance->PlaySound("sfx_click_2");
    platform::SceneFader::Fade("Lomirka", platform::Color::black(), 3);
}

// A kept game that cannot be read, or is not under way, is given up without a question.
void Menu::onNewGameClick() {
    platform::log("onNewGameClick");
    if (keptUnderWay_)
        newGameQuestion->show(true);
    else
        startNewGame();
}

void Menu::startNewGame() {
    // Given up before the fade, so that the table scene finds no kept game to continue.
    KeptGame::giveUp();
    onPlayClick();
}

void Menu::describeKeptGame() {
    platform::GameObject* line = platform::FindObject("Canvas/resumeChoice/keptGame");
    // The line may be absent from the scene; the flag then keeps its earlier value.
    if (!line) return;
    std::string why;
    std::optional<std::string> text = KeptGame::peek();
    // Text that does not parse is treated like no kept game: the line is emptied and the flag
    // cleared. The reason put into why is not used.
    std::optional<SavedGame> kept = text ? SavedGame::fromJson(*text, why) : std::nullopt;
    keptUnderWay_ = kept && kept->underWay();
    // For 3 players and a deck of 36 the line joins menu.kept, menu.players3 and menu.cards36, so
    // those keys must exist for each count and deck a game can have.
    line->GetComponent<platform::Text>()->text =
        kept ? Texts::get("menu.kept") + " " + Texts::get("menu.players" + std::to_string(kept->players)) +
                   ", " + Texts::get("menu.cards" + std::to_string(kept->table.deck))
             : std::string();
}

// The value is stored before the indicators fade, and the friends panel takes it as its deck when
// next opened.
void Menu::onCardsClick(int cards) {
    platform::log("onCardsClick");
    cardsNum = cards;
    Settings::storeCardsNum(cardsNum);
    showCardsText(cardsNum);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onPlayersClick(int players) {
    platform::log("onPlayersClick");
    playersNum = players;
    Settings::storePlayersNum(playersNum);
    showPlayersNumText(playersNum);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onRulesClick() {
    platform::log("onRulesClick");
    rules->show(true);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onSettingsClick() {
    platform::log("onSettingsClick");
    settings->show(true);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onStatisticsClick() {
    platform::log("onStatisticsClick");
    statistics->show(true);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::onFriendsClick() {
    platform::log("onFriendsClick");
    // show() reads the settings anew, so the panel starts from the deck and player count chosen in
    // the menu.
    friends->show(true);
    AudioManager::instance->PlaySound("sfx_click_2");
}

void Menu::showCardsText(int value) {
    // Any value other than 52 lights the 36 option, so one of the two is always marked.
    bool full = value == 52;
    fadeIndicator("btnCards/cards52/on", full ? 1.0f : 0.0f);
    fadeIndicator("btnCards/cards36/on", full ? 0.0f : 1.0f);
}

void Menu::showPlayersNumText(int value) {
    // Outside 2 to 4 the indicators stay as they were. For 3, players3 fades to 1 and players2 and
    // players4 to 0.
    if (value < 2 || value > 4) return;
    for (int k = 2; k <= 4; ++k)
        fadeIndicator("btnPlayers/players" + std::to_string(k) + "/on", k == value ? 1.0f : 0.0f);
}

// Continue shares the handler of Play: the kept game is simply left in place for the table. The
// option buttons use lambdas to pass their number to a common method.
platform::ClickHandlers<Menu> Menu::clickHandlers() {
    return {
        {"onPlayClick", &Menu::onPlayClick},
        {"onContinueClick", &Menu::onPlayClick},
        {"onNewGameClick", &Menu::onNewGameClick},
        {"onCards36Click", [](Menu& m) { m.onCardsClick(36); }},
        {"onCards52Click", [](Menu& m) { m.onCardsClick(52); }},
        {"onPlayers2Click", [](Menu& m) { m.onPlayersClick(2); }},
        {"onPlayers3Click", [](Menu& m) { m.onPlayersClick(3); }},
        {"onPlayers4Click", [](Menu& m) { m.onPlayersClick(4); }},
        {"onStatisticsClick", &Menu::onStatisticsClick},
        {"onFriendsClick", &Menu::onFriendsClick},
        {"onRulesClick", &Menu::onRulesClick},
        {"onSettingsClick", &Menu::onSettingsClick},
    };
}
