/*
 * Turns a resource path without extension into a file under one shared root folder, by trying the
 * caller's extensions in turn. The root starts out empty, so setRoot has to come before the first
 * lookup.
 */
#include "platform/system/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

std::string& rootDir() {
    static std::string dir;
    return dir;
}

// Refuses ".." anywhere, even within a name: "a..b" fails just as "../a" does.
bool safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    return std::string_view(path).find("..") == std::string_view::npos;
}

}  // namespace

void Resources::setRoot(std::string dir) {
    rootDir() = std::move(dir);
}
const std::string& Resources::root() {
    return rootDir();
}

std::optional<std::string> Resources::find(std::string_view path,
                                           std::initializer_list<const char*> extensions) {
    if (!safeRelative(path)) return std::nullopt;
    for (const char* ext : extensions) {
        std::string file = rootDir() + "/" + std::string(path) + ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

// The order of the extensions decides which file wins: for "cards", cards.json hides cards.txt. An
// empty file gives an empty text, not nothing.
std::optional<std::string> Resources::loadText(std::string_view path) {
    auto file = find(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace platform
