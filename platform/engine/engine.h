#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/input.h"
#include "platform/engine/routine.h"
#include "platform/engine/screen.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/system/event.h"

namespace platform {

// One running game: its world, clocks, input, routines and tweens. Exactly one is current; the
// program makes one, each test makes its own. A frame runs, in order: work posted from other
// threads, start of new components, frame callbacks, GUI events (every input event, then a
// repaint), timed routines, tweens, then the end-of-frame scene load and freeing of destroyed objects.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    World world;
    // The UI clock: every frame advances it and nothing pauses it. Routines and tweens run on it
    // unless their object names another clock.
    Clock clock;
    // The game clock: follows the UI clock, and stands still while the game is paused. A new scene
    // starts with it running.
    Clock gameClock;
    Input input;
    Routines routines{clock};
    Tweens tweens;
    std::shared_ptr<AudioMixer> mixer = makeGameMixer();

    AudioOutput& audio() { return *audio_; }
    void setAudioOutput(AudioOutput* output) { audio_ = output ? output : &nullAudio_; }
    NullAudioOutput& nullAudio() { return nullAudio_; }

    // Runs one frame of dt seconds of real time (scaled by the UI clock's speed).
    void step(double dt) { stepGameTime(dt * clock.speed); }
    // Runs one frame that moves the UI clock by `seconds`, whatever its speed; the game clock
    // follows at its own speed unless paused.
    void stepGameTime(double seconds);
    // Runs frames of dt until `seconds` of game time have passed (tests).
    void runFor(double seconds, double dt = 1.0 / 60);
    uint64_t frameCount() const { return frame_; }

    // Loads a scene at the end of the current frame (at once when called between frames).
    void loadScene(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }

    // The logical screen's shape; a backend sets it from its output (a window, a page, a picture).
    // A change lays every canvas out again at once and is then raised to whoever lays out more.
    const Screen& screen() const { return screen_; }
    void setScreen(const Screen& screen);
    Event<const Screen&> screenChanged;

    // The GUI event being handled by OnGUI callbacks.
    const GuiEvent& currentEvent() const { return currentEvent_; }
    // A full-screen colour drawn over everything in this repaint (the fader's overlay).
    void drawOverlay(Color color) { overlay_ = color; }
    std::optional<Color> overlay() const { return overlay_; }

    // True when nothing happened in the last frame: no work from another thread, no input, no start,
    // no routine resumed, no tween stepped, no scene loaded. Frame callbacks that change what the
    // next frame sees ask for it with requestFrame().
    bool lastFrameQuiet() const { return quiet_; }
    // The same, leaving aside the tweens that moved.
    bool lastFrameQuietBesideTweens() const { return quietBesideTweens_; }
    // Moves the clock and the frame count on as `frames` frames of `seconds` each would, without
    // running them: a headless run skips the frames in which nothing would happen.
    void skipFrames(uint64_t frames, double seconds);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    template <class Call>
    void callEach(const std::vector<Component*>& list, Call call);
    bool startPending();
    void callUpdates();
    void handleGuiEvents();
    void dispatchPointer(const GuiEvent& e);
    void dispatchTouches();
    bool finishFrame();
    void buildScene(const std::string& name);

    AudioOutput* audio_;
    NullAudioOutput nullAudio_;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    std::optional<std::string> pendingScene_;
    std::string activeScene_;
    GuiEvent currentEvent_;
    std::optional<Color> overlay_;
    Screen screen_;
    bool reshaped_ = false;
    Ref<GameObject> pressed_;
    bool quit_ = false;
    bool quiet_ = false;
    bool quietBesideTweens_ = false;
    std::vector<Component*> taken_;  // the list a pass calls, reused from frame to frame
};

// The UI clock of the current engine.
struct Time {
    static float time() { return static_cast<float>(Engine::current().clock.time()); }
    static float deltaTime() { return Engine::current().clock.deltaTime(); }
};

struct SceneManager {
    static void LoadScene(const std::string& name) { Engine::current().loadScene(name); }
};

}  // namespace platform
