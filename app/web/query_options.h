#pragma once
#include <string>
#include <vector>

namespace lomirka {

struct QueryOptions {
    std::vector<std::string> words;    // desktop option words, e.g. {"--seed", "5", "--bot"}
    std::vector<std::string> ignored;  // names outside the allow-list
    std::string room;                  // "room": the code of the online table a link opens, as given
};

// The options a page takes from its address ("?seed=5&bot&speed=20"), for tests and demos. Only
// seed, players, deck, bot, bot-miss, games, speed, trace-state and scene pass: a link must not
// point the game at other files or another server. "room=CODE" is the table a link asks to join.
QueryOptions optionsFromQuery(const std::string& query);

}  // namespace lomirka
