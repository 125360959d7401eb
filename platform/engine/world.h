#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace platform {

// Every scene object of one engine: the roots in scene order, and the objects destroyed in this
// frame, kept until its end so that pointers held during the frame stay valid.
class World {
public:
    ~World();
    GameObject* create(std::string name, GameObject* parent = nullptr);
    // Adopts a built tree as the last root, or as the last child of parent; its active objects
    // wake at once unless `awake` is false (a scene wakes as a whole once all its roots are in).
    GameObject* adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr, bool awake = true);
    void awakeAll();
    void destroy(GameObject* object);
    // Frees the objects destroyed so far.
    void collectGarbage();
    // Destroys every object not marked to survive a scene load.
    void unloadScene();

    GameObject* find(std::string_view path) const;

    // The components the frame passes call, in scene order: those awoken and not started yet,
    // the started ones with a frame callback, the started ones with a GUI callback. Kept as
    // components wake, start and go, so that a frame never walks the whole scene.
    const std::vector<Component*>& awaitingStart() { return inSceneOrder(starting_); }
    const std::vector<Component*>& withFrameCallback() { return inSceneOrder(updating_); }
    const std::vector<Component*>& withGuiCallback() { return inSceneOrder(guiing_); }
    // A component awaits its start in an active object.
    bool anyAwaitingStart() const;
    void started(Component* c);
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* root(int i) const { return roots_[i].get(); }
    // Visits every object in scene order (pre-order); inactive subtrees are skipped unless asked.
    template <class F>
    void forEach(F&& f, bool includeInactive = false) const {
        for (auto& r : roots_) visit(r.get(), f, includeInactive);
    }

private:
    friend class GameObject;
    struct List {
        std::vector<Component*> items;
        bool sorted = true;
        uint64_t shape = 0;  // the hierarchy it was sorted in
        void add(Component* c) {
            items.push_back(c);
            sorted = false;
        }
    };
    void awoke(Component* c) { starting_.add(c); }
    void forget(Component* c);
    // Sorts a list into scene order when it grew or the hierarchy changed since it was last sorted.
    const std::vector<Component*>& inSceneOrder(List& list);
    void changed() { ++shape_; }
    template <class F>
    static void visit(GameObject* o, F& f, bool includeInactive) {
        if (!includeInactive && !o->activeSelf()) return;
        f(o);
        for (int i = 0; i < o->childCount(); ++i) visit(o->child(i), f, includeInactive);
    }
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    List starting_, updating_, guiing_;
    uint64_t shape_ = 0;  // bumped by every change of the hierarchy
};

}  // namespace platform
