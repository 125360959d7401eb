#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "config/kept_game.h"
#include "config/statistics.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "platform/system/prefs.h"
#include "platform/system/resources.h"

// A fresh engine on the virtual clock, with the log captured, settings and statistics in memory
// only and no game kept.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        platform::Resources::setRoot(LOMIRKA_RESOURCES);
        platform::PlayerPrefs::reset();
        Statistics::open("");
        KeptGame::open("");
    }
    ~EngineTest() override {
        Statistics::open("");
        KeptGame::open("");
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    platform::LogCapture logged;
    platform::Engine engine;
};
