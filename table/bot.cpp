#include "table/bot.h"

#include "platform/engine/engine.h"
#include "platform/engine/fader.h"
#include "platform/engine/idle.h"
#include "platform/engine/ui.h"
#include "platform/random/random.h"
#include "screens/win_box.h"
#include "table/model/bot_move.h"

using namespace platform;

namespace {
// Frames to wait for the table to answer a press or a move before letting go.
constexpr int kPatience = 30;
}  // namespace

Game* TableBot::findGame() {
    if (!game_)
        Engine::current().world.forEach([this](GameObject* o) {
            if (!game_)
                if (auto* g = o->GetComponent<Game>()) game_ = g;
        });
    return game_.get();
}

bool TableBot::topmostIs(GameObject* control, Vec2 at) const {
    auto hits = RaycastAll(at);
    if (hits.empty()) return false;
    for (GameObject* o = hits.front(); o; o = o->parent())
        if (o == control) return true;
    return false;
}

void TableBot::click(GameObject* control) {
    at_ = control->position().xy();
    Engine::current().input.queueMouseButton(0, true, at_);
    phase_ = Phase::Clicking;
    pause_ = 1;
}

void TableBot::startDrag(Card* card, Player* target) {
    card_ = card;
    target_ = target;
    at_ = card->gameObject()->position().xy();
    Engine::current().input.queueMouseButton(0, true, at_);
    phase_ = Phase::Pressing;
    tries_ = 0;
}

// The decision is made once and kept until it has been carried out, so that every draw it makes
// comes in the order the model alone would make it.
void TableBot::carryOut(Game& game) {
    if (!decided_) decided_ = model::botMove(game.table(), missRate, Random::generator());
    if (!decided_) return;
    if (decided_->kind == model::Move::Kind::Place) {
        startDrag(game.cardObject(decided_->card), game.seat(decided_->to));
        decided_.reset();
        return;
    }
    GameObject* rotate = game.rotateControl();
    if (rotate && rotate->activeInHierarchy() && topmostIs(rotate, rotate->position().xy())) {
        click(rotate);
        decided_.reset();
    }
}

void TableBot::Update() {
    act();
    // Mid-action it counts frames, and a decided turn-over waits for its control, so it needs every
    // frame; waiting, it looks at the table in the frames after something happened there, which
    // run anyway.
    if (phase_ != Phase::Idle || pause_ > 0 || decided_) requestFrame();
}

platform::Routine TableBot::alarm(double seconds) {
    co_await WaitSeconds{seconds};
}

void TableBot::act() {
    Input& input = Engine::current().input;
    if (pause_ > 0) {
        --pause_;
        return;
    }
    if (phase_ == Phase::Clicking) {
        input.queueMouseButton(0, false, at_);
        phase_ = Phase::Idle;
        pause_ = 2;
        return;
    }
    Game* game = findGame();
    if (!game) {
        // In the menu it presses Play (or Continue, when a game is kept), so that a run from the
        // splash reaches the table.
        for (const char* name : {"btnPlay", "btnContinue"}) {
            GameObject* play = FindObject(name);
            if (play && !SceneFader::fading() && topmostIs(play, play->position().xy())) click(play);
        }
        return;
    }
    switch (phase_) {
        case Phase::Idle: {
            if (game->table().phase == model::Phase::Over) {
                decided_.reset();
                GameObject* next = game->resultPanel()->gameObject()->Find("btnContinue");
                if (game->resultPanel()->canvasGroup->alpha < 1 || !topmostIs(next, next->position().xy()))
                    return;
                double now = Engine::current().clock.time();
                if (resultShownAt_ < 0) {
                    resultShownAt_ = now;
                    // Wakes a headless run that skips the frames in which nothing happens.
                    StartCoroutine(alarm(kResultReadTime));
                }
                if (now - resultShownAt_ < kResultReadTime) return;
                resultShownAt_ = -1;
                click(next);
                return;
            }
            if (game->humanMayAct() && game->pointerIdle() && game->settled()) carryOut(*game);
            return;
        }
        case Phase::Clicking:
            return;
        case Phase::Pressing: {
            Card* card = card_.get();
            if (card && game->heldCard() == card) {
                at_ = target_->getDeck()->position().xy();
                input.queueMouseMove(at_);
                phase_ = Phase::Dragging;
                tries_ = 0;
            } else if (++tries_ > kPatience) {
                input.queueMouseButton(0, false, at_);
                phase_ = Phase::Releasing;
            }
            return;
        }
        case Phase::Dragging:
            if (game->dropTarget() == target_ || ++tries_ > kPatience) {
                input.queueMouseButton(0, false, at_);
                phase_ = Phase::Releasing;
                tries_ = 0;
            }
            return;
        case Phase::Releasing:
            if (!game->heldCard() || ++tries_ > kPatience) {
                phase_ = Phase::Idle;
                pause_ = 1;
            }
            return;
    }
}
