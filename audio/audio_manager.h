#pragma once
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/engine/audio.h"
#include "platform/engine/object.h"

// One row of the sound table, filled in on the scene.
struct Sound {
    std::shared_ptr<platform::AudioMixerGroup> audioMixerGroup;
    platform::AudioSource* source = nullptr;
    std::string clipName;
    std::shared_ptr<const platform::AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    void SetSource(platform::AudioSource* _source);
    void Play();
};

// The process-wide player of named sounds and keeper of the three persisted volume levels.
class AudioManager : public platform::Component {
public:
    static inline const std::string MASTER_VOLUME_NAME = "masterVolume";
    static inline const std::string MUSIC_VOLUME_NAME = "musicVolume";
    static inline const std::string SFX_VOLUME_NAME = "sfxVolume";

    static inline platform::Ref<AudioManager> instance;

    std::shared_ptr<platform::AudioMixer> audioMixer;
    std::vector<Sound> sound;
    float masterVolume = 1;
    float musicVolume = 1;
    float sfxVolume = 1;

    void PlaySound(const std::string& _name);
    void SetVolume(const std::string& _name, float value);
    void GetVolumeLevels();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void configure(const platform::Props& p) override;

private:
    void applyToMixer(const std::string& _name, float value);
    // A level stored by someone else reaches the mixer too.
    void followStoredLevel(Setting which);

    platform::Event<Setting>::Token settingsToken_ = 0;
    bool settingVolume_ = false;
};
