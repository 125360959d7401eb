#include "table/bot.h"

#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/idle.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "screens/win_box.h"
#include "table/rules.h"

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

bool TableBot::tableSettled(const Game& game) const {
    for (const Card* c : game.allCards())
        if (c->isFlying() || c->getIsBusy()) return false;
    return true;
}

bool TableBot::miss() {
    return missRate > 0 && Random::Range(0, 1000000) < missRate * 1000000;
}

Player* TableBot::targetFor(const Game& game, const Card* card) const {
    for (Player* p : game.players) {
        if (p->num == game.myPlayerNum) continue;
        Card* top = p->cards.empty() ? nullptr : p->cards.front();
        if (top && rules::fits(card->cardValue, top->cardValue, game.deckCardsCount)) return p;
    }
    return nullptr;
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

void TableBot::decide(Game& game) {
    Player* me = game.players[game.myPlayerNum];
    Card* top = me->cards.empty() ? nullptr : me->cards.front();
    if (top && top->gameObject()->tag == Game::DRAGGED_TAG) {
        Player* target = targetFor(game, top);
        if (target && !miss()) {
            startDrag(top, target);
            return;
        }
    }
    const CardList& source = game.cards.empty() ? me->cards1 : game.cards;
    if (!source.empty() && source.back()->gameObject()->tag == Game::DRAGGED_TAG) {
        startDrag(source.back(), nullptr);
        return;
    }
    if (game.btnRotateDeck && game.btnRotateDeck->activeInHierarchy() &&
        topmostIs(game.btnRotateDeck, game.btnRotateDeck->position().xy()))
        click(game.btnRotateDeck);
}

void TableBot::Update() {
    act();
    // Mid-action it counts frames, so it needs every one of them; waiting, it looks at the table
    // in the frames after something happened there, which run anyway.
    if (phase_ != Phase::Idle || pause_ > 0) requestFrame();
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
        // In the menu it presses Play, so that a run from the splash reaches the table.
        GameObject* play = FindObject("btnPlay");
        if (play && !SceneFader::fading() && topmostIs(play, play->position().xy())) click(play);
        return;
    }
    switch (phase_) {
        case Phase::Idle: {
            if (game->isGameOver) {
                GameObject* next = game->winBox->gameObject()->Find("btnContinue");
                if (game->winBox->canvasGroup->alpha < 1 || !topmostIs(next, next->position().xy())) return;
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
            if (game->humanMayAct() && game->runningSteps == 0 && game->click == ClickState::None &&
                tableSettled(*game))
                decide(*game);
            return;
        }
        case Phase::Clicking:
            return;
        case Phase::Pressing: {
            Card* card = card_.get();
            if (card && game->obj && game->selectedCard == card) {
                if (!target_) {
                    // A drawn card: placed where it fits, else kept.
                    Player* fit = targetFor(*game, card);
                    target_ = fit && !miss() ? fit : game->players[game->myPlayerNum];
                }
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
            if (game->selectedToDropPlayer == target_ || ++tries_ > kPatience) {
                input.queueMouseButton(0, false, at_);
                phase_ = Phase::Releasing;
                tries_ = 0;
            }
            return;
        case Phase::Releasing:
            if (!game->obj || ++tries_ > kPatience) {
                phase_ = Phase::Idle;
                pause_ = 1;
            }
            return;
    }
}
