#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/backends/sdl/output_fit.h"
#include "platform/backends/sdl/scene_painter.h"
#include "platform/backends/sdl/text_painter.h"
#include "platform/backends/sdl/texture_cache.h"

namespace platform {
class Engine;
}

namespace platform::sdl {

// No display to open a window on.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class RendererKind {
    Automatic,    // a GPU renderer when the machine has a GPU, else software
    Accelerated,  // SDL's accelerated renderer with vsync (on Mesa without a GPU: llvmpipe)
    Software,     // SDL's software renderer: the same pixels everywhere, quick to start, light
};

// A window's place on the desktop, in screen points: where its frame lies, and the size of what
// it shows.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

struct WindowSettings {
    std::string title = "Ломирка";
    // The size asked for; 0: a portrait window of 80 % of the usable screen's height. Shrunk in
    // proportion when the screen is smaller.
    int width = 0;
    int height = 0;
    RendererKind renderer = RendererKind::Automatic;
    bool vsync = true;  // off only to measure drawing
    // Without a display, SDL's dummy video driver stands in (screenshots); else NoDisplay.
    bool allowNoDisplay = false;
    // Where the player left the window last time; the size is used (shrunk to fit; unless a size
    // is asked for) but not the position when no screen shows it.
    std::optional<WindowGeometry> place;
};

// Settles the process environment for the window; call before any thread starts.
void prepareProcessEnvironment();

// SDL video with its font library, started for the life of this object.
class SdlVideo {
public:
    explicit SdlVideo(bool allowNoDisplay);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

// The game's window: resizable, high-DPI aware, the logical screen of its shape drawn over it.
class GameWindow {
public:
    // With `scene`, the pictures it shows start decoding before the window opens.
    explicit GameWindow(const WindowSettings& settings, const Engine* scene = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Starts decoding the world's new pictures, to be ready for the next draw.
    void prepare(const Engine& engine) { painter_->prepare(engine); }
    // Draws the frame (`whole`: all of it, else what changed); false when the window shows it already.
    bool draw(const Engine& engine, bool whole);
    // Puts the frame drawn last on the screen. The window appears with its first frame, so that it
    // is never seen blank.
    void show();
    // Writes the picture drawn last as a PNG file; false (with a log line) when it fails.
    bool savePicture(const std::string& path);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    std::string rendererName() const;
    // Window coordinates (those of mouse events) to logical units of the screen.
    OutputFit windowBox(const Screen& screen) const;
    // The logical screen of the window's shape.
    Screen screen() const;

    // Between a window and the whole screen (F11).
    void toggleFullScreen();
    // The window's last place as a window, and whether it fills the screen now.
    WindowGeometry place() const;
    // Follows the window's moves and resizes; given every window event.
    void noteWindowEvent(const SDL_Event& e);

private:
    std::unique_ptr<TextureCache> textures_;
    SdlVideo video_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextPainter> texts_;
    std::unique_ptr<ScenePainter> painter_;
    WindowGeometry windowed_;  // the last place as a window
    bool visible_ = false;
    bool keepsFrame_ = false;
};

}  // namespace platform::sdl
