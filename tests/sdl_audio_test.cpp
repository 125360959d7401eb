// Sound through SDL_mixer on SDL's dummy audio driver: channels per source, gains from the mixer.
#include <SDL_mixer.h>

#include <cstdlib>
#include <vector>

#include "platform/backends/sdl/mixer_output.h"
#include "platform/engine/audio.h"
#include "support/engine_fixture.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// Gives each test an SDL_mixer output of its own, installed in the fixture's engine.
class SdlAudioTest : public EngineTest {
protected:
    SdlAudioTest() {
        // Must come before the output is made, as SDL reads the variable when audio starts. The
        // last argument, 0, keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        output = std::make_unique<MixerOutput>();
        engine.setAudioOutput(output.get());
    }
    // Runs before the members are destroyed, so the engine lets go of the output while it still
    // exists.
    ~SdlAudioTest() override { engine.setAudioOutput(nullptr); }

    AudioSource* source(const std::string& clip, const std::string& group = "SFX") {
        auto* s = CreateObject("sound")->AddComponent<AudioSource>();
        s->clip = AudioClip::load("sounds/" + clip);
        s->mixer = engine.mixer;
        s->outputAudioMixerGroup = engine.mixer->FindGroup(group);
        return s;
    }
    int volumeOf(const AudioSource& s) {
        // Passing -1 reads a channel's volume without changing it. The first sounding channel is
        // taken, so the source asked about should be the only one playing; -1 comes back when it
        // is silent.
        for (int ch = 0; ch < MixerOutput::kChannels; ++ch)
            if (Mix_Playing(ch) && output->isPlaying(s)) return Mix_Volume(ch, -1);
        return -1;
    }

    std::unique_ptr<MixerOutput> output;
};

}  // namespace

TEST_F(SdlAudioTest, FiftyTwoFlightsAllSoundAtOnce) {
    ASSERT_TRUE(output->available());
    std::vector<AudioSource*> cards;
    for (int i = 0; i < 52; ++i) cards.push_back(source("sfx_card_move"));
    for (auto* c : cards) c->Play();
    for (auto* c : cards) EXPECT_TRUE(c->isPlaying());
    cards[3]->Stop();
    EXPECT_FALSE(cards[3]->isPlaying());
    EXPECT_TRUE(cards[4]->isPlaying());
}

TEST_F(SdlAudioTest, GainsFollowTheMixerGroupsDecibels) {
    ASSERT_TRUE(output->available());
    AudioSource* effect = source("sfx_win");
    // Looping keeps the sound alive through all the volume changes.
    effect->loop = true;
    effect->volume = 0.5f;
    effect->Play();
    EXPECT_EQ(volumeOf(*effect), MIX_MAX_VOLUME / 2);
    engine.mixer->SetFloat("sfxVolume", -80);  // the pause panel's sound switch
    output->refreshGains();
    // -80 decibels is a factor of 0.0001, which leaves nothing of 64 in whole steps.
    EXPECT_EQ(volumeOf(*effect), 0);
    engine.mixer->SetFloat("sfxVolume", 0);
    engine.mixer->SetFloat("masterVolume", -6.0206f);
    output->refreshGains();
    // -6.0206 decibels halves the level: 128 × 0.5 × 0.5 = 32.
    EXPECT_EQ(volumeOf(*effect), MIX_MAX_VOLUME / 4);
}

TEST_F(SdlAudioTest, ADestroyedSourceFallsSilent) {
    ASSERT_TRUE(output->available());
    AudioSource* s = source("sfx_win");
    s->loop = true;
    s->Play();
    int playing = Mix_Playing(-1);
    Destroy(s->gameObject());
    engine.world.collectGarbage();
    EXPECT_EQ(Mix_Playing(-1), playing - 1);
}
