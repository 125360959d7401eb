#include "platform/engine/engine.h"
#include "platform/engine/idle.h"
#include "platform/engine/input.h"
#include "platform/engine/tween.h"
#include "platform/system/log.h"
#include "screens/pause_box.h"
#include "table/canvas_extensions.h"
#include "table/drop_target.h"
#include "table/game.h"

using namespace platform;

void Game::OnGUI() {
    Engine& engine = Engine::current();
    const Input& input = engine.input;
    // One release of Back acts once, however many GUI events its frame has: it puts a card held
    // back where it was picked up, else it does what Back does at the table.
    if (input.GetKeyUp(KeyCode::Escape) && lastBackFrame != engine.frameCount()) {
        lastBackFrame = engine.frameCount();
        if (!cancelPickUp()) onBackKey();
    }
    if (input.GetMouseButtonDown(0) && click != ClickState::Began) {
        leftMouseDown = true;
        click = ClickState::Began;
        pos = input.mousePosition();
    } else if (input.GetMouseButtonUp(0) && click != ClickState::Ended) {
        leftMouseDown = false;
        click = ClickState::Ended;
        pos = input.mousePosition();
    }
    if (leftMouseDown && engine.currentEvent().type == EventType::MouseDrag) {
        click = ClickState::Moved;
        pos = input.mousePosition();
    }
    if (input.touchCount() > 0) {
        Touch t = input.GetTouch(0);
        if (t.phase == TouchPhase::Began)
            click = ClickState::Began;
        else if (t.phase == TouchPhase::Moved)
            click = ClickState::Moved;
        else if (t.phase == TouchPhase::Ended)
            click = ClickState::Ended;
        pos = {t.position.x, t.position.y, 0};
    }
}

// Back leaves for the menu; a game that would be lost asks first, with the table stopped, and
// staying goes on with it.
void Game::onBackKey() {
    if (pauseBox->gameObject()->activeSelf() || !gameAtStake()) {
        pauseBox->onBackKey();
        return;
    }
    onMenuClick();
    pauseBox->askToLeave(true);
}

void Game::Update() {
    if (std::optional<SavedGame> kept = keeping_.takeKept()) resume(*kept);
    followShape();
    showRotateControl();
    Vec2 p = CanvasExtensions::WorldToCanvas(canvas, Camera::ScreenToWorldPoint(pos));
    // A release with no card held changes nothing, whenever it comes. Other pointer phases recorded
    // outside the human's turn wait in `click` until it comes.
    if (click == ClickState::Ended && hold_ != Hold::Pointer) click = ClickState::None;
    if (click == ClickState::Began && table_.active != myPlayerNum && !paused() &&
        table_.phase != model::Phase::Dealing && table_.phase != model::Phase::Over) {
        finishFlights();
        click = ClickState::None;
    }
    if (table_.phase != model::Phase::HumanPlays || paused()) return;
    keys_.follow();
    switch (click) {
        case ClickState::Began:
            pointer_.began(p);
            break;
        case ClickState::Moved:
            pointer_.moved(p);
            break;
        case ClickState::Ended:
            pointer_.ended();
            break;
        case ClickState::None:
            break;
    }
}

void Game::finishFlights() {
    for (auto& [value, card] : cards_)
        if (card) card->land();
}

void Game::showRotateControl() {
    if (!btnRotateDeck) return;
    bool offered = rotateOffered();
    if (btnRotateDeck->activeSelf() == offered) return;
    btnRotateDeck->SetActive(offered);
    requestFrame();  // the next frame sees the control come or go
}

// The card grows and turns face up while it is held; a card still turning over is not taken.
bool Game::pickUp(GameObject* o, Hold by) {
    Card* card = o->GetComponent<Card>();
    if (remote_ && card && !card->isOpened && !table_.stock.empty() &&
        card->cardValue == table_.stock.back()) {
        if (remote_->reveal) remote_->reveal();
        return false;
    }
    obj = o;
    DOScale(o, {1.3f, 1.3f, 0}, 0.3f);
    selectedCard = o->GetComponent<Card>();
    stopHint();
    if (!selectedCard || selectedCard->getIsBusy()) {
        obj.reset();
        selectedCard.reset();
        return false;
    }
    hold_ = by;
    heldFrom_ = o->parent();
    o->SetParent(canvas, true);
    MoveInHierarchy(o, true);
    selectedCard->fixPreviousState();
    if (!selectedCard->isOpened) selectedCard->Flip(true);
    return true;
}

DropTarget Game::heldCardTarget() const {
    std::vector<PileArea> piles;
    for (const Player* p : players) piles.push_back({p->num, CanvasExtensions::ScreenRect(p->getDeck())});
    return ::dropTarget(table_, selectedCard->cardValue, CanvasExtensions::ScreenRect(obj.get()), piles,
                        CARD_TRIGGER_DIST);
}

// The seat that would take the card is marked, and its pile lit while the card lies over it.
void Game::aimAt(DropTarget target) {
    Player* seat = players[target.seat];
    selectedToDropPlayer = seat;
    seat->Mark(MarkTypes::Selected);
    if (lastMarkedPlayer && lastMarkedPlayer != seat) unmark(lastMarkedPlayer);
    lastMarkedPlayer = seat;
    lightPile(target.over ? target.seat : -1);
}

void Game::lightPile(int seat) {
    marks_.framePile(seat, seat >= 0 ? players[seat]->getDeck()->position() : Vec3{});
}

// The card is no longer held: no seat is marked and no pile lit for it.
void Game::letGo() {
    keys_.stopCarrying();
    MoveInHierarchy(obj.get(), false);
    obj.reset();
    hold_ = Hold::None;
    clearPlayerMark();
}

void Game::drop(Player* to) {
    GameObject* o = obj.get();
    Card* card = selectedCard.get();
    letGo();
    sendCardToPlayer(to, card);
    DOScale(o, {1, 1, 1}, 0.3f);
    showPickable();
}

// Back while a card is held: it goes back, face down again if it was, and nothing is played.
bool Game::cancelPickUp() {
    if (!obj || paused()) return false;
    putBack();
    return true;
}

void Game::putBack() {
    GameObject* o = obj.get();
    Card* card = selectedCard.get();
    letGo();
    card->backToPreviousState(heldFrom_.get());
    DOScale(o, {1, 1, 1}, 0.3f);
    startHintTimer();
    showPickable();
}

void Game::OnPointerClick() {
    log("Clicked " + gameObject()->name);
}

void Game::clearPlayerMark() {
    lightPile(-1);
    if (!selectedToDropPlayer) return;
    unmark(selectedToDropPlayer);
    lastMarkedPlayer = nullptr;
    selectedToDropPlayer = nullptr;
}

// A seat no longer aimed at shows again whether it has the turn.
void Game::unmark(Player* seat) {
    seat->Mark(seat->num == shownSeat_ ? MarkTypes::Active : MarkTypes::None);
}

void Game::MoveInHierarchy(GameObject* o, bool top) {
    o->SetSiblingIndex(top ? 1000 : 100);
}

void Game::MoveInHierarchy(GameObject* o, int index) {
    o->SetSiblingIndex(index);
}

void Game::sendCardToPlayer(Player* player, Card* card) {
    playHumanMove(model::Move::place(card->cardValue, player->num));
}
