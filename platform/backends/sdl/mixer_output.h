#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio.h"

namespace platform::sdl {

struct MixerLibrary;

// Sound through SDL_mixer: each file decoded once, 64 channels (the deal sounds 52 flights 0.05 s
// apart), each source at its mixer gain. The sound library and the device open on a thread of
// their own once startOpening() is called (after the window's first frame), so that the window
// need not wait for them; sounds asked for before they are open, or without a device, are silent.
class MixerOutput : public AudioOutput {
public:
    static constexpr int kChannels = 64;

    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    void startOpening();
    // Waits for the device to open (starting to open it if need be); false when there is none.
    bool available();
    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    // Follows changes of the mixer levels and source volumes while sounds play.
    void refreshGains();

private:
    // Whether the device is open, without waiting.
    bool ready() const;
    Mix_Chunk* chunk(const std::string& filePath);
    int channelOf(const AudioSource& source) const;

    mutable std::future<const MixerLibrary*> opening_;
    bool started_ = false;
    mutable const MixerLibrary* mix_ = nullptr;  // once the device is open
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // The source each channel last played: compared by address (also while it is being destroyed),
    // read only while alive.
    struct Owner {
        const AudioSource* source = nullptr;
        Ref<const AudioSource> live;
    };
    std::vector<Owner> owners_;
};

}  // namespace platform::sdl
