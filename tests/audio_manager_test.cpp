/*
 * Checks the sound manager by its effects: mixer levels, stored preferences, logged calls and the
 * sounds the silent output was given. The fixture builds the manager from its prefab and runs one
 * frame before taking the shared instance, so each test starts with a manager that is already set
 * up. Tests then change a level or play a sound and read the result back from the engine.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include "audio/register.h"
#include "platform/engine/scene_loader.h"
#include "support/engine_fixture.h"

using namespace platform;

class AudioManagerTest : public EngineTest {
protected:
    AudioManagerTest() {
        registerAudioComponents();
        Instantiate("prefabs/AudioManager");
        frames(1);
        manager = AudioManager::instance.get();
    }
    float decibels(const std::string& name) {
        // Starts above the levels expected in these tests, so a lookup that writes nothing cannot
        // pass for 0 dB.
        float db = 1;
        engine.mixer->GetFloat(name, db);
        return db;
    }
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, FirstRunStartsAtFullLevelsWithOneSourcePerSound) {
    ASSERT_NE(manager, nullptr);
    for (const auto& name : {"masterVolume", "musicVolume", "sfxVolume"})
        EXPECT_EQ(decibels(name), 0) << name;
    EXPECT_NE(FindObject("AudioManager/Sound_0_sfx_click_2"), nullptr);
    EXPECT_EQ(logged.indexOf("call Awake"), 0);
    EXPECT_LT(logged.indexOf("call Start"), logged.indexOf("call GetVolumeLevels"));
}

TEST_F(AudioManagerTest, SetVolumeSetsMixerAndStoresLevels) {
    struct Case {
        const char* name;
        float value;
        float db;
        float stored;
        const char* secondKey;
        float second;  // -1: absent
    } cases[] = {
        {"sfxVolume", 0, -80, 0, "sfxVolume2", 1},
        {"sfxVolume", 0.5f, -40, 0.5f, "sfxVolume2", 0.5f},
        {"musicVolume", 1.5f, 0, 1.5f, "musicVolume2", 1.5f},
        {"masterVolume", 1, 0, 1, "masterVolume2", -1},
        {"masterVolume", -3, -80, -3, "masterVolume2", -1},
    };
    // The rows run in order on one manager. Levels 0 to 1 map evenly onto -80 to 0 dB (0.5 gives
    // 0.5 * 80 - 80 = -40); beyond that the mixer value is clamped while the stored one is not. A
    // level of 0 leaves 1 under the second key.
    for (const Case& c : cases) {
        manager->SetVolume(c.name, c.value);
        EXPECT_EQ(decibels(c.name), c.db) << c.name << " " << c.value;
        EXPECT_EQ(PlayerPrefs::GetFloat(c.name, -1), c.stored);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.secondKey, -1), c.second) << c.secondKey;
    }
    EXPECT_EQ(manager->sfxVolume, 0.5f);
    EXPECT_TRUE(logged.contains("call SetVolume _name:sfxVolume value:0.5"));
}

TEST_F(AudioManagerTest, LevelStoredElsewhereReachesTheMixerWithoutASetVolume) {
    Settings::storeVolume("musicVolume", 0.25f);
    EXPECT_EQ(manager->musicVolume, 0.25f);
    EXPECT_EQ(decibels("musicVolume"), -60);
    EXPECT_EQ(PlayerPrefs::GetFloat("musicVolume2", -1), 0.25f);
    EXPECT_FALSE(logged.contains("call SetVolume _name:musicVolume value:0.25"));
}

TEST_F(AudioManagerTest, PlaysFirstEntryOfANameAndIgnoresUnknownNames) {
    // A second entry with the same name: matching every entry would play the sound twice.
    manager->sound.push_back(manager->sound[0]);
    manager->PlaySound("sfx_click_2");
    manager->PlaySound("no_such_sound");
    EXPECT_EQ(engine.nullAudio().played(), std::vector<std::string>{"sfx_click_2"});
    EXPECT_EQ(logged.count("Play sfx_click_2"), 1);
    EXPECT_TRUE(logged.contains("call PlaySound _name:no_such_sound"));
}

TEST_F(AudioManagerTest, SecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    Resources::setRoot(LOMIRKA_TEST_DATA);
    engine.loadScene("Two");
    // The root must go back before the prefab is instantiated, as only the scene comes from the
    // test data.
    Resources::setRoot(LOMIRKA_RESOURCES);
    Ref<GameObject> second(Instantiate("prefabs/AudioManager"));
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::instance.get(), manager);
    EXPECT_TRUE(logged.contains("instance != this"));
}

TEST_F(AudioManagerTest, StoredLevelThatIsNotANumberReadsAsFull) {
    PlayerPrefs::SetFloat("sfxVolume", std::nanf(""));
    manager->GetVolumeLevels();
    EXPECT_EQ(manager->sfxVolume, 1);
}

TEST_F(AudioManagerTest, SilentOutputKeepsOnlyTheLatestSoundsInOrder) {
    // The checks below need an even kKept: if it were 4, plays would be 17 and the last i 16, an
    // even turn that plays sfx_fail.
    const int plays = int(NullAudioOutput::kKept) * 3 + 5;
    for (int i = 0; i < plays; ++i) manager->PlaySound(i % 2 ? "sfx_win" : "sfx_fail");
    manager->PlaySound("sfx_click_2");
    std::vector<std::string> played = engine.nullAudio().played();
    ASSERT_EQ(played.size(), NullAudioOutput::kKept);
    EXPECT_EQ(played.back(), "sfx_click_2");
    EXPECT_EQ(played[played.size() - 2], "sfx_fail");  // the last of the loop, an even turn
    EXPECT_EQ(played[played.size() - 3], "sfx_win");
    EXPECT_EQ(engine.nullAudio().playCount(), uint64_t(plays + 1));
}
