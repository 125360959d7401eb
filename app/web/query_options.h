#pragma once
#include <string>
#include <vector>

namespace lomirka {

struct QueryOptions {
    std::vector<std::string> words;    // desktop option words, e.g. {"--seed", "5", "--bot"}
    std::vector<std::string> ignored;  // names outside the allow-list
};

// The options a page takes from its address ("?seed=5&bot&speed=20"), for tests and demos. Only
// seed, players, deck, bot, bot-miss, games, speed, trace-state and scene pass: a link must not
// point the game at other files or another server.
QueryOptions optionsFromQuery(const std::string& query);

}  // namespace lomirka
