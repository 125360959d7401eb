/*
 * Finds PNG files under the resource root and reads their width and height from the file's head,
 * without decoding pixels. Texture::load shares each result through a process-wide cache and
 * throws MissingResource when the file is absent or unreadable. Sprite::Create then pairs a
 * texture with a rectangle and a pivot.
 */
#include "platform/texture.h"

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/resources.h"

namespace platform {
namespace {

// The casts come before the shifts so that a high byte cannot reach the sign bit of an int. Bytes
// 00 00 02 80 give 640.
uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Width and height from the IHDR chunk that must follow the PNG signature.
bool readPngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") return false;
    uint32_t width = bigEndian(head + 16), height = bigEndian(head + 20);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

}  // namespace

std::shared_ptr<const Texture> Texture::load(const std::string& resourcePath) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    // Held through the file read as well, so threads asking for one picture at the same time get
    // the same object.
    std::lock_guard lock(mutex);
    std::string root = Resources::root();
    // The same path under another root may be another file, so the root is part of the key.
    auto key = root + "|" + resourcePath;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto texture = std::make_shared<Texture>();
    texture->resourcePath = resourcePath;
    auto file = Resources::find(resourcePath, {".png"});
    if (!file) throw MissingResource(resourcePath);
    texture->filePath = *file;
    if (!readPngSize(texture->filePath, texture->width, texture->height))
        throw MissingResource(resourcePath + " (not a readable PNG picture)");
    // Reached only on success: a failed load leaves no entry and the next call looks for the file
    // again.
    cache[key] = texture;
    return texture;
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    return s;
}

}  // namespace platform
