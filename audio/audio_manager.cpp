/*
 * Plays sounds by name and carries three volume levels between the settings and the mixer.
 * configure fills the sound table, Awake keeps a single manager, and Start gives each row its
 * source, applies the stored levels and subscribes to later changes. A level set here goes through
 * SetVolume to both mixer and settings; one stored elsewhere arrives through followStoredLevel.
 */
#include "audio/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "config/cutility.h"
#include "config/settings.h"
#include "platform/system/log.h"
#include "platform/system/text_format.h"

// Copies the row's values into the source once; a later change to the row does not reach a source
// already set.
void Sound::SetSource(platform::AudioSource* _source) {
    source = _source;
    source->clip = clip;
    source->pitch = pitch;
    source->volume = volume;
    source->playOnAwake = playOnAwake;
    source->loop = loop;
    source->outputAudioMixerGroup = audioMixerGroup;
}

// Needs a source from SetSource; PlaySound checks for one first. A missing clip is logged as an
// empty name.
void Sound::Play() {
    platform::log("Play " + (source->clip ? source->clip->name : std::string()));
    source->Play();
}

void AudioManager::configure(const platform::Props& p) {
    audioMixer = platform::mixerNamed(p.str("mixer", "main"));
    masterVolume = p.num("masterVolume", masterVolume);
    musicVolume = p.num("musicVolume", musicVolume);
    sfxVolume = p.num("sfxVolume", sfxVolume);
    for (const platform::Props& row : p.list("sounds")) {
        Sound s;
        s.clipName = row.str("clipName");
        // Without a "clip" entry the path comes from the name: "click" loads "sounds/click".
        s.clip = platform::AudioClip::load(row.str("clip", "sounds/" + s.clipName));
        s.audioMixerGroup = audioMixer->FindGroup(row.str("group", "SFX"));
        s.volume = row.num("volume", 1);
        s.pitch = row.num("pitch", 1);
        s.loop = row.flag("loop", false);
        s.playOnAwake = row.flag("playOnAwake", false);
        sound.push_back(std::move(s));
    }
}

// The first manager survives scene changes; a further one, such as a scene's own copy, destroys
// its object and leaves instance as it was.
void AudioManager::Awake() {
    CUtility::Log("call Awake");
    if (!instance) {
        CUtility::Log("instance null");
        instance = this;
        platform::DontDestroyOnLoad(gameObject());
    } else if (instance.get() != this) {
        CUtility::Log("instance != this");
        platform::Destroy(gameObject());
    }
}

void AudioManager::Start() {
    CUtility::Log("call Start");
    for (size_t i = 0; i < sound.size(); ++i) {
        auto* o =
            platform::CreateObject("Sound_" + std::to_string(i) + "_" + sound[i].clipName, gameObject());
        auto* source = o->AddComponent<platform::AudioSource>();
        source->mixer = audioMixer;
        sound[i].SetSource(source);
    }
    // The levels are applied before subscribing, so this first round of stores does not come back
    // as a change.
    GetVolumeLevels();
    settingsToken_ = Settings::OnChanged.subscribe([this](Setting which) { followStoredLevel(which); });
}

// The subscription captures this, so it must not outlive the manager. The token is still 0 if
// Start never ran.
void AudioManager::OnDestroy() {
    if (settingsToken_) Settings::OnChanged.unsubscribe(settingsToken_);
}

void AudioManager::applyToMixer(const std::string& _name, float value) {
    // Checked before the clamp, which would let NaN through; a value that is not finite counts as
    // full level. The mixer then gets -80 for 0, -40 for 0.5 and 0 for 1.
    float c = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
    if (audioMixer) audioMixer->SetFloat(_name, -80 + 80 * c);
}

void AudioManager::followStoredLevel(Setting which) {
    if (settingVolume_) return;  // our own SetVolume, which sets the level itself
    Settings current;
    current.masterVolume = masterVolume;
    current.musicVolume = musicVolume;
    current.sfxVolume = sfxVolume;
    Settings stored = Settings::load(current);
    // Only the level named by the change is taken over; the other two keep their present values.
    if (which == Setting::MasterVolume) {
        masterVolume = stored.masterVolume;
        applyToMixer(MASTER_VOLUME_NAME, masterVolume);
    } else if (which == Setting::MusicVolume) {
        musicVolume = stored.musicVolume;
        applyToMixer(MUSIC_VOLUME_NAME, musicVolume);
    } else if (which == Setting::SfxVolume) {
        sfxVolume = stored.sfxVolume;
        applyToMixer(SFX_VOLUME_NAME, sfxVolume);
    }
}

// The first row with the name wins, and the search ends there even if that row has no source yet.
// An unknown name plays nothing.
void AudioManager::PlaySound(const std::string& _name) {
    CUtility::Log("call PlaySound _name:" + _name);
    for (auto& s : sound)
        if (s.clipName == _name) {
            if (s.source) s.Play();
            return;
        }
}

void AudioManager::GetVolumeLevels() {
    CUtility::Log("call GetVolumeLevels");
    Settings current;
    current.masterVolume = masterVolume;
    current.musicVolume = musicVolume;
    current.sfxVolume = sfxVolume;
    Settings stored = Settings::load(current);
    masterVolume = stored.masterVolume;
    musicVolume = stored.musicVolume;
    sfxVolume = stored.sfxVolume;
    // Going through SetVolume also writes the levels back to the settings, not just to the mixer.
    SetVolume(MASTER_VOLUME_NAME, masterVolume);
    SetVolume(MUSIC_VOLUME_NAME, musicVolume);
    SetVolume(SFX_VOLUME_NAME, sfxVolume);
}

void AudioManager::SetVolume(const std::string& _name, float value) {
    CUtility::Log("call SetVolume _name:" + _name + " value:" + platform::numberText(value));
    applyToMixer(_name, value);
    // Storing can raise OnChanged while the fields below still hold the old level; the flag makes
    // followStoredLevel return at once.
    settingVolume_ = true;
    Settings::storeVolume(_name, value);  // also the last level above zero of music and effects
    settingVolume_ = false;
    if (_name == MASTER_VOLUME_NAME)
        masterVolume = value;
    else if (_name == MUSIC_VOLUME_NAME)
        musicVolume = value;
    else if (_name == SFX_VOLUME_NAME)
        sfxVolume = value;
}
