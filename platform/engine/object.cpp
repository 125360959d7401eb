/*
 * Keeps the tree of scene objects: ownership, waking and destruction of components, order among
 * siblings, and placement. A parent owns its children, the world owns the roots, and detach and
 * attach move that ownership when an object changes parent. Components wake once, when their
 * object is in a world and active along with all its ancestors; addComponent, SetActive and
 * addChild each check for that moment. World placement is not stored but worked out from the local
 * values up the parent chain on each call.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace platform {

// A component shares the life of its object, so a Ref to either goes dead at the same moment. The
// owner is set by addComponent and must be there before this is called.
const std::shared_ptr<Life>& Component::life() const {
    return owner_->life();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return StartCoroutine(std::move(routine), owner_->clock());
}

RoutineHandle Component::StartCoroutine(Routine routine, const Clock& clock) {
    return Engine::current().routines.start(std::move(routine), owner_->life(), &clock);
}

void Component::StopCoroutine(RoutineHandle handle) {
    Engine::current().routines.stop(handle);
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    children_.clear();
    // Both pointers lead into components_, so they are cleared before the components are freed.
    graphic_ = nullptr;
    canvasGroup_ = nullptr;
    components_.clear();
}

const Clock& GameObject::clock() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->clock_) return *o->clock_;
    return Engine::current().clock;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

// Switching on wakes the components below that have not woken yet; switching off only changes the
// flag. Under an inactive ancestor nothing wakes until that ancestor is switched on.
void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active && world_ && !destroyed()) awakeTree();
}

void GameObject::setWorldRecursive(World* world) {
    world_ = world;
    for (auto& c : children_) c->setWorldRecursive(world);
}

// Wakes the subtree parent first and siblings in order, using a list instead of recursion. Awake
// may run code that changes the tree, so each object is checked again when its turn comes; an
// object destroyed meanwhile must stay allocated until the walk ends, as the check reads it.
void GameObject::awakeTree() {
    if (!world_ || !activeInHierarchy()) return;
    std::vector<GameObject*> pending{this};
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        // Counted by index because Awake may add components and make the vector reallocate.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) continue;
            // Set before the call, so that an Awake which leads back here does not wake the
            // component twice.
            c->awoken_ = true;
            world_->awoke(c);
            c->Awake();
            if (o->destroyed()) break;
        }
        // Pushed in reverse so that the first child is taken next.
        for (int i = o->childCount() - 1; i >= 0; --i) pending.push_back(o->child(i));
    }
}

// Frees nothing. Life is cleared first, so handles to the object already read as none while
// OnDestroy runs; children go before the object's own components, and a component that never woke
// gets no OnDestroy.
void GameObject::markDestroyed() {
    life_->alive = false;
    for (auto& c : children_) c->markDestroyed();
    for (auto& c : components_) {
        if (!c->awoken_) continue;
        if (world_) world_->forget(c.get());
        c->OnDestroy();
    }
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    if (!graphic_) graphic_ = dynamic_cast<Graphic*>(raw);
    if (!canvasGroup_) canvasGroup_ = dynamic_cast<CanvasGroup*>(raw);
    components_.push_back(std::move(c));
    if (world_ && activeInHierarchy() && !destroyed()) {
        raw->awoken_ = true;
        world_->awoke(raw);
        raw->Awake();
    }
    return raw;
}

// Takes the object out of the list that owns it and hands over the ownership; the result is empty
// when neither a parent nor a world holds it.
std::unique_ptr<GameObject> GameObject::detach() {
    auto take = [this](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        if (it == list.end()) return std::unique_ptr<GameObject>();
        auto owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    std::unique_ptr<GameObject> owned;
    if (parent_)
        owned = take(parent_->children_);
    else if (world_)
        owned = take(world_->roots_);
    parent_ = nullptr;
    if (world_) world_->changed();
    return owned;
}

// With siblings A, B and an always-on-top panel, index 3 becomes 2 for an ordinary object, while
// another always-on-top object keeps 3.
int GameObject::placeAmong(const std::vector<std::unique_ptr<GameObject>>& siblings, int index) const {
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    if (alwaysOnTop) return index;
    for (int i = 0; i < index; ++i)
        if (siblings[i]->alwaysOnTop) return i;
    return index;
}

void GameObject::attach(std::unique_ptr<GameObject> self, GameObject* parent, int index) {
    if (world_) world_->changed();
    if (parent) {
        parent_ = parent;
        index = placeAmong(parent->children_, index);
        parent->children_.insert(parent->children_.begin() + index, std::move(self));
    } else if (world_) {
        world_->roots_.push_back(std::move(self));
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // An object cannot go below itself or its own descendant, which would close the parent chain
    // into a loop.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Read before detaching, since these values depend on the old parents.
    Vec3 pos = position();
    Vec3 angles = worldAngles();
    Vec2 scale = worldScale();
    auto self = detach();
    if (!self) return;
    attach(std::move(self), parent, parent ? parent->childCount() : 0);
    if (parent && parent->world_ != world_) setWorldRecursive(parent->world_);
    if (worldPositionStays) {
        setPosition(pos);
        setWorldAngles(angles);
        Vec2 ps = parent ? parent->worldScale() : Vec2{1, 1};
        // World scale 2 under a parent of scale 4 becomes local 0.5; on an axis where the parent
        // has scale 0 the old local value stays.
        if (ps.x != 0) localScale.x = scale.x / ps.x;
        if (ps.y != 0) localScale.y = scale.y / ps.y;
    }
    layOutInParent(this);
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->attach(std::move(child), this, childCount());
    // The world is set before waking, because awakeTree does nothing without one; a tree added to
    // a template therefore stays asleep.
    raw->setWorldRecursive(world_);
    if (world_) raw->awakeTree();
    return raw;
}

// The object needs a parent or a world, whose list is searched.
int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_ && !world_) return;
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    int from = GetSiblingIndex();
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts places in the list without this object: moving A to 1 in A, B, C gives B,
    // A, C.
    index = placeAmong(list, index);
    list.insert(list.begin() + index, std::move(self));
    if (world_) world_->changed();
}

void GameObject::SetAsLastSibling() {
    // Any index past the end is clamped, so this large one means last.
    SetSiblingIndex(1 << 30);
}

// Each part of the path is compared with direct children only, and the first live match is
// followed without trying later ones of the same name. An empty path finds nothing.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name == part && !c->destroyed()) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at == this ? nullptr : at);
}

Affine2 GameObject::localToWorld() const {
    Affine2 m = Affine2::trs(localPosition.xy(), localAngles.z, localScale.xy());
    return parent_ ? parent_->localToWorld() * m : m;
}

// The object's own rotation and scale do not move its origin, so only the parent's transform
// applies; z is just added up.
Vec3 GameObject::position() const {
    Vec2 p = parent_ ? parent_->localToWorld().apply(localPosition.xy()) : localPosition.xy();
    float z = localPosition.z + (parent_ ? parent_->position().z : 0);
    return {p.x, p.y, z};
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Affine2 m = parent_->localToWorld();
    // A parent flattened to zero scale cannot be inverted, so x and y stay as they were and only z
    // is set.
    Vec2 local = m.invertible() ? m.inverse().apply(world.xy()) : localPosition.xy();
    localPosition = {local.x, local.y, world.z - parent_->position().z};
}

// Angles are summed per axis and not wrapped, so 350 under 20 reads 370; setWorldAngles subtracts
// the same sum.
Vec3 GameObject::worldAngles() const {
    Vec3 a = localAngles;
    for (const GameObject* p = parent_; p; p = p->parent_) a = a + p->localAngles;
    return a;
}

void GameObject::setWorldAngles(Vec3 world) {
    localAngles = parent_ ? world - parent_->worldAngles() : world;
}

Vec2 GameObject::worldScale() const {
    Vec2 s = localScale.xy();
    for (const GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

Vec2 GameObject::worldToLocal(Vec2 world) const {
    Affine2 m = localToWorld();
    // For a flattened object the answer is (0, 0), the same as for a point at its origin.
    return m.invertible() ? m.inverse().apply(world) : Vec2{};
}

GameObject* CreateObject(std::string name, GameObject* parent) {
    return Engine::current().world.create(std::move(name), parent);
}

void Destroy(GameObject* object) {
    Engine::current().world.destroy(object);
}

// The mark goes on the topmost ancestor, even when a child is passed.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    object->persistent_ = true;
}

GameObject* FindObject(std::string_view path) {
    return Engine::current().world.find(path);
}

}  // namespace platform
