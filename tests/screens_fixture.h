#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/ads_manager.h"
#include "ads/register.h"
#include "audio/audio_manager.h"
#include "audio/register.h"
#include "config/texts.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "screens/register.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

constexpr double kFrame = 1.0 / 60;

// The managers come up before the first scene, as the program brings them; the remote ad
// configuration is asked of a local server that has none.
class ScreensTest : public EngineTest {
protected:
    ScreensTest() {
        registerAudioComponents();
        registerAdsComponents();
        registerScreenComponents();
        AdsManager::cfgUrlOverride = server.url("/ads.json");
        Texts::followSettings();  // as the program does at its start
        platform::Instantiate("prefabs/AudioManager");
        platform::Instantiate("prefabs/AdsManager");
    }
    ~ScreensTest() override { AdsManager::cfgUrlOverride.clear(); }

    void start(const std::string& scene) {
        engine.loadScene(scene);
        frames(1);
    }
    // Steps frames until `done` holds; false when it did not within `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            engine.step(kFrame);
        }
        return done();
    }
    void click(const std::string& path) { clickAt(platform::FindObject(path)->position().xy()); }
    void clickAt(platform::Vec2 at) {
        engine.input.queueMouseButton(0, true, at);
        engine.input.queueMouseButton(0, false, at);
        frames(2);
    }
    void pressKey(platform::KeyCode key) {
        engine.input.queueKey(key, true);
        engine.input.queueKey(key, false);
        frames(2);
    }
    std::string text(const std::string& path) {
        return platform::FindObject(path)->GetComponent<platform::Text>()->text;
    }
    float imageAlpha(const std::string& path) {
        return platform::FindObject(path)->GetComponent<platform::Image>()->color.a;
    }
    // The highlight of a menu option ("btnCards/cards36").
    float lit(const std::string& option) { return imageAlpha(option + "/on"); }
    int roots(const std::string& name) {
        int n = 0;
        for (int i = 0; i < engine.world.rootCount(); ++i) n += engine.world.root(i)->name == name;
        return n;
    }

    testsupport::HttpServer server;
};
