#pragma once
#include <optional>
#include <string>
#include <string_view>

// The file that keeps the unfinished game between runs, in the state folder, replaced whole after
// every move, away from the main thread (a move that comes while the one before is still being
// written replaces it). What it holds is the table's business: the menu asks whether a game is
// there to go on with, the table reads it when it starts and writes it as it plays.
class KeptGame {
public:
    // $XDG_STATE_HOME/lomirka/game.json, else under ~/.local/state.
    static std::string defaultPath();
    // Where the game is kept from now on; empty: nowhere (tests). With `ignore`, a game found there
    // is not offered (--new-game): the next table starts anew and its game takes the place.
    static void open(const std::string& path, bool ignore = false);
    // Writes what is waiting and keeps nothing from now on (the end of the program).
    static void close();

    // A game is there to go on with (the menu's Play reads «Продолжить»).
    static bool offered();
    // The text of the game offered, read without taking it (the menu tells what it is); none when
    // no game is offered.
    static std::optional<std::string> peek();
    // The player chose a new game over the one offered: the next table gives that one up.
    static void giveUp();

    // What the table starts with: the kept text to resume, or to give up (when `givingUp`); none
    // when no game is offered. Answering it ends a give-up. A file that cannot be read at all (no
    // permission, an error of the disk) is left as it is, and nothing is kept from then on.
    struct Start {
        std::optional<std::string> text;
        bool givingUp = false;
    };
    static Start start();
    // A text that cannot be read as a game: moved aside (PATH.corrupt), one log line.
    static void setAside(const std::string& why);

    // Hands the game over to be kept; false when there is no file.
    static bool write(std::string text);
    // Waits until the game handed over last is written; true when it reached the file.
    static bool flush();
    // The game on the table can be kept: there is a file and the last write reached it.
    static bool keeping();
};
