#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

namespace platform::sdl {

// Sound through SDL_mixer: each file decoded once, 64 channels (the deal sounds 52 flights 0.05 s
// apart), each source at its mixer gain. Without an audio device it stays silent.
class MixerOutput : public AudioOutput {
public:
    static constexpr int kChannels = 64;

    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    bool available() const { return open_; }
    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    // Follows changes of the mixer levels and source volumes while sounds play.
    void refreshGains();

private:
    Mix_Chunk* chunk(const std::string& filePath);
    int channelOf(const AudioSource& source) const;

    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<Ref<const AudioSource>> owners_;  // the source each channel last played
};

}  // namespace platform::sdl
