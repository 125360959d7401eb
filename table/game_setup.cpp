#include "ads/ads_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_loader.h"
#include "platform/tween.h"
#include "screens/pause_box.h"
#include "screens/win_box.h"
#include "table/game.h"
#include "table/rules.h"

using namespace platform;

void Game::Start() {
    deckCardsCount = rules::readDeckSize(PlayerPrefs::GetInt("cardsNum", deckCardsCount));
    cardTemplate = loadTemplate(cardTemplateName);
    canvas = FindObject("Canvas");
    canvasRect = canvas->rect();
    lightning = FindObject("light");
    superDeck = FindObject("superDeck");
    hand = FindObject("hand");
    curPlayerName = FindObject("curPlayerName")->GetComponent<Text>();
    btnRotateDeck = FindObject("btnRotateDeck");
    pauseBox = FindObject("pause")->GetComponent<CPauseBox>();
    pauseToken_ = pauseBox->OnContinue.subscribe([this] { onContinue(); });
    pauseBox->show(false);
    for (const char* name : {"center", "Player1", "Player2", "Player3", "Player4"})
        players.push_back(FindObject(name)->GetComponent<Player>());
    msgBox = createObjectFromTemplate(msgBoxTemplateName);
    msgBox->localPosition = {0, -300, 0};
    DOFade(msgBox->GetComponent<CanvasGroup>(), 0, 0);
    winBox = createObjectFromTemplate(winBoxTemplateName)->GetComponent<CWinBox>();
    winToken_ = winBox->OnContinueClick.subscribe([this] { onRestartGame(); });
    shuffleDeck();
}

bool Game::invoke(std::string_view handler) {
    if (handler == "onMenuClick")
        onMenuClick();
    else if (handler == "onRotatePlayerDeck")
        onRotatePlayerDeck();
    else if (handler == "onRestartGame")
        onRestartGame();
    else if (handler == "onContinue")
        onContinue();
    else
        return false;
    return true;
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

void Game::shuffleDeck() {
    isLocked = true;
    isDealing = true;
    activePlayer = Random::Range(1, 5);
    lightning->setPosition({-10000, -10000, 0});
    std::vector<int> shuffled = shuffle(rules::deckValues(deckCardsCount), Random::generator());
    hidedCards = 0;
    float t = 0;
    int d = 1;
    for (int value : shuffled) {
        GameObject* o = Instantiate(cardTemplate);
        o->SetParent(canvas, true);
        auto* card = o->GetComponent<Card>();
        card->num = d++;
        dealTokens_[card] = card->OnMoveFinish.subscribe([this](Card* c) { OnShuffleMoveFinish(c); });
        card->Create(value);
        card->cards = &cards;
        cards.push_back(card);
        t += NEXT_CARD_START;
        StartCoroutine(runNextCard(card, t));
        playSound("sfx_card_move");
    }
}

Routine Game::runNextCard(Ref<Card> card, float timer) {
    WaitSeconds stagger{timer};
    co_await stagger;
    if (card) card->Move(superDeck->position().xy(), true);
}

void Game::OnShuffleMoveFinish(Card* card) {
    if (auto it = dealTokens_.find(card); it != dealTokens_.end()) {
        card->OnMoveFinish.unsubscribe(it->second);
        dealTokens_.erase(it);
    }
    int h = hidedCards++;
    if (deckCardsCount - h > 4) card->gameObject()->SetActive(false);
    if (card->num != deckCardsCount) return;
    hidePlayers();
    Card* top = cards.back();
    top->Flip(true);
    removeCardFromDeck(top);
    players[0]->takeCard(top);
    isDealing = false;
    raiseState("deal");
    if (isPaused) {
        // Continuing starts the first step; nothing moves under the pause panel.
        pauseIncrement = 0;
        return;
    }
    isLocked = false;
    StartCoroutine(goNextPlayer(0, NEXT_STEP_INTERVAL));
}

void Game::hidePlayers() {
    hidePlayersNum = maxPlayersCount - rules::readPlayersNum(PlayerPrefs::GetInt("playersNum", 4));
    if (hidePlayersNum <= 0) return;
    for (Player* p : players)
        if (p->num > 0) p->setEnabled(p->num > hidePlayersNum);
}

void Game::clearGame() {
    for (Player* p : players) {
        p->Clear();
        p->Mark(MarkTypes::None);
    }
    dealTokens_.clear();
}

void Game::onRestartGame() {
    log("onRestartGame");
    if (!isGameOver) return;
    if (AdsManager::instance) AdsManager::instance->showInterstitialForScene("restart");
    clearGame();
    winBox->show(false);
    shuffleDeck();
    isGameOver = false;
}

void Game::onMenuClick() {
    log("onMenuClick");
    isLocked = true;
    isPaused = true;
    pauseBox->show(true);
    playSound("sfx_click_2");
}

void Game::onContinue() {
    log("onContinue");
    isPaused = false;
    if (!isDealing && !isGameOver) {
        if (runningSteps == 0) {
            isLocked = false;
            StartCoroutine(goNextPlayer(pauseIncrement, 0));
        } else {
            isLocked = stepWaiting;
        }
    }
    playSound("sfx_click_2");
}
