#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/system/json.h"

// What Config and CUtility share: reading a configuration tree and parsing number lists.
namespace cfgtext {

// The tree of the text resource at `path`; "{}" for an empty path or a missing resource, and for
// a text that is not JSON, which is reported through `report` as one line.
platform::JsonNode readTree(std::string_view path, void (*report)(std::string_view));

// The first `count` comma-separated numbers of `s` once every character of `drop` is removed;
// std::invalid_argument for fewer pieces or a piece that is not a number.
std::vector<float> parseFloats(std::string_view s, std::string_view drop, size_t count);

}  // namespace cfgtext
