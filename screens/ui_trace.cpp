#include "screens/ui_trace.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/idle.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/system/json.h"
#include "platform/system/log.h"

using namespace platform;

namespace {

// A fade still under way can hold the line back this long at most.
constexpr double kMostWait = 2;

std::string pathOf(const GameObject* o) {
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// A control's words: a Text on it or on its child "label" (a panel's box names no control).
const Text* label(const GameObject* o) {
    if (auto* text = o->GetComponent<Text>()) return text;
    const GameObject* child = o->Find("label");
    return child && child->activeSelf() ? child->GetComponent<Text>() : nullptr;
}

// Where a tap reaches the control: its hit area on the screen.
Rect worldRect(const GameObject* o) {
    Rect r = hitRect(o);
    Affine2 m = o->localToWorld();
    Vec2 corners[] = {m.apply({r.x, r.y}), m.apply({r.xMax(), r.y}), m.apply({r.x, r.yMax()}),
                      m.apply({r.xMax(), r.yMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<const GameObject*> controls() {
    std::vector<const GameObject*> found;
    Engine::current().world.forEach([&](GameObject* o) {
        // Fully transparent controls are left out, while half-faded ones stay in, which settled()
        // needs in order to notice their fade.
        if (o->GetComponent<Button>() && effectiveAlpha(o) > 0) found.push_back(o);
    });
    return found;
}

// The line waits while a panel holding a control is fading.
bool settled() {
    for (const GameObject* o : controls())
        for (const GameObject* p = o; p; p = p->parent())
            if (auto* group = p->GetComponent<CanvasGroup>(); group && group->alpha > 0 && group->alpha < 1)
                return false;
    return true;
}

GameObject* firstSceneRoot() {
    World& world = Engine::current().world;
    // Persistent roots are passed over because they would not tell one scene from the next.
    for (int i = 0; i < world.rootCount(); ++i)
        if (!world.root(i)->persistent()) return world.root(i);
    return nullptr;
}

double tenths(float v) {
    return std::round(v * 10) / 10;
}

void writeRect(JsonWriter& w, const Rect& r) {
    w.beginObject();
    for (auto [key, value] : {std::pair{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}}) {
        w.key(key);
        double v = tenths(value);
        if (v == std::floor(v))
            w.value(static_cast<int>(v));
        else
            w.value(v);
    }
    w.endObject();
}

}  // namespace

void fadePanel(CanvasGroup* group, bool shown) {
    DOFade(group, shown ? 1.0f : 0.0f, 0.3f);
    UiTrace::panelChanged();
}

std::string uiSnapshot() {
    JsonWriter w;
    w.beginObject().key("scene").value(Engine::current().activeScene());
    w.key("controls").beginArray();
    for (const GameObject* o : controls()) {
        Rect r = worldRect(o);
        const Text* text = label(o);
        bool enabled = o->GetComponent<Button>()->interactable && hittable(o) &&
                       clickTarget({r.x + r.width / 2, r.y + r.height / 2}) == o;
        w.beginObject().key("path").value(pathOf(o));
        w.key("text").value(text ? text->text : std::string());
        w.key("enabled").value(enabled);
        w.key("rect");
        writeRect(w, r);
        // On a page, the same rectangle in the canvas's CSS pixels, from its upper left.
        const Screen& screen = Engine::current().screen();
        if (float k = screen.cssPerUnit; k > 0) {
            w.key("css");
            writeRect(w, {r.x * k, (screen.height - r.yMax()) * k, r.width * k, r.height * k});
        }
        w.endObject();
    }
    w.endArray().endObject();
    return w.text();
}

void UiTrace::Update() {
    GameObject* root = firstSceneRoot();
    if (sceneRoot_.get() != root) {
        sceneRoot_ = root;
        sceneWritten_ = false;
    }
    if (sceneWritten_ && written_ == changes_) return;
    double now = Engine::current().clock.time();
    if (waitingSince_ < 0) waitingSince_ = now;
    if (!settled() && now - waitingSince_ < kMostWait) {
        // The fade may end in a frame after which nothing else moves.
        requestFrame();
        return;
    }
    platform::traceLine("UI " + uiSnapshot());
    sceneWritten_ = true;
    written_ = changes_;
    waitingSince_ = -1;
}
