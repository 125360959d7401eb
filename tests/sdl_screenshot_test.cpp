// `--screenshot PATH --at S` with no display: SDL's dummy driver and the software renderer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/backends/sdl/png_file.h"

using platform::sdl::decodePng;

namespace {

// Names a file or folder in the temporary directory that belongs to this process; the argument is
// the ending, such as ".png" or "_cache".
std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("sdl_screenshot_" + std::to_string(::getpid()) + name);
}

// Runs the program to its end and returns its exit code, with all output dropped. The dummy video
// and audio drivers let it run on a machine without screen or sound.
int runProgram(const std::string& args) {
    std::string command = "XDG_CACHE_HOME=" + scratch("_cache").string() +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + LOMIRKA_BINARY_DIR +
                          "/lomirka --resources " + LOMIRKA_TEST_DATA + "/sdl_scene --prefs " +
                          scratch("_settings.json").string() + " " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself: on Linux code 2 arrives as 512.
    // The macros unpack it, and -1 stands for anything but a normal exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The picture saved there, as RGBA; none when it cannot be read.
SDL_Surface* readPicture(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    SDL_Surface* loaded = decodePng(bytes);
    if (!loaded) return nullptr;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return picture;
}

}  // namespace

TEST(SdlScreenshotTest, SavesTheWindowsPictureAtTheAskedMoment) {
    auto path = scratch(".png");
    ASSERT_EQ(runProgram("--scene SdlDemo --screenshot " + path.string() + " --at 0.5"), 0);
    SDL_Surface* picture = readPicture(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    // The title's yellow name at the top and the green felt at the bottom.
    auto pixel = [&](int x, int y) {
        return static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
    };
    int yellow = 0;
    for (int x = 240; x < 390; ++x)
        for (int y = 75; y < 105; ++y)
            yellow += pixel(x, y)[0] > 200 && pixel(x, y)[1] > 170 && pixel(x, y)[2] < 120;
    EXPECT_GT(yellow, 50);
    const Uint8* felt = pixel(270, 900);
    EXPECT_GT(felt[1], felt[0] + 20);
    SDL_FreeSurface(picture);
    std::filesystem::remove(path);
    std::filesystem::remove(scratch("_settings.json"));
    std::filesystem::remove_all(scratch("_cache"));
}

TEST(SdlScreenshotTest, ARunThatEndsBeforeThePictureFails) {
    // A folder that is a plain file: no one can write below it, root included.
    auto notAFolder = scratch("_not_a_folder");
    // The unnamed stream closes at once, so the plain file is in place before the program starts.
    std::ofstream(notAFolder) << "a file";
    const std::string unwritable = (notAFolder / "x.png").string();
    // The run ends at 0.2, before the picture is due at 0.5, and that has an exit code of its own,
    // 2. In the next run the picture is due at 0.1 and the path is what fails, so any code but 0
    // will do.
    EXPECT_EQ(runProgram("--scene SdlDemo --until 0.2 --screenshot " + unwritable + " --at 0.5"), 2);
    EXPECT_NE(runProgram("--scene SdlDemo --screenshot " + unwritable + " --at 0.1"),
              0);  // cannot be written
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    std::filesystem::remove(notAFolder);
    std::filesystem::remove(scratch("_settings.json"));
    std::filesystem::remove_all(scratch("_cache"));
}

// --size sets the picture's size, and the screen takes its shape: the felt reaches every edge.
TEST(SdlScreenshotTest, APictureOfTheAskedSizeShowsNoBars) {
    auto path = scratch("_wide.png");
    ASSERT_EQ(runProgram("--scene SdlDemo --size 800x450 --screenshot " + path.string() + " --at 0.5"), 0);
    SDL_Surface* picture = readPicture(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 800);
    EXPECT_EQ(picture->h, 450);
    for (auto [x, y] : {std::pair{1, 1}, {798, 1}, {1, 448}, {798, 448}, {1, 225}, {798, 225}}) {
        const Uint8* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
        EXPECT_GT(p[1], p[0] + 10) << "no felt at " << x << ", " << y;
    }
    SDL_FreeSurface(picture);
    std::filesystem::remove(path);
    std::filesystem::remove(scratch("_settings.json"));
    std::filesystem::remove_all(scratch("_cache"));
}
