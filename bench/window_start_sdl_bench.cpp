// Start to the first drawn frame, each program against the others in the same run: the game (its
// first scene, the splash) with its picture cache filled and with an empty one, the bare SDL2
// reference and, when installed, Aisleriot (sol) as a black box. Everything runs on an X server of
// the benchmark's own (Xvfb, black, nothing else on it), so that a window counts only for what it
// draws itself: it counts as drawn once it is mapped and shows more than one colour.
// Then the peak memory of the dealt table against the bare program on the same renderer, and the
// CPU that the game's idle table takes over 10 s.
//   window_start_sdl_bench [--runs N]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::string>;

struct Subject {
    Subject(
        std::string name, std::vector<std::string> argv, Env env = {}, std::function<void()> before = [] {})
        : name(std::move(name)), argv(std::move(argv)), env(std::move(env)), before(std::move(before)) {}
    std::string name;
    std::vector<std::string> argv;
    Env env;
    // Runs before each start (e.g. emptying a cache).
    std::function<void()> before;
    std::vector<double> ms;
};

struct Child {
    pid_t pid = 0;
    rusage usage{};
};

std::set<Window> topWindows(Display* d) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    std::set<Window> out;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        out.insert(children, children + n);
        XFree(children);
    }
    return out;
}

// More than one colour along a few rows and a column of the window.
bool showsSomething(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 50 || a.height < 50)
        return false;
    bool seen = false, varied = false;
    unsigned long first = 0;
    auto look = [&](int x, int y, int width, int height) {
        XImage* image = XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
        if (!image) return;
        for (int j = 0; j < height && !varied; ++j)
            for (int i = 0; i < width && !varied; ++i) {
                unsigned long p = XGetPixel(image, i, j);
                if (!seen) first = p, seen = true;
                varied = p != first;
            }
        XDestroyImage(image);
    };
    for (int k = 1; k < 10 && !varied; ++k) look(0, a.height * k / 10, a.width, 1);
    if (!varied) look(a.width / 2, 0, 1, a.height);
    return varied;
}

pid_t launch(const std::vector<std::string>& argv, const Env& env) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        for (auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Ends a child with SIGTERM (SIGKILL after 2 s) and keeps its resource use.
void end(Child& child) {
    kill(child.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (wait4(child.pid, &status, WNOHANG, &child.usage) == child.pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "window_start_sdl_bench: %d ignored SIGTERM\n", int(child.pid));
    kill(child.pid, SIGKILL);
    wait4(child.pid, &status, 0, &child.usage);
}

// Milliseconds from launch until a new top-level window shows something; negative on timeout.
double timeToWindow(Display* d, Child& child, const Subject& s) {
    auto before = topWindows(d);
    s.before();
    auto start = Clock::now();
    child.pid = launch(s.argv, s.env);
    while (Clock::now() - start < std::chrono::seconds(20)) {
        for (Window w : topWindows(d))
            if (!before.count(w) && showsSomething(d, w))
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    auto close = line.rfind(')');
    std::vector<std::string> fields;
    std::string f;
    for (char c : line.substr(close + 2)) {
        if (c == ' ')
            fields.push_back(std::move(f)), f.clear();
        else
            f += c;
    }
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return (std::stod(fields.at(11)) + std::stod(fields.at(12))) / double(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Windows come and go while they are looked at.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

std::string aisleriot() {
    for (const char* path : {"/usr/games/sol", "/usr/bin/sol"})
        if (access(path, X_OK) == 0) return path;
    return "";
}

// An X server of our own: black, no window manager, tall enough for the portrait window.
struct OwnDisplay {
    pid_t pid = 0;
    std::string name;

    OwnDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            if (!freopen("/dev/null", "w", stderr)) _exit(127);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-br",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (n > 0) name = ":" + std::string(number, number + n - (number[n - 1] == '\n'));
    }
    ~OwnDisplay() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// The renderer the game picks: a GPU one when the machine has a render node, else software.
std::string gameRenderer() {
    std::error_code ec;
    for (auto& entry : fs::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return "opengl";
    return "software";
}

// Peak resident memory in MB after `seconds` of running with its window drawn.
double peakAfter(Display* d, const Subject& s, double seconds) {
    Child child;
    if (timeToWindow(d, child, s) < 0) {
        end(child);
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    end(child);
    return child.usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::stoi(argv[++i]);
    OwnDisplay server;
    if (server.name.empty()) {
        std::fprintf(stderr, "window_start_sdl_bench: cannot start Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", server.name.c_str(), 1);
    Display* d = nullptr;
    for (int tries = 0; !d && tries < 100; ++tries) {
        d = XOpenDisplay(nullptr);
        if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!d) {
        std::fprintf(stderr, "window_start_sdl_bench: cannot open %s\n", server.name.c_str());
        return 1;
    }
    XSetErrorHandler(ignoreXError);

    fs::path work = fs::temp_directory_path() / ("window_start_sdl_bench." + std::to_string(getpid()));
    fs::create_directories(work);
    std::string bin = LOMIRKA_BINARY_DIR, prefs = (work / "settings.json").string();
    std::string warmCache = (work / "cache").string(), emptyCache = (work / "empty-cache").string();
    // The game's runs keep their settings, statistics, kept game and logs in a home of their own and
    // deal a new game each time: the user's own are never read, resumed or rotated.
    std::vector<std::string> game{bin + "/lomirka", "--prefs", prefs, "--new-game"};
    const std::string home = (work / "home").string();
    auto ownHome = [&](Env env) {
        env.insert({{"HOME", home},
                    {"XDG_CONFIG_HOME", home + "/.config"},
                    {"XDG_DATA_HOME", home + "/.local/share"},
                    {"XDG_STATE_HOME", home + "/.local/state"}});
        return env;
    };
    std::string renderer = gameRenderer();
    std::vector<std::string> bare{bin + "/bench/bare_sdl_bench", "--renderer", renderer, "--frames",
                                  "1000000"};

    std::vector<Subject> subjects{
        {"lomirka (its splash)", game, ownHome({{"XDG_CACHE_HOME", warmCache}})},
        {"lomirka, empty picture cache", game, ownHome({{"XDG_CACHE_HOME", emptyCache}}),
         [&] { fs::remove_all(emptyCache); }},
        {"bare SDL2 (53 textures, a text line)", bare},
    };
    if (auto sol = aisleriot(); !sol.empty()) subjects.emplace_back("Aisleriot (sol)", std::vector{sol});
    // One unmeasured start each: files in the page cache, the game's picture cache filled.
    for (int r = -1; r < runs; ++r)
        for (auto& s : subjects) {
            Child child;
            double ms = timeToWindow(d, child, s);
            end(child);
            if (ms >= 0 && r >= 0) s.ms.push_back(ms);
        }
    std::printf("first drawn frame, medians of %d runs:\n", runs);
    for (auto& s : subjects) {
        std::printf("  %-38s %6.1f ms", s.name.c_str(), median(s.ms));
        if (s.ms.size() != size_t(runs)) std::printf(" (%zu drew)", s.ms.size());
        std::printf("\n");
    }
    for (size_t i = 2; i < subjects.size(); ++i)
        if (median(subjects[i].ms) > 0)
            std::printf("  lomirka / %s: %.2f, with an empty picture cache %.2f\n", subjects[i].name.c_str(),
                        median(subjects[0].ms) / median(subjects[i].ms),
                        median(subjects[1].ms) / median(subjects[i].ms));

    // The table dealt (52 flights 0.05 s apart take about 3 s) against the bare program's 53 textures.
    auto table = game;
    table.insert(table.end(), {"--scene", "Lomirka"});
    Subject tableSubject{"table", table, ownHome({{"XDG_CACHE_HOME", warmCache}})};
    Subject bareSubject{"bare", bare};
    std::vector<double> ours, theirs;
    for (int r = 0; r < runs; ++r) {
        ours.push_back(peakAfter(d, tableSubject, 5));
        theirs.push_back(peakAfter(d, bareSubject, 5));
    }
    std::printf(
        "peak memory, %s renderer, medians of %d runs: lomirka's table %.1f MB, bare SDL2 %.1f MB, "
        "ratio %.2f\n",
        renderer.c_str(), runs, median(ours), median(theirs), median(ours) / median(theirs));

    Child child;
    if (timeToWindow(d, child, tableSubject) >= 0) {
        // Dealt and waiting for the player; the hint swings every 10 s meanwhile.
        constexpr int kIdleSeconds = 60;
        std::this_thread::sleep_for(std::chrono::seconds(12));
        double before = cpuSeconds(child.pid);
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        double used = cpuSeconds(child.pid) - before;
        std::printf("lomirka idle table: %.2f %% of one core over %d s\n", used / kIdleSeconds * 100,
                    kIdleSeconds);
    }
    end(child);
    XCloseDisplay(d);
    fs::remove_all(work);
    return 0;
}
