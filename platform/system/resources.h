#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A packaged resource that must exist and does not: reported with its path.
class MissingResource : public std::runtime_error {
public:
    explicit MissingResource(const std::string& path) : std::runtime_error("missing resource: " + path) {}
};

// Packaged resources, found by path without extension under the resources folder.
class Resources {
public:
    static void setRoot(std::string dir);
    static const std::string& root();

    // The file behind a resource path with one of the given extensions, if it exists.
    static std::optional<std::string> find(std::string_view path,
                                           std::initializer_list<const char*> extensions);

    // Whole text of a text resource (.json, .txt or no extension), or nothing when absent.
    static std::optional<std::string> loadText(std::string_view path);
};

}  // namespace platform
