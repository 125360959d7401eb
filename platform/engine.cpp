/*
 * Runs the game frame by frame and carries out scene changes. stepGameTime() fixes the order:
 * clock, queued main-thread work, input, Start, Update, GUI and clicks, routines, tweens, then the
 * end-of-frame scene change and clean-up. Component calls go through callEach(), which tolerates
 * objects being added or destroyed by the code it calls. A scene asked for during a frame is built
 * only in finishFrame(), so the running passes keep their world.
 */
#include "platform/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/component_registry.h"
#include "platform/main_thread.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;

// The topmost object under the point that handles clicks itself or through an ancestor.
GameObject* clickTarget(Vec2 point) {
    // Only the front hit and its ancestors are tried: an object on top without a handler blocks
    // those beneath it.
    auto hits = RaycastAll(point);
    if (hits.empty()) return nullptr;
    for (GameObject* o = hits.front(); o; o = o->parent())
        for (auto& c : o->components())
            if (c->handlesPointerClick()) return o;
    return nullptr;
}

// Calls `call` on the components of active objects that `wanted` picks, in scene order. The list
// is taken first: components added meanwhile wait for the next pass, destroyed ones are skipped.
template <class Wanted, class Call>
void callEach(World& world, Wanted wanted, Call call) {
    std::vector<std::pair<Component*, std::shared_ptr<Life>>> picked;
    world.forEach([&](GameObject* o) {
        for (auto& c : o->components())
            if (wanted(c.get())) picked.emplace_back(c.get(), o->life());
    });
    // The component pointer may dangle by now, so `life` is tested before it is followed. Objects
    // switched off by an earlier call in the same pass are skipped too.
    for (auto& [c, life] : picked)
        if (life->alive && c->gameObject()->activeInHierarchy()) call(c);
}
}  // namespace

Engine::Engine() : audio_(&nullAudio_) {
    gCurrent = this;
    claimMainThread();
    registerPlatformComponents();
}

Engine::~Engine() {
    tweens.clear();
    // Members are destroyed after this body, when exists() is already false unless another engine
    // has become the current one.
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::current() {
    if (!gCurrent) throw std::logic_error("no engine is running");
    return *gCurrent;
}

bool Engine::exists() {
    return gCurrent != nullptr;
}

void Engine::stepGameTime(double seconds) {
    // The settings changed in this frame make one write at its end.
    PlayerPrefs::Batch settingsWrites;
    inFrame_ = true;
    ++frame_;
    clock.advanceGameTime(seconds);
    runMainThreadQueue();
    input.beginFrame(clock.time());
    // Comes before the updates, so a component's Start() precedes its first Update(); one added
    // during an update waits for the next frame.
    startPending();
    callUpdates();
    handleGuiEvents();
    routines.update(frame_);
    tweens.update(clock.deltaTime());
    finishFrame();
    inFrame_ = false;
}

void Engine::runFor(double seconds, double dt) {
    // The small tolerance absorbs rounding: ten steps of 0.1 from zero add up to just under 1.0,
    // and without it runFor(1, 0.1) would take an eleventh.
    double end = clock.time() + seconds - 1e-9;
    while (clock.time() < end && !quit_) step(dt);
}

void Engine::startPending() {
    // Components of inactive objects are passed over by callEach() and stay pending until a frame
    // finds them active.
    callEach(
        world, [](Component* c) { return c->awoken_ && !c->started_; },
        [](Component* c) {
            if (c->started_) return;
            // Set before the call, so that a pass begun from inside Start() does not start the
            // component again.
            c->started_ = true;
            c->Start();
        });
}

void Engine::callUpdates() {
    callEach(
        world, [](Component* c) { return c->started_; }, [](Component* c) { c->Update(); });
}

void Engine::handleGuiEvents() {
    std::vector<GuiEvent> events = input.events();
    // The added Repaint gives OnGUI() at least one call per frame, after the frame's real events.
    events.push_back(GuiEvent{EventType::Repaint, input.mousePosition().xy()});
    overlay_.reset();
    for (const GuiEvent& e : events) {
        currentEvent_ = e;
        dispatchPointer(e);
        callEach(
            world, [](Component* c) { return c->started_; }, [](Component* c) { c->OnGUI(); });
    }
    dispatchTouches();
    currentEvent_ = {};
}

void Engine::dispatchPointer(const GuiEvent& e) {
    if (e.button != 0) return;
    if (e.type == EventType::MouseDown) pressed_ = clickTarget(e.mousePosition);
    if (e.type != EventType::MouseUp) return;
    GameObject* released = clickTarget(e.mousePosition);
    GameObject* pressed = pressed_.get();
    pressed_.reset();
    // A click needs press and release on the same target; pressing one button and releasing over
    // another does nothing.
    if (!released || released != pressed) return;
    auto life = released->life();
    // Handlers are copied out first because a click may change the component list or destroy the
    // object; `life` is checked again before each call.
    std::vector<Component*> handlers;
    for (auto& c : released->components())
        if (c->handlesPointerClick()) handlers.push_back(c.get());
    for (auto* c : handlers)
        if (life->alive) c->OnPointerClick();
}

void Engine::dispatchTouches() {
    if (input.touchCount() == 0) return;
    // Only the first touch is used, as a press and release of button 0.
    Touch t = input.GetTouch(0);
    if (t.phase == TouchPhase::Began) dispatchPointer({EventType::MouseDown, t.position, 0});
    if (t.phase == TouchPhase::Ended) dispatchPointer({EventType::MouseUp, t.position, 0});
}

void Engine::loadScene(const std::string& name) {
    if (inFrame_)
        pendingScene_ = name;
    else
        buildScene(name);
}

void Engine::finishFrame() {
    if (pendingScene_) {
        // The request is cleared before building because inFrame_ is still true: a loadScene()
        // made during the build stays pending until the end of the next frame.
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        buildScene(name);
    }
    routines.purgeDead();
    world.collectGarbage();
}

void Engine::buildScene(const std::string& name) {
    // Built before the old scene is unloaded, so a failure thrown here leaves the old one in
    // place.
    auto roots = buildSceneObjects(name);
    world.unloadScene();
    routines.purgeDead();
    activeScene_ = name;
    for (auto& root : roots) world.adopt(std::move(root), nullptr, false);
    // Runs once all roots are adopted, so an object waking up can already find the others.
    world.awakeAll();
}

}  // namespace platform
