/*
 * Plays whole games without a real window and compares what they log: no card lost at any state
 * event, one trace from one seed, the same run with quiet frames skipped, and the same games from
 * the model alone. Most tests go through HeadlessGameTest::play(), which resets the preferences
 * and the seed, builds an engine, checks the deck on Game::OnStateEvent, runs the frames and picks
 * the STATE lines out of the fixture's log capture. That capture keeps growing, so a test that
 * compares the logs of two runs clears it between them. The remaining tests give input scripts and
 * simulation figures straight to their functions and expect fixed texts or numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <regex>
#include <set>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "ads/register.h"
#include "config/settings.h"
#include "platform/engine/backend.h"
#include "platform/engine/input_script.h"
#include "platform/engine/runner.h"
#include "platform/random/random.h"
#include "table/headless_run.h"
#include "table/simulation.h"
#include "table_fixture.h"

using namespace platform;

namespace {

// What one play() leaves behind: winners gets one entry per "gameover" event and games is its
// length, states holds the STATE log lines in order, and endedAt is engine clock time, not real
// time.
struct RunResult {
    int exitCode = 0;
    int games = 0;
    std::vector<std::string> states;
    std::vector<int> winners;
    double endedAt = 0;
    uint64_t frames = 0;
};

// Every card of the table lies in exactly one pile; the deck is whole; no card object is left over.
void expectWholeDeck(const Game& game, int objects) {
    const model::Table& t = game.table();
    // Stock, own piles and reserves are gathered into one sorted list, so a lost card makes it
    // shorter than the deck and a card in two piles makes it longer. The object count equal to the
    // deck size, together with an object found for each value, then leaves no room for a stray
    // card object.
    std::vector<int> all = t.stock;
    for (const model::Seat& s : t.seats) {
        all.insert(all.end(), s.own.begin(), s.own.end());
        all.insert(all.end(), s.reserve.begin(), s.reserve.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, model::deckValues(t.deck)) << "a card was lost or lies in two piles";
    EXPECT_EQ(objects, t.deck);
    for (int value : all) EXPECT_NE(game.cardObject(value), nullptr) << value;
}

// Each run on an engine of its own, as a fresh process would have it.
class HeadlessGameTest : public ::testing::Test {
protected:
    HeadlessGameTest() {
        Resources::setRoot(LOMIRKA_RESOURCES);
        registerTableComponents();
        registerAdsComponents();
    }

    // The default limit is four hours of engine time (14400 seconds), so a game that never
    // finishes still ends the run. The speed, the first scene and the skipping of quiet frames
    // come from the fixture's fields, not from arguments.
    RunResult play(uint64_t seed, int deck, int players, HeadlessConfig config, double until = 3600 * 4,
                   model::Level level = model::Level::Normal) {
        // The reset must come before the deck, the number of players and the level are stored
        // below, or it would drop them. The seed is set before the engine is built, so whatever
        // the run draws follows from it.
        PlayerPrefs::reset();
        Random::seed(seed);
        std::unique_ptr<Engine> owned = std::make_unique<Engine>();
        Engine& engine = *owned;
        engine.clock.speed = speed;
        PlayerPrefs::SetInt("cardsNum", deck);
        PlayerPrefs::SetInt("playersNum", players);
        Settings::storeComputerLevel(level);
        RunResult result;
        auto token = Game::OnStateEvent.subscribe([&](Game& game, std::string_view event, int winner) {
            int objects = 0;
            engine.world.forEach([&](GameObject* o) { objects += o->GetComponent<Card>() != nullptr; }, true);
            expectWholeDeck(game, objects);
            if (event == "gameover") {
                result.winners.push_back(winner);
                // The winner's count must already include this game when the event arrives: at the
                // second game over the wins of all seats add up to 2.
                int wins = 0;
                for (const model::Seat& s : game.table().seats) wins += s.wins;
                EXPECT_EQ(wins, static_cast<int>(result.winners.size())) << "win counts survive restarts";
                EXPECT_EQ(game.table().seats[winner].cardCount(), 0);
                EXPECT_TRUE(game.table().stock.empty());
            }
        });
        RunOptions run;
        run.firstScene = scene;
        run.until = until;
        run.skipQuietFrames = skipQuietFrames;
        attachHeadlessRun(config, run);
        result.exitCode = runFrames(engine, run, nullptr);
        run = {};
        // The handler holds references to this call's result and engine while the event is static,
        // so it has to go before they do; left in place, the next play() would run it on dead
        // objects.
        Game::OnStateEvent.unsubscribe(token);
        for (auto& line : logged.lines())
            if (line.rfind("STATE ", 0) == 0) result.states.push_back(line);
        result.games = static_cast<int>(result.winners.size());
        result.endedAt = engine.clock.time();
        result.frames = engine.frameCount();
        return result;
    }
    LogCapture logged;
    // Read by play() at its start, so a test sets these three before the call, and they stay set
    // for its later calls.
    double speed = 1;
    std::string scene = "Lomirka";
    bool skipQuietFrames = true;
};

struct Table {
    int deck, players;
};

class BotGames : public HeadlessGameTest, public ::testing::WithParamInterface<Table> {};

}  // namespace

TEST_P(BotGames, EveryGameEndsWithAWinnerAndNoCardIsLostOrDuplicated) {
    auto [deck, players] = GetParam();
    for (uint64_t seed : {1, 2, 3}) {
        HeadlessConfig config;
        config.bot = true;
        // Seed 3 plays with a bot that misses, so the deck is also checked along the course a game
        // takes after mistakes.
        config.botMiss = seed == 3 ? 0.3 : 0;
        config.games = 2;
        RunResult r = play(seed, deck, players, config);
        EXPECT_EQ(r.exitCode, 0) << "seed " << seed;
        EXPECT_EQ(r.games, 2) << "seed " << seed;
        // The players take the highest seats: with 2 players the winner must be above 2, that is
        // seat 3 or 4, and with 4 players above 0, so seat 0 is never a winner.
        for (int w : r.winners) EXPECT_GT(w, 4 - players) << "seed " << seed;
        logged.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(DecksAndPlayers, BotGames,
                         ::testing::Values(Table{36, 2}, Table{36, 3}, Table{36, 4}, Table{52, 2},
                                           Table{52, 3}, Table{52, 4}),
                         [](const auto& info) {
                             return std::to_string(info.param.deck) + "cards" +
                                    std::to_string(info.param.players) + "players";
                         });

TEST_F(HeadlessGameTest, TheSameSeedGivesTheSameTraceTwiceAndAtAnySpeed) {
    HeadlessConfig config;
    config.bot = true;
    config.botMiss = 0.2;
    config.games = 2;
    config.traceState = true;
    RunResult first = play(42, 52, 4, config);
    logged.clear();
    speed = 10000;  // a faster clock makes no coarser frames, and no stall of the slow bot
    RunResult second = play(42, 52, 4, config);
    // Two empty traces would compare equal, so the first must be shown to hold a real run before
    // the comparison means anything.
    ASSERT_GT(first.states.size(), 50u);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.states, second.states);
    EXPECT_NE(first.states.front().find("\"event\":\"deal\""), std::string::npos);
    EXPECT_NE(first.states.front().find("{\"card\":"), std::string::npos);
    EXPECT_NE(first.states.back().find("\"event\":\"gameover\""), std::string::npos);
    EXPECT_EQ(first.states.back().find("\"winner\":0"), std::string::npos);
}

TEST_F(HeadlessGameTest, SkippingTheFramesInWhichNothingHappensShowsTheSameRun) {
    // The human's seat played by the bot (sure or missing), or by a script that keeps drawing.
    std::string drawing;
    for (int i = 0; i < 30; ++i) {
        // Thirty strokes, 7.3 seconds apart, from 5 to 216.7 seconds. Each presses, moves a tenth
        // of a second later and releases after another tenth, and the last is over before the
        // scripted case stops at 240.
        double t = 5 + i * 7.3;
        drawing += std::to_string(t) + " down 690 340\n" + std::to_string(t + 0.1) + " move 390 340\n" +
                   std::to_string(t + 0.2) + " up 390 340\n";
    }
    const struct {
        uint64_t seed;
        int deck, players;
        double miss;
        bool scripted;
        const char* scene;
    } cases[] = {
        {1, 52, 4, 0, false, "Lomirka"}, {2, 36, 2, 0.3, false, "Lomirka"}, {3, 52, 3, 1, false, "Lomirka"},
        {4, 36, 4, 0, true, "Lomirka"},  {5, 52, 4, 0.2, false, "Splash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + " from " + c.scene);
        HeadlessConfig config;
        config.bot = !c.scripted;
        config.botMiss = c.miss;
        // The scripted case asks for no number of games and is bounded by its time limit instead;
        // the bot cases stop after two games.
        config.games = c.scripted ? 0 : 2;
        config.traceState = true;
        if (c.scripted) config.input = parseInputScript(drawing);
        scene = c.scene;
        double until = c.scripted ? 240 : 3600 * 4;
        skipQuietFrames = false;
        RunResult everyFrame = play(c.seed, c.deck, c.players, config, until);
        // Kept before the clear, because the second run writes into the same capture and its whole
        // log is compared with this copy.
        std::vector<std::string> log = logged.lines();
        logged.clear();
        skipQuietFrames = true;
        RunResult skipping = play(c.seed, c.deck, c.players, config, until);
        EXPECT_GT(everyFrame.states.size(), 20u);
        EXPECT_EQ(logged.lines(), log) << "the whole log, STATE lines included";
        EXPECT_EQ(skipping.endedAt, everyFrame.endedAt);
        // A skipped frame still counts: the frame number and the clock must end where they would
        // have with each frame run.
        EXPECT_EQ(skipping.frames, everyFrame.frames);
        EXPECT_EQ(skipping.exitCode, everyFrame.exitCode);
        logged.clear();
    }
}

// A window that sleeps while nothing is due: its clock jumps to the moment the loop asks to wake.
class SleepingWindow : public Backend {
public:
    bool pollEvents(Engine&) override { return true; }
    void present(Engine&) override {}
    AudioOutput* audioOutput() override { return nullptr; }
    double now() override { return time_; }
    // Time moves only here, so a loop that never asked to wait would see its clock stand still.
    // max() keeps it from running backwards: at 5.0, a wait until 4.9 leaves it at 5.0.
    void waitUntil(double seconds) override { time_ = std::max(time_, seconds); }

private:
    double time_ = 0;
};

TEST_F(HeadlessGameTest, InAWindowTheBotFromTheSplashPlaysThroughWhileTheWindowSleeps) {
    // play() passes no window to runFrames(), so this run is put together by hand, with the same
    // reset and seeding first.
    PlayerPrefs::reset();
    Random::seed(7);
    Engine engine;
    engine.clock.speed = 20;  // a frame holds the last steps of a fade and more
    RunOptions run;
    run.firstScene = "Splash";
    run.until = 3600;  // a window that fell asleep for good would end here, its game unplayed
    HeadlessConfig config;
    config.bot = true;
    config.games = 1;
    attachHeadlessRun(config, run);
    SleepingWindow window;
    EXPECT_EQ(runFrames(engine, run, &window), 0);
    EXPECT_LT(engine.clock.time(), 3600);
}

TEST_F(HeadlessGameTest, AMissingBotPlaysBySeedAndPenaltiesOccur) {
    HeadlessConfig config;
    config.bot = true;
    config.botMiss = 1;
    config.games = 1;
    RunResult r = play(5, 36, 2, config);
    EXPECT_EQ(r.games, 1);
    EXPECT_GT(logged.count("call PlaySound _name:snd_running_out"), 0);
}

TEST_F(HeadlessGameTest, RunEndingBeforeItsGamesOrStalledExitsWithOne) {
    HeadlessConfig config;
    config.bot = true;
    config.games = 5;
    // A minute of engine time is too short for five games with four players, so the limit cuts the
    // run off and the exit code is 1.
    EXPECT_EQ(play(1, 36, 4, config, 60).exitCode, 1);

    HeadlessConfig idle;  // nobody plays the human's seat
    idle.stallSeconds = 120;
    RunResult stalled = play(1, 52, 4, idle);
    EXPECT_EQ(stalled.exitCode, 1);
    // Without a bot or a script the game waits at the human's turn. Ending within the hour, far
    // below the four-hour limit, shows that the 120-second stall stopped it.
    EXPECT_LT(stalled.endedAt, 3600);
    skipQuietFrames = false;
    EXPECT_EQ(play(1, 52, 4, idle).endedAt, stalled.endedAt) << "the stall is due like a routine";
}

TEST_F(HeadlessGameTest, ScriptedPointerPlaysTheHumansCards) {
    // The human's seat is 4: press on the stock, drag the drawn card to its own pile, release.
    HeadlessConfig config;
    std::string script =
        "# keep drawing whenever it is the human's turn\n"
        "1 move 690 340\n";
    // Forty strokes, one each 6 seconds from 5 to 239, inside the 250-second run. They are not
    // timed to the turns, so the test asks only for more than three "human" events.
    for (int i = 0; i < 40; ++i) {
        double t = 5 + i * 6;
        script += std::to_string(t) + " down 690 340\n" + std::to_string(t + 0.1) + " move 390 340\n" +
                  std::to_string(t + 0.2) + " up 390 340\n";
    }
    config.input = parseInputScript(script);
    config.traceState = true;
    play(3, 52, 4, config, 250);
    int human = 0;
    for (auto& s : logged.lines()) human += s.find("\"event\":\"human\"") != std::string::npos;
    EXPECT_GT(human, 3);
}

TEST(InputScriptFormat, ReadsTimedEventsAndNamesTheBadLine) {
    auto events =
        parseInputScript("# a comment\n\n2 up 3 4\n1.5 down 10 20\n3 escape\n4 arrow_up\n5 enter\n");
    ASSERT_EQ(events.size(), 5u);
    // The script names time 2 before time 1.5, yet the events come out in order of time, so the
    // first is the press at 1.5.
    EXPECT_EQ(events[0].kind, ScriptedEvent::Down);
    EXPECT_EQ(events[0].position, (Vec2{10, 20}));
    EXPECT_EQ(events[1].time, 2);
    EXPECT_EQ(events[2].kind, ScriptedEvent::Key);
    EXPECT_EQ(events[2].key, KeyCode::Escape);
    EXPECT_EQ(events[3].key, KeyCode::Up);
    EXPECT_EQ(events[4].key, KeyCode::Return);
    for (const char* bad : {"x down 1 2", "1 hop 1 2", "1 down 1", "1 down 1 2 3", "-1 up 1 2", "nan up 1 2",
                            "0x1 up 1 2", "1e400 up 1 2", "1 up 0x10 2", "1 up 1 inf", "1 enter 1 2"}) {
        try {
            parseInputScript(std::string("0 move 1 1\n") + bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

namespace {

// An input that never ends: `pattern` over and over.
class Endless : public std::streambuf {
public:
    explicit Endless(std::string pattern) : pattern_(std::move(pattern)) { rewind(); }

private:
    // The stream calls this when the pattern is used up; going back to its start means that end of
    // file never comes. to_int_type keeps a byte of 0xFF from being taken for the end marker. The
    // pattern must not be empty, or there would be nothing to read after the rewind.
    int_type underflow() override {
        rewind();
        return traits_type::to_int_type(pattern_[0]);
    }
    void rewind() { setg(pattern_.data(), pattern_.data(), pattern_.data() + pattern_.size()); }
    std::string pattern_;
};

}  // namespace

TEST(InputScriptFormat, ALongLineOrAnEndlessScriptIsRefusedWithTheLineShortAndEscaped) {
    const struct {
        const char* what;
        // A std::string rather than a C string, because the first case is a single zero byte,
        // which a C string would take for its end.
        std::string pattern;
        std::string error;
    } cases[] = {
        {"zeros without a line end", std::string(1, '\0'),
         "line 1: longer than 4096 bytes: \"" + std::string("\\x00")},
        {"good lines without end", "1 move 1 1\n", "the script is larger than 16 MiB"},
        {"a line of escape sequences", "\x1b[2J", "line 1: longer than 4096 bytes: \"\\x1b[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Endless endless(c.pattern);
        std::istream in(&endless);
        try {
            readInputScript(in);
            ADD_FAILURE() << "read to its end";
        } catch (const std::invalid_argument& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
            // A control byte is shown as four characters, such as \x00, so 80 of them take up to
            // 320; the other 60 leave room for the words around them.
            EXPECT_LT(what.size(), 4 * 80 + 60u) << "at most 80 characters of the line";
            EXPECT_EQ(what.find('\x1b'), std::string::npos) << "no control character goes out raw";
        }
    }
    std::string longBad = "1 hop " + std::string(200, 'x');
    try {
        parseInputScript("0 move 1 1\n\n" + longBad + "\n");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "line 3: unknown kind: \"" + longBad.substr(0, 80) + "...\"");
    }
}

TEST_F(HeadlessGameTest, AwayFromTheTableAnIdleRunEndsCleanly) {
    Engine engine;
    // Replaces the root set by the fixture's constructor, which sets it again for the next test of
    // this fixture.
    Resources::setRoot(LOMIRKA_TEST_DATA);
    HeadlessConfig config;
    config.endWhenIdle = true;
    RunOptions run;
    run.firstScene = "Two";
    attachHeadlessRun(config, run);
    EXPECT_EQ(runFrames(engine, run, nullptr), 0);
    EXPECT_LT(engine.clock.time(), 1.0);
}

namespace {

// A STATE line of the table on the screen without the members only the screen knows.
std::string withoutScreenMembers(const std::string& line) {
    // The first pattern turns STATE {"t":12.5,"event": into STATE {"event":, and the second cuts a
    // piece like ,"cardObjects":52,"dragged":[3,7]. Both are static so that they are compiled once
    // and not for each of the many lines.
    static const std::regex clock(R"(^STATE \{"t":[0-9.]+,)");
    static const std::regex objects(R"(,"cardObjects":[0-9]+,"dragged":\[[0-9,]*\])");
    return std::regex_replace(std::regex_replace(line, clock, "STATE {"), objects, "");
}

}  // namespace

TEST_F(HeadlessGameTest, TheModelAlonePlaysTheSameGamesAsTheTableOnTheScreen) {
    struct Case {
        uint64_t seed;
        int deck, players;
        double miss;
        model::Level level;
    } cases[] = {{1, 52, 4, 0, model::Level::Normal},  {2, 36, 2, 0.3, model::Level::Normal},
                 {3, 52, 3, 1, model::Level::Normal},  {4, 36, 4, 0.5, model::Level::Normal},
                 {5, 52, 3, 0, model::Level::Easy},    {6, 36, 2, 0, model::Level::Strong},
                 {7, 52, 4, 0.2, model::Level::Strong}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        HeadlessConfig config;
        config.bot = true;
        config.botMiss = c.miss;
        config.games = 2;
        config.traceState = true;
        RunResult shown = play(c.seed, c.deck, c.players, config, 3600 * 4, c.level);
        ASSERT_EQ(shown.exitCode, 0);
        logged.clear();

        // play() has used up part of the random sequence, so it is started again from the same
        // seed; otherwise the model would deal other cards.
        Random::seed(c.seed);
        SimulationConfig simulation;
        simulation.games = 2;
        simulation.deck = c.deck;
        simulation.players = c.players;
        simulation.botMiss = c.miss;
        simulation.level = c.level;
        simulation.traceState = true;
        SimulationResult result = simulate(simulation, tableSeatNames());
        std::vector<std::string> simulated;
        for (auto& line : logged.lines())
            if (line.rfind("STATE ", 0) == 0) simulated.push_back(line);
        logged.clear();

        ASSERT_GT(simulated.size(), 100u);
        // The lengths must agree before the loop below, which indexes both lists by the same
        // number.
        ASSERT_EQ(simulated.size(), shown.states.size());
        for (size_t i = 0; i < simulated.size(); ++i)
            ASSERT_EQ(simulated[i], withoutScreenMembers(shown.states[i])) << "line " << i;
        int wins = 0;
        for (const model::Seat& seat : result.table.seats) wins += seat.wins;
        EXPECT_EQ(wins, 2);
        long played = 0;  // every move but a computer's turn-over has a line of its own
        for (const auto& line : simulated)
            for (const char* event : {"\"human\"", "\"computer\"", "\"rotate\""})
                played += line.find(std::string("\"event\":") + event) != std::string::npos;
        EXPECT_GE(result.moves, played);
    }
}

TEST(SimulationReport, NamesTheSeatsInPlayWithTheirWinsAndShares) {
    SimulationConfig config;
    config.games = 8;
    SimulationResult result;
    // Seats 1 and 2 are out and get no line in the report, and neither does seat 0, though the
    // list names it. For 5 wins of 8 the expected bounds match the Wilson score interval: centre
    // 58.4%, half width 27.9 points, so 30.6 to 86.3%.
    result.table.seats[1].present = result.table.seats[2].present = false;
    result.table.seats[3].wins = 5;
    result.table.seats[4].wins = 3;
    result.moves = 1234;
    result.penalties = 56;
    result.seconds = 0.25;
    EXPECT_EQ(simulationReport(config, result, {"центр", "Марко", "Бруно", "Отто", "Вы"}),
              "Отто: 5 wins, 62.5% (95%: 30.6-86.3%)\n"
              "Вы: 3 wins, 37.5% (95%: 13.7-69.4%)\n"
              "8 games, 1234 moves, 56 penalties in 0.250 s\n");
    Resources::setRoot(LOMIRKA_RESOURCES);
    EXPECT_EQ(tableSeatNames(), (std::vector<std::string>{"центр", "Марко", "Бруно", "Отто", "Вы"}));
}

TEST(SimulationReport, GivesTheGainOfOneLevelOverTheOtherWithItsPairedInterval) {
    // Of 1000 deals, 600 are won at the first level, 500 at the second, and 300 end differently:
    // 200 won only at the first and 100 only at the second. The gain is 0.1 with a standard error
    // of sqrt((0.3 - 0.01) / 1000) = 0.017, and 1.96 times that gives 3.3 points either way.
    LevelComparison c{model::Level::Easy, model::Level::Normal, 1000, 600, 500, 300, 1.5};
    EXPECT_EQ(comparisonReport(c, {"центр", "Марко", "Бруно", "Отто", "Вы"}),
              "Вы, against easy computers: 60.0% (95%: 56.9-63.0%)\n"
              "Вы, against normal computers: 50.0% (95%: 46.9-53.1%)\n"
              "Вы: +10.0 points against easy computers rather than normal (paired 95%: +6.7 to +13.3)\n"
              "1000 paired games in 1.500 s\n");
}

TEST(SimulationCompare, PlaysTheSameDealsUnderBothLevels) {
    SimulationConfig config;
    config.games = 300;
    config.players = 3;
    LevelComparison same = compareLevels(config, model::Level::Normal, model::Level::Normal, 11);
    EXPECT_EQ(same.winsA, same.winsB);
    EXPECT_EQ(same.split, 0) << "a deal played twice at one level is the same game";
    EXPECT_GT(same.winsA, 0);
    LevelComparison easier = compareLevels(config, model::Level::Easy, model::Level::Normal, 11);
    // The second level and the seed are those of the comparison above, so its wins must be the
    // same whatever the first level is.
    EXPECT_EQ(easier.winsB, same.winsB);
    EXPECT_GT(easier.winsA, easier.winsB);
}
