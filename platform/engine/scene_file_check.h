#pragma once
#include <rapidjson/document.h>

#include <string>

namespace platform {

// The shape of scene and template data files, checked once when a file is loaded, so that a typo
// or a value of the wrong kind stops the program at once with the file and the member named
// (std::runtime_error, "PATH: objects[2].pos must be ..."), instead of a scene that silently lacks
// something. A scene holds one member, "objects", an array of objects; a template is one object.
// An object may hold "name", "tag", "template" (strings), "active" (a boolean), "pos", "angles",
// "scale" (arrays of 2 or 3 numbers), "size", "pivot" (a number or an array of 2 numbers),
// "components" (objects with a string "type"; their other members belong to the component) and
// "children" (objects), nested at most kMaxObjectDepth deep.
constexpr int kMaxObjectDepth = 64;
void checkSceneFile(const rapidjson::Value& doc, const std::string& path);
void checkTemplateFile(const rapidjson::Value& doc, const std::string& path);

}  // namespace platform
