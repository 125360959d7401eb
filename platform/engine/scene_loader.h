#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/props.h"

namespace platform {

// Builds the root objects of "scenes/<name>" from its data file, not yet in the world.
// Throws MissingResource for an absent scene, template or picture, and std::runtime_error
// for data that cannot be read or a control whose click handler its target lacks (with the
// resource path in the message, and the control's path).
std::vector<std::unique_ptr<GameObject>> buildSceneObjects(const std::string& name);
// The data of "scenes/<name>" as buildSceneObjects reads it, for those who look into a scene
// without building it; throws as that does.
Props sceneData(const std::string& name);

// The object of the template at a resource path ("prefabs/msgBox"), built as Instantiate builds it
// (its controls' click handlers checked within it), not in the world; throws as buildSceneObjects.
std::unique_ptr<GameObject> buildTemplateObject(const std::string& templatePath);

// Copies the object template at a resource path ("prefabs/msgBox") into the world, as the last
// child of parent (or as a root), and wakes it.
GameObject* Instantiate(const std::string& templatePath, GameObject* parent = nullptr);

}  // namespace platform
