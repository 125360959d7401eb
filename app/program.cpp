#include "app/program.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "ads/ads_manager.h"
#include "ads/register.h"
#include "ads/sdk/ad_overlay.h"
#include "app/game_run.h"
#include "app/online_ask.h"
#include "app/online_run.h"
#include "app/options.h"
#include "app/window.h"
#include "audio/register.h"
#include "config/config.h"
#include "config/kept_game.h"
#include "config/settings.h"
#include "config/statistics.h"
#include "config/system_language.h"
#include "config/texts.h"
#include "net/register.h"
#ifndef __EMSCRIPTEN__
#include "online/ws_channel.h"
#endif
#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/runner.h"
#include "platform/engine/scene_loader.h"
#include "platform/random/random.h"
#include "platform/system/log.h"
#include "platform/system/message_channel.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"
#include "platform/system/run_logs.h"
#include "platform/system/user_folders.h"
#include "screens/register.h"
#include "screens/splash.h"
#include "table/online_table.h"

namespace lomirka {
namespace {

// Packaged resources: as given, else found from the program's own folder: where an install puts
// them, or beside it (a build tree links them there).
std::string resourcesFolder(const Options& o) {
    if (!o.resourcesDir.empty()) return o.resourcesDir;
    std::error_code ec;
    auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (auto candidate : {folder / LOMIRKA_INSTALLED_RESOURCES, folder / "resources"})
        if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
    throw std::runtime_error("no resources in " +
                             (folder / LOMIRKA_INSTALLED_RESOURCES).lexically_normal().string() + " or " +
                             (folder / "resources").string() + "; name them with --resources DIR");
}

// The windowed game keeps its log in the state folder, the last few runs of it; runs without a
// window (and simulations) write to standard error, any run with --log - to standard output.
void chooseLog(const Options& o) {
    constexpr int kRunsKept = 5;
    if (o.log == "-") {
        platform::logToStandardOutput();
        return;
    }
    std::string path = o.log;
    if (path.empty() && !o.headless && o.screenshot.empty() && o.simulate == 0)
        path = platform::makeRoomForRunLog(platform::stateFolder(), kRunsKept);
    if (!path.empty() && !platform::logToFile(path))
        std::fprintf(stderr, "lomirka: cannot write the log to %s; it goes to standard error\n",
                     path.c_str());
}

// The log, resources, settings, language and random draw of this process.
void prepareProcess(const Options& o) {
    chooseLog(o);
    prepareWindowProcess(o);
    platform::Resources::setRoot(resourcesFolder(o));
    if (o.prefsPath.empty())
        platform::PlayerPrefs::open(platform::PlayerPrefs::defaultPath());
    else
        platform::PlayerPrefs::open(o.prefsPath, true);
    // Settings found (a language is stored from the first start on): not the game's first start here.
    CSplash::warmStart = Settings::languageStored();
    storeFirstLanguage(systemLanguage());
    Texts::followSettings();
    if (o.seed) platform::Random::seed(*o.seed);
}

}  // namespace

std::unique_ptr<Program> startProgram(const Options& o) {
    prepareProcess(o);
    // The automatic player's games are not the player's: they are kept to resume, but not counted.
    Statistics::open(Statistics::defaultPath(), !o.bot);
    KeptGame::open(KeptGame::defaultPath(), o.newGame);
    registerAudioComponents();
    registerAdsComponents();
#ifndef __EMSCRIPTEN__
    registerNetComponents();  // a page has no TCP sockets, so no TCP test screen
    platform::MessageChannel::setOpener(online::openWsChannel);
#endif
    registerScreenComponents();
    AdsManager::cfgUrlOverride = o.cfgUrl;
    auto program = std::make_unique<Program>();
    program->engine = std::make_unique<platform::Engine>();
    platform::Engine& engine = *program->engine;
    engine.clock.speed = o.speed;
    platform::RunOptions& run = program->run;
    run.until = o.until;
    run.firstScene = o.scene;
    // Waits on a real network (the remote ad configuration and ad loads, the TCP test screen, an online
    // table) follow the wall clock.
    run.followWallClock = [&engine] {
        return AdsManager::networkPending() || engine.activeScene() == "SampleScene" || OnlineTable::live();
    };
    if (!o.online.empty()) {
        // Straight to that table; its menu button leads to the menu as from any table.
        askOnlineTable(o);
        if (run.firstScene.empty()) run.firstScene = "Lomirka";
    }
    if (run.firstScene.empty() && platform::Resources::find("scenes/Splash", {".json"}))
        run.firstScene = "Splash";
    if (run.firstScene.empty()) {
        // No scene to show: read the configuration, bring the managers up, and stop.
        Config::init();
        if (run.until < 0) run.done = [](platform::Engine& e) { return e.frameCount() >= 1; };
    }
    prepareGameRun(o, engine, run);
    // The process-wide managers come up before the first scene, as the splash would bring them.
    platform::Instantiate("prefabs/AudioManager");
    platform::Instantiate("prefabs/AdsManager");
    platform::adsdk::showAdOverlay();
    // A run of a given size lays its first scene out for that shape (a window follows its own).
    if (o.size) engine.setScreen(platform::screenFor(float(o.size->width), float(o.size->height)));
    // The first scene is in place before the window opens, which decodes its pictures meanwhile.
    if (!run.firstScene.empty()) engine.loadScene(run.firstScene);
    run.firstScene.clear();
    program->backend = makeBackend(o, run, engine);
    return program;
}

int runProgram(const Options& o) {
    if (o.stats) {
        // Standard output carries the record alone; what reading it had to say goes to standard error.
        Statistics stats;
        {
            platform::LogCapture said;
            Statistics::open(Statistics::defaultPath());
            stats = Statistics::load();
            for (const std::string& line : said.lines()) std::fprintf(stderr, "%s\n", line.c_str());
        }
        std::printf("%s\n", stats.json().c_str());
        return 0;
    }
#ifdef M_ARENA_MAX
    // One malloc arena for all threads: the few beside the main one (picture decoding, sound, the
    // ad request) allocate little, and an arena of their own would each keep megabytes they freed.
    mallopt(M_ARENA_MAX, 1);
#endif
#ifndef __EMSCRIPTEN__
    // The automatic player, or a run without a window, takes its seat without the table scene.
    if (!o.online.empty() && (o.headless || o.bot)) return playOnline(o);
#endif
    if (o.simulate > 0) {
        prepareProcess(o);
        return simulateGames(o);
    }
    auto program = startProgram(o);
    int code = platform::runFrames(*program->engine, program->run, program->backend.get());
    KeptGame::close();
    rememberWindow(program->backend.get());
    return code;
}

}  // namespace lomirka
