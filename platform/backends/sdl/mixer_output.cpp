#include "platform/backends/sdl/mixer_output.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl/mixer_library.h"
#include "platform/system/log.h"

namespace platform::sdl {
namespace {

int mixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The sound library and the device, opened on a thread of their own; null without either.
const MixerLibrary* openDevice() {
    const MixerLibrary* mix = MixerLibrary::open();
    if (!mix) return nullptr;
    bool open = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("no sound: ") + SDL_GetError());
    } else if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(std::string("no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        mix->AllocateChannels(MixerOutput::kChannels);
        open = true;
    }
    SDL_TLSCleanup();  // SDL's per-thread error text, left by this thread that SDL did not make
    return open ? mix : nullptr;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A page's sound runs on its main thread; the browser lets it play from the first touch on.
MixerOutput::MixerOutput() : started_(true), mix_(openDevice()), owners_(kChannels) {}
#else
MixerOutput::MixerOutput() : owners_(kChannels) {}
#endif

void MixerOutput::startOpening() {
#ifndef __EMSCRIPTEN__
    if (!started_) opening_ = std::async(std::launch::async, openDevice);
#endif
    started_ = true;
}

bool MixerOutput::ready() const {
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        mix_ = opening_.get();
    return mix_ != nullptr;
}

bool MixerOutput::available() {
    startOpening();
    if (opening_.valid()) mix_ = opening_.get();
    return mix_ != nullptr;
}

MixerOutput::~MixerOutput() {
    if (!started_ || !available()) return;
    mix_->HaltChannel(-1);
    for (auto& [path, c] : chunks_)
        if (c) mix_->FreeChunk(c);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::chunk(const std::string& filePath) {
    auto it = chunks_.find(filePath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = mix_->LoadWAV_RW(SDL_RWFromFile(filePath.c_str(), "rb"), 1);
    if (!c) log("cannot play " + filePath + ": " + SDL_GetError());
    chunks_.emplace(filePath, c);
    return c;
}

int MixerOutput::channelOf(const AudioSource& source) const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source == &source && mix_->Playing(ch)) return ch;
    return -1;
}

void MixerOutput::play(const AudioSource& source) {
    if (!ready() || !source.clip || !source.gameObject()) return;
    Mix_Chunk* c = chunk(source.clip->filePath);
    if (!c) return;
    stop(source);  // a source plays one sound at a time: Play restarts it
    int ch = mix_->PlayChannelTimed(-1, c, source.loop ? -1 : 0, -1);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this sound is dropped
    mix_->Volume(ch, mixVolume(source.effectiveGain()));
    owners_[ch] = {&source, Ref<const AudioSource>(&source)};
}

void MixerOutput::stop(const AudioSource& source) {
    if (!ready()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (owners_[ch].source != &source) continue;
        mix_->HaltChannel(ch);
        owners_[ch] = {};
    }
}

bool MixerOutput::isPlaying(const AudioSource& source) const {
    return ready() && channelOf(source) >= 0;
}

void MixerOutput::refreshGains() {
    if (!ready()) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (const AudioSource* s = owners_[ch].live.get(); s && mix_->Playing(ch))
            mix_->Volume(ch, mixVolume(s->effectiveGain()));
}

}  // namespace platform::sdl
