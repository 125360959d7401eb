#pragma once
// The table scene at an online table, on the virtual clock, and a person playing it through the
// pointer as a careful player would.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_loader.h"
#include "table/game.h"
#include "table/model/rules.h"
#include "table/online_table.h"

class OnlineScreen {
public:
    static constexpr double kFrame = 1.0 / 60;

    // Opens the table scene at the table `ask` names; `beforeFrame` runs before every frame.
    void open(online::OnlineSeat::Ask ask, std::function<void()> beforeFrame = {}) {
        beforeFrame_ = std::move(beforeFrame);
        OnlineTable::ask(std::move(ask));
        engine = std::make_unique<platform::Engine>();
        engine->loadScene("Lomirka");
        frames(2);
        game = platform::FindObject("Game")->GetComponent<Game>();
        table = game->gameObject()->GetComponent<OnlineTable>();
    }
    void close() { engine.reset(); }

    void frame() {
        if (beforeFrame_) beforeFrame_();
        engine->step(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void tap(platform::Vec2 at) {
        engine->input.queueMouseButton(0, true, at);
        frames(2);
        engine->input.queueMouseButton(0, false, at);
        frames(2);
    }
    // The host's «Начать», once it shows.
    bool start() {
        if (!runUntil([&] { return startControl() && startControl()->activeInHierarchy(); }, 5)) return false;
        tap(startControl()->position().xy());
        return true;
    }
    // Presses a card, carries it over a seat's pile and lets it go there.
    void drag(int card, int to) {
        platform::Vec2 from = game->cardObject(card)->gameObject()->position().xy();
        platform::Vec2 over = game->seat(to)->getDeck()->position().xy();
        engine->input.queueMouseButton(0, true, from);
        frames(3);
        engine->input.queueMouseMove(over);
        frames(3);
        engine->input.queueMouseButton(0, false, over);
        frames(2);
    }
    bool personsTurn() const { return game->humanMayAct() && game->settled(); }
    bool over() const { return game->table().phase == model::Phase::Over; }
    // The person's move: the own top card where it fits, else the stock's card turned up and then
    // placed where it fits (or kept), else the reserve's, else the turn-over request.
    void play() {
        const model::Table& t = game->table();
        const int me = model::kPlayerSeats;
        int own = t.seats[me].top();
        int drawn = model::topOf(t, model::drawPile(t));
        bool drawnShows = drawn && game->cardObject(drawn)->isOpened;
        if (own && !drawnShows)
            for (int to : model::targets(t, own))
                if (to != me) return drag(own, to);
        if (drawn && !drawnShows && model::drawPile(t) == model::Pile::stock())
            return tap(game->cardObject(drawn)->gameObject()->position().xy());
        if (drawn) {
            auto targets = model::targets(t, drawn);
            return drag(drawn, targets.empty() ? me : targets.front());
        }
        if (platform::GameObject* rotate = game->rotateControl(); rotate && rotate->activeInHierarchy())
            tap(rotate->position().xy());
    }
    // Plays every turn of the person until the game is over, at most `seconds`.
    bool playToTheEnd(double seconds) {
        return runUntil(
            [&] {
                if (personsTurn()) play();
                return over();
            },
            seconds);
    }

    std::unique_ptr<platform::Engine> engine;
    Game* game = nullptr;
    OnlineTable* table = nullptr;

private:
    platform::GameObject* startControl() const { return platform::FindObject("onlineStart"); }
    std::function<void()> beforeFrame_;
};
