/*
 * Fits the interface to the screen, fills its components from scene data and finds what a click
 * hits. Canvas::fitScreen sizes a root canvas, and layOutInParent carries that size down the tree,
 * parents before children. For clicks, RaycastAll keeps the objects that pass hittable and
 * hitRect, and clickTarget climbs from the front one to an object that handles clicks.
 */
#include "platform/engine/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/click_handlers.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/system/log.h"

namespace platform {

namespace {

// The scale at which the design box fits a room, never above 1.
float fitScale(Vec2 box, Vec2 room) {
    // An object without a design box keeps its full size.
    if (box.x <= 0 || box.y <= 0) return 1;
    return std::min({1.0f, room.x / box.x, room.y / box.y});
}

}  // namespace

void Canvas::Awake() {
    if (Engine::exists()) fitScreen(Engine::current().screen());
}

void Canvas::fitScreen(const Screen& screen) {
    GameObject* o = gameObject();
    // Only a root follows the screen; a canvas with a parent gets its layout from layOutInParent.
    if (o->parent()) return;
    float s = fitScale(o->fitBox, {screen.width, screen.height});
    o->localPosition = {screen.width / 2, screen.height / 2, 0};
    o->localScale = {s, s, 1};
    // Dividing by the scale makes the scaled rectangle cover the screen: a 1080 x 1920 box on a
    // 1920 x 1080 screen gives s = 0.5625 and a size of about 3413 x 1920.
    o->rectSize = {screen.width / s, screen.height / s};
    for (int i = 0; i < o->childCount(); ++i) layOutInParent(o->child(i));
}

void layOutInParent(GameObject* o) {
    GameObject* parent = o->parent();
    if (!parent) return;
    Vec2 room = parent->rectSize;
    if (o->fitBox.x > 0) {
        float s = fitScale(o->fitBox, room);
        o->localScale = {s, s, 1};
    }
    if (o->fillsParent) {
        o->localPosition = {0, 0, o->localPosition.z};
        // Needs the scale set above: the size is in the object's own units, so a scale of 0.5
        // doubles it to fill the same room.
        o->rectSize = {room.x / o->localScale.x, room.y / o->localScale.y};
    }
    // Comes last, as the children read this object's new rectSize.
    for (int i = 0; i < o->childCount(); ++i) layOutInParent(o->child(i));
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) {
    Screen s = Engine::current().screen();
    return {world.x / s.width, world.y / s.height, world.z};
}

void Graphic::configure(const Props& p) {
    // The present value is passed as the fallback, so a key missing from the data changes nothing.
    color = p.color("color", color);
    raycastTarget = p.flag("raycastTarget", raycastTarget);
}

void Image::configure(const Props& p) {
    Graphic::configure(p);
    preserveAspect = p.flag("preserveAspect", false);
    if (p.has("sprite")) {
        auto texture = Texture::load(p.str("sprite"));
        sprite = Sprite::Create(texture, {0, 0, float(texture->width), float(texture->height)}, {0.5f, 0.5f});
        if (p.flag("nativeSize") && gameObject())
            gameObject()->rectSize = {float(texture->width), float(texture->height)};
    }
}

void Text::configure(const Props& p) {
    Graphic::configure(p);
    text = p.str("text", text);
    fontSize = p.integer("fontSize", fontSize);
    bold = p.flag("bold", bold);
    // A missing or unlisted name leaves the alignment as it was.
    std::string a = p.str("alignment", "");
    if (a == "upperLeft")
        alignment = TextAnchor::UpperLeft;
    else if (a == "upperCenter")
        alignment = TextAnchor::UpperCenter;
    else if (a == "middleLeft")
        alignment = TextAnchor::MiddleLeft;
    else if (a == "lowerCenter")
        alignment = TextAnchor::LowerCenter;
}

void CanvasGroup::configure(const Props& p) {
    alpha = p.num("alpha", alpha);
    interactable = p.flag("interactable", interactable);
    blocksRaycasts = p.flag("blocksRaycasts", blocksRaycasts);
}

void Button::configure(const Props& p) {
    handler = p.str("onClick");
    target = p.str("target");
    interactable = p.flag("interactable", true);
}

void Button::OnPointerClick() {
    if (!interactable || handler.empty()) return;
    // Without a target the handler is looked up on the button's own object. A missing target or
    // handler is logged and the click has no other effect.
    GameObject* at = target.empty() ? gameObject() : FindObject(target);
    if (!at || !invokeHandler(at, handler)) log("no click handler " + handler + " for " + gameObject()->name);
}

void swallowRestOfClick() {
    Engine& engine = Engine::current();
    engine.input.swallowPresses(engine.clock.time() + kDoubleClickSeconds);
}

// Group alphas multiply up the tree: 0.5 within 0.5 gives 0.25. One inactive ancestor makes it 0.
float effectiveAlpha(const GameObject* object) {
    float alpha = 1;
    for (const GameObject* o = object; o; o = o->parent()) {
        if (!o->activeSelf()) return 0;
        if (auto* g = o->canvasGroup()) alpha *= g->alpha;
    }
    return alpha;
}

// One group on the way up that is not interactable or lets rays through rules the object out, as
// does a total group alpha of 0. The graphic's own colour is not looked at.
bool hittable(const GameObject* object) {
    float alpha = 1;
    for (const GameObject* o = object; o; o = o->parent()) {
        if (!o->activeSelf()) return false;
        if (auto* g = o->canvasGroup()) {
            if (!g->blocksRaycasts || !g->interactable) return false;
            alpha *= g->alpha;
        }
    }
    return alpha > 0;
}

Rect hitRect(const GameObject* o) {
    Rect r = o->rect();
    if (!o->GetComponent<Button>()) return r;
    Vec2 scale = o->worldScale();
    // kMinHitSize is divided by the world scale because the rectangle is in local units: at a
    // scale of 0.5 the least width is twice kMinHitSize. The lower bound avoids dividing by zero.
    float w = std::max(r.width, kMinHitSize / std::max(std::fabs(scale.x), 1e-6f));
    float h = std::max(r.height, kMinHitSize / std::max(std::fabs(scale.y), 1e-6f));
    // The growth is split between both sides, so the button stays in the middle of its hit area.
    return {r.x - (w - r.width) / 2, r.y - (h - r.height) / 2, w, h};
}

std::vector<GameObject*> RaycastAll(Vec2 point) {
    std::vector<GameObject*> hits;
    Engine::current().world.forEach([&](GameObject* o) {
        auto* graphic = o->graphic();
        if (!graphic || !graphic->raycastTarget || !hittable(o)) return;
        Vec2 scale = o->worldScale();
        // An object scaled to nothing has no local position for the point.
        if (scale.x == 0 || scale.y == 0) return;
        if (hitRect(o).contains(o->worldToLocal(point))) hits.push_back(o);
    });
    // Reversed, so that the object visited last comes first.
    return {hits.rbegin(), hits.rend()};
}

GameObject* clickTarget(Vec2 point) {
    auto hits = RaycastAll(point);
    if (hits.empty()) return nullptr;
    // Only the front hit counts. A label on a button leads up to the button, but a front object
    // with no click handler on itself or above it blocks the ones behind.
    for (GameObject* o = hits.front(); o; o = o->parent())
        for (auto& c : o->components())
            if (c->handlesPointerClick()) return o;
    return nullptr;
}

}  // namespace platform
