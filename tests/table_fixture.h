#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "support/engine_fixture.h"
#include "table/game.h"
#include "table/register.h"

// The table scene loaded on the virtual clock. `clearTable()` takes every dealt card away before
// the deal lands, so a test can lay out the piles it needs by hand.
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
        for (int i = 0; i < 1000 && game->isDealing; ++i) frames(1);
        ASSERT_FALSE(game->isDealing);
    }
    void clearTable() {
        for (Card* c : game->allCards()) platform::Destroy(c->gameObject());
        game->cards.clear();
        for (Player* p : game->players) {
            p->cards.clear();
            p->cards1.clear();
        }
        game->isDealing = false;
        game->isLocked = false;
        frames(1);
    }
    // Runs `seconds` and returns the most turn steps under way at once meanwhile.
    int mostStepsDuring(double seconds) {
        int most = 0;
        double end = engine.clock.time() + seconds;
        while (engine.clock.time() < end) {
            frames(1);
            most = std::max(most, game->runningSteps);
        }
        return most;
    }
    Player* seat(int k) { return game->players[k]; }
    CardList& stock() { return game->cards; }

    // A face-up card on top of a seat's own pile, lying at its anchor.
    Card* own(int k, int value) {
        Card* c = make(value, true);
        Player* p = seat(k);
        p->cards.insert(p->cards.begin(), c);
        c->cards = &p->cards;
        c->owner = p;
        c->gameObject()->SetParent(p->gameObject(), true);
        c->gameObject()->setPosition(p->getDeck()->position());
        return c;
    }
    // A face-down card on top of the stock or of a seat's reserve pile.
    Card* onStock(int value) { return onList(stock(), value, game->superDeck); }
    Card* reserve(int k, int value) { return onList(seat(k)->cards1, value, seat(k)->getDeck1()); }

    Card* onList(CardList& list, int value, platform::GameObject* at) {
        Card* c = make(value, false);
        list.push_back(c);
        c->cards = &list;
        c->gameObject()->setPosition(at->position());
        return c;
    }
    Card* make(int value, bool faceUp) {
        auto* o = platform::Instantiate(game->cardTemplate);
        o->SetParent(game->canvas, true);
        Card* c = o->GetComponent<Card>();
        c->Create(value);
        if (faceUp) c->Flip(false);
        return c;
    }
    // The turn passes to `k` with the table ready for it (no step under way).
    void turnOf(int k) {
        game->activePlayer = k;
        game->isLocked = false;
    }

    static std::vector<int> values(const CardList& list) {
        std::vector<int> v;
        for (const Card* c : list) v.push_back(c->cardValue);
        return v;
    }
    int cardObjects() {
        int n = 0;
        engine.world.forEach([&](platform::GameObject* o) { n += o->GetComponent<Card>() != nullptr; }, true);
        return n;
    }
    // Every card lies in exactly one list, which its fields name, and every card object is in one.
    void expectConserved(int expected) {
        std::set<const Card*> seen;
        auto check = [&](const CardList& list, const Player* owner) {
            for (const Card* c : list) {
                EXPECT_TRUE(seen.insert(c).second) << "card " << c->cardValue << " lies in two lists";
                EXPECT_EQ(c->cards, &list) << "card " << c->cardValue;
                EXPECT_EQ(c->owner, owner) << "card " << c->cardValue;
            }
        };
        check(stock(), nullptr);
        for (Player* p : game->players) {
            check(p->cards, p);
            check(p->cards1, nullptr);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), expected);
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
    static platform::Vec2 where(const Card* c) { return c->gameObject()->position().xy(); }
    platform::Vec2 anchor(int k) { return seat(k)->getDeck()->position().xy(); }

    // Sounds asked of the audio manager by name.
    int sounds(const std::string& name) const { return logged.count("call PlaySound _name:" + name); }

    Game* game = nullptr;
};
