#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

class CanvasExtensions {
public:
    CanvasExtensions() = delete;
    // A world position in canvas coordinates: from the canvas centre, in the canvas's own units.
    static platform::Vec2 WorldToCanvas(const platform::GameObject* canvas, platform::Vec3 world_position,
                                        const platform::Camera* camera = nullptr);
    // The object's rectangle on the screen, scaled as the object is drawn (its tilt left out).
    static platform::Rect ScreenRect(const platform::GameObject* o);
};
