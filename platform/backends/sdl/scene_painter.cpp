#include "platform/backends/sdl/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace platform::sdl {
namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

int sortingOrder(const GameObject* root) {
    auto* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

}  // namespace

ScenePainter::ScenePainter(SDL_Renderer* renderer, TextureCache& textures, TextPainter& texts)
    : renderer_(renderer), textures_(textures), texts_(texts) {}

void ScenePainter::draw(const Engine& engine) {
    prepare(engine);
    for (int i = 0; i < engine.world.rootCount(); ++i) prepareTexts(engine.world.root(i));
    textures_.takeDecoded();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    std::vector<const GameObject*> roots;
    for (int i = 0; i < engine.world.rootCount(); ++i) roots.push_back(engine.world.root(i));
    std::stable_sort(roots.begin(), roots.end(),
                     [](auto* a, auto* b) { return sortingOrder(a) < sortingOrder(b); });
    for (auto* root : roots) drawTree(root);

    if (auto overlay = engine.overlay(); overlay && overlay->a > 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, channel(overlay->r), channel(overlay->g), channel(overlay->b),
                               channel(overlay->a));
        SDL_RenderFillRect(renderer_, nullptr);
    }
    texts_.endFrame();
}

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
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    box_ = OutputFit::fit(float(w), float(h), engine.screen());
    textures_.startDecoding(picturesToDraw(engine, box_.scale));
}

void ScenePainter::drawTree(const GameObject* object) {
    if (!object->activeSelf()) return;
    auto* image = object->GetComponent<Image>();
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
        drawQuad(textures_.white(), nullptr, local, object, tint, true);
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
    SDL_Rect source{int(std::lround(sprite->rect.x * kx)),
                    int(std::lround((sprite->texture->height - sprite->rect.yMax()) * ky)),
                    int(std::lround(sprite->rect.width * kx)), int(std::lround(sprite->rect.height * ky))};
    if (image.preserveAspect && sprite->rect.height > 0 && local.height > 0) {
        float aspect = sprite->rect.width / sprite->rect.height;
        float w = local.width, h = local.height;
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        local = {local.x + (local.width - w) / 2, local.y + (local.height - h) / 2, w, h};
    }
    drawQuad(texture, &source, local, object, tint, opaque);
}

TextStyle ScenePainter::styleOf(const GameObject* object, const Text& text) const {
    bool left = text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::MiddleLeft;
    return {text.fontSize * box_.scale, text.bold, left ? LineAlign::Left : LineAlign::Center,
            object->rect().width * box_.scale, text.color};
}

void ScenePainter::prepareTexts(const GameObject* object) {
    if (!object->activeSelf()) return;
    if (auto* text = object->GetComponent<Text>();
        text && !object->GetComponent<Image>() && channel(text->color.a * effectiveAlpha(object)) > 0)
        texts_.block(text->text, styleOf(object, *text));
    for (int i = 0; i < object->childCount(); ++i) prepareTexts(object->child(i));
}

void ScenePainter::drawText(const GameObject* object, const Text& text, float alpha) {
    Color tint{1, 1, 1, text.color.a * alpha};
    if (channel(tint.a) == 0) return;
    Rect r = object->rect();
    bool left = text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::MiddleLeft;
    TextBlock block = texts_.block(text.text, styleOf(object, text));
    if (!block.texture) return;
    float w = block.width / box_.scale, h = block.height / box_.scale;
    float x = left ? r.x : r.x + (r.width - w) / 2;
    float y = r.y + (r.height - h) / 2;
    if (text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::UpperCenter)
        y = r.yMax() - h;
    if (text.alignment == TextAnchor::LowerCenter) y = r.y;
    drawQuad(block.texture, nullptr, {x, y, w, h}, object, tint);
}

void ScenePainter::drawQuad(SDL_Texture* texture, const SDL_Rect* source, Rect local,
                            const GameObject* object, Color tint, bool opaque) {
    // The plane transform carries position, scale and the turn about z; a turn about y (the flip)
    // or x narrows the face by the cosine, mirrored past edge-on.
    Affine2 m = object->localToWorld();
    Vec3 angles = object->worldAngles();
    float kx = std::cos(radians(angles.y)), ky = std::cos(radians(angles.x));
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    float w = local.width * sx * std::fabs(kx), h = local.height * sy * std::fabs(ky);
    if (w * box_.scale < 0.05f || h * box_.scale < 0.05f) return;
    Vec2 centre = m.apply({(local.x + local.width / 2) * kx, (local.y + local.height / 2) * ky});
    Vec2 at = box_.toOutput(centre);
    float turn = std::atan2(m.b, m.a) * 180 / std::numbers::pi_v<float>;
    bool mirrorX = kx < 0;
    bool mirrorY = (ky < 0) != (m.a * m.d - m.b * m.c < 0);
    int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    SDL_FRect dest{at.x - w * box_.scale / 2, at.y - h * box_.scale / 2, w * box_.scale, h * box_.scale};
    // An opaque picture upright and in full copies without blending, which is quicker.
    bool solid = opaque && channel(tint.a) == 255 && turn == 0;
    SDL_SetTextureBlendMode(texture, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(texture, channel(tint.a));
    SDL_RenderCopyExF(renderer_, texture, source, &dest, -turn, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace platform::sdl
