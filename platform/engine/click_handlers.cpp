/*
 * Keeps named click handlers per component type and runs them by climbing from an object through
 * its parents to the nearest component that has the name.
 */
#include "platform/engine/click_handlers.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

// Built on first use, so handlers can be registered during static initialization.
std::unordered_map<std::type_index, std::map<std::string, ClickHandler, std::less<>>>& handlers() {
    static std::unordered_map<std::type_index, std::map<std::string, ClickHandler, std::less<>>> h;
    return h;
}

}  // namespace

void registerClickHandler(std::type_index type, const std::string& name, ClickHandler run) {
    handlers()[type][name] = std::move(run);
}

const ClickHandler* findClickHandler(const Component& component, const std::string& name) {
    // Looks up the object's exact dynamic type: a handler registered for a base class is not found
    // for a derived one.
    auto type = handlers().find(typeid(component));
    if (type == handlers().end()) return nullptr;
    auto it = type->second.find(name);
    return it == type->second.end() ? nullptr : &it->second;
}

bool hasClickHandler(const GameObject* object, const std::string& name, const GameObject* beyond) {
    // At the root the climb goes on once from `beyond`; the exchange clears it, so the loop ends
    // at that chain's root.
    for (const GameObject* o = object; o; o = o->parent() ? o->parent() : std::exchange(beyond, nullptr))
        for (const auto& c : o->components())
            if (findClickHandler(*c, name)) return true;
    return false;
}

bool invokeHandler(GameObject* object, const std::string& name) {
    for (GameObject* o = object; o; o = o->parent())
        for (const auto& c : o->components())
            if (const ClickHandler* run = findClickHandler(*c, name)) {
                (*run)(*c);
                // Returns at once, since the handler may have changed or destroyed what the loops
                // walk over.
                return true;
            }
    return false;
}

}  // namespace platform
