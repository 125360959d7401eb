#pragma once
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace platform {

// The click handlers of a component type, by the names that scene and template data bind controls
// to ("onPlayClick"). A type lists its own as `static ClickHandlers<T> clickHandlers()`, and
// registerComponent<T> registers them with the type.
template <class T>
using ClickHandlers = std::vector<std::pair<std::string, std::function<void(T&)>>>;

using ClickHandler = std::function<void(Component&)>;
void registerClickHandler(std::type_index type, const std::string& name, ClickHandler run);

template <class T>
void registerClickHandlers() {
    for (auto& [name, run] : T::clickHandlers())
        registerClickHandler(typeid(T), name, [run = run](Component& c) { run(static_cast<T&>(c)); });
}

// The handler `name` of the component's type; none when the type has no such handler.
const ClickHandler* findClickHandler(const Component& component, const std::string& name);
// Whether a component of `object` or of an object above it has the handler. Above the root of a
// tree that is not in the world yet, `beyond` and the objects above it are asked.
bool hasClickHandler(const GameObject* object, const std::string& name, const GameObject* beyond = nullptr);
// Runs the handler on the first component that has it, on `object` or its nearest ancestor that
// has one; true when one ran.
bool invokeHandler(GameObject* object, const std::string& name);

}  // namespace platform
