// Copies of the game (child processes, each with its table and automatic player) sharing one
// settings file and one statistics file, each with its own choice of players and deck, finishing
// games at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/kept_game.h"
#include "config/settings.h"
#include "config/statistics.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/random/random.h"
#include "platform/system/json.h"
#include "platform/system/log.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"
#include "support/temp_folder.h"
#include "table/bot.h"
#include "table/game.h"
#include "table/register.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Eight copies cover all six pairs of 2, 3 or 4 players with 36 or 52 cards (copies 6 and 7 repeat
// 0 and 1). At two games each, the shared statistics must end at 16.
constexpr int kCopies = 8;
constexpr int kGames = 2;

struct Choice {
    int players, deck;
};

// Copy 5 gets 2 + 5 % 3 = 4 players and, being odd, the 36-card deck. The parent calls this too,
// to work out what the statistics must hold.
Choice choiceOf(int copy) {
    return {2 + copy % 3, copy % 2 ? 36 : 52};
}

std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One copy: stores its choice as --players and --deck do, waits until every copy has, then plays
// its games, writing the ad counter after each as the ad manager does. Exits with the number of
// deals that did not land with its choice (100: its games did not end).
[[noreturn]] void playAsCopy(int copy, const TempFolder& folder, int ready, int go) {
    LogCapture quiet;
    Choice choice = choiceOf(copy);
    PlayerPrefs::open(folder / "settings.json");
    Settings::storePlayersNum(choice.players);
    Settings::storeCardsNum(choice.deck);
    Statistics::open(folder / "statistics.json");
    // The kept game has a file per copy, so the copies share only the settings and the statistics.
    KeptGame::open(folder / ("game" + std::to_string(copy) + ".json"), true);
    Resources::setRoot(LOMIRKA_RESOURCES);
    registerTableComponents();
    Random::seed(copy + 1);
    char byte = 0;
    // The barrier: one byte says the choice is stored, then the read blocks until the parent lets
    // the copies go. By then every copy has written the settings file, so a deal made from the
    // file's choice instead of the copy's own counts as wrong.
    if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(101);

    int wrong = 0, games = 0;
    {
        Engine engine;
        GameObject* bot = CreateObject("Bot");
        DontDestroyOnLoad(bot);
        bot->AddComponent<TableBot>();
        auto token = Game::OnStateEvent.subscribe([&](Game& game, std::string_view event, int) {
            if (event == "deal") {
                int present = 0;
                // Seat 0 is left out: the count of present seats starts at 1.
                for (int k = 1; k < model::kSeatCount; ++k) present += game.table().seats[k].present;
                wrong += present != choice.players || game.table().deck != choice.deck;
            }
            // Gives each save a value of its own: copy 3 writes 301, then 302. The same increment
            // ends the frame loop below.
            if (event == "gameover") Settings::storeAdCounter(copy * 100 + ++games);
        });
        engine.loadScene("Lomirka");
        // The limit is 432000 frames, four hours of game time at 30 a second, so a game that
        // stalls ends in exit code 100 instead of a hang.
        for (int frame = 0; games < kGames && frame < 4 * 3600 * 30; ++frame) engine.step(1.0 / 30);
        Game::OnStateEvent.unsubscribe(token);
        Settings after = Settings::load();
        wrong += after.playersNum != choice.players || after.cardsNum != choice.deck;
    }
    // Runs after the engine's block has ended and the engine is gone. _exit then skips the exit
    // handlers inherited from the parent.
    KeptGame::close();
    ::_exit(games < kGames ? 100 : wrong);
}

}  // namespace

TEST(CopiesSharingFiles, EachCopyDealsForItsOwnChoiceAndNoGameGoesUncounted) {
    TempFolder folder;
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            playAsCopy(copy, folder, ready[1], go[0]);
        }
        copies.push_back(pid);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char bytes[kCopies] = {};
    int stored = 0;
    // One read may bring the bytes of several copies, so the loop adds up what arrives and asks
    // only for the rest.
    for (ssize_t n; stored < kCopies && (n = ::read(ready[0], bytes, size_t(kCopies - stored))) > 0;)
        stored += int(n);
    EXPECT_EQ(stored, kCopies) << "every copy stored its choice";
    // One byte for each copy to take, so they start playing nearly together.
    EXPECT_EQ(::write(go[1], bytes, kCopies), kCopies);
    ::close(go[1]);
    ::close(ready[0]);
    for (int copy = 0; copy < kCopies; ++copy) {
        int status = 0;
        ::waitpid(copies[copy], &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "copy " << copy;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "copy " << copy << " (" << choiceOf(copy).players
                                          << " players) dealt for another choice, or did not finish";
    }
    std::string why;
    auto stats = Statistics::fromJson(read(folder / "statistics.json"), why);
    ASSERT_TRUE(stats) << why;
    EXPECT_EQ(stats->total.played, kCopies * kGames) << "no game went uncounted";
    for (int players : {2, 3, 4}) {
        int expected = 0;
        // Copies 0, 3 and 6 play with two, 1, 4 and 7 with three, 2 and 5 with four: 6, 6 and 4
        // games.
        for (int copy = 0; copy < kCopies; ++copy) expected += choiceOf(copy).players == players ? kGames : 0;
        EXPECT_EQ(stats->of({}, players).played, expected) << players;
    }
    EXPECT_TRUE(JsonParse::of(read(folder / "settings.json")).root.isObject())
        << "the settings file is whole";
    EXPECT_FALSE(fs::exists(folder / "settings.json.corrupt"));
    EXPECT_FALSE(fs::exists(folder / "statistics.json.corrupt"));
}
