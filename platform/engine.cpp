#include "platform/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/component_registry.h"
#include "platform/main_thread.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;

// The topmost object under the point that handles clicks itself or through an ancestor.
GameObject* clickTarget(Vec2 point) {
    auto hits = RaycastAll(point);
    if (hits.empty()) return nullptr;
    for (GameObject* o = hits.front(); o; o = o->parent())
        for (auto& c : o->components())
            if (c->handlesPointerClick()) return o;
    return nullptr;
}
}  // namespace

Engine::Engine() : audio_(&nullAudio_) {
    gCurrent = this;
    claimMainThread();
    registerPlatformComponents();
}

Engine::~Engine() {
    tweens.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::current() {
    if (!gCurrent) throw std::logic_error("no engine is running");
    return *gCurrent;
}

bool Engine::exists() { return gCurrent != nullptr; }

void Engine::step(double dt) {
    inFrame_ = true;
    ++frame_;
    clock.advance(dt);
    runMainThreadQueue();
    input.beginFrame();
    startPending();
    callUpdates();
    handleGuiEvents();
    routines.update(frame_);
    tweens.update(clock.deltaTime());
    finishFrame();
    inFrame_ = false;
}

void Engine::runFor(double seconds, double dt) {
    double end = clock.time() + seconds - 1e-9;
    while (clock.time() < end && !quit_) step(dt);
}

void Engine::startPending() {
    std::vector<std::pair<Component*, std::shared_ptr<Life>>> pending;
    world.forEach([&](GameObject* o) {
        for (auto& c : o->components())
            if (c->awoken_ && !c->started_) pending.emplace_back(c.get(), o->life());
    });
    for (auto& [c, life] : pending) {
        if (!life->alive || c->started_ || !c->gameObject()->activeInHierarchy()) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::callUpdates() {
    std::vector<std::pair<Component*, std::shared_ptr<Life>>> active;
    world.forEach([&](GameObject* o) {
        for (auto& c : o->components())
            if (c->started_) active.emplace_back(c.get(), o->life());
    });
    for (auto& [c, life] : active)
        if (life->alive && c->gameObject()->activeInHierarchy()) c->Update();
}

void Engine::handleGuiEvents() {
    std::vector<GuiEvent> events = input.events();
    events.push_back(GuiEvent{EventType::Repaint, input.mousePosition().xy()});
    overlay_.reset();
    for (const GuiEvent& e : events) {
        currentEvent_ = e;
        dispatchPointer(e);
        std::vector<std::pair<Component*, std::shared_ptr<Life>>> active;
        world.forEach([&](GameObject* o) {
            for (auto& c : o->components())
                if (c->started_) active.emplace_back(c.get(), o->life());
        });
        for (auto& [c, life] : active)
            if (life->alive && c->gameObject()->activeInHierarchy()) c->OnGUI();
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
    if (!released || released != pressed) return;
    auto life = released->life();
    std::vector<Component*> handlers;
    for (auto& c : released->components())
        if (c->handlesPointerClick()) handlers.push_back(c.get());
    for (auto* c : handlers)
        if (life->alive) c->OnPointerClick();
}

void Engine::dispatchTouches() {
    if (input.touchCount() == 0) return;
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
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        buildScene(name);
    }
    routines.purgeDead();
    world.collectGarbage();
}

void Engine::buildScene(const std::string& name) {
    auto roots = buildSceneObjects(name);
    world.unloadScene();
    routines.purgeDead();
    activeScene_ = name;
    for (auto& root : roots) world.adopt(std::move(root), nullptr, false);
    world.awakeAll();
}

}  // namespace platform
