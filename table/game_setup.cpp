/*
 * Sets the table scene up, deals a game into it and hands it over to the turn loop. Start wires
 * the objects and panels, then lets an online table take over, a kept game come back or a fresh
 * deal begin. A fresh deal runs from shuffleDeck through dealCards to OnShuffleMoveFinish, where
 * the last card's landing starts the turns. table_ holds the state of the game and cards_ the
 * object that shows each card value, so a new table needs the old cards cleared first.
 */
#include "ads/ads_manager.h"
#include "config/settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/tween.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "screens/pause_box.h"
#include "screens/win_box.h"
#include "table/game.h"
#include "table/online_table.h"

using namespace platform;

void Game::Start() {
    const Settings& settings = Settings::load();
    table_.deck = settings.cardsNum;
    dealPlayers_ = settings.playersNum;
    Clock* gameClock = &Engine::current().gameClock;
    keepPace();
    speedToken_ = Settings::OnChanged.subscribe([this](Setting which) {
        if (which == Setting::AnimationSpeed) keepPace();
    });
    gameObject()->setClock(gameClock);
    cardTemplate = loadTemplate(cardTemplateName);
    canvas = FindObject("Canvas");
    lightning = FindObject("light");
    superDeck = FindObject("superDeck");
    hand = FindObject("hand");
    curPlayerName = FindObject("curPlayerName")->GetComponent<Text>();
    btnRotateDeck = FindObject("btnRotateDeck");
    pauseBox = FindObject("pause")->GetComponent<CPauseBox>();
    pauseToken_ = pauseBox->OnContinue.subscribe([this] { onContinue(); });
    pauseBox->show(false);
    // A player's seat is its place in this list, as players.size() is read before the push: center
    // gets seat 0 and Player1 to Player4 get seats 1 to 4, so the order matters.
    for (const char* name : {"center", "Player1", "Player2", "Player3", "Player4"}) {
        Player* p = FindObject(name)->GetComponent<Player>();
        p->gameObject()->setClock(gameClock);
        table_.seats[players.size()].present = p->enabled;
        table_.seats[players.size()].wins = p->wins;
        players.push_back(p);
    }
    msgBox = createObjectFromTemplate(msgBoxTemplateName);
    msgBox->setClock(&Engine::current().clock);
    msgBox->localPosition = {0, -300, 0};
    DOFade(msgBox->GetComponent<CanvasGroup>(), 0, 0);
    // Each call slips its object directly beneath its panel, so from the bottom up the order
    // becomes dropTarget, keyFocus, hand, msgBox, pause panel.
    keepBelow(hand, pauseBox->gameObject());
    keepBelow(msgBox, pauseBox->gameObject());
    GameObject* keyFocus = canvas->Find("keyFocus");
    GameObject* pileMark = canvas->Find("dropTarget");
    if (keyFocus) keepBelow(keyFocus, hand);
    if (pileMark) keepBelow(pileMark, keyFocus ? keyFocus : hand);
    marks_.attach(pileMark, keyFocus);
    attachLayout();
    winBox = createObjectFromTemplate(winBoxTemplateName)->GetComponent<CWinBox>();
    winToken_ = winBox->OnContinueClick.subscribe([this] { onRestartGame(); });
    winBox->OnMenuClick.subscribe([this] { pauseBox->onMenuClick(); });
    pauseBox->askBeforeLeaving = [this] { return gameAtStake(); };
    if (OnlineTable::attachIfAsked(*this)) return;
    if (!keeping_.readKept()) shuffleDeck();
}

void Game::OnDestroy() {
    // Settings::OnChanged outlives the scene and its handler holds this; left subscribed, it would
    // call into a destroyed Game.
    Settings::OnChanged.unsubscribe(speedToken_);
}

platform::ClickHandlers<Game> Game::clickHandlers() {
    return {
        {"onMenuClick", &Game::onMenuClick},
        {"onRotatePlayerDeck", &Game::onRotatePlayerDeck},
        {"onRestartGame", &Game::onRestartGame},
        {"onContinue", &Game::onContinue},
    };
}

std::string Game::loadTemplate(const std::string& name) {
    return TEMPLATE_FOLDER + name;
}

GameObject* Game::createObjectFromTemplate(const std::string& name) {
    GameObject* o = Instantiate(loadTemplate(name));
    o->name = name;
    o->SetParent(canvas, true);
    o->localScale = {1, 1, 1};
    o->setPosition({0, 0, 0});
    return o;
}

// Every card, flying and held ones included, goes below the object; the panels stay above it.
void Game::keepBelow(GameObject* o, GameObject* panel) {
    o->alwaysOnTop = true;
    o->SetAsLastSibling();
    // The panel's index is read only now, because the object's move to the end may have shifted
    // it: with the object at 2 and the panel at 5, the panel drops to 4, the object takes 4 and
    // the panel is back at 5, just above.
    o->SetSiblingIndex(panel->GetSiblingIndex());
}

Card* Game::makeCard(int value) {
    GameObject* o = Instantiate(cardTemplate);
    o->SetParent(canvas, true);
    o->setClock(&Engine::current().gameClock);
    auto* card = o->GetComponent<Card>();
    card->Create(value);
    // Card values have to be unique on a table: a second card of the same value would take over
    // this entry, and clearGame would no longer reach the first.
    cards_[value] = card;
    return card;
}

void Game::shuffleDeck() {
    table_ = model::deal(std::move(table_), Random::generator());
    model::seatPlayers(table_, dealPlayers_);
    showSeats();
    keep(0);
    dealCards();
}

// The stock as the model has shuffled it flies in, card by card.
void Game::dealCards() {
    lightning->setPosition({-10000, -10000, 0});
    shownSeat_ = -1;  // no turn line until the first turn of this deal
    curPlayerName->text = "";
    hidedCards = 0;
    showCounts();
    float t = 0;
    int d = 1;
    for (int value : table_.stock) {
        Card* card = makeCard(value);
        // Numbering starts at 1, so the last card's number equals table_.deck, by which
        // OnShuffleMoveFinish knows that the deal is done.
        card->num = d++;
        dealTokens_[card] = card->OnMoveFinish.subscribe([this](Card* c) { OnShuffleMoveFinish(c); });
        t += NEXT_CARD_START;
        flights_.push_back(StartCoroutine(runNextCard(card, t)));
        playSound("sfx_card_move");
    }
}

Routine Game::runNextCard(Ref<Card> card, float timer) {
    WaitSeconds stagger{timer};
    co_await stagger;
    if (card) card->Move(superDeck->position().xy(), true);
}

void Game::OnShuffleMoveFinish(Card* card) {
    // Only the landing of the deal counts here, so the card's subscription ends with it and later
    // moves don't come back to this method.
    if (auto it = dealTokens_.find(card); it != dealTokens_.end()) {
        card->OnMoveFinish.unsubscribe(it->second);
        dealTokens_.erase(it);
    }
    int h = hidedCards++;
    // h counts the cards landed before this one, so the last four stay visible: in a deck of 36, h
    // = 31 leaves 5 and hides the card, h = 32 leaves 4 and keeps it.
    if (table_.deck - h > 4) card->gameObject()->SetActive(false);
    showCounts();
    if (card->num != table_.deck || remote_) return;  // a server lands its deal itself
    hidePlayersNum = maxPlayersCount - dealPlayers_;
    model::Outcome landed = model::land(std::move(table_), dealPlayers_);
    table_ = std::move(landed.table);
    hidePlayers();
    presentEvents(landed, false);
    raiseState("deal");
    table_.phase = model::Phase::NextTurn;  // as the turn loop begins
    keep(0);
    startTurns(0, NEXT_STEP_INTERVAL);
}

void Game::hidePlayers() {
    if (hidePlayersNum <= 0) return;
    for (Player* p : players)
        if (p->num > 0) p->setEnabled(table_.seats[p->num].present);
}

void Game::startTurns(int increment, float delay) {
    computerLevel_ = Settings::load().computerLevel;
    showLevelMark();
    takeTurnsFrom([&](model::Table& table) {
        return model::turnLoop(table, Random::generator(), increment, delay, computerLevel_);
    });
}

void Game::takeTurnsFrom(const std::function<model::Turns(model::Table&)>& loop) {
    // Two loops at once would both change table_, so the running one is stopped before the new one
    // gets its reference to the table.
    if (turnRoutine_) StopCoroutine(turnRoutine_);
    turnRoutine_ = StartCoroutine(takeTurns(loop(table_)));
}

bool Game::turnsUnderWay() const {
    return turnRoutine_ && Engine::current().routines.isRunning(turnRoutine_);
}

// The turn loop works on table_ by reference, so it is stopped before the table is overwritten.
// The old card objects go too, and making new ones is left to the caller, as show does.
void Game::replaceTable(const model::Table& table) {
    stopHint();
    if (turnRoutine_) StopCoroutine(turnRoutine_);
    turnRoutine_ = {};
    clearGame();
    table_ = table;
}

void Game::show(const model::Table& table) {
    replaceTable(table);
    for (int value : table_.stock) makeCard(value)->gameObject()->setPosition(superDeck->position());
    // The last three cards of the stock stay visible: of 10 cards, indexes 7, 8 and 9. A stock of
    // three or fewer shows them all.
    for (size_t i = 0; i < table_.stock.size(); ++i)
        cardObject(table_.stock[i])->gameObject()->SetActive(i + 3 >= table_.stock.size());
    showSeats();
    for (Player* p : players) {
        const model::Seat& seat = table_.seats[p->num];
        for (auto it = seat.own.rbegin(); it != seat.own.rend(); ++it) {
            Card* c = makeCard(*it);
            c->showFaceUp();
            c->gameObject()->SetParent(p->gameObject(), true);
            c->gameObject()->setPosition(p->getDeck()->position());
        }
        for (int value : seat.reserve) makeCard(value)->gameObject()->setPosition(p->getDeck1()->position());
        p->showDeck1(!seat.reserve.empty());
    }
    showCounts();
    showPickable();
}

// Each seat shows whether it plays, as the table has it.
void Game::showSeats() {
    for (Player* p : players) p->showEnabled(table_.seats[p->num].present);
}

void Game::clearGame() {
    for (auto& [value, card] : cards_)
        if (card) Destroy(card->gameObject());
    cards_.clear();
    for (Player* p : players) {
        p->Clear();
        p->Mark(MarkTypes::None);
    }
    dealTokens_.clear();
    // A deal may be cut short, and a card still waiting to set off must not do so once the table
    // is cleared.
    for (RoutineHandle flight : flights_) StopCoroutine(flight);
    flights_.clear();
}

void Game::onRestartGame() {
    log("onRestartGame");
    if (table_.phase != model::Phase::Over) return;
    if (remote_) {
        if (remote_->nextGame) remote_->nextGame();
        return;
    }
    if (AdsManager::instance) AdsManager::instance->showInterstitialForScene("restart");
    clearGame();
    winBox->show(false);
    shuffleDeck();
}

// Also runs at each Shown step of the turn loop, since the pace depends on whether a computer is
// playing.
void Game::keepPace() {
    Engine::current().gameClock.speed = Settings::tablePace(Settings::load().animationSpeed, computersStep_);
}

void Game::onMenuClick() {
    log("onMenuClick");
    Engine::current().gameClock.pause();
    showPickable();
    pauseBox->show(true);
    playSound("sfx_click_2");
}

void Game::onContinue() {
    log("onContinue");
    Engine::current().gameClock.resume();
    // The language may have changed in the settings over the pause panel.
    for (Player* p : players) p->refreshName();
    showTurnLine();
    showLevelMark();
    showPickable();
    playSound("sfx_click_2");
}
