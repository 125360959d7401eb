#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/object.h"

namespace platform {

// Component types by the names that scene and template data use.
using ComponentFactory = std::function<std::unique_ptr<Component>()>;
void registerComponent(const std::string& type, ComponentFactory factory);
std::unique_ptr<Component> createComponent(const std::string& type);  // none when unknown
void registerPlatformComponents();

template <class T>
void registerComponent(const std::string& type) {
    registerComponent(type, [] { return makeComponent<T>(); });
}

}  // namespace platform
