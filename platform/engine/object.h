#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/props.h"
#include "platform/engine/routine.h"

namespace platform {

class Clock;
class GameObject;
class World;
class Graphic;
class CanvasGroup;

// Shared by an object and every handle to it; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};

// A handle to an object or component that reads as none once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr), ptr_(p) {}
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    void reset() { *this = Ref(); }

private:
    std::shared_ptr<const Life> life_;
    T* ptr_ = nullptr;
};

// Behaviour attached to a scene object. The engine calls Awake when the object comes to life,
// Start before its first frame, Update once per frame and OnGUI on every GUI event; the last two
// only on components whose type overrides them (one made by makeComponent or AddComponent; a
// component of a type the engine was not told about gets both).
class Component {
public:
    enum Callbacks : unsigned { kUpdate = 1, kGui = 2 };

    virtual ~Component() = default;
    GameObject* gameObject() const { return owner_; }
    const std::shared_ptr<Life>& life() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnGUI() {}
    virtual void OnDestroy() {}
    // Fields given by the scene or template data.
    virtual void configure(const Props&) {}
    // A pointer click on this component's object; only components that handle clicks receive it.
    virtual bool handlesPointerClick() const { return false; }
    virtual void OnPointerClick() {}

    // Runs on the clock of the component's object; the second form names the clock.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(Routine routine, const Clock& clock);
    void StopCoroutine(RoutineHandle handle);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool calls(Callbacks callback) const { return callbacks_ & callback; }

private:
    friend class GameObject;
    friend class Engine;
    template <class T, class... Args>
    friend std::unique_ptr<T> makeComponent(Args&&... args);
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    unsigned callbacks_ = kUpdate | kGui;
};

// The frame and GUI callbacks a component type overrides.
template <class T>
constexpr unsigned callbacksOf() {
    unsigned callbacks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        callbacks |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) callbacks |= Component::kGui;
    return callbacks;
}

template <class T, class... Args>
std::unique_ptr<T> makeComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->callbacks_ = callbacksOf<T>();
    return c;
}

class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    // Stays above its siblings that lack the flag: they are put and moved below it (a panel over
    // the table).
    bool alwaysOnTop = false;

    const std::shared_ptr<Life>& life() const { return life_; }
    bool destroyed() const { return !life_->alive; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy. A sibling index past the last child places the object last (below the siblings
    // that are always on top, unless it is one of them).
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int i) const { return children_[i].get(); }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Appends a tree built outside the world (a template or scene being read) as the last child.
    GameObject* addChild(std::unique_ptr<GameObject> child);
    // A descendant by name or path ("name_bg/name"), inactive ones included.
    GameObject* Find(std::string_view path) const;

    // Transform. World positions are in logical screen units; conversions work in the plane.
    Vec3 localPosition;
    Vec3 localAngles;
    Vec3 localScale{1, 1, 1};
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 worldAngles() const;
    void setWorldAngles(Vec3 world);
    Vec2 worldScale() const;
    Affine2 localToWorld() const;
    Vec2 worldToLocal(Vec2 world) const;

    // The clock the object's tweens and its components' routines run on: the one set on the object
    // or its nearest ancestor, else the engine's UI clock. Read when a tween or routine starts.
    void setClock(const Clock* clock) { clock_ = clock; }
    const Clock& clock() const;

    // Layout box: size and pivot (0..1 within the box).
    Vec2 rectSize{100, 100};
    // The box follows the parent's: it fills it (centred), and its scale shrinks until `fitBox`
    // fits the parent (a panel made for the portrait screen, its content that large); 0: no fit.
    bool fillsParent = false;
    Vec2 fitBox;
    // Its children are drawn only inside its box (a view that scrolls).
    bool clipsChildren = false;
    Vec2 pivot{0.5f, 0.5f};
    Rect rect() const { return {-pivot.x * rectSize.x, -pivot.y * rectSize.y, rectSize.x, rectSize.y}; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(addComponent(makeComponent<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first graphic and canvas group among the components, noted as they are added: the
    // pointer's hit test asks every object for them.
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return canvasGroup_; }

    bool persistent() const { return persistent_; }
    friend void DontDestroyOnLoad(GameObject* object);

    // The world the object lives in; none while a template is being built.
    World* world() const { return world_; }

private:
    friend class World;
    std::unique_ptr<GameObject> detach();
    void attach(std::unique_ptr<GameObject> self, GameObject* parent, int index);
    // The index that `index` becomes for this object among `siblings` (which do not hold it).
    int placeAmong(const std::vector<std::unique_ptr<GameObject>>& siblings, int index) const;
    void setWorldRecursive(World* world);
    void awakeTree();
    void markDestroyed();

    World* world_ = nullptr;
    const Clock* clock_ = nullptr;

    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool active_ = true;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Graphic* graphic_ = nullptr;
    CanvasGroup* canvasGroup_ = nullptr;
};

// Scene-wide operations on the current engine's world.
GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
void Destroy(GameObject* object);
void DontDestroyOnLoad(GameObject* object);
// The first active object by name or path ("btnCards/Image1"), in scene order.
GameObject* FindObject(std::string_view path);

}  // namespace platform
