#pragma once
#include <optional>
#include <string>

#include "platform/system/event.h"
#include "table/model/level.h"

// The languages the game's texts are written in.
enum class Language { Russian, English };

// "ru", "en": how a language is stored and how its text table is named.
const char* languageCode(Language language);

// The window as the player left it: position and size in screen pixels, and full screen.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The stored settings, one value each; `Settings::OnChanged` names the one that changed.
enum class Setting {
    CardsNum,
    PlayersNum,
    MasterVolume,
    MusicVolume,
    SfxVolume,
    AdCounter,
    AnimationSpeed,
    Language,
    ComputerLevel,
    Window,
    DisplayName,
    ServerUrl
};

// The player's settings, and the one owner of every key of the settings file. The values are
// read from the preference store by one loader that checks each once: a value that is missing, of
// another type or out of range reads as its default (a volume outside 0..1 as the nearer bound).
// They are kept, typed, until the store changes. Each store function writes its keys and then
// raises OnChanged, which whatever shows or uses a setting follows.
struct Settings {
    static constexpr float kNormalSpeed = 1;
    static constexpr float kFastSpeed = 2;
    // The computers' steps at four times the normal pace, the person's own at the fast one.
    static constexpr float kVeryFastSpeed = 4;

    int cardsNum = 52;       // "cardsNum": 36 or 52
    int playersNum = 4;      // "playersNum": 2 to 4, the human included
    float masterVolume = 1;  // "masterVolume", "musicVolume", "sfxVolume": 0 to 1
    float musicVolume = 1;
    float sfxVolume = 1;
    int adCounter = 1;                                  // "adCounter": any integer
    float animationSpeed = kNormalSpeed;                // "animationSpeed": the table's pace: 1, 2 or 4
    Language language = Language::Russian;              // "language": "ru" or "en"
    model::Level computerLevel = model::Level::Normal;  // "computerLevel": "easy", "normal" or "strong"
    // "windowX", "windowY", "windowWidth", "windowHeight", "fullScreen": all or none.
    std::optional<WindowPlace> window;
    // "displayName": the person's name at online tables, as typed (1 to 16 characters); empty:
    // not asked yet.
    std::string displayName;
    // "serverUrl": the server of the online tables.
    std::string serverUrl = "ws://127.0.0.1:8787";

    // The settings as stored now.
    static const Settings& load();
    // `defaults` gives every setting that is not stored or not valid.
    static Settings load(const Settings& defaults);

    static void storeCardsNum(int value);
    static void storePlayersNum(int value);
    static void storeAdCounter(int value);
    static void storeAnimationSpeed(float value);
    // The table clock's speed at the chosen pace, during a computer's step or the person's.
    static float tablePace(float animationSpeed, bool computersStep);
    // A language is stored, valid or not (a first start has none).
    static bool languageStored();
    static void storeLanguage(Language value);
    static void storeComputerLevel(model::Level value);
    static void storeWindow(const WindowPlace& place);
    // False, storing nothing, for a text that is no display name.
    static bool storeDisplayName(const std::string& value);
    static void storeServerUrl(const std::string& value);
    // A volume level by its key ("masterVolume", "musicVolume", "sfxVolume"), as given: unclamped.
    // Music and effects above zero are also kept as the last level above zero ("musicVolume2",
    // "sfxVolume2"). Another key is stored as it is and raises nothing.
    static void storeVolume(const std::string& key, float value);
    // The last level above zero of "musicVolume" or "sfxVolume" (what unmuting brings back); 1 when
    // none is kept.
    static float levelBeforeMuting(const std::string& key);

    static inline platform::Event<Setting> OnChanged;
};
