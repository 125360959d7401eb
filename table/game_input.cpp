#include <limits>

#include "platform/engine.h"
#include "platform/idle.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "screens/pause_box.h"
#include "table/canvas_extensions.h"
#include "table/game.h"
#include "table/model/rules.h"

using namespace platform;

void Game::OnGUI() {
    Engine& engine = Engine::current();
    const Input& input = engine.input;
    // One release of Back acts once, however many GUI events its frame has.
    if (input.GetKeyUp(KeyCode::Escape) && lastBackFrame != engine.frameCount()) {
        lastBackFrame = engine.frameCount();
        onBackKey();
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
    if (toResume_) {
        SavedGame kept = std::move(*toResume_);
        toResume_.reset();
        resume(kept);
    }
    showRotateControl();
    Vec2 p = CanvasExtensions::WorldToCanvas(canvas, Camera::ScreenToWorldPoint(pos));
    // A release with no card held changes nothing, whenever it comes. Other pointer phases recorded
    // outside the human's turn wait in `click` until it comes.
    if (click == ClickState::Ended && !obj) click = ClickState::None;
    if (table_.phase != model::Phase::HumanPlays || paused()) return;
    switch (click) {
        case ClickState::Began:
            onPointerBegan();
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

void Game::onPointerBegan() {
    GameObject* hit = nullptr;
    if (!obj)
        for (GameObject* o : RaycastAll(pos.xy()))
            if (o->tag == DRAGGED_TAG) {
                hit = o;
                break;
            }
    if (hit) {
        obj = hit;
        DOScale(hit, {1.3f, 1.3f, 0}, 0.3f);
        selectedCard = hit->GetComponent<Card>();
        if (!selectedCard || selectedCard->getIsBusy()) {
            obj.reset();
            selectedCard.reset();
        } else {
            hit->SetParent(canvas, true);
            MoveInHierarchy(hit, true);
            selectedCard->fixPreviousState();
            if (!selectedCard->isOpened) selectedCard->Flip(true);
        }
        stopHint();
    }
    click = ClickState::None;
}

void Game::onPointerMoved(Vec2 p) {
    if (!obj || !selectedCard) return;
    GameObject* o = obj.get();
    Rect r = o->rect();
    Vec2 s = o->localScale.xy();
    Vec2 low{p.x + r.x * s.x, p.y + r.y * s.y};
    Vec2 high{p.x + r.xMax() * s.x, p.y + r.yMax() * s.y};
    if (canvasRect.contains(low) && canvasRect.contains(high)) o->localPosition = {p.x, p.y, 0};
    Player* me = players[myPlayerNum];
    Player* near = findNearPlayer(pos.xy());
    Player* target = near;
    if (!near || (!model::accepts(table_, near->num, selectedCard->cardValue) && near->num != myPlayerNum))
        target = me;
    selectedToDropPlayer = target;
    target->Mark(MarkTypes::Selected);
    if (lastMarkedPlayer && lastMarkedPlayer != target) lastMarkedPlayer->Mark(MarkTypes::None);
    lastMarkedPlayer = target;
}

void Game::onPointerEnded() {
    if (GameObject* o = obj.get()) {
        MoveInHierarchy(o, false);
        if (!selectedToDropPlayer) selectedToDropPlayer = players[myPlayerNum];
        if (selectedCard) sendCardToPlayer(selectedToDropPlayer, selectedCard.get());
        clearPlayerMark();
        DOScale(o, {1, 1, 1}, 0.3f);
    }
    obj.reset();
    click = ClickState::None;
}

void Game::OnPointerClick() {
    log("Clicked " + gameObject()->name);
}

Player* Game::findNearPlayer(Vec2 at) {
    Player* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Player* p : players) {
        float d = (at - p->getDeck()->position().xy()).length();
        if (d < CARD_TRIGGER_DIST && d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void Game::clearPlayerMark() {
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
