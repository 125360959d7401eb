#pragma once

namespace platform {

class Engine;

// When a window's next frame is due, from the engine's public state, so that an idle table sleeps.

// True while the next frame must follow at once: tweens move, the fader fades, a routine waits on a
// condition, input is queued or was handled in the last frame, a pointer is held down, a
// component still waits for its start, or something else happened in the last frame (a routine
// resumed, work from another thread ran, a scene loaded), which frame callbacks see in the next.
bool frameNeededNow(const Engine& engine);
// The same but for the tweens: while only tweens move, the frames may follow at the pace they ask
// for (Tweens::frameInterval).
bool frameNeededBesideTweens(const Engine& engine);

// Asks for a frame although nothing moves, e.g. after another thread posted work for the main
// thread. Safe from any thread; takeFrameRequest() reads and clears it, frameRequested() only reads.
void requestFrame();
bool takeFrameRequest();
bool frameRequested();

}  // namespace platform
