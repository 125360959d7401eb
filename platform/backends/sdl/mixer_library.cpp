/*
 * Hands out one table of SDL_mixer functions shared by the whole process. An Emscripten build
 * fills it from linked functions; other builds open the shared library on the first call and bind
 * each function by name.
 */
#include "platform/backends/sdl/mixer_library.h"

#ifdef __EMSCRIPTEN__

namespace platform::sdl {

// A page links SDL_mixer in.
const MixerLibrary* MixerLibrary::open() {
    // The initialisers are positional, so they must keep the order of the struct's fields.
    static const MixerLibrary api{&Mix_OpenAudio,   &Mix_CloseAudio, &Mix_AllocateChannels,
                                  &Mix_LoadWAV_RW,  &Mix_FreeChunk,  &Mix_PlayChannelTimed,
                                  &Mix_HaltChannel, &Mix_Playing,    &Mix_Volume};
    return &api;
}

}  // namespace platform::sdl

#else

#include <mutex>

#include "platform/system/late_library.h"
#include "platform/system/log.h"

namespace platform::sdl {
const MixerLibrary* MixerLibrary::open() {
    static LateLibrary library("libSDL2_mixer-2.0.so.0");
    static std::once_flag once;
    static MixerLibrary api;
    static bool complete = false;
    // Callers that arrive during the first opening wait here until it ends. The outcome is final
    // either way: after a failure, later calls return null without trying again.
    std::call_once(once, [] {
        if (!library.open()) {
            log("no sound: " + library.error());
            return;
        }
        // The chain stops at the first name that fails to bind, so a table filled only in part is
        // never handed out.
        complete =
            library.bind(api.OpenAudio, "Mix_OpenAudio") && library.bind(api.CloseAudio, "Mix_CloseAudio") &&
            library.bind(api.AllocateChannels, "Mix_AllocateChannels") &&
            library.bind(api.LoadWAV_RW, "Mix_LoadWAV_RW") && library.bind(api.FreeChunk, "Mix_FreeChunk") &&
            library.bind(api.PlayChannelTimed, "Mix_PlayChannelTimed") &&
            library.bind(api.HaltChannel, "Mix_HaltChannel") && library.bind(api.Playing, "Mix_Playing") &&
            library.bind(api.Volume, "Mix_Volume");
        if (!complete) log("no sound: SDL_mixer lacks a function the game calls");
    });
    return complete ? &api : nullptr;
}

}  // namespace platform::sdl

#endif
