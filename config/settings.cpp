#include "config/settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/system/prefs.h"

using platform::PlayerPrefs;

namespace {

// Window sizes SDL accepts and a screen can show; positions on any screen of a desktop.
constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 16384, kMaxOffset = 65536;

std::optional<int> storedInt(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    // GetInt answers the default for a value of another type; two defaults tell which.
    int a = PlayerPrefs::GetInt(key, 0), b = PlayerPrefs::GetInt(key, 1);
    if (a != b) return std::nullopt;
    return a;
}

std::optional<float> storedFloat(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    float a = PlayerPrefs::GetFloat(key, 0), b = PlayerPrefs::GetFloat(key, 1);
    if (a != b || !std::isfinite(a)) return std::nullopt;
    return a;
}

float volume(const char* key, float def) {
    auto v = storedFloat(key);
    return v ? std::clamp(*v, 0.0f, 1.0f) : def;
}

std::optional<WindowPlace> storedWindow() {
    auto x = storedInt("windowX"), y = storedInt("windowY");
    auto w = storedInt("windowWidth"), h = storedInt("windowHeight");
    auto full = storedInt("fullScreen");
    if (!x || !y || !w || !h || !full) return std::nullopt;
    if (*w < kMinWidth || *h < kMinHeight || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
    if (std::abs(*x) > kMaxOffset || std::abs(*y) > kMaxOffset || (*full != 0 && *full != 1))
        return std::nullopt;
    return WindowPlace{*x, *y, *w, *h, *full == 1};
}

}  // namespace

const char* languageCode(Language language) {
    return language == Language::English ? "en" : "ru";
}

Settings Settings::load() {
    return load(Settings{});
}

Settings Settings::load(const Settings& defaults) {
    Settings s = defaults;
    if (auto v = storedInt("cardsNum"); v && (*v == 36 || *v == 52)) s.cardsNum = *v;
    if (auto v = storedInt("playersNum"); v && *v >= 2 && *v <= 4) s.playersNum = *v;
    s.masterVolume = volume("masterVolume", defaults.masterVolume);
    s.musicVolume = volume("musicVolume", defaults.musicVolume);
    s.sfxVolume = volume("sfxVolume", defaults.sfxVolume);
    if (auto v = storedInt("adCounter")) s.adCounter = *v;
    if (auto v = storedFloat("animationSpeed"); v && (*v == kNormalSpeed || *v == kFastSpeed))
        s.animationSpeed = *v;
    std::string code = PlayerPrefs::GetString("language");
    for (Language l : {Language::Russian, Language::English})
        if (code == languageCode(l)) s.language = l;
    if (auto w = storedWindow()) s.window = w;
    return s;
}

void Settings::storeCardsNum(int value) {
    PlayerPrefs::SetInt("cardsNum", value);
}

void Settings::storePlayersNum(int value) {
    PlayerPrefs::SetInt("playersNum", value);
}

void Settings::storeAdCounter(int value) {
    PlayerPrefs::SetInt("adCounter", value);
}

void Settings::storeAnimationSpeed(float value) {
    PlayerPrefs::SetFloat("animationSpeed", value);
    OnAnimationSpeedChanged.raise(value);
}

void Settings::storeLanguage(Language value) {
    PlayerPrefs::SetString("language", languageCode(value));
}

void Settings::storeWindow(const WindowPlace& place) {
    // One write, so that a copy of the game sharing the file never takes in half of a place.
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("windowX", place.x);
    PlayerPrefs::SetInt("windowY", place.y);
    PlayerPrefs::SetInt("windowWidth", place.width);
    PlayerPrefs::SetInt("windowHeight", place.height);
    PlayerPrefs::SetInt("fullScreen", place.fullScreen ? 1 : 0);
}
