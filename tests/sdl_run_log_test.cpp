// Where the program's log goes: a file of its own for a window, standard error otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the real program for a fraction of a second and looks at where its log ended up: standard
// output, standard error or files. State, cache and settings are all pointed into one scratch
// folder, emptied before and removed after each test, so runs within a test share their logs but
// tests do not.
class RunLogTest : public ::testing::Test {
protected:
    RunLogTest() : dir(fs::temp_directory_path() / ("lomirka-runlog-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RunLogTest() override { fs::remove_all(dir); }

    // Standard output of a short run with a window on SDL's dummy driver (or without one); its
    // standard error goes to errors().
    std::string run(const std::string& args) {
        // The shell sends standard error to a file that each run overwrites, so errors() speaks of
        // the latest run only. The pipe carries standard output alone.
        std::string command =
            "XDG_STATE_HOME=" + (dir / "state").string() + " XDG_CACHE_HOME=" + (dir / "cache").string() +
            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + LOMIRKA_BINARY_DIR +
            "/lomirka --scene Menu --until 0.3 --prefs " + (dir / "settings.json").string() + " " + args +
            " 2>" + (dir / "errors").string();
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
            // The program must also end with status 0, whatever it printed.
            EXPECT_EQ(::pclose(p), 0) << command;
        }
        return out;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path logs() const { return dir / "state" / "lomirka"; }
    std::string errors() const { return read(dir / "errors"); }

    fs::path dir;
};

}  // namespace

TEST_F(RunLogTest, AWindowedRunWritesItsLogToTheStateFolderAndKeepsTheLastRuns) {
    // Six runs, one more than are kept: the newest log has the plain name, and the oldest left is
    // number 4.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(run(""), "");
    EXPECT_NE(read(logs() / "lomirka.log").find("call showInterstitialForScene: menu"), std::string::npos);
    int kept = 0;
    for (auto& entry : fs::directory_iterator(logs())) kept += entry.path().extension() == ".log";
    EXPECT_EQ(kept, 5);
    EXPECT_TRUE(fs::exists(logs() / "lomirka.4.log"));
}

TEST_F(RunLogTest, AHeadlessRunLogsToStandardErrorAndDashSendsTheLogToStandardOutput) {
    const std::string line = "call showInterstitialForScene: menu";
    // This run has a window too, but the dash replaces the file, so no log may appear in the state
    // folder.
    EXPECT_NE(run("--log -").find(line), std::string::npos);
    EXPECT_FALSE(fs::exists(logs() / "lomirka.log"));
    EXPECT_EQ(run("--headless"), "");
    EXPECT_NE(errors().find(line), std::string::npos);
    EXPECT_FALSE(fs::exists(logs() / "lomirka.log"));
    EXPECT_EQ(run("--headless --log " + (dir / "asked.log").string()), "");
    // With a path given, the log goes to that file alone, even without a window.
    EXPECT_EQ(errors(), "");
    EXPECT_NE(read(dir / "asked.log").find(line), std::string::npos);
}
