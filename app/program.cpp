#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/game_run.h"
#include "app/options.h"
#include "app/program.h"
#include "app/window.h"
#include "ads/ads_manager.h"
#include "ads/register.h"
#include "audio/register.h"
#include "config/config.h"
#include "net/register.h"
#include "platform/scene_loader.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/runner.h"
#include "screens/register.h"

namespace lomirka {
namespace {

// Packaged resources: next to the program when installed, else the source tree's.
std::string resourcesFolder(const Options& o) {
    if (!o.resourcesDir.empty()) return o.resourcesDir;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "resources")) return exe.parent_path() / "resources";
    return LOMIRKA_RESOURCES;
}

}  // namespace

std::unique_ptr<Program> startProgram(const Options& o) {
    prepareWindowProcess(o);
    platform::Resources::setRoot(resourcesFolder(o));
    platform::PlayerPrefs::open(o.prefsPath.empty() ? platform::PlayerPrefs::defaultPath() : o.prefsPath);
    if (o.seed) platform::Random::seed(*o.seed);

    registerAudioComponents();
    registerAdsComponents();
#ifndef __EMSCRIPTEN__
    registerNetComponents();  // a page has no TCP sockets, so no TCP test screen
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
    // Waits on a real network (the remote ad configuration and ad loads, the TCP test screen) follow the
    // wall clock.
    run.followWallClock = [&engine] {
        return AdsManager::networkPending() || engine.activeScene() == "SampleScene";
    };
    if (run.firstScene.empty() && platform::Resources::find("scenes/Splash", {".json"})) run.firstScene = "Splash";
    if (run.firstScene.empty()) {
        // No scene to show: read the configuration, bring the managers up, and stop.
        Config::init();
        if (run.until < 0) run.done = [](platform::Engine& e) { return e.frameCount() >= 1; };
    }
    prepareGameRun(o, engine, run);
    // The process-wide managers come up before the first scene, as the splash would bring them.
    platform::Instantiate("prefabs/AudioManager");
    platform::Instantiate("prefabs/AdsManager");
    program->backend = makeBackend(o, run);
    return program;
}

int runProgram(const Options& o) {
    auto program = startProgram(o);
    return platform::runFrames(*program->engine, program->run, program->backend.get());
}

}  // namespace lomirka
