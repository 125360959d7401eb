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
    if (table_.phase != model::Phase::HumanPlays || paused()) return;
    keys_.follow();
    switch (click) {
        case ClickState::Began:
            onPointerBegan(p);
            break;
        case ClickState::Moved:
            onPointerMoved(p);
            break;
        case ClickState::Ended:
            onPointerEnded();
            break;
        case ClickState::None:
            break;
    }
}

void Game::showRotateControl() {
    if (!btnRotateDeck) return;
    bool offered = rotateOffered();
    if (btnRotateDeck->activeSelf() == offered) return;
    btnRotateDeck->SetActive(offered);
    requestFrame();  // the next frame sees the control come or go
}

void Game::onPointerBegan(Vec2 p) {
    keys_.pointerTookOver();
    GameObject* hit = nullptr;
    if (!obj)
        for (GameObject* o : RaycastAll(pos.xy()))
            if (o->tag == DRAGGED_TAG) {
                hit = o;
                break;
            }
    if (hit && pickUp(hit, Hold::Pointer)) {
        grab_ = hit->localPosition.xy() - p;
        byFinger_ = Engine::current().input.touchCount() > 0;
        pressedAt_ = pos.xy();
        dragged_ = false;
    }
    showPickable();
    click = ClickState::None;
}

// The card grows and turns face up while it is held; a card still turning over is not taken.
bool Game::pickUp(GameObject* o, Hold by) {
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

// The held card keeps the place where the mouse took it; a finger carries it a little above itself,
// so that its rank and the frame of the pile it would land on show. It stops at the canvas border.
void Game::onPointerMoved(Vec2 p) {
    if (hold_ != Hold::Pointer || !obj || !selectedCard) return;
    if ((pos.xy() - pressedAt_).length() >= kTapSlop) dragged_ = true;
    GameObject* o = obj.get();
    Vec2 at = p + (byFinger_ && dragged_ ? Vec2{0, kFingerLift} : grab_);
    Rect r = o->rect();
    Vec2 s = o->localScale.xy();
    Vec2 low{at.x + r.x * s.x, at.y + r.y * s.y};
    Vec2 high{at.x + r.xMax() * s.x, at.y + r.yMax() * s.y};
    Rect room = canvas->rect();
    if (room.contains(low) && room.contains(high)) o->localPosition = {at.x, at.y, 0};
    aimAt(heldCardTarget());
}

// A drag lands on the pile the card lies over, and goes back where it was taken, with no move made,
// when it lies over none; a tap sends the card to a seat that takes it.
void Game::onPointerEnded() {
    if (hold_ == Hold::Pointer && obj && selectedCard) {
        DropTarget target =
            dragged_ ? heldCardTarget() : DropTarget{tapTarget(table_, selectedCard->cardValue), true};
        if (target.over)
            drop(players[target.seat]);
        else
            putBack();
    }
    click = ClickState::None;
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
    if (lastMarkedPlayer && lastMarkedPlayer != seat) lastMarkedPlayer->Mark(MarkTypes::None);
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
    selectedToDropPlayer->Mark(MarkTypes::None);
    lastMarkedPlayer = nullptr;
    selectedToDropPlayer = nullptr;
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
