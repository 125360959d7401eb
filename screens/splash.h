#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

// The first screen: reads the configuration, fans out a circle of card backs, then hands over
// to the menu, at once when the player taps or presses a key.
class CSplash : public platform::Component {
public:
    static inline const std::string CARD_PATH = "cards/";
    static inline const std::string TEMPLATE_FOLDER = "prefabs/";
    // How long the splash shows on the very first start, and on every later one (its settings
    // were found): then only a glimpse, so that the menu is up within a second.
    static constexpr double kFirstStartSeconds = 2.5;
    static constexpr double kWarmStartSeconds = 0.25;
    // Set by the program at its start: the game has been started here before.
    static inline bool warmStart = false;

    std::string cardTemplateName = "rCard";
    // The template's resource path, copied for each card.
    std::string cardTemplate;
    platform::Ref<platform::GameObject> cards;

    void configure(const platform::Props& p) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Routine WaitASec();
    void goToMenu();
    platform::RoutineHandle wait_;
    bool leaving_ = false;
    std::string cardsPath_;
};
