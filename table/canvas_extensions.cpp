/*
 * Converts world positions and object rectangles into canvas and screen coordinates.
 */
#include "table/canvas_extensions.h"

using namespace platform;

Vec2 CanvasExtensions::WorldToCanvas(const GameObject* canvas, Vec3 world_position, const Camera* camera) {
    Vec3 viewport =
        camera ? camera->WorldToViewportPoint(world_position) : Camera::WorldToViewportPoint(world_position);
    Vec2 size = canvas->rectSize;
    // The viewport's middle, 0.5, becomes 0: on a canvas 1000 wide, 0.75 gives 750 - 500 = 250.
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

Rect CanvasExtensions::ScreenRect(const GameObject* o) {
    Vec2 at = Camera::WorldToScreenPoint(o->position()).xy();
    Vec2 scale = o->worldScale();
    Rect r = o->rect();
    // The rectangle's corner is an offset from the object's position, so it is scaled as well.
    return {at.x + r.x * scale.x, at.y + r.y * scale.y, r.width * scale.x, r.height * scale.y};
}
