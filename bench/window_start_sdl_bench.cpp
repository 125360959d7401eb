// Start to a visible window in the current X server, each program against the others in the same
// run: the game (its first scene, the splash), the bare SDL2 reference and, when installed, Aisleriot (sol)
// as a black box. A window counts as visible once it is mapped and shows more than one colour.
// Then the CPU that the game's idle window takes over 10 s: the table, dealt and waiting for the
// player.
//   window_start_sdl_bench [--runs N]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> ms;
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

bool showsSomething(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 50 || a.height < 50)
        return false;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < a.height && !varied; y += 7)
        for (int x = 0; x < a.width && !varied; x += 7) varied = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return varied;
}

pid_t launch(const std::vector<std::string>& argv) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Milliseconds from launch until a new top-level window shows something; negative on timeout.
double timeToWindow(Display* d, pid_t& pid, const std::vector<std::string>& argv) {
    auto before = topWindows(d);
    auto start = Clock::now();
    pid = launch(argv);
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

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::stoi(argv[++i]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "window_start_sdl_bench: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    std::string bin = LOMIRKA_BINARY_DIR, prefs = "/tmp/window_start_sdl_bench_settings.json";
    std::vector<std::string> game{bin + "/lomirka", "--prefs", prefs};
    std::vector<Subject> subjects{
        {"lomirka (its splash)", game, {}},
        {"bare SDL2 (53 textures, a text line)", {bin + "/bench/bare_sdl_bench", "--frames", "1000000"}, {}}};
    if (auto sol = aisleriot(); !sol.empty()) subjects.push_back({"Aisleriot (sol)", {sol}, {}});
    for (int r = 0; r < runs; ++r)
        for (auto& s : subjects) {
            pid_t pid = 0;
            double ms = timeToWindow(d, pid, s.argv);
            end(pid);
            if (ms >= 0) s.ms.push_back(ms);
        }
    for (auto& s : subjects) {
        std::printf("%-38s start to window: median %6.1f ms (%zu runs)", s.name.c_str(), median(s.ms),
                    s.ms.size());
        if (&s != &subjects[0] && median(s.ms) > 0)
            std::printf(", lomirka takes %.2f of it", median(subjects[0].ms) / median(s.ms));
        std::printf("\n");
    }

    pid_t pid = 0;
    auto table = game;
    table.insert(table.end(), {"--scene", "Lomirka"});
    if (timeToWindow(d, pid, table) >= 0) {
        std::this_thread::sleep_for(std::chrono::seconds(12));
        double before = cpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        double used = cpuSeconds(pid) - before;
        std::printf("lomirka idle table: %.2f %% of one core over 10 s\n", used / 10 * 100);
    }
    end(pid);
    std::remove(prefs.c_str());
    XCloseDisplay(d);
    return 0;
}
