#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace platform {

// A sound from the packaged resources ("sounds/sfx_win"), decoded by the audio output.
struct AudioClip {
    std::string name;
    std::string filePath;
    static std::shared_ptr<const AudioClip> load(const std::string& resourcePath);
};

// A group of the mixer; its gain is the sum of the decibel parameters that drive it.
struct AudioMixerGroup {
    std::string name;
    std::vector<std::string> parameters;
};

// A mixer with exposed float parameters in decibels (0 dB: full level, -80 dB: silent).
class AudioMixer {
public:
    void exposeParameter(const std::string& name, float decibels = 0);
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;
    std::shared_ptr<AudioMixerGroup> addGroup(const std::string& name, std::vector<std::string> parameters);
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    // Linear gain of a group: the product of its parameters' levels.
    float gain(const AudioMixerGroup* group) const;

private:
    std::map<std::string, float> parameters_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

class AudioSource;

// Where sources play: the window backend's mixer, or the null output that only records.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
};

// Records what was played, nothing sounds. Only the latest names are kept, so that a long
// headless run does not grow with every sound.
class NullAudioOutput : public AudioOutput {
public:
    static constexpr size_t kKept = 64;

    void play(const AudioSource& source) override;
    void stop(const AudioSource&) override {}
    bool isPlaying(const AudioSource&) const override { return false; }
    // The clip names of the last kKept sounds, oldest first.
    std::vector<std::string> played() const;
    uint64_t playCount() const { return count_; }

private:
    std::vector<std::string> ring_;
    uint64_t count_ = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    std::shared_ptr<AudioMixer> mixer;  // the mixer the group belongs to

    void Play();
    void Stop();
    bool isPlaying() const;
    // Final linear gain: source volume times its group's gain.
    float effectiveGain() const;
    void configure(const Props& p) override;
    void Start() override;
    void OnDestroy() override;
};

// The mixer named by scene data; the game has one, made by the engine.
std::shared_ptr<AudioMixer> mixerNamed(const std::string& name);
std::shared_ptr<AudioMixer> makeGameMixer();

}  // namespace platform
