#include "platform/engine/texture.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/system/resources.h"

namespace platform {
namespace {

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Walks the whole PNG file: signature, header, every chunk whole with its checksum, pixel data,
// end. Gives the size, or why the picture cannot be used. The pixels themselves are decoded by
// the backend that draws them.
std::string checkPng(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[8];
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in.read(reinterpret_cast<char*>(head), 8) || !std::equal(sig, sig + 8, head))
        return "not a PNG picture";
    bool header = false, pixels = false;
    std::vector<unsigned char> body;
    for (;;) {
        if (!in.read(reinterpret_cast<char*>(head), 8)) return "truncated";
        uint32_t length = bigEndian(head);
        std::string type(reinterpret_cast<char*>(head + 4), 4);
        if (length > 0x7fffffffu) return "damaged (a chunk of impossible length)";
        uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
        // Read in pieces: a damaged length must not make one huge allocation.
        body.clear();
        for (uint32_t left = length; left > 0;) {
            size_t piece = std::min<uint32_t>(left, 1 << 16), at = body.size();
            body.resize(at + piece);
            if (!in.read(reinterpret_cast<char*>(body.data() + at), std::streamsize(piece)))
                return "truncated";
            crc = crc32(crc, body.data() + at, uInt(piece));
            left -= uint32_t(piece);
            if (type != "IHDR") body.clear();
        }
        unsigned char stored[4];
        if (!in.read(reinterpret_cast<char*>(stored), 4)) return "truncated";
        if (crc != bigEndian(stored)) return "damaged (a " + type + " chunk fails its checksum)";
        if (!header) {
            if (type != "IHDR" || length != 13) return "no header";
            uint32_t width = bigEndian(body.data()), height = bigEndian(body.data() + 4);
            if (width == 0 || height == 0) return "empty";
            if (width > uint32_t(Texture::kMaxSide) || height > uint32_t(Texture::kMaxSide))
                return std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
                       std::to_string(Texture::kMaxSide) + " on a side";
            w = int(width);
            h = int(height);
            header = true;
        } else if (type == "IDAT") {
            pixels = true;
        } else if (type == "IEND") {
            return pixels ? "" : "no pixel data";
        }
    }
}
}  // namespace

std::shared_ptr<const Texture> Texture::load(const std::string& resourcePath) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    std::lock_guard lock(mutex);
    std::string root = Resources::root();
    auto key = root + "|" + resourcePath;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto texture = std::make_shared<Texture>();
    texture->resourcePath = resourcePath;
    auto file = Resources::find(resourcePath, {".png"});
    if (!file) throw MissingResource(resourcePath);
    texture->filePath = *file;
    if (std::string why = checkPng(texture->filePath, texture->width, texture->height); !why.empty())
        throw std::runtime_error("picture " + texture->filePath + " cannot be used: " + why);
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
