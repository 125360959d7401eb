/*
 * Maps component type names to factories in one process-wide table, which registration fills and
 * createComponent reads to make a new component by name.
 */
#include "platform/engine/component_registry.h"

#include <map>

#include "platform/engine/audio.h"
#include "platform/engine/fader.h"
#include "platform/engine/ui.h"

namespace platform {
namespace {
std::map<std::string, ComponentFactory>& factories() {
    static std::map<std::string, ComponentFactory> f;
    return f;
}
}  // namespace

void registerComponent(const std::string& type, ComponentFactory factory) {
    // A repeated name replaces the earlier factory, so the registration that each Engine
    // constructor runs again still leaves one entry per name.
    factories()[type] = std::move(factory);
}

std::unique_ptr<Component> createComponent(const std::string& type) {
    auto it = factories().find(type);
    return it == factories().end() ? nullptr : it->second();
}

void registerPlatformComponents() {
    registerComponent<Canvas>("Canvas");
    registerComponent<Image>("Image");
    registerComponent<Text>("Text");
    registerComponent<CanvasGroup>("CanvasGroup");
    registerComponent<Button>("Button");
    registerComponent<AudioSource>("AudioSource");
}

}  // namespace platform
