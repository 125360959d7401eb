#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/props.h"

namespace platform {

// Builds the root objects of "scenes/<name>" from its data file, not yet in the world.
// Throws MissingResource for an absent scene, template or picture, and std::runtime_error
// for data that cannot be read (with the resource path in the message).
std::vector<std::unique_ptr<GameObject>> buildSceneObjects(const std::string& name);
// The data of "scenes/<name>" as buildSceneObjects reads it, for those who look into a scene
// without building it; throws as that does.
Props sceneData(const std::string& name);

// Copies the object template at a resource path ("prefabs/msgBox") into the world, as the last
// child of parent (or as a root), and wakes it.
GameObject* Instantiate(const std::string& templatePath, GameObject* parent = nullptr);

}  // namespace platform
