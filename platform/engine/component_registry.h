#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"

namespace platform {

// Component types by the names that scene and template data use.
using ComponentFactory = std::function<std::unique_ptr<Component>()>;
void registerComponent(const std::string& type, ComponentFactory factory);
std::unique_ptr<Component> createComponent(const std::string& type);  // none when unknown
void registerPlatformComponents();

// Registers the type's click handlers too, when it has any (see ClickHandlers).
template <class T>
void registerComponent(const std::string& type) {
    registerComponent(type, [] { return makeComponent<T>(); });
    if constexpr (requires { T::clickHandlers(); }) registerClickHandlers<T>();
}

}  // namespace platform
