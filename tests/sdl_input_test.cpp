// SDL input events become the engine's, in logical units of the screen fitted into the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backends/sdl/input_translator.h"
#include "platform/engine/input.h"

using namespace platform;
using namespace platform::sdl;

// Checks the path from raw SDL events to the engine's touches, mouse and keys. The first test
// covers the geometry alone: window points count y downwards from the top, logical ones upwards
// from the bottom, and each case is mapped there and back. The fixture then feeds hand-made events
// through one translator into one input state. Nothing shows in that state until beginFrame, so
// each test queues events, begins a frame and reads what that frame reports.
TEST(SdlOutputFitTest, MapsWindowPointsToTheLogicalScreen) {
    struct Case {
        const char* what;
        Vec2 window;
        bool screenFollows;  // else the design screen, as in the frame before it follows
        Vec2 point, logical;
    };
    const Case cases[] = {
        {"exact fit, the centre", {540, 960}, false, {270, 480}, {540, 960}},
        {"exact fit, the upper left corner is the top of the screen", {540, 960}, false, {0, 0}, {0, 1920}},
        {"a tall window before the screen follows: bars above and below",
         {540, 1200},
         false,
         {0, 120},
         {0, 1920}},
        {"a wide window before the screen follows: bars at the sides",
         {1000, 960},
         false,
         {230, 960},
         {0, 0}},
        {"a window of the logical size", {1080, 1920}, true, {540, 960}, {540, 960}},
        {"a tall screen fills a tall window to its top", {540, 1200}, true, {0, 0}, {0, 2400}},
        {"a tall screen fills a tall window to its bottom", {540, 1200}, true, {540, 1200}, {1080, 0}},
        {"a lying screen fills a wide window", {1600, 900}, true, {1600, 0}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen = c.screenFollows ? screenFor(c.window.x, c.window.y) : Screen{};
        OutputFit box = OutputFit::fit(c.window.x, c.window.y, screen);
        Vec2 l = box.toLogical(c.point);
        EXPECT_NEAR(l.x, c.logical.x, 0.01);
        EXPECT_NEAR(l.y, c.logical.y, 0.01);
        Vec2 back = box.toOutput(l);
        EXPECT_NEAR(back.x, c.point.x, 0.01);
        EXPECT_NEAR(back.y, c.point.y, 0.01);
    }
}

namespace {

// A 540 x 1200 window: bars of 120 above and below, half a logical unit per window unit.
class SdlInputTest : public ::testing::Test {
protected:
    void send(const SDL_Event& e) { translator.handle(e, input, box, 540, 1200); }
    // Takes window units and divides them by the window's size, because SDL reports fingers as
    // fractions of it. With the fixture's box, (270, 600) is sent as (0.5, 0.5). It lies 480 below
    // the upper bar, so it comes out as logical (540, 1920 - 960) = (540, 960).
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 540;
        e.tfinger.y = y / 1200;
        send(e);
    }
    // Mouse positions go out in window units as they are, unlike a finger's fractions. `which`
    // names the mouse; SDL_TOUCH_MOUSEID marks an event that SDL made up from a touch.
    void button(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        send(e);
    }

    Input input;
    InputTranslator translator;
    OutputFit box = OutputFit::fit(540, 1200, Screen{});
};

}  // namespace

// Down, motion and up all arrive before the first frame. The motion is folded into the Began
// frame, so the position is already that of x 280, which is 560 logical. The Ended waits for the
// second frame, and the touch is gone in the third.
TEST_F(SdlInputTest, TapBetweenTwoFramesKeepsBeganAndEndedInFramesOfTheirOwn) {
    finger(SDL_FINGERDOWN, 7, 270, 600);
    finger(SDL_FINGERMOTION, 7, 280, 600);
    finger(SDL_FINGERUP, 7, 280, 600);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{560, 960}));
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

// The second finger goes down, moves and lifts while the first is held, and none of it may show.
// The position is the first finger's (110, 200): x doubles to 220, and y is 1920 - 2 * (200 - 120)
// = 1760.
TEST_F(SdlInputTest, OnlyTheFirstFingerIsThePointer) {
    finger(SDL_FINGERDOWN, 1, 100, 200);
    finger(SDL_FINGERDOWN, 2, 400, 900);
    finger(SDL_FINGERMOTION, 2, 410, 900);
    finger(SDL_FINGERMOTION, 1, 110, 200);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{220, 1760}));
    finger(SDL_FINGERUP, 2, 410, 900);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    // The second finger's up must not end the first one's touch, which had no event of its own in
    // this frame.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreDropped) {
    button(SDL_MOUSEBUTTONDOWN, 270, 600, SDL_TOUCH_MOUSEID);
    input.beginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.events().empty());

    // The same press from a real mouse counts. The motion that follows while the button is held is
    // reported as a drag, the second event of the frame.
    button(SDL_MOUSEBUTTONDOWN, 270, 600);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 600;
    translator.handle(motion, input, box, 540, 1200);
    input.beginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    ASSERT_EQ(input.events().size(), 2u);
    EXPECT_EQ(input.events()[1].type, EventType::MouseDrag);
    EXPECT_EQ(input.mousePosition().xy(), (Vec2{600, 960}));
}

TEST_F(SdlInputTest, BackAndEscapeAreEscapeAndRepeatsAreDropped) {
    const SDL_Keycode escapes[] = {SDLK_ESCAPE, SDLK_AC_BACK};
    for (SDL_Keycode sym : escapes) {
        key(SDL_KEYDOWN, sym);
        input.beginFrame();
        EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
        // The repeat comes after the frame that saw the press. Were it let through, the next frame
        // would report a second key down.
        SDL_Event repeat{};
        repeat.type = SDL_KEYDOWN;
        repeat.key.keysym.sym = sym;
        repeat.key.repeat = 1;
        send(repeat);
        key(SDL_KEYUP, sym);
        input.beginFrame();
        EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
        EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
    }
    // Only the releases are sent, so a key up must be reported even with no press before it.
    key(SDL_KEYUP, SDLK_AC_HOME);
    key(SDL_KEYUP, SDLK_MENU);
    input.beginFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Home));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Menu));
}

TEST_F(SdlInputTest, ArrowsEnterAndSpaceReachTheGameForKeyboardPlay) {
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_LEFT, KeyCode::Left},   {SDLK_RIGHT, KeyCode::Right},   {SDLK_UP, KeyCode::Up},
        {SDLK_DOWN, KeyCode::Down},   {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_SPACE, KeyCode::Space},
    };
    // Each key is released, and a frame begun, before the next row. Return and keypad Enter share
    // one code, so the second of them must be seen as a new press.
    for (auto [sym, code] : keys) {
        key(SDL_KEYDOWN, sym);
        input.beginFrame();
        EXPECT_TRUE(input.GetKeyDown(code)) << sym;
        key(SDL_KEYUP, sym);
        input.beginFrame();
    }
}
