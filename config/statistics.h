#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "table/model/level.h"

// The figures of a set of games: played, won and lost, the share won, the winning streaks.
struct Tally {
    int played = 0;
    int won = 0;
    int currentStreak = 0;  // games won in a row up to the last one
    int bestStreak = 0;

    int lost() const { return played - won; }
    // 0 to 1; 0 before the first game.
    double winShare() const { return played > 0 ? double(won) / played : 0; }
    void add(bool win);
    friend bool operator==(const Tally&, const Tally&) = default;
};

// The player's statistics, in total, per deck size, per player count and per deck size and player
// count together, and per level of the computer players. A game counts when it has reached its winner (won
// when the human's seat won), or as lost when the player gives it up under way for a new one. Kept in the
// data folder in one file, read by one loader that checks it once.
struct Statistics {
    static constexpr int kVersion = 1;
    static constexpr std::array<int, 2> kDecks{36, 52};
    static constexpr std::array<int, 3> kPlayers{2, 3, 4};

    Tally total;
    std::array<Tally, kDecks.size()> byDeck;
    std::array<Tally, kPlayers.size()> byPlayers;
    std::array<Tally, kDecks.size() * kPlayers.size()> byTable;  // 36 cards with 2, 3, 4 players, then 52
    std::array<Tally, 3> byLevel;                                // easy, normal, strong
    // The games at online tables with people, apart from all of the above (won when the person's
    // seat won), in total and per player count.
    Tally online;
    std::array<Tally, kPlayers.size()> onlineByPlayers;

    // The tally of a deck size, a player count, both, or (neither) of every game.
    const Tally& of(std::optional<int> deck, std::optional<int> players) const;
    // One game at a table of `deck` cards and `players` players, the human included, against
    // computers of `level`.
    void add(int deck, int players, bool won, model::Level level = model::Level::Normal);
    void addOnline(int players, bool won);
    friend bool operator==(const Statistics&, const Statistics&) = default;

    // One JSON object with "version", "total", "byDeck", "byPlayers", "byTable", "byLevel",
    // "online" and "onlineByPlayers" (a file without one of the last three reads as no game
    // there; copies of the game that know none of them read the rest); each tally has
    // "played", "won", "lost", "winShare", "currentStreak" and "bestStreak".
    std::string json() const;
    // Nothing, and `why`, for a text that is not such a record (lost and winShare are not read back).
    static std::optional<Statistics> fromJson(std::string_view text, std::string& why);

    // $XDG_DATA_HOME/lomirka/statistics.json, else under ~/.local/share.
    static std::string defaultPath();
    // The file the statistics live in from now on; empty: in memory only (tests). A file found
    // broken is moved aside (PATH.corrupt) with one log line when it is next read, and the
    // statistics start again from nothing; one that cannot be read at all is left as it is, and
    // the run keeps its statistics in memory (one log line). Without `recording`, games are not
    // counted.
    static void open(const std::string& path, bool recording = true);
    static Statistics load();
    // Adds a game to the statistics as the file has them now (several copies of the game may
    // share it); false when it could not be written.
    static bool record(int deck, int players, bool won, model::Level level = model::Level::Normal);
    static bool recordOnline(int players, bool won);
    static bool reset();
};
