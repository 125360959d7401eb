/*
 * Plays whole games on the table model without a screen and turns their counts into text.
 * model::autoplay() drives each game and calls back into a Recorder, which counts moves and
 * penalties and, when tracing, logs the table after the deal and the steps that follow. simulate()
 * lets one table run through its games, so the wins add up there for simulationReport().
 * compareLevels() instead plays each deal on two new tables with equal generators, and
 * comparisonReport() works from the differences between the two results.
 */
#include "table/simulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "config/texts.h"
#include "platform/engine/props.h"
#include "platform/engine/scene_loader.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "table/model/autoplay.h"
#include "table/state_trace.h"

namespace {

// Counts the moves and penalties and, when asked, writes the trace of the table on the screen.
class Recorder : public model::GameObserver {
public:
    // Names and result are held by reference, so both must outlive the recorder; the counts go
    // straight into the caller's result.
    Recorder(const std::vector<std::string>& names, bool trace, SimulationResult& result)
        : names_(names), trace_(trace), result_(result) {}

    // The deal's events are collected first, so that its own line carries them.
    void landed(const model::Table& table, const model::Outcome& outcome) {
        collect(outcome);
        line(table, "deal", 0);
    }
    void passed(const model::Table& table, int) { line(table, "step", 0); }
    void played(const model::Table& table, const model::Move& move, const model::Outcome& outcome,
                bool human) {
        // A turn-over counts as a move too, whoever makes it.
        ++result_.moves;
        collect(outcome);
        // A computer's turn-over writes no line. Its events stay in `moves_` and go out with the
        // next line written.
        bool turnOver = move.kind == model::Move::Kind::TurnOver;
        if (human)
            line(table, turnOver ? "rotate" : "human", 0);
        else if (!turnOver)
            line(table, "computer", 0);
    }
    void over(const model::Table& table, int winner) { line(table, "gameover", winner); }

private:
    // Without a trace the events are not read: an outcome adds one penalty if `missed` holds
    // anything, however much it holds. With a trace each Penalised event adds one and is kept out
    // of `moves_`, so the trace's "moves" lists the other events alone.
    void collect(const model::Outcome& outcome) {
        if (!trace_) {
            result_.penalties += !outcome.missed.empty();
            return;
        }
        for (const model::Event& e : outcome.events) {
            if (e.kind == model::Event::Kind::Penalised)
                ++result_.penalties;
            else
                moves_.push_back(e);
        }
    }
    void line(const model::Table& table, const char* event, int winner) {
        if (!trace_) return;
        // The null view leaves out the members only a screen can give. Clearing afterwards puts
        // each event into one line and no more.
        platform::traceLine("STATE " + stateJson(table, names_, event, winner, moves_, nullptr));
        moves_.clear();
    }

    const std::vector<std::string>& names_;
    bool trace_;
    SimulationResult& result_;
    // Events since the last line written; stays empty when no trace is asked for.
    std::vector<model::Event> moves_;
};

}  // namespace

SimulationResult simulate(const SimulationConfig& config, const std::vector<std::string>& names) {
    SimulationResult result;
    // Set before the first deal; the same table then serves all the games.
    result.table.deck = config.deck;
    Recorder recorder(names, config.traceState, result);
    auto start = std::chrono::steady_clock::now();
    const model::Autoplay how{config.players, config.level, config.botMiss};
    for (int g = 0; g < config.games; ++g)
        model::autoplay(result.table, platform::Random::generator(), how, recorder);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

namespace {

// Walks the object tree depth first. The caller fixes the size of `names`, so a seat number
// outside it, or a missing one (read as -1), is skipped. A text key wins over the plain name, and
// of two players with one number the later found stays.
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
    // A seat without a player in the scene, such as the centre, keeps an empty name.
    std::vector<std::string> names(model::kSeatCount);
    for (const platform::Props& object : platform::sceneData("Lomirka").list("objects"))
        collectSeatNames(object, names);
    return names;
}

namespace {

// The two-sided 95 % point of the normal distribution.
constexpr double kZ95 = 1.959964;

// Wilson's interval of a share of wins, in percent.
std::string shareText(long wins, int games) {
    char text[96];
    if (games <= 0) return "0.0%";
    // For 5 wins in 10 games p is 0.5, the centre 0.5 and the half width about 0.263, which reads
    // "50.0% (95%: 23.7-76.3%)". With no wins at all the interval still has a width, which the
    // plain normal formula would not give.
    double n = games, p = wins / n, z2 = kZ95 * kZ95;
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    std::snprintf(text, sizeof text, "%.1f%% (95%%: %.1f-%.1f%%)", 100 * p, 100 * (centre - half),
                  100 * (centre + half));
    return text;
}

// The SplitMix64 step: the seed moves on by `deal + 1` increments and is then scrambled, with
// unsigned wrap-around as part of the method. Each stage can be undone, so under one seed two
// different deals never get the same result.
uint64_t dealSeed(uint64_t seed, int deal) {
    uint64_t x = seed + 0x9E3779B97F4A7C15ull * uint64_t(deal + 1);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

// `config` must be the one the result was played with, as the number of games is taken from it.
// Seat 0 is the centre and wins nothing, so the lines start at seat 1; an overlong name is cut at
// the buffer's end.
std::string simulationReport(const SimulationConfig& config, const SimulationResult& result,
                             const std::vector<std::string>& names) {
    std::string out;
    char line[256];
    for (int k = 1; k < model::kSeatCount; ++k) {
        const model::Seat& seat = result.table.seats[k];
        if (!seat.present) continue;
        std::snprintf(line, sizeof line, "%s: %d wins, %s\n", names[k].c_str(), seat.wins,
                      shareText(seat.wins, config.games).c_str());
        out += line;
    }
    std::snprintf(line, sizeof line, "%d games, %ld moves, %ld penalties in %.3f s\n", config.games,
                  result.moves, result.penalties, result.seconds);
    return out + line;
}

LevelComparison compareLevels(const SimulationConfig& config, model::Level a, model::Level b, uint64_t seed) {
    LevelComparison c{a, b, config.games};
    // Adds nothing to the observer's own callbacks, since only the wins on the finished table are
    // read.
    struct Quiet : model::GameObserver {
    } quiet;
    auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < config.games; ++g) {
        bool won[2];
        for (int side = 0; side < 2; ++side) {
            model::Table table;
            table.deck = config.deck;
            // Built anew for each side from the same seed. One generator shared by both sides
            // would give the second side other cards, and the comparison would no longer be
            // paired.
            platform::Rng rng(dealSeed(seed, g));
            model::autoplay(table, rng, model::Autoplay{config.players, side ? b : a, config.botMiss}, quiet);
            // The table is new, so its wins tell of this one game.
            won[side] = table.seats[table.human].wins > 0;
        }
        c.winsA += won[0];
        c.winsB += won[1];
        c.split += won[0] != won[1];
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return c;
}

std::string comparisonReport(const LevelComparison& c, const std::vector<std::string>& names) {
    const std::string& human = names[model::Table{}.human];
    std::string out;
    char line[256];
    for (auto [level, wins] : {std::pair{c.a, c.winsA}, std::pair{c.b, c.winsB}}) {
        std::snprintf(line, sizeof line, "%s, against %s computers: %s\n", human.c_str(),
                      model::levelName(level), shareText(wins, c.games).c_str());
        out += line;
    }
    // Each deal gives a difference of -1, 0 or 1; `split` of them are not 0.
    double n = c.games, mean = (c.winsA - c.winsB) / n;
    // A squared difference is 0 or 1, so the sum of squares is simply `split`. With 100 games, 40
    // wins against 30 and a split of 20, the mean is 0.1, the variance (20 - 1) / 99 = 0.192 and
    // the half width 0.086: +10.0 points, from +1.4 to +18.6. One game alone has no spread to
    // measure and gets 0.
    double variance = n > 1 ? (c.split - n * mean * mean) / (n - 1) : 0;
    // When every deal differs the same way the variance is 0, and rounding could push it just
    // below, where the root has no value.
    double half = kZ95 * std::sqrt(std::max(variance, 0.0) / n);
    std::snprintf(line, sizeof line,
                  "%s: %+.1f points against %s computers rather than %s (paired 95%%: %+.1f to %+.1f)\n",
                  human.c_str(), 100 * mean, model::levelName(c.a), model::levelName(c.b),
                  100 * (mean - half), 100 * (mean + half));
    out += line;
    std::snprintf(line, sizeof line, "%d paired games in %.3f s\n", c.games, c.seconds);
    return out + line;
}
