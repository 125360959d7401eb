#include "platform/backends/sdl/mixer_output.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace platform::sdl {
namespace {

int mixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool openDevice() {
    bool open = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("no sound: ") + SDL_GetError());
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(std::string("no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        Mix_AllocateChannels(MixerOutput::kChannels);
        open = true;
    }
    SDL_TLSCleanup();  // SDL's per-thread error text, left by this thread that SDL did not make
    return open;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A page's sound runs on its main thread; the browser lets it play from the first touch on.
MixerOutput::MixerOutput() : open_(openDevice()), owners_(kChannels) {}
#else
MixerOutput::MixerOutput() : opening_(std::async(std::launch::async, openDevice)), owners_(kChannels) {}
#endif

bool MixerOutput::ready() const {
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        open_ = opening_.get();
    return open_;
}

bool MixerOutput::available() {
    if (opening_.valid()) open_ = opening_.get();
    return open_;
}

MixerOutput::~MixerOutput() {
    if (!available()) return;
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::chunk(const std::string& filePath) {
    auto it = chunks_.find(filePath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(filePath.c_str());
    if (!c) log("cannot play " + filePath + ": " + Mix_GetError());
    chunks_.emplace(filePath, c);
    return c;
}

int MixerOutput::channelOf(const AudioSource& source) const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source == &source && Mix_Playing(ch)) return ch;
    return -1;
}

void MixerOutput::play(const AudioSource& source) {
    if (!ready() || !source.clip || !source.gameObject()) return;
    Mix_Chunk* c = chunk(source.clip->filePath);
    if (!c) return;
    stop(source);  // a source plays one sound at a time: Play restarts it
    int ch = Mix_PlayChannel(-1, c, source.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this sound is dropped
    Mix_Volume(ch, mixVolume(source.effectiveGain()));
    owners_[ch] = {&source, Ref<const AudioSource>(&source)};
}

void MixerOutput::stop(const AudioSource& source) {
    if (!ready()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (owners_[ch].source != &source) continue;
        Mix_HaltChannel(ch);
        owners_[ch] = {};
    }
}

bool MixerOutput::isPlaying(const AudioSource& source) const {
    return ready() && channelOf(source) >= 0;
}

void MixerOutput::refreshGains() {
    if (!ready()) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (const AudioSource* s = owners_[ch].live.get(); s && Mix_Playing(ch))
            Mix_Volume(ch, mixVolume(s->effectiveGain()));
}

}  // namespace platform::sdl
