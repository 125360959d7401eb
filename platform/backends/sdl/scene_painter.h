#pragma once
#include <SDL.h>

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
// the fader's overlay, then the ads stand-in on top, letterboxed into the whole output.
class ScenePainter {
public:
    ScenePainter(SDL_Renderer* renderer, TextureCache& textures, TextPainter& texts);
    // Starts decoding the pictures of the world that are not yet known, while the frame runs.
    void prepare(const Engine& engine);
    void draw(const Engine& engine);

private:
    // Makes the text blocks of the frame, while pictures may still be decoding.
    void prepareTexts(const GameObject* object);
    TextStyle styleOf(const GameObject* object, const Text& text) const;
    void drawTree(const GameObject* object);
    void drawImage(const GameObject* object, const Image& image, float alpha);
    void drawText(const GameObject* object, const Text& text, float alpha);
    // Draws `source` of a texture into `local`, a rectangle in the object's own units.
    void drawQuad(SDL_Texture* texture, const SDL_Rect* source, Rect local, const GameObject* object,
                  Color tint, bool opaque = false);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextPainter& texts_;
    OutputFit box_;
};

}  // namespace platform::sdl
