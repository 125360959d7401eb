#pragma once
// Whether a table's STATE lines, as servers write them (the stock in full), are one game after
// another with nothing lost or done twice: each line's moved cards, taken off the piles of the line
// before, give its piles; every deck card lies somewhere once; each game ends with a winner.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system/json.h"

namespace trace_replay {

using Piles = std::map<std::string, std::deque<int>>;  // every pile's cards, in the trace's order

inline Piles pilesOf(const platform::JsonNode& state) {
    Piles piles;
    auto cards = [](const platform::JsonNode& list) {
        std::deque<int> out;
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).getInt());
        return out;
    };
    piles["stock"] = cards(state.member("cards"));
    platform::JsonNode players = state.member("players");
    for (std::size_t k = 0; k < players.size(); ++k) {
        std::string own = k == 0 ? "center" : "own" + std::to_string(k);
        piles[own] = cards(players.at(k).member("cards"));
        if (k) piles["res" + std::to_string(k)] = cards(players.at(k).member("cards1"));
    }
    return piles;
}

// An own pile (and the centre) shows its first card, the stock and a reserve pile their last.
inline bool topFirst(const std::string& pile) {
    return pile == "center" || pile.rfind("own", 0) == 0;
}

// "" when the lines are whole games, else what is wrong and where. At the lines of `resumedAt` a
// table goes on from piles whose last step no line shows: there they are taken as they stand.
inline std::string problem(const std::vector<std::string>& lines, int games,
                           const std::set<std::size_t>& resumedAt = {}) {
    Piles piles;
    bool inGame = false;
    int over = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        platform::JsonNode state = platform::JsonParse::of(lines[i]).root;
        std::string event = state.member("event").getString(), at = " at line " + std::to_string(i + 1);
        if (!state) return "not JSON" + at;
        Piles now = pilesOf(state);
        std::multiset<int> all;
        for (const auto& [name, cards] : now) all.insert(cards.begin(), cards.end());
        if (int(all.size()) != state.member("deck").getInt() ||
            std::set<int>(all.begin(), all.end()).size() != all.size())
            return "the deck's cards are not all there once" + at;
        if (event == "deal") {
            if (inGame) return "a deal before the game ended" + at;
            inGame = true;
        } else {
            if (!inGame) return "a move outside a game" + at;
            platform::JsonNode moves = state.member("moves");
            for (std::size_t m = 0; m < moves.size(); ++m) {
                platform::JsonNode move = moves.at(m);
                int card = move.member("card").getInt();
                std::string from = move.member("from").getString(), to = move.member("to").getString();
                auto& source = piles[from];
                if (source.empty() || (topFirst(from) ? source.front() : source.back()) != card)
                    return "card " + std::to_string(card) + " is not on top of " + from + at;
                topFirst(from) ? source.pop_front() : source.pop_back();
                topFirst(to) ? piles[to].push_front(card) : piles[to].push_back(card);
            }
            if (piles != now && !resumedAt.count(i)) return "the moves do not give the table" + at;
        }
        piles = now;
        if (event == "gameover") {
            if (state.member("winner").getInt() <= 0) return "a game over without a winner" + at;
            inGame = false;
            ++over;
        }
    }
    if (over != games) return std::to_string(over) + " games ended, not " + std::to_string(games);
    return "";
}

// Whether `part` (the lines a client wrote) appears within `whole` (the table's) in its order.
inline bool inOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t at = 0;
    for (const std::string& line : part) {
        while (at < whole.size() && whole[at] != line) ++at;
        if (at++ >= whole.size()) return false;
    }
    return true;
}

}  // namespace trace_replay
