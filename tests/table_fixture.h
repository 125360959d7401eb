#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "platform/engine/scene_loader.h"
#include "platform/system/prefs.h"
#include "support/engine_fixture.h"
#include "table/game.h"
#include "table/model/rules.h"
#include "table/register.h"

// The table scene loaded on the virtual clock. `lay()` puts a table laid out by hand on the screen
// in place of the deal, and `startTurns()` lets the turn loop run on it.
class TableTest : public EngineTest {
protected:
    TableTest() { registerTableComponents(); }

    void load(int deck = 52, int playersNum = 4) {
        platform::PlayerPrefs::SetInt("cardsNum", deck);
        platform::PlayerPrefs::SetInt("playersNum", playersNum);
        engine.loadScene("Lomirka");
        frames(1);
        game = platform::FindObject("Game")->GetComponent<Game>();
    }
    // Runs until the last dealt card has landed.
    void untilDealt() {
        for (int i = 0; i < 1000 && table().phase == model::Phase::Dealing; ++i) frames(1);
        ASSERT_NE(table().phase, model::Phase::Dealing);
    }
    // A table with its deck size and wins, and no card anywhere, without a turn step under way.
    model::Table empty() {
        model::Table t;
        t.deck = table().deck;
        for (int k = 0; k < model::kSeatCount; ++k) t.seats[k].wins = table().seats[k].wins;
        t.phase = model::Phase::NextTurn;
        return t;
    }
    // The same with the own piles of seats 0 to 4 (top card first) and the stock (top card last).
    model::Table laidOut(const std::vector<std::vector<int>>& own, std::vector<int> stock = {}) {
        model::Table t = empty();
        for (size_t k = 0; k < own.size(); ++k) t.seats[k].own = own[k];
        t.stock = std::move(stock);
        return t;
    }
    void lay(const model::Table& t) {
        game->show(t);
        frames(1);
    }
    void clearTable() { lay(empty()); }
    // The turn loop starts on the table laid out: a step for the seat `increment` on.
    void startTurns(int increment, float delay = 1.5f) { game->startTurns(increment, delay); }
    // The laid-out table's human turn, prepared: the turn loop has shown seat 4 to him.
    void humansTurn(model::Table t) {
        t.active = 4;
        lay(t);
        startTurns(0, 0);
        engine.runFor(0.35);
        ASSERT_EQ(table().phase, model::Phase::HumanPlays);
    }
    // Runs `seconds` and returns the game-clock times at which turn steps began meanwhile.
    std::vector<double> stepStartsDuring(double seconds) {
        std::vector<double> starts;
        double end = engine.clock.time() + seconds;
        int seen = stepsBegun();
        while (engine.clock.time() < end) {
            frames(1);
            for (int now = stepsBegun(); seen < now; ++seen) starts.push_back(engine.gameClock.time());
        }
        return starts;
    }
    int stepsBegun() {
        int n = 0;
        for (const auto& line : logged.lines()) n += line.rfind("goNextPlayer", 0) == 0;
        return n;
    }
    // No two turn steps began within the usual wait of one another (seats are all present).
    static void expectOneChain(const std::vector<double>& starts) {
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_GE(starts[i] - starts[i - 1], 1.5 - 1e-6) << "two turn steps under way at " << starts[i];
    }

    const model::Table& table() { return game->table(); }
    Player* seat(int k) { return game->seats()[k]; }
    Card* card(int value) { return game->cardObject(value); }
    // The cards bearing the draggable marker, in pile order.
    std::vector<int> marked() {
        std::vector<int> v;
        auto add = [&](const std::vector<int>& pile) {
            for (int value : pile)
                if (card(value)->gameObject()->tag == Game::DRAGGED_TAG) v.push_back(value);
        };
        add(table().stock);
        for (const model::Seat& s : table().seats) {
            add(s.own);
            add(s.reserve);
        }
        return v;
    }
    // A card object of no pile, face up or down, on the canvas.
    Card* make(int value, bool faceUp) {
        auto* o = platform::Instantiate(game->loadTemplate("Card"));
        o->SetParent(game->tableCanvas(), true);
        Card* c = o->GetComponent<Card>();
        c->Create(value);
        if (faceUp) c->Flip(false);
        return c;
    }
    int cardObjects() {
        int n = 0;
        engine.world.forEach([&](platform::GameObject* o) { n += o->GetComponent<Card>() != nullptr; }, true);
        return n;
    }
    // Every card lies in exactly one pile and has exactly one card object, which shows the card.
    void expectConserved(int expected) {
        std::vector<int> all = table().stock;
        for (const model::Seat& s : table().seats) {
            all.insert(all.end(), s.own.begin(), s.own.end());
            all.insert(all.end(), s.reserve.begin(), s.reserve.end());
        }
        std::set<int> unique(all.begin(), all.end());
        EXPECT_EQ(unique.size(), all.size()) << "a card lies in two piles";
        EXPECT_EQ(static_cast<int>(all.size()), expected);
        for (int value : all) {
            ASSERT_NE(card(value), nullptr) << value;
            EXPECT_EQ(card(value)->cardValue, value);
        }
        EXPECT_EQ(cardObjects(), expected);
    }

    void press(platform::Vec2 at) {
        engine.input.queueMouseButton(0, true, at);
        frames(2);
    }
    void drag(platform::Vec2 at) {
        engine.input.queueMouseMove(at);
        frames(2);
    }
    void release(platform::Vec2 at) {
        engine.input.queueMouseButton(0, false, at);
        frames(2);
    }
    void tap(platform::GameObject* control) {
        press(control->position().xy());
        release(control->position().xy());
    }
    // Press on a card, drag it away and then over a seat's anchor, release there.
    void playCard(int value, int toSeat) {
        press(where(value));
        drag({540, 760});
        drag(anchor(toSeat));
        release(anchor(toSeat));
    }
    platform::Vec2 where(int value) { return card(value)->gameObject()->position().xy(); }
    platform::Vec2 anchor(int k) { return seat(k)->getDeck()->position().xy(); }

    // The highest place on the canvas below the panels that stay on top of the table.
    int belowPanels() {
        int place = game->tableCanvas()->childCount() - 1;
        for (int i = 0; i < game->tableCanvas()->childCount(); ++i)
            place -= game->tableCanvas()->child(i)->alwaysOnTop;
        return place;
    }

    // Sounds asked of the audio manager by name.
    int sounds(const std::string& name) const { return logged.count("call PlaySound _name:" + name); }

    Game* game = nullptr;
};
