#include "ads/sdk/ad_screen.h"
#include "table/game.h"

using namespace platform;

// While an ad banner shows, the table leaves its strip free: the places of the table's own objects
// are drawn together into the rest of the screen, their sizes kept, and the cards lying on the stock
// and the reserve piles follow (those on the own piles move with their seats). It waits while a
// card flies or is held.
void Game::leaveBannerFree() {
    std::optional<adsdk::AdRect> banner = adsdk::AdScreen::visibleBanner();
    Band band =
        freeBand(banner ? std::optional<Rect>(Rect{banner->x, banner->y, banner->width, banner->height})
                        : std::nullopt);
    if (band == band_ || obj || !settled()) return;
    band_ = band;
    for (auto& [o, designed] : laidOut_) o->localPosition = {designed.x, bandY(designed.y, band), designed.z};
    for (int value : table_.stock) cardObject(value)->gameObject()->setPosition(superDeck->position());
    for (Player* p : players)
        for (int value : table_.seats[p->num].reserve)
            cardObject(value)->gameObject()->setPosition(p->getDeck1()->position());
    if (shownSeat_ >= 0) lightning->setPosition(players[shownSeat_]->gameObject()->position());
    showPickable();
}

// The objects whose places make the table's layout, as the scene lays them out for the whole screen.
void Game::keepLayout() {
    std::vector<GameObject*> laid{superDeck, curPlayerName->gameObject(), btnRotateDeck,
                                  FindObject("btnPause"), msgBox};
    for (Player* p : players) laid.push_back(p->gameObject());
    for (GameObject* o : laid)
        if (o) laidOut_.emplace_back(o, o->localPosition);
}
