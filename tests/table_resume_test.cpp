/*
 * Ends a game at a chosen moment, starts a new engine on the same files and checks that the game
 * comes back as it was. A test runs until a condition holds, may read the saved game with kept(),
 * and then calls restart(), which copies the old table and begins the next run. The new table is
 * compared with that copy, the objects on the screen with the model, and the first logged turn
 * step with the saved one. Most tests then let the automatic player finish the game, to show that
 * it still works.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/kept_game.h"
#include "config/statistics.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"
#include "screens/win_box.h"
#include "support/temp_folder.h"
#include "table/bot.h"
#include "table/game.h"
#include "table/model/rules.h"
#include "table/register.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;

// Runs of the program, one after the other, with the automatic player at the human's seat and the
// game kept in a file: each run a fresh engine on the virtual clock, as a new process has it.
// Ending a run destroys its engine at once, as a killed process would end.
class ResumeTest : public ::testing::Test {
protected:
    ResumeTest() {
        Resources::setRoot(LOMIRKA_RESOURCES);
        registerTableComponents();
        PlayerPrefs::reset();
        PlayerPrefs::SetInt("cardsNum", 36);
        PlayerPrefs::SetInt("playersNum", 3);
        // A fixed seed and fixed choices of 36 cards and three players make the runs repeatable.
        Random::seed(11);
        KeptGame::open(folder / "game.json");
        Statistics::open(folder / "statistics.json");
        // The subscription belongs to the class and not to one game, so it serves every run; the
        // handler looks up the current engine when it is called. Opened events are left out
        // because they do not count as moves here.
        moved = Game::OnCardMoved.subscribe([this](Game&, const model::Event& e) {
            if (e.kind != model::Event::Kind::Opened) lastMove = engine->frameCount();
        });
    }
    ~ResumeTest() override {
        // Goes before the engine, which the handler reads.
        Game::OnCardMoved.unsubscribe(moved);
        engine.reset();
        KeptGame::open("");
        Statistics::open("");
    }

    void startRun() {
        // Reset first: assigning alone would build the new engine while the old one still lived.
        engine.reset();
        engine = std::make_unique<Engine>();
        GameObject* bot = CreateObject("Bot");
        // The bot is created before the scene is loaded and has to survive that loading.
        DontDestroyOnLoad(bot);
        bot->AddComponent<TableBot>();
        logged.clear();
        engine->loadScene("Lomirka");
        engine->step(kFrame);
        // The pointer from the run before is dead by now, so it is fetched again after the first
        // step.
        game = FindObject("Game")->GetComponent<Game>();
    }
    // Checks before each step and so stops in the very frame in which the condition first holds,
    // which lets a test end a run at an exact moment. The seconds are those of the virtual clock.
    bool runUntil(const std::function<bool()>& done, double seconds = 1200) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            engine->step(kFrame);
        }
        return done();
    }
    SavedGame kept() {
        // Brings the file up to date before it is read. If it cannot be parsed, the failure is
        // recorded and an empty saved game returned.
        KeptGame::flush();
        std::ifstream in(folder / "game.json");
        std::string text((std::istreambuf_iterator<char>(in)), {}), why;
        auto game = SavedGame::fromJson(text, why);
        EXPECT_TRUE(game) << why;
        return game.value_or(SavedGame{});
    }
    // The run ends where it stands; the next one starts from what it kept.
    void restart() {
        // Copied before startRun() destroys the game it belongs to. Nothing is flushed here, so a
        // test that has not called kept() depends on what the game wrote by itself.
        stopped = game->table();
        startRun();
    }

    const model::Table& table() { return game->table(); }
    Card* card(int value) { return game->cardObject(value); }
    // Half a unit of tolerance in the plane; depth is ignored.
    static bool near(Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; }

    // The table on the screen is the model's: every card of the deck lies in one pile, has one card
    // object, lies where its pile lies, face up on an own pile and down elsewhere; the stock shows
    // its top three cards; no card flies or is held.
    void expectWholeOnTheScreen() {
        const model::Table& t = table();
        std::vector<int> all;
        // Goes through one pile and adds its values to the list that is compared with the deck
        // below. A null parent means that the parent is not checked.
        auto check = [&](const std::vector<int>& pile, Vec3 at, bool faceUp, GameObject* parent,
                         const char* name) {
            for (size_t i = 0; i < pile.size(); ++i) {
                int value = pile[i];
                all.push_back(value);
                Card* c = card(value);
                ASSERT_NE(c, nullptr) << value;
                SCOPED_TRACE(std::string(name) + " " + std::to_string(value));
                EXPECT_TRUE(near(c->gameObject()->position(), at));
                EXPECT_EQ(c->isOpened, faceUp);
                EXPECT_FALSE(c->isFlying());
                EXPECT_EQ(c->gameObject()->localScale.x, 1);
                if (parent) {
                    EXPECT_EQ(c->gameObject()->parent(), parent);
                }
            }
        };
        check(t.stock, game->stockPlace()->position(), false, nullptr, "stock");
        // The top of the stock is its end: of ten cards, those at 7, 8 and 9 are active, and with
        // three or fewer all are.
        for (size_t i = 0; i < t.stock.size(); ++i)
            EXPECT_EQ(card(t.stock[i])->gameObject()->activeSelf(), i + 3 >= t.stock.size()) << t.stock[i];
        for (int k = 0; k < model::kSeatCount; ++k) {
            Player* p = game->seat(k);
            EXPECT_EQ(p->enabled, t.seats[k].present) << k;
            check(t.seats[k].own, p->getDeck()->position(), true, p->gameObject(), "own");
            check(t.seats[k].reserve, p->getDeck1()->position(), false, nullptr, "reserve");
        }
        std::sort(all.begin(), all.end());
        // Sorted, the piles together must equal the deck, which shows a missing card and a doubled
        // one alike.
        EXPECT_EQ(all, model::deckValues(t.deck)) << "a card was lost or lies in two piles";
        int objects = 0;
        // Inactive objects have to be counted too, since the stock's lower cards are switched off.
        // The total also reveals a second object for a value, which a lookup by value would not.
        engine->world.forEach([&](GameObject* o) { objects += o->GetComponent<Card>() != nullptr; }, true);
        EXPECT_EQ(objects, t.deck);
        EXPECT_EQ(game->heldCard(), nullptr);
    }
    void expectPilesAsStopped() {
        // The phase is not compared; tests that depend on it check it themselves.
        const model::Table& t = table();
        EXPECT_EQ(t.deck, stopped.deck);
        EXPECT_EQ(t.stock, stopped.stock);
        EXPECT_EQ(t.seats, stopped.seats);
        EXPECT_EQ(t.active, stopped.active);
    }
    // The first turn step of the resumed game is the one the last move asked for.
    void expectTurnLoopGoesOnAt(const SavedGame& saved) {
        // The log was cleared when the run began, so the search starts at this run's "resume" line
        // and takes the first step after it. A saved increment of 1 with seat 4 active must give
        // "goNextPlayer increment:1 activePlayer:4".
        auto lines = logged.lines();
        auto resumed = std::find(lines.begin(), lines.end(), "resume");
        ASSERT_NE(resumed, lines.end());
        auto step =
            std::find_if(resumed, lines.end(), [](auto& l) { return l.rfind("goNextPlayer", 0) == 0; });
        ASSERT_NE(step, lines.end());
        EXPECT_EQ(*step, "goNextPlayer increment:" + std::to_string(saved.increment) +
                             " activePlayer:" + std::to_string(saved.table.active));
    }
    // The resumed game plays to its end, and its end is counted once.
    void expectItPlaysToItsEnd() {
        // Compared with the count before, as a test may already have finished a game.
        int before = Statistics::load().total.played;
        ASSERT_TRUE(runUntil([&] { return table().phase == model::Phase::Over; }));
        EXPECT_EQ(Statistics::load().total.played, before + 1);
        EXPECT_TRUE(table().stock.empty());
        EXPECT_EQ(table().seats[model::winner(table())].cardCount(), 0);
    }
    bool inPlay() { return table().phase != model::Phase::Dealing && table().phase != model::Phase::Over; }

    // Declared first and so destroyed last, after the members that may use its files.
    TempFolder folder;
    LogCapture logged;
    std::unique_ptr<Engine> engine;
    Game* game = nullptr;
    model::Table stopped;
    Event<Game&, const model::Event&>::Token moved = 0;
    uint64_t lastMove = 0;  // the frame of the last card a move sent on its way
};

}  // namespace

TEST_F(ResumeTest, AGameStoppedMidDealDealsTheSameStockAgain) {
    startRun();
    ASSERT_TRUE(runUntil([&] { return game->dealtCards() >= 12; }));
    ASSERT_EQ(table().phase, model::Phase::Dealing);
    restart();
    EXPECT_EQ(table().phase, model::Phase::Dealing);
    expectPilesAsStopped();
    EXPECT_EQ(game->dealtCards(), 0) << "the deal starts again";
    ASSERT_TRUE(runUntil([&] { return inPlay(); }));
    // The deal opens the stock's last card onto the centre, so the same stock must put the same
    // card there.
    EXPECT_EQ(table().seats[0].own, std::vector<int>{stopped.stock.back()});
    EXPECT_FALSE(table().seats[1].present) << "three players, as the deal was begun with";
    expectItPlaysToItsEnd();
}

TEST_F(ResumeTest, AGameStoppedDuringAComputersWaitComesBackWhole) {
    startRun();
    // The human has kept a drawn card, and the next seat waits to be shown.
    ASSERT_TRUE(runUntil([&] {
        return table().phase == model::Phase::Waiting && table().active != 4 &&
               logged.contains("goNextPlayer increment:1 activePlayer:4");
    }));
    SavedGame saved = kept();
    EXPECT_EQ(saved.increment, 1) << "the turn had passed when the run ended";
    restart();
    expectPilesAsStopped();
    EXPECT_EQ(table().phase, model::Phase::Waiting);
    expectWholeOnTheScreen();
    expectTurnLoopGoesOnAt(saved);
    expectItPlaysToItsEnd();
}

TEST_F(ResumeTest, ACardInTheAirLandsWhereTheModelPutIt) {
    startRun();
    ASSERT_TRUE(runUntil([&] {
        // Stops in the very frame in which a move sent its card off. The front of an own pile is
        // its top, so a flying one there has just been laid down; in the model it has already
        // arrived, and that is where the next run must show it.
        if (!inPlay() || lastMove != engine->frameCount()) return false;
        for (const model::Seat& s : table().seats)
            if (!s.own.empty() && card(s.own.front())->isFlying()) return true;
        return false;
    }));
    SavedGame saved = kept();
    restart();
    expectPilesAsStopped();
    expectWholeOnTheScreen();
    expectTurnLoopGoesOnAt(saved);
    expectItPlaysToItsEnd();
}

TEST_F(ResumeTest, ACardTheHumanHadPickedUpGoesBackToItsPile) {
    startRun();
    // The card is in hand above a seat that would take it, but the move has not been made, so the
    // model still has it on the pile it came from.
    ASSERT_TRUE(runUntil([&] { return game->heldCard() && game->dropTarget(); }));
    int held = game->heldCard()->cardValue;
    SavedGame saved = kept();
    restart();
    expectPilesAsStopped();
    expectWholeOnTheScreen();
    // He can have picked it up from just two places: his own pile or the one he draws from.
    EXPECT_TRUE(held == table().seats[4].top() || held == model::topOf(table(), model::drawPile(table())));
    expectTurnLoopGoesOnAt(saved);
    ASSERT_TRUE(runUntil([&] { return table().phase == model::Phase::HumanPlays; }, 10));
    EXPECT_EQ(table().active, 4) << "the human's turn comes again";
    expectItPlaysToItsEnd();
}

TEST_F(ResumeTest, AFinishedGameShowsItsResultAgainAndTheNextGameKeepsTheWins) {
    startRun();
    ASSERT_TRUE(runUntil([&] { return table().phase == model::Phase::Over; }));
    int winner = model::winner(table());
    ASSERT_EQ(Statistics::load().total.played, 1);
    // Other choices in the menu meanwhile are for new tables.
    PlayerPrefs::SetInt("cardsNum", 52);
    PlayerPrefs::SetInt("playersNum", 2);
    restart();
    EXPECT_EQ(table().phase, model::Phase::Over);
    expectPilesAsStopped();
    expectWholeOnTheScreen();
    EXPECT_EQ(table().seats[winner].wins, 1);
    // Gives the panel time to fade in before its alpha is read.
    engine->runFor(0.5);
    CWinBox* result = game->resultPanel();
    EXPECT_EQ(result->canvasGroup->alpha, 1);
    EXPECT_EQ(result->title->text,
              winner == 4 ? "Вы выиграли" : "Победил игрок " + game->seat(winner)->playerName);
    EXPECT_EQ(Statistics::load().total.played, 1) << "a game is counted once";
    ASSERT_TRUE(runUntil([&] { return table().phase == model::Phase::Dealing; }, 10))
        << "continue deals anew";
    // The new deal keeps this table's 36 cards and three players, not the 52 and two chosen since.
    EXPECT_EQ(table().deck, 36);
    ASSERT_TRUE(runUntil([&] { return inPlay(); }));
    EXPECT_FALSE(table().seats[1].present);
    EXPECT_TRUE(table().seats[2].present) << "the table's three players";
    expectItPlaysToItsEnd();
    // Both games count under 36 cards and three players, although the first was finished in an
    // earlier run.
    EXPECT_EQ(Statistics::load().of(36, 3).played, 2);
    int wins = 0;
    for (const model::Seat& s : table().seats) wins += s.wins;
    EXPECT_EQ(wins, 2) << "the wins of this table";
}

TEST_F(ResumeTest, ResumedPilesLieStackedAsPlayedOnesDo) {
    startRun();
    // Waits for a centre pile of at least five cards, so that there is a stack to judge.
    ASSERT_TRUE(runUntil([&] { return inPlay() && table().seats[0].own.size() > 4; }));
    restart();
    int tilted = 0, cards = 0;
    for (const model::Seat& s : table().seats)
        for (int value : s.own) {
            ++cards;
            tilted += card(value)->gameObject()->localAngles.z != 0;
        }
    // More than half and not all, so a few cards that happen to lie straight do not fail the test.
    EXPECT_GT(tilted, cards / 2) << "the cards of a resumed pile lie straight, one on the other";
}
