#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/screen.h"
#include "platform/engine/texture.h"

namespace platform {

// Root of a UI tree laid over the whole screen: its object sits at the screen centre with the
// screen's size, so the world positions of its children are screen units. It follows every change
// of the screen's shape.
class Canvas : public Component {
public:
    void Awake() override;
    // Sizes the canvas's object to the screen and lays out its tree again.
    void fitScreen(const Screen& screen);
    int sortingOrder = 0;
    void configure(const Props& p) override { sortingOrder = p.integer("sortingOrder", 0); }
};

// Something drawn in an object's rectangle that the pointer can hit.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    void configure(const Props& p) override;
};

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    // Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = false;
    void configure(const Props& p) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

class Text : public Graphic {
public:
    std::string text;  // may hold colour markup: <color=red>...</color>, <b>...</b>
    int fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Text() { raycastTarget = false; }
    void configure(const Props& p) override;
};

// Multiplies the opacity of everything below it; a fully transparent group takes no clicks.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void configure(const Props& p) override;
};

// A clickable control bound by name to a click handler: the handler runs on the first component
// that has it, on the object named by `target` (a scene path) or else on the nearest ancestor.
class Button : public Component {
public:
    std::string handler;
    std::string target;
    bool interactable = true;
    void configure(const Props& p) override;
    bool handlesPointerClick() const override { return true; }
    void OnPointerClick() override;
};

// Called by a control that closes a panel: the presses of the next half second are dropped, so
// that the second click of a double click does not reach what lay under the panel.
void swallowRestOfClick();
inline constexpr double kDoubleClickSeconds = 0.5;

// Opacity of an object: its groups' alphas multiplied down the tree (0 when inactive).
float effectiveAlpha(const GameObject* object);
// Whether the pointer may hit the object: active, visible and in no group that blocks it.
bool hittable(const GameObject* object);

// A control's hit area is never smaller than this across, in logical units (44 CSS pixels on a
// 320 pixels wide phone), however small it is drawn.
inline constexpr float kMinHitSize = 150;
// The part of an object's box the pointer hits: its box, grown about its centre to kMinHitSize
// for a control.
Rect hitRect(const GameObject* object);

// Every object with a hittable graphic under a screen point, topmost first, covered ones included.
std::vector<GameObject*> RaycastAll(Vec2 screenPoint);
// What a click at the point reaches: the topmost object under it, or its nearest ancestor, that
// handles clicks.
GameObject* clickTarget(Vec2 screenPoint);

// Lays the tree below `object` out in its parent's box again: an object that fills its parent
// takes the parent's size, one with a fit box is scaled down until that box fits its parent.
void layOutInParent(GameObject* object);

// The orthographic main camera: screen and world coincide; viewport is 0..1 across the screen.
struct Camera {
    static Vec3 ScreenToWorldPoint(Vec3 screen) { return screen; }
    static Vec3 WorldToScreenPoint(Vec3 world) { return world; }
    static Vec3 WorldToViewportPoint(Vec3 world);
};

}  // namespace platform
