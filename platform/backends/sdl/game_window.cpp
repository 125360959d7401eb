#include "platform/backends/sdl/game_window.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/backends/sdl/png_file.h"
#include "platform/system/log.h"
#include "platform/system/resources.h"

namespace platform::sdl {
namespace {

// An installed game leaves its fonts to the system's copies of the same files (fonts-dejavu-core).
std::string fontFile(const char* name) {
    const std::string resource = std::string("fonts/") + name;
    if (auto file = Resources::find(resource, {".ttf"})) return *file;
    const std::string system = std::string("/usr/share/fonts/truetype/dejavu/") + name + ".ttf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(system, ec)) return system;
    throw MissingResource(resource);
}

// SDL falls back to these drivers when there is no display; they show nothing.
bool displaylessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool videoDriverAskedFor() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    return asked && driver && SDL_strcasecmp(asked, driver) == 0;
}

// Without a GPU render node Mesa draws on the CPU (llvmpipe): it takes longer to start and holds
// more memory than SDL's software renderer. A renderer named in SDL_RENDER_DRIVER is taken as asked.
bool useSoftware(RendererKind kind) {
    if (kind != RendererKind::Automatic) return kind == RendererKind::Software;
    if (SDL_getenv("SDL_RENDER_DRIVER")) return false;
#ifdef __linux__
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    return false;
#endif
}

// A first window, portrait, of 80 % of the usable screen's height; without a screen to ask, 540 x 960.
void firstSize(int& width, int& height) {
    width = 540;
    height = 960;
    SDL_Rect usable;
    if (displaylessVideo() || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h < 160) return;
    height = int(usable.h * 0.8f);
    width = height * 9 / 16;
}

// The asked size, shrunk in proportion when the screen cannot hold it with its frame.
void fitScreen(int& width, int& height) {
    SDL_Rect usable;
    if (displaylessVideo() || SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    float room = std::min(usable.w * 0.95f / width, usable.h * 0.92f / height);
    if (room >= 1) return;
    width = std::max(90, int(width * room));
    height = std::max(160, int(height * room));
}

int startVideo() {
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

// The scene's large pictures, the longest to decode, decode while SDL starts and the window opens,
// at the asked size's scale. The small ones wait for the first frame: decoded meanwhile too, they
// would slow the start down.
std::unique_ptr<TextureCache> startDecoding(const WindowSettings& s, const Engine* scene) {
#ifdef __EMSCRIPTEN__
    PixelCache pixels;  // a page's files live in memory: decoding again is as quick
#else
    PixelCache pixels(PixelCache::defaultFolder(), Resources::root());
#endif
    auto textures = std::make_unique<TextureCache>(std::move(pixels));
    if (!scene) return textures;
    float width = float(s.width   ? s.width
                        : s.place ? s.place->width
                                  : 540),
          height = float(s.height  ? s.height
                         : s.place ? s.place->height
                                   : 960);
    auto pictures = picturesToDraw(*scene, OutputFit::fit(width, height, screenFor(width, height)).scale);
    std::erase_if(pictures,
                  [](const PictureRequest& p) { return p.width * p.height < PixelCache::kMinPixels; });
    textures->startDecoding(pictures);
    return textures;
}

// The middle of the window's top edge lies on one of the screens.
bool onSomeScreen(const WindowGeometry& g) {
    SDL_Point top{g.x + g.width / 2, g.y + std::min(g.height, 40) / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&top, &bounds)) return true;
    }
    return false;
}

bool fullScreen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Where the window's frame lies: a new window is put there by its frame, so that is what is kept
// (the inside lies lower by the title bar).
void framePlace(SDL_Window* window, int& x, int& y) {
    int top = 0, left = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) return;
    x -= left;
    y -= top;
}

}  // namespace

void prepareProcessEnvironment() {
    // The game reads keys, never typed text, so the X input method that SDL opens needs no
    // compose table: parsing the system's takes about 10 ms of the start. A table the user names
    // is kept. Set once, before any thread exists, since the environment is not thread-safe.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
}

SdlVideo::SdlVideo(bool allowNoDisplay) {
    if (startVideo() != 0) {
        std::string why = SDL_GetError();
        if (!allowNoDisplay) throw NoDisplay("no display for the window (" + why + ")");
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (startVideo() != 0) throw NoDisplay(std::string("no video at all: ") + SDL_GetError());
    } else if (!allowNoDisplay && displaylessVideo() && !videoDriverAskedFor()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplay("no display for the window (DISPLAY and WAYLAND_DISPLAY reach none)");
    }
    if (TTF_Init() != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
}

SdlVideo::~SdlVideo() {
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

GameWindow::GameWindow(const WindowSettings& s, const Engine* scene)
    : textures_(startDecoding(s, scene)), video_(s.allowNoDisplay) {
    int width = s.width, height = s.height;
    if (!width || !height) {
        if (s.place) {
            width = s.place->width;
            height = s.place->height;
        } else {
            firstSize(width, height);
        }
    }
    if (!s.width || !s.height) fitScreen(width, height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (s.place && onSomeScreen({s.place->x, s.place->y, width, height})) {
        x = s.place->x;
        y = s.place->y;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.place && s.place->fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    bool software = useSoftware(s.renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow(s.title.c_str(), x, y, width, height, flags | SDL_WINDOW_HIDDEN);
    if (!window_) throw NoDisplay(std::string("cannot open the window: ") + SDL_GetError());
    windowed_ = {x, y, width, height, false};
    if (!fullScreen(window_)) {
        framePlace(window_, windowed_.x, windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    if (!software)
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw NoDisplay(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    textures_->attach(renderer_);
    texts_ = std::make_unique<TextPainter>(renderer_, fontFile("DejaVuSans"), fontFile("DejaVuSans-Bold"));
    // SDL's software renderer draws into the window's own pixels, which stay from frame to frame.
    SDL_RendererInfo info{};
    keepsFrame_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    painter_ = std::make_unique<ScenePainter>(renderer_, *textures_, *texts_, keepsFrame_);
}

GameWindow::~GameWindow() {
    painter_.reset();
    texts_.reset();
    textures_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

bool GameWindow::draw(const Engine& engine, bool whole) {
    return painter_->draw(engine, whole || !visible_);
}

void GameWindow::show() {
    if (!visible_) SDL_ShowWindow(window_);
    visible_ = true;
    if (!keepsFrame_) return SDL_RenderPresent(renderer_);
    // The software renderer draws into the window's pixels: only the part that changed goes out.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, &painter_->changed(), 1);
}

bool GameWindow::savePicture(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = picture &&
              SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, picture->pixels,
                                   picture->pitch) == 0 &&
              writePng(path, picture);
    if (!ok) log("cannot save the picture " + path + ": " + SDL_GetError());
    if (picture) SDL_FreeSurface(picture);
    return ok;
}

std::string GameWindow::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

void GameWindow::toggleFullScreen() {
    SDL_SetWindowFullscreen(window_, fullScreen(window_) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowGeometry GameWindow::place() const {
    WindowGeometry g = windowed_;
    g.fullScreen = fullScreen(window_);
    return g;
}

void GameWindow::noteWindowEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || fullScreen(window_)) return;
    if (e.window.event == SDL_WINDOWEVENT_MOVED) framePlace(window_, windowed_.x, windowed_.y);
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

OutputFit GameWindow::windowBox(const Screen& screen) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return OutputFit::fit(float(w), float(h), screen);
}

Screen GameWindow::screen() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Screen screen = screenFor(float(w), float(h));
#ifdef __EMSCRIPTEN__
    // A page's window counts in CSS pixels.
    int cssWidth = 0, cssHeight = 0;
    SDL_GetWindowSize(window_, &cssWidth, &cssHeight);
    screen.cssPerUnit = float(cssWidth) / screen.width;
#endif
    return screen;
}

}  // namespace platform::sdl
