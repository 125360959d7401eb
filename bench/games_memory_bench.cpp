// Peak memory of whole headless runs of the program with the automatic player (4 players, 52
// cards) after 3, 60 and 600 games: a run that keeps something of every game grows with them.
//   games_memory_bench [--games A,B,C]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// exitCode stays -1 when the wait fails, and is also -1 for a run killed by a signal.
struct Run {
    int exitCode = -1;
    double peakMb = 0;
    double seconds = 0;
};

// Runs the program as a child process, so that each count of games is measured in fresh memory,
// with nothing left over from the run before.
Run runGames(int games, const std::string& prefs) {
    std::string bin = LOMIRKA_BINARY_DIR "/lomirka", count = std::to_string(games);
    // Text still buffered at the fork would be copied into the child and printed a second time
    // when its stdout is reopened.
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);  // the log
        // Its game is kept beside the settings, not in the user's state folder.
        setenv("XDG_STATE_HOME", (prefs + ".state").c_str(), 1);
        execl(bin.c_str(), bin.c_str(), "--headless", "--scene", "Lomirka", "--bot", "--players", "4",
              "--deck", "52", "--seed", "1", "--games", count.c_str(), "--prefs", prefs.c_str(), "--new-game",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the parent's inherited buffers and exit
        // handlers alone, and main sees 127 as a failed run.
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would give the largest
    // peak of all children so far.
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux counts ru_maxrss in kilobytes: 51200 becomes 50 MB.
    run.peakMb = usage.ru_maxrss / 1024.0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts{3, 60, 600};
    // The bound leaves room for a value, so a closing --games without one is passed over and the
    // default counts stay.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--games") {
            counts.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) counts.push_back(std::stoi(item));
        }
    // The process id keeps benchmarks running at the same time out of each other's settings.
    auto prefs = std::filesystem::temp_directory_path() / ("games_memory_bench." + std::to_string(getpid()));
    double first = 0;
    for (int games : counts) {
        Run run = runGames(games, prefs.string());
        // Settings and state go after every run, failed ones included, so the next count starts
        // from nothing.
        std::filesystem::remove(prefs);
        std::filesystem::remove_all(prefs.string() + ".state");
        if (run.exitCode != 0) {
            std::fprintf(stderr, "games_memory_bench: the run of %d games exited with %d\n", games,
                         run.exitCode);
            return 1;
        }
        // The first run is the yardstick: 60 MB after a first peak of 50 MB prints 1.20, and a
        // ratio that climbs with the games shows memory being kept.
        if (first == 0) first = run.peakMb;
        std::printf("%4d games: peak RSS %6.1f MB (%.2f of the first), %.1f games/s whole-process\n", games,
                    run.peakMb, run.peakMb / first, games / run.seconds);
    }
    return 0;
}
