#include "platform/backends/sdl/mixer_library.h"

#ifdef __EMSCRIPTEN__

namespace platform::sdl {

// A page links SDL_mixer in.
const MixerLibrary* MixerLibrary::open() {
    static const MixerLibrary api{&Mix_OpenAudio,   &Mix_CloseAudio, &Mix_AllocateChannels,
                                  &Mix_LoadWAV_RW,  &Mix_FreeChunk,  &Mix_PlayChannelTimed,
                                  &Mix_HaltChannel, &Mix_Playing,    &Mix_Volume};
    return &api;
}

}  // namespace platform::sdl

#else

#include <mutex>

#include "platform/late_library.h"
#include "platform/log.h"

namespace platform::sdl {
namespace {

template <class F>
bool bind(const LateLibrary& library, F*& f, const char* name) {
    f = library.function<F>(name);
    return f != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::open() {
    static LateLibrary library("libSDL2_mixer-2.0.so.0");
    static std::once_flag once;
    static MixerLibrary api;
    static bool complete = false;
    std::call_once(once, [] {
        if (!library.open()) {
            log("no sound: " + library.error());
            return;
        }
        complete = bind(library, api.OpenAudio, "Mix_OpenAudio") &&
                   bind(library, api.CloseAudio, "Mix_CloseAudio") &&
                   bind(library, api.AllocateChannels, "Mix_AllocateChannels") &&
                   bind(library, api.LoadWAV_RW, "Mix_LoadWAV_RW") &&
                   bind(library, api.FreeChunk, "Mix_FreeChunk") &&
                   bind(library, api.PlayChannelTimed, "Mix_PlayChannelTimed") &&
                   bind(library, api.HaltChannel, "Mix_HaltChannel") &&
                   bind(library, api.Playing, "Mix_Playing") && bind(library, api.Volume, "Mix_Volume");
        if (!complete) log("no sound: SDL_mixer lacks a function the game calls");
    });
    return complete ? &api : nullptr;
}

}  // namespace platform::sdl

#endif
