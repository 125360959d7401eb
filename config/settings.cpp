/*
 * Reads and writes the player's settings in PlayerPrefs. read() checks the stored values into a
 * Stored, where an empty optional means that a default applies; stored() caches that result and
 * reads again when the store's revision moves. Settings::load() fills the gaps from defaults, its
 * own or the caller's. The store functions write first and raise OnChanged after, so a listener
 * that loads the settings can see the new value.
 */
#include "config/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "online/protocol.h"
#include "platform/system/prefs.h"

using platform::PlayerPrefs;

namespace {

// Window sizes SDL accepts and a screen can show; positions on any screen of a desktop.
constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 16384, kMaxOffset = 65536;

std::optional<float> storedFloat(const std::string& key) {
    auto v = PlayerPrefs::ReadFloat(key);
    // NaN or infinity counts as missing, so the clamping and comparing done by the callers meet
    // finite numbers only.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<float> storedVolume(const std::string& key) {
    auto v = storedFloat(key);
    // 1.5 reads as 1 and -0.2 as 0, rather than as the default.
    if (v) *v = std::clamp(*v, 0.0f, 1.0f);
    return v;
}

std::optional<WindowPlace> storedWindow() {
    auto x = PlayerPrefs::ReadInt("windowX"), y = PlayerPrefs::ReadInt("windowY");
    auto w = PlayerPrefs::ReadInt("windowWidth"), h = PlayerPrefs::ReadInt("windowHeight");
    auto full = PlayerPrefs::ReadInt("fullScreen");
    // One missing or refused value drops the whole place: a width of 80 is under 90, so the
    // position is dropped as well.
    if (!x || !y || !w || !h || !full) return std::nullopt;
    if (*w < kMinWidth || *h < kMinHeight || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
    if (std::abs(*x) > kMaxOffset || std::abs(*y) > kMaxOffset || (*full != 0 && *full != 1))
        return std::nullopt;
    return WindowPlace{*x, *y, *w, *h, *full == 1};
}

// Each valid stored value, or nothing where the default holds.
struct Stored {
    std::optional<int> cardsNum, playersNum, adCounter;
    std::optional<float> masterVolume, musicVolume, sfxVolume, animationSpeed;
    std::optional<Language> language;
    std::optional<model::Level> computerLevel;
    std::optional<WindowPlace> window;
    std::optional<std::string> displayName, serverUrl;
};

Stored read() {
    Stored s;
    if (auto v = PlayerPrefs::ReadInt("cardsNum"); v && (*v == 36 || *v == 52)) s.cardsNum = v;
    if (auto v = PlayerPrefs::ReadInt("playersNum"); v && *v >= 2 && *v <= 4) s.playersNum = v;
    s.masterVolume = storedVolume("masterVolume");
    s.musicVolume = storedVolume("musicVolume");
    s.sfxVolume = storedVolume("sfxVolume");
    s.adCounter = PlayerPrefs::ReadInt("adCounter");
    if (auto v = storedFloat("animationSpeed");
        v && (*v == Settings::kNormalSpeed || *v == Settings::kFastSpeed || *v == Settings::kVeryFastSpeed))
        s.animationSpeed = v;
    // A code that matches neither language leaves the optional empty.
    if (auto code = PlayerPrefs::ReadString("language"))
        for (Language l : {Language::Russian, Language::English})
            if (*code == languageCode(l)) s.language = l;
    if (auto name = PlayerPrefs::ReadString("computerLevel")) s.computerLevel = model::levelNamed(*name);
    s.window = storedWindow();
    if (auto name = PlayerPrefs::ReadString("displayName")) s.displayName = online::displayName(*name);
    if (auto url = PlayerPrefs::ReadString("serverUrl"); url && url->rfind("ws", 0) == 0) s.serverUrl = url;
    return s;
}

// The stored values, read again only once the store has changed.
struct Kept {
    std::uint64_t revision = 0;
    bool read = false;
    Stored stored;
    Settings settings;
};

Kept& kept() {
    static Kept k;
    return k;
}

const Stored& stored() {
    Kept& k = kept();
    // Taken before reading, so a change that comes during the reading leaves the numbers unequal
    // and the next call reads again.
    std::uint64_t now = PlayerPrefs::revision();
    if (!k.read || k.revision != now) {
        k.stored = read();
        k.revision = now;
        k.read = true;
        // The revision and the read flag are set before this, because load() calls stored() again;
        // without them that call would read once more and recurse without end.
        k.settings = Settings::load(Settings{});
    }
    return k.stored;
}

// For the three volume settings: any other Setting would get the effects' key.
const std::string& volumeKey(Setting which) {
    static const std::string master = "masterVolume", music = "musicVolume", sfx = "sfxVolume";
    return which == Setting::MasterVolume ? master : which == Setting::MusicVolume ? music : sfx;
}

}  // namespace

const char* languageCode(Language language) {
    return language == Language::English ? "en" : "ru";
}

// The reference is to the cached settings, which a later load may rewrite after a change; copy
// them to compare old with new.
const Settings& Settings::load() {
    stored();
    return kept().settings;
}

Settings Settings::load(const Settings& defaults) {
    const Stored& s = stored();
    Settings out = defaults;
    out.cardsNum = s.cardsNum.value_or(defaults.cardsNum);
    out.playersNum = s.playersNum.value_or(defaults.playersNum);
    out.masterVolume = s.masterVolume.value_or(defaults.masterVolume);
    out.musicVolume = s.musicVolume.value_or(defaults.musicVolume);
    out.sfxVolume = s.sfxVolume.value_or(defaults.sfxVolume);
    out.adCounter = s.adCounter.value_or(defaults.adCounter);
    out.animationSpeed = s.animationSpeed.value_or(defaults.animationSpeed);
    out.language = s.language.value_or(defaults.language);
    out.computerLevel = s.computerLevel.value_or(defaults.computerLevel);
    if (s.window) out.window = s.window;
    out.displayName = s.displayName.value_or(defaults.displayName);
    out.serverUrl = s.serverUrl.value_or(defaults.serverUrl);
    return out;
}

void Settings::storeCardsNum(int value) {
    PlayerPrefs::SetInt("cardsNum", value);
    OnChanged.raise(Setting::CardsNum);
}

void Settings::storePlayersNum(int value) {
    PlayerPrefs::SetInt("playersNum", value);
    OnChanged.raise(Setting::PlayersNum);
}

void Settings::storeAdCounter(int value) {
    PlayerPrefs::SetInt("adCounter", value);
    OnChanged.raise(Setting::AdCounter);
}

void Settings::storeAnimationSpeed(float value) {
    PlayerPrefs::SetFloat("animationSpeed", value);
    OnChanged.raise(Setting::AnimationSpeed);
}

// At 4 the computers step at 4 and the person moves at 2; at 1 or 2 both share the same pace.
float Settings::tablePace(float animationSpeed, bool computersStep) {
    if (animationSpeed != kVeryFastSpeed) return animationSpeed;
    return computersStep ? kVeryFastSpeed : kFastSpeed;
}

bool Settings::languageStored() {
    return PlayerPrefs::HasKey("language");
}

void Settings::storeLanguage(Language value) {
    PlayerPrefs::SetString("language", languageCode(value));
    OnChanged.raise(Setting::Language);
}

void Settings::storeComputerLevel(model::Level value) {
    PlayerPrefs::SetString("computerLevel", model::levelName(value));
    OnChanged.raise(Setting::ComputerLevel);
}

void Settings::storeWindow(const WindowPlace& place) {
    {
        // One write, so that a copy of the game sharing the file never takes in half of a place.
        PlayerPrefs::Batch together;
        PlayerPrefs::SetInt("windowX", place.x);
        PlayerPrefs::SetInt("windowY", place.y);
        PlayerPrefs::SetInt("windowWidth", place.width);
        PlayerPrefs::SetInt("windowHeight", place.height);
        PlayerPrefs::SetInt("fullScreen", place.fullScreen ? 1 : 0);
    }
    // Raised outside the block, so listeners run after the batch has ended.
    OnChanged.raise(Setting::Window);
}

bool Settings::storeDisplayName(const std::string& value) {
    std::optional<std::string> name = online::displayName(value);
    if (!name) return false;
    // What is stored is the name that online::displayName returned, the same check that read()
    // applies.
    PlayerPrefs::SetString("displayName", *name);
    OnChanged.raise(Setting::DisplayName);
    return true;
}

void Settings::storeServerUrl(const std::string& value) {
    PlayerPrefs::SetString("serverUrl", value);
    OnChanged.raise(Setting::ServerUrl);
}

// Reads the key that storeVolume keeps beside the level; a stored 0 or nothing gives 1, so
// unmuting does not bring back silence.
float Settings::levelBeforeMuting(const std::string& key) {
    auto v = storedVolume(key + "2");
    return v && *v > 0 ? *v : 1.0f;
}

void Settings::storeVolume(const std::string& key, float value) {
    PlayerPrefs::SetFloat(key, value);
    for (Setting which : {Setting::MasterVolume, Setting::MusicVolume, Setting::SfxVolume}) {
        if (key != volumeKey(which)) continue;
        // Muting must not wipe the kept level: music at 0.6 and then 0 leaves "musicVolume2" at
        // 0.6. It is written before the event, so listeners can already read it.
        if (which != Setting::MasterVolume && value > 0) PlayerPrefs::SetFloat(key + "2", value);
        OnChanged.raise(which);
    }
}
