#pragma once
#include <SDL_mixer.h>

namespace platform::sdl {

// The functions of SDL_mixer that the sound output calls, from the library opened late
// (LateLibrary): the sound library and the codecs it pulls in load after the first frame.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;

    // Opens SDL_mixer once; null (with a log line) when it cannot.
    static const MixerLibrary* open();
};

}  // namespace platform::sdl
