#pragma once
#include <string>

#include "platform/engine/object.h"

namespace platform {

// Scene transition: covers the screen with a colour, loads the named scene when fully covered,
// uncovers the new scene and removes itself. The opacity moves once per frame by the fraction
// min(1, damp * frame time) of the remaining distance (towards 1.1, then towards -0.1), with the
// frame time capped so that a slow frame, such as the one that loaded the scene, never skips it.
// The overlay is drawn at every GUI event.
class SceneFader : public Component {
public:
    static constexpr float kMaxFrameTime = 1.0f / 30;

    // Starts a fade unless one is running already (the second request is ignored, so a double tap
    // never loads a scene twice); true when this call started it.
    static bool Fade(const std::string& scene, Color color, float damp);
    static bool fading();

    std::string scene;
    Color color = Color::black();
    float damp = 1;
    float alpha = 0;
    bool loaded = false;

    void Update() override;
    void OnGUI() override;
};

}  // namespace platform
