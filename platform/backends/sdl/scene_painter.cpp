#include "platform/backends/sdl/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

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
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    box_ = Letterbox::fit(float(w), float(h));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    std::vector<const GameObject*> roots;
    for (int i = 0; i < engine.world.rootCount(); ++i) roots.push_back(engine.world.root(i));
    std::stable_sort(roots.begin(), roots.end(),
                     [](auto* a, auto* b) { return sortingOrder(a) < sortingOrder(b); });
    prepare(engine);
    textures_.finishDecoding();
    for (auto* root : roots) drawTree(root);

    if (auto overlay = engine.overlay(); overlay && overlay->a > 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, channel(overlay->r), channel(overlay->g), channel(overlay->b),
                               channel(overlay->a));
        SDL_RenderFillRect(renderer_, nullptr);
    }
    texts_.endFrame();
}

void ScenePainter::prepare(const Engine& engine) {
    std::vector<std::string> files;
    engine.world.forEach([&](GameObject* o) {
        auto* image = o->GetComponent<Image>();
        if (image && image->sprite && image->sprite->texture &&
            !textures_.known(image->sprite->texture->filePath))
            files.push_back(image->sprite->texture->filePath);
    });
    textures_.startDecoding(files);
}

void ScenePainter::drawTree(const GameObject* object) {
    if (!object->activeSelf()) return;
    auto* image = object->GetComponent<Image>();
    auto* text = image ? nullptr : object->GetComponent<Text>();
    if (image || text) {
        float alpha = effectiveAlpha(object);
        if (alpha > 0) {
            if (image) drawImage(object, *image, alpha);
            if (text) drawText(object, *text, alpha);
        }
    }
    for (int i = 0; i < object->childCount(); ++i) drawTree(object->child(i));
}

void ScenePainter::drawImage(const GameObject* object, const Image& image, float alpha) {
    Color tint = image.color;
    tint.a *= alpha;
    if (tint.a <= 0) return;
    Rect local = object->rect();
    const Sprite* sprite = image.sprite.get();
    if (!sprite || !sprite->texture) {
        drawQuad(textures_.white(), nullptr, local, object, tint);
        return;
    }
    SDL_Texture* texture = textures_.get(sprite->texture->filePath);
    if (!texture) return;
    // Sprite rectangles count from the picture's lower left, SDL's from its upper left.
    SDL_Rect source{int(sprite->rect.x), int(sprite->texture->height - sprite->rect.yMax()),
                    int(sprite->rect.width), int(sprite->rect.height)};
    if (image.preserveAspect && sprite->rect.height > 0 && local.height > 0) {
        float aspect = sprite->rect.width / sprite->rect.height;
        float w = local.width, h = local.height;
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        local = {local.x + (local.width - w) / 2, local.y + (local.height - h) / 2, w, h};
    }
    drawQuad(texture, &source, local, object, tint);
}

void ScenePainter::drawText(const GameObject* object, const Text& text, float alpha) {
    Color tint{1, 1, 1, text.color.a * alpha};
    if (tint.a <= 0) return;
    Rect r = object->rect();
    bool left = text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::MiddleLeft;
    TextStyle style{text.fontSize * box_.scale, text.bold, left ? LineAlign::Left : LineAlign::Center,
                    r.width * box_.scale, text.color};
    TextBlock block = texts_.block(text.text, style);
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
                            const GameObject* object, Color tint) {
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
    SDL_SetTextureColorMod(texture, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(texture, channel(tint.a));
    SDL_RenderCopyExF(renderer_, texture, source, &dest, -turn, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace platform::sdl
