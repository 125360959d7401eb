/*
 * Turns the scene tree into a flat list of quads in output pixels, then gives the renderer that
 * list or the part of it that changed. A walk over the sorted roots fills frame_; comparing it
 * with lastFrame_ then decides between no drawing, a clipped redraw and a full one. No pixels are
 * drawn during the walk, so the comparison can still stop the frame. box_ carries the scale from
 * logical units to output pixels and must be set before texts are styled or quads placed. Scaled
 * copies of pictures are made between the comparison and the drawing, and age by the count of
 * drawn frames.
 */
#include "platform/backends/sdl/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace platform::sdl {
namespace {

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5, so 128, and 2.0 gives 255. It
// also serves as the visibility test, since an alpha below about 0.002 comes out as 0 and would
// leave no mark.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// A root without a Canvas counts as 0, so a canvas with a negative order goes beneath it and one
// with a positive order above it.
int sortingOrder(const GameObject* root) {
    auto* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

}  // namespace

ScenePainter::ScenePainter(SDL_Renderer* renderer, TextureCache& textures, TextPainter& texts,
                           bool keepsFrame)
    : renderer_(renderer), textures_(textures), texts_(texts), keepsFrame_(keepsFrame) {}

// Frees the scaled copies alone; the other textures in the quads come from the texture and text
// caches. The renderer must still exist here, because destroying a renderer frees its textures
// too.
ScenePainter::~ScenePainter() {
    for (auto& [key, copy] : scaled_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
}

// Gives the quad that draws a prepared copy in place of this one, or nothing when the original
// should be drawn directly: the renderer does not keep its picture, the size is below one pixel,
// the picture already has the wanted size upright, or the copy's texture could not be made.
std::optional<ScenePainter::Quad> ScenePainter::readyCopy(const Quad& quad) {
    int w = int(quad.dest.w), h = int(quad.dest.h);
    int textureWidth = 0, textureHeight = 0;
    SDL_QueryTexture(quad.texture, nullptr, nullptr, &textureWidth, &textureHeight);
    SDL_Rect source = quad.wholeTexture ? SDL_Rect{0, 0, textureWidth, textureHeight} : quad.source;
    bool upright = quad.turn == 0 && quad.flip == 0;
    if (!keepsFrame_ || w <= 0 || h <= 0 || (upright && source.w == w && source.h == h)) return std::nullopt;
    // The copy holds the picture as the frame shows it, turned within the box it then takes.
    float turn = radians(float(quad.turn));
    // A turned picture needs the box around its corners, and two pixels more for the edges. For
    // 100x50 turned by 30 degrees the width is 86.6 + 25, rounded up to 112 and made 114; the
    // height is 50 + 43.3, rounded up to 94 and made 96.
    int boxWidth = w, boxHeight = h;
    if (!upright) {
        boxWidth = int(std::ceil(std::fabs(w * std::cos(turn)) + std::fabs(h * std::sin(turn)))) + 2;
        boxHeight = int(std::ceil(std::fabs(w * std::sin(turn)) + std::fabs(h * std::cos(turn)))) + 2;
    }
    // The turn is keyed in hundredths of a degree, so 12.341 and 12.344 share a copy. The tint is
    // not part of the key, because it is applied when the copy is drawn.
    Scaled& copy = scaled_[{quad.content, source.x, source.y, source.w, source.h, w, h,
                            int(std::lround(quad.turn * 100)), quad.flip}];
    copy.lastUsed = frames_;
    // An entry whose texture could not be created stays in the map with null, so the next drawn
    // frame that needs it tries again.
    if (!copy.texture) {
        copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         boxWidth, boxHeight);
        if (!copy.texture) return std::nullopt;
        // The target in use is remembered and put back after the copy is drawn, otherwise the rest
        // of the frame would land in the copy.
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, copy.texture);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(quad.texture, upright ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // The texture may still carry the tint of an earlier quad. It is reset to neutral so that
        // a fade or a colour change can reuse the same copy.
        SDL_SetTextureColorMod(quad.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(quad.texture, 255);
        SDL_FRect inside{float(boxWidth - w) / 2, float(boxHeight - h) / 2, float(w), float(h)};
        SDL_RenderCopyExF(renderer_, quad.texture, &source, &inside, quad.turn, nullptr,
                          static_cast<SDL_RendererFlip>(quad.flip));
        SDL_SetRenderTarget(renderer_, target);
    }
    if (!copy.texture) return std::nullopt;
    Quad ready = quad;
    ready.texture = copy.texture;
    ready.wholeTexture = true;
    ready.turn = 0;
    ready.flip = 0;
    // A flipped picture can be solid, but its copy has a transparent margin and must be blended.
    ready.solid = quad.solid && upright;
    float cx = quad.dest.x + quad.dest.w / 2, cy = quad.dest.y + quad.dest.h / 2;
    // The larger box keeps the quad's centre, and its corner is rounded down to a whole pixel so
    // that the copy is not resampled between pixels.
    ready.dest = {std::floor(cx - float(boxWidth) / 2), std::floor(cy - float(boxHeight) / 2),
                  float(boxWidth), float(boxHeight)};
    if (upright) ready.dest = {quad.dest.x, quad.dest.y, float(w), float(h)};
    return ready;
}

// Destroys copies not used for more than 30 drawn frames: one last used in frame 10 is kept
// through frame 40 and goes in frame 41. It runs after readyCopy has stamped this frame's copies,
// so none that is about to be drawn is destroyed.
void ScenePainter::forgetUnusedCopies() {
    constexpr uint64_t kKeptFrames = 30;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.lastUsed + kKeptFrames >= frames_) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = scaled_.erase(it);
    }
}

// Decides whether a quad looks the same as in the last frame. The texture's address is not enough,
// since a new texture can get the address of a destroyed one, so the content is compared as well.
// The source rectangle counts only when part of the texture is used.
bool ScenePainter::Quad::operator==(const Quad& o) const {
    return texture == o.texture && wholeTexture == o.wholeTexture &&
           (wholeTexture || (source.x == o.source.x && source.y == o.source.y && source.w == o.source.w &&
                             source.h == o.source.h)) &&
           dest.x == o.dest.x && dest.y == o.dest.y && dest.w == o.dest.w && dest.h == o.dest.h &&
           turn == o.turn && flip == o.flip && tint.r == o.tint.r && tint.g == o.tint.g &&
           tint.b == o.tint.b && tint.a == o.tint.a && solid == o.solid && content == o.content;
}

// The output pixels the quad may touch, turned or not.
SDL_Rect ScenePainter::Quad::bounds() const {
    float cx = dest.x + dest.w / 2, cy = dest.y + dest.h / 2;
    float hw = dest.w / 2, hh = dest.h / 2;
    // A turned quad is bounded by the circle through its corners, whatever the angle: 100x50 gives
    // a radius of about 55.9 both ways.
    if (turn != 0) hw = hh = std::hypot(hw, hh);
    int x0 = int(std::floor(cx - hw)) - 2, y0 = int(std::floor(cy - hh)) - 2;
    // Two spare pixels on each side leave room for rounding. An upright quad at 10,20 of size
    // 100x50 gives 8,18 and 104x54.
    return {x0, y0, int(std::ceil(cx + hw)) + 2 - x0, int(std::ceil(cy + hh)) + 2 - y0};
}

bool ScenePainter::draw(const Engine& engine, bool whole) {
    // This comes first because it measures the output and sets box_, which the text styles below
    // are scaled by.
    prepare(engine);
    for (int i = 0; i < engine.world.rootCount(); ++i) prepareTexts(engine.world.root(i));
    textures_.takeDecoded();

    frame_.clear();
    std::vector<const GameObject*> roots;
    for (int i = 0; i < engine.world.rootCount(); ++i) roots.push_back(engine.world.root(i));
    // The stable sort keeps roots of equal order in the world's order; with a plain sort,
    // overlapping ones could change places.
    std::stable_sort(roots.begin(), roots.end(),
                     [](auto* a, auto* b) { return sortingOrder(a) < sortingOrder(b); });
    for (auto* root : roots) drawTree(root);
    if (auto overlay = engine.overlay(); overlay && overlay->a > 0) {
        Quad fill;
        fill.dest = {0, 0, float(outputWidth_), float(outputHeight_)};
        fill.tint = {channel(overlay->r), channel(overlay->g), channel(overlay->b), channel(overlay->a)};
        frame_.push_back(fill);
    }

    // The part of the output to draw again: all of it, or where a quad differs from the last frame's.
    SDL_Rect dirty{0, 0, outputWidth_, outputHeight_};
    // Quads are compared by their place in the list, so a different count means a full redraw, as
    // does a new output size.
    bool partial = keepsFrame_ && !whole && frame_.size() == lastFrame_.size() &&
                   lastWidth_ == outputWidth_ && lastHeight_ == outputHeight_;
    if (partial) {
        SDL_Rect changed{0, 0, 0, 0};
        for (size_t i = 0; i < frame_.size(); ++i) {
            if (frame_[i] == lastFrame_[i]) continue;
            // Both the new and the old place are taken in: a quad that moved has to be drawn where
            // it is now and wiped from where it was.
            for (SDL_Rect r : {frame_[i].bounds(), lastFrame_[i].bounds()})
                if (SDL_RectEmpty(&changed))
                    changed = r;
                else
                    SDL_UnionRect(&changed, &r, &changed);
        }
        if (SDL_RectEmpty(&changed)) {
            // The text cache counts this frame too, so unused blocks age even while the picture
            // stands still. The lists need no swap, as they are equal.
            texts_.endFrame();
            return false;
        }
        SDL_IntersectRect(&changed, &dirty, &dirty);
    }
    ++frames_;
    std::vector<std::optional<Quad>> copies;
    // The list runs parallel to frame_, and an empty entry means the quad itself is drawn. Copies
    // are made before the drawing state is set below, because making one changes the draw colour
    // and blend mode.
    for (const Quad& quad : frame_) copies.push_back(quad.texture ? readyCopy(quad) : std::nullopt);
    forgetUnusedCopies();
    if (partial) SDL_RenderSetClipRect(renderer_, &dirty);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL_RenderClear ignores the clip rectangle and would wipe the kept part of the picture,
    // while a fill stays inside it.
    if (partial)
        SDL_RenderFillRect(renderer_, nullptr);
    else
        SDL_RenderClear(renderer_);
    for (size_t i = 0; i < frame_.size(); ++i) {
        SDL_Rect bounds = frame_[i].bounds();
        if (partial && !SDL_HasIntersection(&bounds, &dirty)) continue;  // the renderer's clip would drop it
        render(copies[i] ? *copies[i] : frame_[i]);
    }
    if (partial) SDL_RenderSetClipRect(renderer_, nullptr);
    changed_ = dirty;
    texts_.endFrame();
    // The quads as collected are kept, not their copies, so the next comparison is between like
    // and like.
    lastFrame_.swap(frame_);
    lastWidth_ = outputWidth_;
    lastHeight_ = outputHeight_;
    return true;
}

void ScenePainter::render(const Quad& quad) {
    if (!quad.texture) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, quad.tint.r, quad.tint.g, quad.tint.b, quad.tint.a);
        SDL_RenderFillRectF(renderer_, &quad.dest);
        return;
    }
    // Blend mode and tint belong to the texture, which several quads can share and readyCopy
    // alters, so they are set again for each quad.
    SDL_SetTextureBlendMode(quad.texture, quad.solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(quad.texture, quad.tint.r, quad.tint.g, quad.tint.b);
    SDL_SetTextureAlphaMod(quad.texture, quad.tint.a);
    const SDL_Rect* source = quad.wholeTexture ? nullptr : &quad.source;
    // An upright copy takes the plain path: the turning one works on a whole copy of the picture,
    // however little of it the frame draws.
    if (quad.turn == 0 && quad.flip == 0)
        SDL_RenderCopyF(renderer_, quad.texture, source, &quad.dest);
    else
        SDL_RenderCopyExF(renderer_, quad.texture, source, &quad.dest, quad.turn, nullptr,
                          static_cast<SDL_RendererFlip>(quad.flip));
}

// Lists one request per image, so a picture shown twice appears twice, each with its own scale.
// Activity and alpha are not tested here. The width test also guards the division below.
std::vector<PictureRequest> picturesToDraw(const Engine& engine, float outputScale) {
    std::vector<PictureRequest> pictures;
    engine.world.forEach([&](GameObject* o) {
        auto* image = o->GetComponent<Image>();
        if (!image || !image->sprite || !image->sprite->texture || image->sprite->rect.width <= 0) return;
        const Texture& t = *image->sprite->texture;
        // Output pixels to a picture pixel, where the object shows it now.
        float scale =
            outputScale * o->rect().width * std::fabs(o->worldScale().x) / image->sprite->rect.width;
        pictures.push_back({t.filePath, t.width, t.height, scale});
    });
    return pictures;
}

void ScenePainter::prepare(const Engine& engine) {
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    box_ = OutputFit::fit(float(outputWidth_), float(outputHeight_), engine.screen());
    textures_.startDecoding(picturesToDraw(engine, box_.scale));
}

void ScenePainter::drawTree(const GameObject* object) {
    // An inactive object hides its whole subtree. A parent's quad is added before its children's,
    // so they lie over it.
    if (!object->activeSelf()) return;
    auto* image = object->GetComponent<Image>();
    // An object with both an image and a text shows the image; prepareTexts follows the same rule.
    auto* text = image ? nullptr : object->GetComponent<Text>();
    if (image || text) {
        float alpha = effectiveAlpha(object);
        if (channel(alpha) > 0) {
            if (image) drawImage(object, *image, alpha);
            if (text) drawText(object, *text, alpha);
        }
    }
    if (!object->clipsChildren) {
        for (int i = 0; i < object->childCount(); ++i) drawTree(object->child(i));
        return;
    }
    SDL_Rect before;
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &before);
    Rect r = object->rect();
    Affine2 m = object->localToWorld();
    Vec2 a = box_.toOutput(m.apply({r.x, r.yMax()})), b = box_.toOutput(m.apply({r.xMax(), r.y}));
    SDL_Rect view{int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x - a.x)),
                  int(std::ceil(b.y - a.y))};
    if (clipped) SDL_IntersectRect(&view, &before, &view);
    SDL_RenderSetClipRect(renderer_, &view);
    for (int i = 0; i < object->childCount(); ++i) drawTree(object->child(i));
    SDL_RenderSetClipRect(renderer_, clipped ? &before : nullptr);
}

void ScenePainter::drawImage(const GameObject* object, const Image& image, float alpha) {
    Color tint = image.color;
    tint.a *= alpha;
    if (channel(tint.a) == 0) return;
    Rect local = object->rect();
    const Sprite* sprite = image.sprite.get();
    if (!sprite || !sprite->texture) {
        // drawQuad adds nothing for a rectangle too small to see, and the last quad would then
        // belong to another object; the count tells the two cases apart.
        size_t before = frame_.size();
        drawQuad(textures_.white(), nullptr, local, object, tint, "", true);
        // Upright, a plain rectangle is filled: a stretched one-pixel texture cannot be cut to a
        // part of the frame.
        if (frame_.size() > before && frame_.back().turn == 0 && frame_.back().flip == 0)
            frame_.back().texture = nullptr;
        return;
    }
    bool opaque = false;
    SDL_Texture* texture = textures_.get(sprite->texture->filePath, &opaque);
    if (!texture) return;
    // Sprite rectangles count in picture pixels from the picture's lower left, SDL's in texture
    // pixels (a large picture is made at the size it is shown) from its upper left.
    int textureWidth = 0, textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    float kx = sprite->texture->width > 0 ? float(textureWidth) / float(sprite->texture->width) : 1;
    float ky = sprite->texture->height > 0 ? float(textureHeight) / float(sprite->texture->height) : 1;
    // A 400x200 picture held as a 200x100 texture gives factors of 0.5. A sprite at 40,20 of size
    // 100x60 has its top at 80, so the source is 20,60 with size 50x30.
    SDL_Rect source{int(std::lround(sprite->rect.x * kx)),
                    int(std::lround((sprite->texture->height - sprite->rect.yMax()) * ky)),
                    int(std::lround(sprite->rect.width * kx)), int(std::lround(sprite->rect.height * ky))};
    if (image.preserveAspect && sprite->rect.height > 0 && local.height > 0) {
        float aspect = sprite->rect.width / sprite->rect.height;
        float w = local.width, h = local.height;
        // The sprite is fitted inside the rectangle and centred. One of 200x100 in a 100x100
        // rectangle has aspect 2, so the height becomes 50 with 25 left free above and below.
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        local = {local.x + (local.width - w) / 2, local.y + (local.height - h) / 2, w, h};
    }
    drawQuad(texture, &source, local, object, tint, sprite->texture->filePath, opaque);
}

// Sizes are turned into output pixels so that letters are drawn at the size they are shown.
// prepareTexts and drawText both take their style from here, which makes them ask for the same
// cached block.
TextStyle ScenePainter::styleOf(const GameObject* object, const Text& text) const {
    bool left = text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::MiddleLeft;
    return {text.fontSize * box_.scale, text.bold, left ? LineAlign::Left : LineAlign::Center,
            object->rect().width * box_.scale, text.color};
}

// Uses the same visibility tests as the later walk, so the blocks made here are the ones drawText
// will find. The returned block is not needed; filling the cache is the point.
void ScenePainter::prepareTexts(const GameObject* object) {
    if (!object->activeSelf()) return;
    if (auto* text = object->GetComponent<Text>();
        text && !object->GetComponent<Image>() && channel(text->color.a * effectiveAlpha(object)) > 0)
        texts_.block(text->text, styleOf(object, *text));
    for (int i = 0; i < object->childCount(); ++i) prepareTexts(object->child(i));
}

void ScenePainter::drawText(const GameObject* object, const Text& text, float alpha) {
    // The colour is already in the block's pixels, so the tint is white and carries the alpha
    // alone. A fading text therefore keeps its block.
    Color tint{1, 1, 1, text.color.a * alpha};
    if (channel(tint.a) == 0) return;
    Rect r = object->rect();
    bool left = text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::MiddleLeft;
    TextBlock block = texts_.block(text.text, styleOf(object, text));
    if (!block.texture) return;
    // The block is measured in output pixels and goes back to units for placing. Units count
    // upwards: in a rectangle from 0 to 100, a block 20 high starts at 40 in the middle and at 80
    // for the upper alignments.
    float w = block.width / box_.scale, h = block.height / box_.scale;
    float x = left ? r.x : r.x + (r.width - w) / 2;
    float y = r.y + (r.height - h) / 2;
    if (text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::UpperCenter)
        y = r.yMax() - h;
    if (text.alignment == TextAnchor::LowerCenter) y = r.y;
    // The block's texture holds the text in its style.
    std::string content = text.text + '\n' + std::to_string(text.fontSize) + (text.bold ? "b" : "") +
                          std::to_string(channel(text.color.r)) + ',' +
                          std::to_string(channel(text.color.g)) + ',' + std::to_string(channel(text.color.b));
    drawQuad(block.texture, nullptr, {x, y, w, h}, object, tint, content);
}

void ScenePainter::drawQuad(SDL_Texture* texture, const SDL_Rect* source, Rect local,
                            const GameObject* object, Color tint, const std::string& content, bool opaque) {
    // The plane transform carries position, scale and the turn about z; a turn about y (the flip)
    // or x narrows the face by the cosine, mirrored past edge-on.
    Affine2 m = object->localToWorld();
    Vec3 angles = object->worldAngles();
    // The cosines keep their sign. At 60 degrees about y the factor is 0.5 and the width halves;
    // at 120 it is -0.5, the same width but mirrored.
    float kx = std::cos(radians(angles.y)), ky = std::cos(radians(angles.x));
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    float w = local.width * sx * std::fabs(kx), h = local.height * sy * std::fabs(ky);
    // Below a twentieth of an output pixel nothing is added, which also drops a face seen edge-on.
    if (w * box_.scale < 0.05f || h * box_.scale < 0.05f) return;
    // The signed factors move the centre too: a rectangle from 0 to 100 turned by 180 degrees
    // about y has its centre at -50, across the pivot.
    Vec2 centre = m.apply({(local.x + local.width / 2) * kx, (local.y + local.height / 2) * ky});
    Vec2 at = box_.toOutput(centre);
    float turn = std::atan2(m.b, m.a) * 180 / std::numbers::pi_v<float>;
    bool mirrorX = kx < 0;
    // A negative determinant means the transform itself mirrors, and a mirror about x cancels it.
    // A horizontal scale of -1 gives a turn of 180 degrees plus a vertical flip, which together
    // are a horizontal mirror.
    bool mirrorY = (ky < 0) != (m.a * m.d - m.b * m.c < 0);
    int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    SDL_FRect dest{at.x - w * box_.scale / 2, at.y - h * box_.scale / 2, w * box_.scale, h * box_.scale};
    Quad quad;
    quad.texture = texture;
    quad.wholeTexture = !source;
    if (source) quad.source = *source;
    quad.dest = dest;
    // The sign changes because the world's y axis points up and SDL's points down, where positive
    // angles run clockwise.
    quad.turn = -turn;
    quad.flip = flip;
    quad.tint = {channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)};
    // An opaque picture upright and in full copies without blending, which is quicker.
    quad.solid = opaque && quad.tint.a == 255 && turn == 0;
    quad.content = content;
    frame_.push_back(std::move(quad));
}

}  // namespace platform::sdl
