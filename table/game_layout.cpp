#include "ads/sdk/ad_screen.h"
#include "platform/engine/engine.h"
#include "table/game.h"

using namespace platform;

void Game::attachLayout() {
    TableLayout::Objects o;
    o.canvas = canvas;
    o.stock = superDeck;
    for (int k = 0; k < model::kSeatCount; ++k) o.seats[k] = players[k]->gameObject();
    o.turnLine = curPlayerName->gameObject();
    o.pause = FindObject("btnPause");
    o.rotate = btnRotateDeck;
    o.message = msgBox;
    layout_.attach(o);
    followShape();
}

// The table follows the screen's shape and an ad banner's strip at once, cards in flight or held
// included: a card lying on a pile stays on it, a flying one lands where its pile now is, a held
// one stays under the pointer and goes back, when let go of, to where its pile now is.
void Game::followShape() {
    const Screen& screen = Engine::current().screen();
    TableShape shape{screen, std::nullopt};
    if (std::optional<adsdk::AdRect> banner = adsdk::AdScreen::visibleBanner()) {
        adsdk::AdRect r = adsdk::onScreen(*banner, screen.width, screen.height);
        shape.banner = Rect{r.x, r.y, r.width, r.height};
    }
    std::optional<TableLayout::Moves> moves = layout_.follow(shape);
    if (!moves) return;
    for (auto& [value, ref] : cards_) {
        Card* card = ref.get();
        if (!card) continue;
        GameObject* o = card->gameObject();
        if (auto to = moves->follow(card->previousState.pos)) card->previousState.pos = *to;
        if (card->isFlying()) {
            if (auto to = moves->follow(card->flightTarget())) card->redirectFlight(*to);
        } else if (o != obj.get() && o->parent() == canvas) {
            if (auto to = moves->follow(moves->canvasBefore + o->localPosition.xy()))
                o->setPosition({to->x, to->y, o->position().z});
        }
    }
    if (shownSeat_ >= 0) lightning->setPosition(players[shownSeat_]->gameObject()->position());
    if (litPile() >= 0) lightPile(litPile());
    showPickable();
}
