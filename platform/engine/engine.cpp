#include "platform/engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/component_registry.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/prefs.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;

// Whether a component of a taken list is to be called: a destroyed object stays in memory until
// the frame ends, so the pointer is still good to ask.
bool callable(const Component* c) {
    return !c->gameObject()->destroyed() && c->gameObject()->activeInHierarchy();
}
}  // namespace

// Calls `call` on the components of a list that belong to active objects, in scene order. The list
// is taken first: components added meanwhile wait for the next pass, destroyed ones are skipped.
template <class Call>
void Engine::callEach(const std::vector<Component*>& list, Call call) {
    if (list.empty()) return;
    taken_.assign(list.begin(), list.end());
    for (Component* c : taken_)
        if (callable(c)) call(c);
}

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

bool Engine::exists() {
    return gCurrent != nullptr;
}

void Engine::stepGameTime(double seconds) {
    // The settings changed in this frame make one write at its end.
    PlayerPrefs::Batch settingsWrites;
    inFrame_ = true;
    ++frame_;
    clock.advanceGameTime(seconds);
    gameClock.advance(seconds);
    uint64_t resumes = routines.resumeCount();
    bool eventful = runMainThreadQueue();
    input.beginFrame(clock.time());
    eventful |= !input.events().empty() || input.touchCount() > 0;
    eventful |= startPending();
    callUpdates();
    handleGuiEvents();
    routines.update(frame_);
    bool tweening = tweens.moving();
    tweens.update();
    eventful |= finishFrame() || routines.resumeCount() != resumes || reshaped_;
    reshaped_ = false;
    quietBesideTweens_ = !eventful;
    quiet_ = !eventful && !tweening;
    inFrame_ = false;
    flushLogIfDue();
}

void Engine::setScreen(const Screen& screen) {
    if (screen == screen_) return;
    screen_ = screen;
    reshaped_ = true;
    for (int i = 0; i < world.rootCount(); ++i)
        if (auto* canvas = world.root(i)->GetComponent<Canvas>()) canvas->fitScreen(screen);
    screenChanged.raise(screen);
}

void Engine::runFor(double seconds, double dt) {
    double end = clock.time() + seconds - 1e-9;
    while (clock.time() < end && !quit_) step(dt);
}

bool Engine::startPending() {
    // Components of inactive objects wait on; the list is sorted only when one can start.
    if (!world.anyAwaitingStart()) return false;
    bool any = false;
    callEach(world.awaitingStart(), [&](Component* c) {
        if (c->started_) return;
        any = true;
        c->started_ = true;
        world.started(c);
        c->Start();
    });
    return any;
}

void Engine::callUpdates() {
    callEach(world.withFrameCallback(), [](Component* c) { c->Update(); });
}

void Engine::handleGuiEvents() {
    overlay_.reset();
    // Every input event, then a repaint; the events are read by index, as handlers may queue more.
    const std::vector<GuiEvent>& events = input.events();
    for (size_t i = 0; i <= events.size(); ++i) {
        currentEvent_ =
            i < events.size() ? events[i] : GuiEvent{EventType::Repaint, input.mousePosition().xy()};
        dispatchPointer(currentEvent_);
        callEach(world.withGuiCallback(), [](Component* c) { c->OnGUI(); });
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

bool Engine::finishFrame() {
    bool loaded = pendingScene_.has_value();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        buildScene(name);
    }
    routines.purgeDead();
    world.collectGarbage();
    return loaded;
}

void Engine::skipFrames(uint64_t frames, double seconds) {
    for (uint64_t i = 0; i < frames; ++i) {
        clock.advanceGameTime(seconds);
        gameClock.advance(seconds);
    }
    frame_ += frames;
}

void Engine::buildScene(const std::string& name) {
    auto roots = buildSceneObjects(name);
    world.unloadScene();
    routines.purgeDead();
    gameClock.resume();
    activeScene_ = name;
    for (auto& root : roots) world.adopt(std::move(root), nullptr, false);
    world.awakeAll();
}

}  // namespace platform
