/*
 * Runs a scene change as a component: Fade puts it on an object that outlives the load, Update
 * moves the opacity and asks for the scene, and OnGUI draws the cover.
 */
#include "platform/engine/fader.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/idle.h"

namespace platform {
namespace {
Ref<SceneFader> gRunning;
}

bool SceneFader::Fade(const std::string& scene, Color color, float damp) {
    if (gRunning) return false;
    GameObject* o = CreateObject("Fader");
    DontDestroyOnLoad(o);
    auto* fader = o->AddComponent<SceneFader>();
    fader->scene = scene;
    fader->color = color;
    fader->damp = damp;
    gRunning = fader;
    return true;
}

bool SceneFader::fading() {
    return static_cast<bool>(gRunning);
}

void SceneFader::Update() {
    float dt = std::min(Time::deltaTime(), kMaxFrameTime);
    float k = std::min(1.0f, damp * dt);
    if (!loaded) {
        // Each step shrinks with the distance left, so the target lies past 1 to let alpha reach
        // it; damp 3 at 1/60 s gives k 0.05 and a first alpha of 0.055.
        alpha += (1.1f - alpha) * k;
        if (alpha >= 1) {
            loaded = true;
            // During a frame the load is put off to the frame's end, so the full cover is drawn
            // first.
            SceneManager::LoadScene(scene);
        }
    } else {
        alpha += (-0.1f - alpha) * k;
        if (alpha > 0) return;
        Destroy(gameObject());
        requestFrame();  // the next frame sees the scene uncovered
    }
}

void SceneFader::OnGUI() {
    if (Engine::current().currentEvent().type != EventType::Repaint) return;
    Color c = color;
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    Engine::current().drawOverlay(c);
}

}  // namespace platform
