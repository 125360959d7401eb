// The window on SDL's dummy driver: F11 switches to the whole screen and back, and the window
// reports the place it had as a window for the next run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/system/prefs.h"
#include "support/engine_fixture.h"

using namespace platform;
using namespace platform::sdl;

namespace {

class SdlWindowPlaceTest : public EngineTest {
protected:
    // The software renderer draws without a graphics device, so the tests differ in the place
    // alone.
    static WindowSettings placed(WindowGeometry g) {
        WindowSettings s;
        s.renderer = RendererKind::Software;
        s.allowNoDisplay = true;
        s.place = g;
        return s;
    }
    // The event goes through SDL's own queue, so the poll meets it as it would a key pressed by
    // hand; the type chooses press or release.
    void key(SdlBackend& backend, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        backend.pollEvents(engine);
        engine.input.beginFrame();
    }
};

}  // namespace

TEST_F(SdlWindowPlaceTest, F11SwitchesToTheWholeScreenAndBackKeepingTheWindowsPlace) {
    SdlBackend backend(placed({100, 50, 300, 500, false}));
    SDL_Window* window = backend.window().window();
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);

    key(backend, SDL_KEYDOWN);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_TRUE(engine.input.events().empty()) << "F11 is the window's, not the game's";
    // In full screen the place still gives the size the window had, 300x500, and not that of the
    // display; the flag alone tells the two states apart.
    WindowGeometry full = backend.window().place();
    EXPECT_TRUE(full.fullScreen);
    EXPECT_EQ(full.width, 300);
    EXPECT_EQ(full.height, 500);

    // The release comes first so that the second press is a new one and not the same key still
    // held.
    key(backend, SDL_KEYUP);
    key(backend, SDL_KEYDOWN);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    WindowGeometry back = backend.window().place();
    EXPECT_FALSE(back.fullScreen);
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.height, 500);
}

TEST_F(SdlWindowPlaceTest, AWindowLeftInFullScreenComesBackSoAndResizesAreFollowed) {
    {
        // The inner block destroys this backend, and its window with it, before the next one
        // opens.
        SdlBackend backend(placed({0, 0, 300, 500, true}));
        EXPECT_NE(SDL_GetWindowFlags(backend.window().window()) & SDL_WINDOW_FULLSCREEN, 0u);
        EXPECT_TRUE(backend.window().place().fullScreen);
    }
    SdlBackend backend(placed({0, 0, 300, 500, false}));
    // 360 / 640 is 9 / 16, the shape of the design screen, so the engine's screen stays at its
    // default while the place follows the new size.
    SDL_SetWindowSize(backend.window().window(), 360, 640);
    backend.pollEvents(engine);
    EXPECT_EQ(backend.window().place().width, 360);
    EXPECT_EQ(backend.window().place().height, 640);
    EXPECT_EQ(engine.screen(), Screen{}) << "a 9:16 window shows the design screen";
    // The screen takes a new shape at the next poll, told by the window manager or not.
    SDL_SetWindowSize(backend.window().window(), 800, 450);
    backend.pollEvents(engine);
    EXPECT_EQ(engine.screen(), screenFor(800, 450));
}

// Runs the built program as a child process for each case and checks the settings file it leaves
// behind.
TEST(SdlWindowPlaceRun, TheProgramOpensWhereTheWindowWasLeftUnlessNoScreenShowsThatPlace) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lomirka-place-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        int x, y;
        // Whether windowX comes back as it was written; 5000 lies beyond the dummy driver's
        // display, so another x must be stored, with the size unchanged.
        bool kept;
    } cases[] = {{100, 60, true}, {5000, 60, false}};
    for (const Case& c : cases) {
        fs::path settings = dir / "settings.json";
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the program reads it.
        std::ofstream(settings) << R"({"windowX": )" << c.x << R"(, "windowY": )" << c.y
                                << R"(, "windowWidth": 320, "windowHeight": 560, "fullScreen": 0})";
        // The state and cache folders point into the test's folder, so the run leaves the user's
        // own alone.
        std::string command = "XDG_STATE_HOME=" + dir.string() + " XDG_CACHE_HOME=" + dir.string() +
                              " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + LOMIRKA_BINARY_DIR +
                              "/lomirka --scene Menu --until 0.2 --prefs " + settings.string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        PlayerPrefs::open(settings.string());
        EXPECT_EQ(PlayerPrefs::GetInt("windowX") == c.x, c.kept) << c.x;
        EXPECT_EQ(PlayerPrefs::GetInt("windowWidth"), 320);
        EXPECT_EQ(PlayerPrefs::GetInt("windowHeight"), 560);
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt("fullScreen", -1), 0);
        PlayerPrefs::reset();
    }
    fs::remove_all(dir);
}
