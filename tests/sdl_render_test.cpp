// The scene painter on SDL's software renderer over a memory surface: pixels at known places.
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <memory>
#include <vector>

#include "ads/sdk/ad_overlay.h"
#include "ads/sdk/ad_request.h"
#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/banner_view.h"
#include "ads/sdk/interstitial_ad.h"
#include "platform/backends/sdl/scene_painter.h"
#include "platform/engine/ui.h"
#include "platform/system/resources.h"
#include "support/engine_fixture.h"

using namespace platform;
using namespace platform::sdl;

namespace {

struct Pixel {
    int r, g, b;
};

// A quarter-size output: 270 x 480 pixels, 4 logical units to the pixel.
class SdlRenderTest : public EngineTest {
protected:
    // The order follows who needs whom: the renderer draws into the surface, both caches are made
    // for the renderer, and the painter works with all three. The canvas is woken by hand, since
    // most tests draw without ever stepping the engine.
    SdlRenderTest() {
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        textures_ = std::make_unique<TextureCache>(renderer_);
        texts_ = std::make_unique<TextPainter>(renderer_, *Resources::find("fonts/DejaVuSans", {".ttf"}),
                                               *Resources::find("fonts/DejaVuSans-Bold", {".ttf"}));
        painter_ = std::make_unique<ScenePainter>(renderer_, *textures_, *texts_, true);
        canvas_ = CreateObject("Canvas");
        canvas_->AddComponent<Canvas>()->Awake();
    }
    // Takes down in reverse: the painter before the caches it was given, those before the renderer
    // that owns their textures, and the surface after the renderer that draws into it. The fonts
    // must be closed before TTF_Quit.
    ~SdlRenderTest() override {
        painter_.reset();
        texts_.reset();
        textures_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }

    // `at` is the centre of the image, not a corner. Without a parent the image goes straight on
    // the canvas, above those added before it.
    GameObject* image(Vec2 at, Vec2 size, Color color, GameObject* parent = nullptr) {
        GameObject* o = CreateObject("image", parent ? parent : canvas_);
        o->rectSize = size;
        o->setPosition({at.x, at.y, 0});
        o->AddComponent<Image>()->color = color;
        return o;
    }
    // Draws what changed since the last draw; false when nothing did.
    bool draw(bool whole = false) {
        bool drawn = painter_->draw(engine, whole);
        // SDL may hold drawing commands back in a batch; presenting carries them out, so the
        // surface can be read afterwards.
        SDL_RenderPresent(renderer_);
        return drawn;
    }
    // The pixel under a logical point.
    Pixel at(Vec2 logical) const {
        // Logical y counts upwards and surface rows downwards, so (150, 1700) is read at column
        // 37, row (1920 - 1700) / 4 = 55. Points must have x from 0 to below 1080 and y above 0 up
        // to 1920, or the read leaves the surface.
        int x = int(logical.x / 4), y = int((kScreenHeight - logical.y) / 4);
        auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        // RGBA32 means the bytes lie as red, green, blue, alpha on any byte order, four to a
        // pixel.
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Steps by 4 logical units, one output pixel, so no pixel is counted twice. The far edges are
    // left out.
    int countPixels(Rect logical, bool (*match)(Pixel)) const {
        int n = 0;
        for (float y = logical.y; y < logical.yMax(); y += 4)
            for (float x = logical.x; x < logical.xMax(); x += 4) n += match(at({x, y}));
        return n;
    }

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextPainter> texts_;
    std::unique_ptr<ScenePainter> painter_;
    GameObject* canvas_;
};

// Compares channel by channel. The tolerance takes up rounding in blending, such as 63.75 against
// 64, and the signed channels let a difference go below zero.
bool near(Pixel p, Pixel q, int tolerance = 12) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

}  // namespace

TEST_F(SdlRenderTest, ImagesKeepTheirColourPlaceAndDrawOrder) {
    image({200, 1700}, {200, 200}, {1, 0, 0, 1});
    image({260, 1700}, {80, 80}, {0, 0, 1, 1});  // a later child lies on top
    draw();
    EXPECT_TRUE(near(at({150, 1700}), {255, 0, 0}));
    // This point lies in both images, red from 100 to 300 and blue from 220 to 300, so only the
    // draw order decides its colour.
    EXPECT_TRUE(near(at({260, 1700}), {0, 0, 255}));
    EXPECT_TRUE(near(at({340, 1700}), {0, 0, 0}));  // beside it: the cleared screen
}

// A frame drawn again only where it changed shows the same pixels as one drawn whole.
TEST_F(SdlRenderTest, AFrameDrawnWhereItChangedMatchesOneDrawnWhole) {
    // A full background under half-clear images makes the test strict: a partial draw must repaint
    // everything below a changed spot, or the old blend would show through.
    image({540, 960}, {1080, 1920}, {0, 0.4f, 0.2f, 1});
    GameObject* hand = image({300, 500}, {160, 160}, {1, 1, 1, 0.8f});
    GameObject* glow = image({700, 500}, {200, 280}, {1, 1, 0, 0.3f});
    image({540, 1500}, {300, 100}, {0, 0, 1, 1});
    EXPECT_TRUE(draw(true));
    EXPECT_FALSE(draw()) << "nothing changed";
    // Copies the bytes out, since the next draw overwrites the surface.
    auto pixels = [&] {
        auto* p = static_cast<const Uint8*>(surface_->pixels);
        return std::vector<Uint8>(p, p + surface_->pitch * surface_->h);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a move",
         [&] {
             hand->setPosition({360, 470, 0});
         }},
        {"a fade", [&] { glow->GetComponent<Image>()->color.a = 0.9f; }},
        {"a turn",
         [&] {
             hand->localAngles = {0, 0, 30};
         }},
        {"gone", [&] { hand->SetActive(false); }},
    };
    // The changes add up from step to step. The partial picture must be taken before the whole
    // draw, which then serves as the measure, byte for byte with no tolerance.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(draw());
        std::vector<Uint8> partial = pixels();
        draw(true);
        std::vector<Uint8> whole = pixels();
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != partial[i];
        EXPECT_EQ(differ, 0u) << "bytes unlike the whole frame's";
    }
}

// The image reaches 100 from its centre each way. Turned by 60 degrees it reaches 100 * 0.5 = 50,
// so 40 is inside and 70 outside; 120 degrees gives the same width mirrored. Scaled by 1.3 it
// reaches 130, between 120 and 140.
TEST_F(SdlRenderTest, TurnsNarrowTheFaceTiltAndScale) {
    struct Case {
        const char* what;
        Vec3 angles;
        Vec3 scale;
        Vec2 inside, outside;  // offsets from the centre
    };
    const Case cases[] = {
        {"flip half way: cos 60 halves the width", {0, 60, 0}, {1, 1, 1}, {40, 0}, {70, 0}},
        {"edge-on past the flip, mirrored", {0, 120, 0}, {1, 1, 1}, {-40, 0}, {-70, 0}},
        {"a tilt about x narrows the height", {60, 0, 0}, {1, 1, 1}, {0, 40}, {0, 70}},
        {"z turn stands a wide bar upright", {0, 0, 90}, {1, 0.2f, 1}, {0, 80}, {80, 0}},
        {"scale tween", {0, 0, 0}, {1.3f, 1.3f, 1}, {120, 0}, {140, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = image({540, 960}, {200, 200}, {0, 1, 0, 1});
        o->localAngles = c.angles;
        o->localScale = c.scale;
        draw();
        Vec2 centre{540, 960};
        EXPECT_TRUE(near(at(centre + c.inside), {0, 255, 0}));
        EXPECT_TRUE(near(at(centre + c.outside), {0, 0, 0}));
        // Each case needs an empty canvas. The tilted image, 200 wide, would cover the point 80 to
        // the side that must be black for the upright bar.
        Destroy(o);
        engine.world.collectGarbage();
    }
}

TEST_F(SdlRenderTest, FlipHidesTheFaceEdgeOnAndShowsTheSprite) {
    GameObject* card = CreateObject("card", canvas_);
    card->setPosition({540, 960, 0});
    GameObject* front = CreateObject("front", card);
    auto texture = Texture::load("cards/back");
    front->rectSize = {float(texture->width), float(texture->height)};
    front->AddComponent<Image>()->sprite = Sprite::Create(texture, {0, 0, 168, 240}, {0.5f, 0.5f});
    draw();
    EXPECT_FALSE(near(at({540, 960}), {0, 0, 0}, 20));
    // At 90 degrees the width shrinks to cos 90 = 0, so even the centre shows the cleared screen.
    front->localAngles = {0, 90, 0};
    draw();
    EXPECT_TRUE(near(at({540, 960}), {0, 0, 0}));
}

TEST_F(SdlRenderTest, GroupOpacityMultipliesDownTheTree) {
    GameObject* outer = CreateObject("outer", canvas_);
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = CreateObject("inner", outer);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    image({300, 300}, {100, 100}, {1, 1, 1, 1}, inner);
    image({700, 300}, {100, 100}, {1, 1, 1, 0.5f}, outer);
    draw();
    // Both come to a quarter of white over black, 255 * 0.25 = 63.75: the first through two groups
    // of 0.5, the second through one group and its own alpha of 0.5.
    EXPECT_TRUE(near(at({300, 300}), {64, 64, 64}));
    EXPECT_TRUE(near(at({700, 300}), {64, 64, 64}));
}

TEST_F(SdlRenderTest, OverlayCoversEverything) {
    image({540, 960}, {400, 400}, {1, 1, 1, 1});
    engine.drawOverlay({0, 0, 0, 0.75f});
    draw();
    // Black at 0.75 leaves a quarter of the white below it. The later check reads a point outside
    // the image, so the overlay must reach there too.
    EXPECT_TRUE(near(at({540, 960}), {64, 64, 64}));
    engine.drawOverlay({1, 0, 0, 1});
    draw();
    EXPECT_TRUE(near(at({100, 100}), {255, 0, 0}));
}

TEST_F(SdlRenderTest, TextDrawsItsMarkupRunsInColour) {
    GameObject* label = CreateObject("label", canvas_);
    label->rectSize = {1000, 300};
    label->setPosition({540, 960, 0});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 120;
    text->color = {1, 1, 1, 1};
    text->text = "ЖЖ <color=red>ЖЖ</color> <color=#00ff00>ЖЖ</color>";
    draw();
    // The wide gaps between the limits leave out the blended edges of the letters, so only their
    // solid parts count.
    auto red = [](Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    auto green = [](Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    // The label's own rectangle: 1000 x 300 around (540, 960).
    Rect box{40, 810, 1000, 300};
    EXPECT_GT(countPixels(box, red), 20);
    EXPECT_GT(countPixels(box, green), 20);
    EXPECT_GT(countPixels(box, white), 20);
    // The runs go left to right: the red one lies in the middle third.
    EXPECT_EQ(countPixels({40, 810, 333, 300}, red), 0);
    EXPECT_EQ(countPixels({707, 810, 333, 300}, red), 0);
}

TEST_F(SdlRenderTest, AdsStandInLiesOverTheGame) {
    using namespace platform::adsdk;
    AdSdkSettings settings;
    // Loads finish within the call, so the ads can be shown and drawn at once, without waiting.
    settings.synchronousLoads = true;
    AdSdk::setSettings(settings);
    image({540, 960}, {1080, 1920}, {1, 0, 0, 1});
    showAdOverlay();
    BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    banner.loadAd(AdRequest::Builder().build());
    engine.step(1.0 / 60);
    draw();
    EXPECT_TRUE(near(at({100, 40}), {245, 245, 245}));  // the strip at the bottom
    EXPECT_TRUE(near(at({30, 40}), {255, 0, 0}));       // the game beside it
    InterstitialAd ad("unit-i");
    ad.loadAd(AdRequest::Builder().build());
    ad.show();
    engine.step(1.0 / 60);
    draw();
    // This point was the game's red before; the full-screen ad now covers it.
    EXPECT_TRUE(near(at({100, 960}), {33, 33, 41}));
    // The settings are shared by the whole process, so they are put back for the tests that
    // follow.
    AdSdk::setSettings({});
}
