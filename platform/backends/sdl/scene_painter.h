#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backends/sdl/output_fit.h"
#include "platform/backends/sdl/text_painter.h"
#include "platform/backends/sdl/texture_cache.h"

namespace platform {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace platform::sdl {

// The pictures the world's images show, and at what share of their size (`outputScale`: output
// pixels to a logical unit).
std::vector<PictureRequest> picturesToDraw(const Engine& engine, float outputScale);

// Draws one frame into a renderer: the scene tree in child order (canvases by sorting order),
// the fader's overlay, then the ads stand-in on top, letterboxed into the whole output. On a
// renderer that keeps its picture between frames (`keepsFrame`: SDL's software renderer), only
// the part where something changed since the last frame is drawn again.
class ScenePainter {
public:
    ScenePainter(SDL_Renderer* renderer, TextureCache& textures, TextPainter& texts, bool keepsFrame);
    ~ScenePainter();
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;
    // Starts decoding the pictures of the world that are not yet known, while the frame runs.
    void prepare(const Engine& engine);
    // Draws the frame; `whole` draws all of it, as after the window was uncovered. False when
    // nothing changed, so that the picture on the screen is the frame already.
    bool draw(const Engine& engine, bool whole);
    // The part of the output the last draw changed: all of it, or less on a renderer that keeps
    // its picture.
    const SDL_Rect& changed() const { return changed_; }

private:
    // Makes the text blocks of the frame, while pictures may still be decoding.
    void prepareTexts(const GameObject* object);
    TextStyle styleOf(const GameObject* object, const Text& text) const;
    void drawTree(const GameObject* object);
    void drawImage(const GameObject* object, const Image& image, float alpha);
    void drawText(const GameObject* object, const Text& text, float alpha);
    // Draws `source` of a texture into `local`, a rectangle in the object's own units; `content`
    // names what the texture shows (its file, its text).
    void drawQuad(SDL_Texture* texture, const SDL_Rect* source, Rect local, const GameObject* object,
                  Color tint, const std::string& content, bool opaque = false);

    // One textured rectangle of a frame (none: a filled one), as the renderer is given it.
    struct Quad {
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        bool wholeTexture = true;
        SDL_FRect dest{};
        double turn = 0;
        int flip = 0;
        SDL_Color tint{};
        bool solid = false;
        std::string content;
        bool operator==(const Quad& o) const;
        SDL_Rect bounds() const;
    };
    void render(const Quad& quad);
    // On the software renderer a scaled or turned copy costs the scaling and turning of the whole
    // picture every frame, however little of it the frame draws: a picture is scaled and turned
    // once for each size and turn it is shown at, into a texture of its own kept while it is used,
    // which is then copied as it is. The quad that copies it, when there is one.
    using ScaledKey = std::tuple<std::string, int, int, int, int, int, int, int, int>;
    struct Scaled {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    std::optional<Quad> readyCopy(const Quad& quad);
    void forgetUnusedCopies();

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextPainter& texts_;
    OutputFit box_;
    const bool keepsFrame_;
    std::vector<Quad> frame_, lastFrame_;
    std::map<ScaledKey, Scaled> scaled_;
    uint64_t frames_ = 0;
    SDL_Rect changed_{};
    int outputWidth_ = 0, outputHeight_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace platform::sdl
