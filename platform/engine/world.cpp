/*
 * Holds the trees of scene objects and the lists of components that the frame passes walk. adopt
 * links a tree in, tells it its world and then wakes it; destroy only moves an object to the
 * graveyard, which collectGarbage empties later. A component passes from the starting list to the
 * callback lists through started, and forget takes it out of all three. A list is put back into
 * scene order when it is next asked for, if it grew or shape_ moved on meanwhile.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <optional>

#include "platform/engine/ui.h"

namespace platform {

World::~World() {
    while (!roots_.empty()) destroy(roots_.back().get());
    // The component lists are declared after graveyard_ and so would be destroyed before it;
    // emptying the graveyard here lets the objects go while the lists still exist.
    collectGarbage();
}

GameObject* World::create(std::string name, GameObject* parent) {
    return adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* World::adopt(std::unique_ptr<GameObject> tree, GameObject* parent, bool awake) {
    GameObject* raw = tree.get();
    if (parent) {
        raw->attach(std::move(tree), parent, parent->childCount());
        layOutInParent(raw);
    } else {
        roots_.push_back(std::move(tree));
    }
    // Comes before waking, so that code run by awakeTree already finds the object in its world.
    raw->setWorldRecursive(this);
    if (awake) raw->awakeTree();
    return raw;
}

void World::awakeAll() {
    // A snapshot, because waking code may add or destroy objects and so change the vectors that
    // forEach walks.
    std::vector<GameObject*> all;
    forEach([&](GameObject* o) { all.push_back(o); });
    for (auto* o : all)
        if (!o->destroyed()) o->awakeTree();
}

void World::destroy(GameObject* object) {
    if (!object || object->destroyed()) return;
    // Marked first, so that a second destroy of the same object returns at the check above.
    object->markDestroyed();
    std::unique_ptr<GameObject> owned = object->detach();
    if (owned) graveyard_.push_back(std::move(owned));
}

void World::collectGarbage() {
    while (!graveyard_.empty()) {
        // The batch is moved out before it is freed: a destructor that destroys further objects
        // then fills graveyard_, not the vector being cleared, and the loop runs again for them.
        auto batch = std::move(graveyard_);
        graveyard_.clear();
        batch.clear();
    }
}

void World::unloadScene() {
    // Collected first, since destroy takes roots out of roots_.
    std::vector<GameObject*> doomed;
    for (auto& r : roots_)
        if (!r->persistent()) doomed.push_back(r.get());
    for (auto* o : doomed) destroy(o);
}

namespace {

// The first active object in scene order below `o` (itself included) that matches `path`.
GameObject* findActive(GameObject* o, std::string_view first, std::optional<std::string_view> rest) {
    if (!o->activeSelf()) return nullptr;
    if (o->name == first) {
        if (!rest) return o;
        // A match without an active object at the rest of the path does not end the search; a
        // later object named `first` may still have one.
        GameObject* below = o->Find(*rest);
        if (below && below->activeInHierarchy()) return below;
    }
    for (int i = 0; i < o->childCount(); ++i)
        if (GameObject* hit = findActive(o->child(i), first, rest)) return hit;
    return nullptr;
}

}  // namespace

bool World::anyAwaitingStart() const {
    return std::any_of(starting_.items.begin(), starting_.items.end(), [](Component* c) {
        return !c->gameObject()->destroyed() && c->gameObject()->activeInHierarchy();
    });
}

void World::started(Component* c) {
    std::erase(starting_.items, c);
    if (c->calls(Component::kUpdate)) updating_.add(c);
    if (c->calls(Component::kGui)) guiing_.add(c);
}

// Erasing keeps the order of the remaining items, so a sorted list needs no new sort.
void World::forget(Component* c) {
    std::erase(starting_.items, c);
    std::erase(updating_.items, c);
    std::erase(guiing_.items, c);
}

namespace {

// Where an object stands in scene order: its roots' index and the child index of each ancestor.
std::vector<int> scenePlace(const GameObject* o) {
    // The third child of the second root gives {1, 2}. Compared as vectors, {1} sorts before {1,
    // 2}, so a parent precedes its children as in forEach.
    std::vector<int> place;
    for (; o; o = o->parent()) place.push_back(o->GetSiblingIndex());
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

const std::vector<Component*>& World::inSceneOrder(List& list) {
    if (list.sorted && list.shape == shape_) return list.items;
    list.sorted = true;
    list.shape = shape_;
    if (list.items.size() < 2) return list.items;
    // Components of one object keep their order among themselves.
    std::vector<std::pair<std::vector<int>, Component*>> keyed;
    for (Component* c : list.items) keyed.emplace_back(scenePlace(c->gameObject()), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) list.items[i] = keyed[i].second;
    return list.items;
}

GameObject* World::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::optional<std::string_view> rest;
    // "a/b/c" splits into "a" and "b/c"; without a slash `rest` stays unset and the name alone
    // decides.
    if (slash != std::string_view::npos) rest = path.substr(slash + 1);
    for (auto& r : roots_)
        if (GameObject* hit = findActive(r.get(), first, rest)) return hit;
    return nullptr;
}

}  // namespace platform
