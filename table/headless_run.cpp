/*
 * Runs the table without a person and decides when the run ends and with what exit code.
 * attachHeadlessRun adds the bot and the input script if the config asks for them, then sets three
 * hooks that share one RunMonitor and keep it alive. The monitor learns of finished games and
 * moved cards from the events of Game; done judges by them whether to stop, and exitCode gives the
 * verdict afterwards.
 */
#include "table/headless_run.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/idle.h"
#include "platform/engine/input_script.h"
#include "platform/system/log.h"
#include "table/bot.h"
#include "table/game.h"
#include "table/state_trace.h"

using namespace platform;

namespace {

class RunMonitor {
public:
    explicit RunMonitor(const HeadlessConfig& config) : config_(config) {
        stateToken_ = Game::OnStateEvent.subscribe(
            [this](Game& game, std::string_view event, int winner) { onState(game, event, winner); });
        moveToken_ = Game::OnCardMoved.subscribe([this](Game&, const model::Event& move) {
            lastMove_ = Engine::current().clock.time();
            // Moves gather here until onState writes them out and clears them, so a STATE line
            // carries the moves since the one before.
            if (config_.traceState) moves_.push_back(move);
        });
    }
    ~RunMonitor() {
        Game::OnStateEvent.unsubscribe(stateToken_);
        Game::OnCardMoved.unsubscribe(moveToken_);
    }
    // The subscribed handlers hold this, so a copy would share tokens that its destructor then
    // unsubscribes a second time.
    RunMonitor(const RunMonitor&) = delete;
    RunMonitor& operator=(const RunMonitor&) = delete;

    void watchScript(InputScript* script) { script_ = script; }

    bool done(Engine& engine) {
        if (config_.games > 0 && games_ >= config_.games) return true;
        if (!atTable()) {
            // Away from the table no game can stall: with nobody left to press anything, the
            // run is over once nothing moves and nothing is due.
            lastMove_ = engine.clock.time();
            // A bot, or a script with events left, may still press something, so an idle screen
            // does not end the run.
            bool scripted = config_.bot || (script_ && !script_->finished());
            return config_.endWhenIdle && !scripted && !frameNeededNow(engine) &&
                   engine.routines.nextWakeTime() < 0;
        }
        if (engine.clock.time() - lastMove_ > config_.stallSeconds) stalled_ = true;
        return stalled_;
    }

    // The table scene is on; its object is looked up again only once it is gone.
    bool atTable() const {
        if (!table_) table_ = FindObject("Game");
        return bool(table_);
    }

    // When the table would count as stalled.
    double stallDue() const {
        // -1 stands for no due time. With a limit of 600 and the last move at 100 the answer is
        // 700; an infinite limit never falls due.
        return atTable() && std::isfinite(config_.stallSeconds) ? lastMove_ + config_.stallSeconds : -1;
    }

    int exitCode() {
        flushLog();  // the log's last lines come before the run's verdict
        if (stalled_) {
            // The Game may be gone by now, and then the Ref is empty and there is no state to
            // print.
            std::string state = game_ ? stateJson(*game_, "stalled", 0, moves_) : "no table";
            if (goesNowhere_)
                std::fprintf(stderr, "lomirka: stalled: the turn loop goes nowhere; STATE %s\n",
                             state.c_str());
            else
                std::fprintf(stderr, "lomirka: stalled: no card moved for %g s of game clock; STATE %s\n",
                             config_.stallSeconds, state.c_str());
            return 1;
        }
        if (config_.games > 0 && games_ < config_.games) {
            std::fprintf(stderr, "lomirka: the run ended after %d of %d games\n", games_, config_.games);
            return 1;
        }
        return 0;
    }

private:
    void onState(Game& game, std::string_view event, int winner) {
        game_ = &game;
        if (event == "gameover") ++games_;
        // The turn loop has given up by itself, so the run need not wait out stallSeconds.
        if (event == "stalled") stalled_ = goesNowhere_ = true;
        if (!config_.traceState) return;
        platform::traceLine("STATE " + stateJson(game, event, winner, moves_));
        moves_.clear();
    }

    HeadlessConfig config_;
    Event<Game&, std::string_view, int>::Token stateToken_;
    Event<Game&, const model::Event&>::Token moveToken_;
    Ref<Game> game_;
    Ref<InputScript> script_;
    mutable Ref<GameObject> table_;
    std::vector<model::Event> moves_;
    double lastMove_ = 0;
    int games_ = 0;
    bool stalled_ = false;
    bool goesNowhere_ = false;  // the turn loop stepped on while the game clock stood still
};

}  // namespace

void attachHeadlessRun(const HeadlessConfig& config, RunOptions& run) {
    if (config.bot) {
        GameObject* o = CreateObject("Bot");
        DontDestroyOnLoad(o);
        o->AddComponent<TableBot>()->missRate = config.botMiss;
    }
    auto monitor = std::make_shared<RunMonitor>(config);
    if (!config.input.empty()) {
        GameObject* o = CreateObject("InputScript");
        DontDestroyOnLoad(o);
        auto* script = o->AddComponent<InputScript>();
        script->events = config.input;
        monitor->watchScript(script);
    }
    // The hook already set is copied before it is replaced, and it is still asked first.
    auto before = run.done;
    run.done = [monitor, before](Engine& engine) {
        return (before && before(engine)) || monitor->done(engine);
    };
    run.doneDue = [monitor, before = run.doneDue](const Engine& engine) {
        double due = before ? before(engine) : -1, stall = monitor->stallDue();
        // Takes the earlier of two times, where a negative one means none: -1 and 700 give 700, 50
        // and 700 give 50, 50 and -1 give 50.
        return due < 0 || (stall >= 0 && stall < due) ? stall : due;
    };
    run.exitCode = [monitor] { return monitor->exitCode(); };
}
