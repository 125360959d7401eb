/*
 * Resolves sound clips, turns mixer levels into linear gain and passes a source's play and stop
 * calls to the engine's current audio output. A source's gain is its volume times the levels of
 * the parameters its group lists. The null output keeps the latest clip names in a ring instead of
 * sounding them.
 */
#include "platform/engine/audio.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/system/resources.h"

namespace platform {

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& resourcePath) {
    auto file = Resources::find(resourcePath, {".wav", ".ogg"});
    if (!file) throw MissingResource(resourcePath);
    auto clip = std::make_shared<AudioClip>();
    // The name is what follows the last slash: "sounds/sfx_win" gives "sfx_win". Only the path is
    // stored, no audio is read here.
    auto slash = resourcePath.rfind('/');
    clip->name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
    clip->filePath = *file;
    return clip;
}

void AudioMixer::exposeParameter(const std::string& name, float decibels) {
    // Creates the parameter or overwrites its level, whereas SetFloat() refuses names not exposed
    // before.
    parameters_[name] = decibels;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    it->second = decibels;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    decibels = it->second;
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::addGroup(const std::string& name,
                                                      std::vector<std::string> parameters) {
    auto group = std::make_shared<AudioMixerGroup>(AudioMixerGroup{name, std::move(parameters)});
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (auto& g : groups_)
        if (g->name == name) return g;
    return nullptr;
}

float AudioMixer::gain(const AudioMixerGroup* group) const {
    if (!group) return 1;
    float g = 1;
    for (auto& p : group->parameters) {
        auto it = parameters_.find(p);
        if (it == parameters_.end()) continue;
        // Each 20 dB is a factor of ten: two parameters at -20 give 0.1 * 0.1 = 0.01. At -80 or
        // below the result is exactly 0 rather than 0.0001. Names that were not exposed leave the
        // gain unchanged, as does a null group.
        g *= it->second <= -80 ? 0 : std::pow(10.0f, it->second / 20);
    }
    return g;
}

void NullAudioOutput::play(const AudioSource& source) {
    if (!source.clip) return;
    if (ring_.size() < kKept)
        ring_.push_back(source.clip->name);
    else
        ring_[count_ % kKept] = source.clip->name;
    ++count_;
}

std::vector<std::string> NullAudioOutput::played() const {
    if (ring_.size() < kKept) return ring_;
    std::vector<std::string> ordered;
    // The next slot to overwrite holds the oldest name: after 70 sounds that is slot 6, so the
    // order is 6 to 63, then 0 to 5.
    for (size_t i = 0; i < kKept; ++i) ordered.push_back(ring_[(count_ + i) % kKept]);
    return ordered;
}

void AudioSource::Play() {
    Engine::current().audio().play(*this);
}
void AudioSource::Stop() {
    Engine::current().audio().stop(*this);
}
bool AudioSource::isPlaying() const {
    return Engine::current().audio().isPlaying(*this);
}

float AudioSource::effectiveGain() const {
    return volume * (mixer ? mixer->gain(outputAudioMixerGroup.get()) : 1);
}

void AudioSource::configure(const Props& p) {
    if (p.has("clip")) clip = AudioClip::load(p.str("clip"));
    // Keys absent from the data keep the current value.
    volume = p.num("volume", volume);
    pitch = p.num("pitch", pitch);
    loop = p.flag("loop", loop);
    playOnAwake = p.flag("playOnAwake", playOnAwake);
    if (p.has("mixer")) {
        mixer = mixerNamed(p.str("mixer"));
        // An unknown group name gives null, and the source then plays at its own volume.
        outputAudioMixerGroup = mixer->FindGroup(p.str("group", "Master"));
    }
}

void AudioSource::Start() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDestroy() {
    // current() throws when no engine is left, which can be the case while objects are torn down.
    if (Engine::exists()) Stop();
}

std::shared_ptr<AudioMixer> makeGameMixer() {
    // The game has one mixer: master over music and effects.
    auto m = std::make_shared<AudioMixer>();
    m->exposeParameter("masterVolume");
    m->exposeParameter("musicVolume");
    m->exposeParameter("sfxVolume");
    m->addGroup("Master", {"masterVolume"});
    // Groups have no parent, so masterVolume has to be listed in each group it should affect.
    m->addGroup("Music", {"masterVolume", "musicVolume"});
    m->addGroup("SFX", {"masterVolume", "sfxVolume"});
    return m;
}

std::shared_ptr<AudioMixer> mixerNamed(const std::string&) {
    return Engine::current().mixer;
}

}  // namespace platform
