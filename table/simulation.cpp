#include "table/simulation.h"

#include <chrono>
#include <cstdio>

#include "config/texts.h"
#include "platform/engine/props.h"
#include "platform/engine/scene_loader.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "table/model/autoplay.h"
#include "table/state_trace.h"

namespace {

using model::Step;

// Counts the moves and penalties and, when asked, writes the trace of the table on the screen.
class Recorder : public model::GameObserver {
public:
    Recorder(const std::vector<std::string>& names, bool trace, SimulationResult& result)
        : names_(names), trace_(trace), result_(result) {}

    void landed(const model::Table& table, const model::Outcome& outcome) override {
        collect(outcome);
        line(table, "deal", 0);
    }

    void step(const model::Table& table, const Step& step) override {
        switch (step.kind) {
            case Step::Kind::Passed:
                line(table, "step", 0);
                break;
            case Step::Kind::Over:
                line(table, "gameover", step.seat);
                break;
            case Step::Kind::Played: {
                ++result_.moves;
                collect(*step.outcome);
                bool turnOver = step.move.kind == model::Move::Kind::TurnOver;
                if (step.human)
                    line(table, turnOver ? "rotate" : "human", 0);
                else if (!turnOver)
                    line(table, "computer", 0);
                break;
            }
            default:
                break;
        }
    }

private:
    void collect(const model::Outcome& outcome) {
        for (const model::Event& e : outcome.events) {
            if (e.kind == model::Event::Kind::Penalised)
                ++result_.penalties;
            else if (trace_)
                moves_.push_back(e);
        }
    }
    void line(const model::Table& table, const char* event, int winner) {
        if (!trace_) return;
        platform::traceLine("STATE " + stateJson(table, names_, event, winner, moves_, nullptr));
        moves_.clear();
    }

    const std::vector<std::string>& names_;
    bool trace_;
    SimulationResult& result_;
    std::vector<model::Event> moves_;
};

}  // namespace

SimulationResult simulate(const SimulationConfig& config, const std::vector<std::string>& names) {
    SimulationResult result;
    result.table.deck = config.deck;
    Recorder recorder(names, config.traceState, result);
    auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < config.games; ++g)
        model::autoplay(result.table, platform::Random::generator(), config.players, config.botMiss,
                        recorder);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

namespace {

void collectSeatNames(const platform::Props& object, std::vector<std::string>& names) {
    for (const platform::Props& c : object.list("components")) {
        int num = c.integer("num", -1);
        if (c.str("type") == "Player" && num >= 0 && num < int(names.size()))
            names[num] = c.str("nameKey").empty() ? c.str("playerName") : Texts::get(c.str("nameKey"));
    }
    for (const platform::Props& child : object.list("children")) collectSeatNames(child, names);
}

}  // namespace

std::vector<std::string> tableSeatNames() {
    std::vector<std::string> names(model::kSeatCount);
    for (const platform::Props& object : platform::sceneData("Lomirka").list("objects"))
        collectSeatNames(object, names);
    return names;
}

std::string simulationReport(const SimulationConfig& config, const SimulationResult& result,
                             const std::vector<std::string>& names) {
    std::string out;
    char line[256];
    for (int k = 1; k < model::kSeatCount; ++k) {
        const model::Seat& seat = result.table.seats[k];
        if (!seat.present) continue;
        double share = config.games > 0 ? 100.0 * seat.wins / config.games : 0;
        std::snprintf(line, sizeof line, "%s: %d wins, %.1f%%\n", names[k].c_str(), seat.wins, share);
        out += line;
    }
    std::snprintf(line, sizeof line, "%d games, %ld moves, %ld penalties in %.3f s\n", config.games,
                  result.moves, result.penalties, result.seconds);
    return out + line;
}
