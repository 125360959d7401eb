/*
 * Finds pictures by resource path, proves that the file is whole and of a usable size, and shares
 * one Texture per path. Texture::load picks checkPng or checkWebp by the file's extension; both
 * return an empty string for a good file, or the reason for refusing it, which load turns into an
 * exception. A mutex guards the cache, and a picture enters it only after its check has passed.
 */
#include "platform/engine/texture.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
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
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The loop ends at
    // IEND or at the first fault; bytes after IEND are not read.
    for (;;) {
        if (!in.read(reinterpret_cast<char*>(head), 8)) return "truncated";
        uint32_t length = bigEndian(head);
        std::string type(reinterpret_cast<char*>(head + 4), 4);
        if (length > 0x7fffffffu) return "damaged (a chunk of impossible length)";
        // The PNG checksum covers the type and the data but not the length, so it starts from the
        // four type bytes.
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
            // Only the header's bytes are needed later. Other data is dropped once it is in the
            // checksum, so a large IDAT chunk takes 64 KiB at a time.
            if (type != "IHDR") body.clear();
        }
        unsigned char stored[4];
        if (!in.read(reinterpret_cast<char*>(stored), 4)) return "truncated";
        if (crc != bigEndian(stored)) return "damaged (a " + type + " chunk fails its checksum)";
        // The first chunk must be a 13-byte IHDR, which also guarantees the eight bytes of body
        // read below.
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
// Goes from the last byte down, so that p[0] ends up lowest: the bytes 0x37 0x04 give 0x0437 =
// 1079. At most four bytes fit the result.
uint32_t littleEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// A WebP file (the page packs its pictures so): the RIFF container whole, and the size from its
// first chunk (extended, lossy or lossless).
std::string checkWebp(const std::string& file, int& w, int& h) {
    // Opened at its end so that tellg gives the file's size. A file that does not open yields no
    // bytes and is refused below as not a WebP picture.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::streamoff size = in.tellg();
    in.seekg(0);
    unsigned char head[30] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    auto text = [&](int at) { return std::string_view(reinterpret_cast<char*>(head + at), 4); };
    if (in.gcount() < 12 || text(0) != "RIFF" || text(8) != "WEBP") return "not a WebP picture";
    // The RIFF size field leaves out its own first 8 bytes: a whole file of 1000 bytes stores 992.
    // The 30 bytes of head must all be there too, since the branches below read up to its last
    // byte.
    if (littleEndian(head + 4, 4) + 8 != uint64_t(size) || in.gcount() < std::streamsize(sizeof head))
        return "truncated";
    std::string_view chunk = text(12);
    uint32_t width = 0, height = 0;
    if (chunk == "VP8X") {
        // The extended header stores each side less one in 24 bits: 1079 means 1080 pixels.
        width = littleEndian(head + 24, 3) + 1;
        height = littleEndian(head + 27, 3) + 1;
    } else if (chunk == "VP8L" && head[20] == 0x2f) {
        // The lossless header packs both sides, each less one, into 14 bits apiece, the width
        // lowest.
        uint32_t bits = littleEndian(head + 21, 4);
        width = (bits & 0x3fff) + 1;
        height = ((bits >> 14) & 0x3fff) + 1;
    } else if (chunk == "VP8 " && head[23] == 0x9d && head[24] == 0x01 && head[25] == 0x2a) {
        // The lossy header stores the sides as they are in 14 bits; the two bits above are a
        // scaling hint and are masked off. So a zero side is possible here.
        width = littleEndian(head + 26, 2) & 0x3fff;
        height = littleEndian(head + 28, 2) & 0x3fff;
    } else {
        return "damaged (no picture chunk)";
    }
    if (width == 0 || height == 0) return "empty";
    if (width > uint32_t(Texture::kMaxSide) || height > uint32_t(Texture::kMaxSide))
        return std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
               std::to_string(Texture::kMaxSide) + " on a side";
    w = int(width);
    h = int(height);
    return "";
}

}  // namespace

// The lock is held through the check, so two threads asking for the same path do not both read the
// file. A failed load leaves no entry, and the next call tries again. Cached textures stay for the
// life of the process.
std::shared_ptr<const Texture> Texture::load(const std::string& resourcePath) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    std::lock_guard lock(mutex);
    std::string root = Resources::root();
    // The root is part of the key, so that after a change of root the same path does not give the
    // picture of the former one.
    auto key = root + "|" + resourcePath;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto texture = std::make_shared<Texture>();
    texture->resourcePath = resourcePath;
    auto file = Resources::find(resourcePath, {".png", ".webp"});
    if (!file) throw MissingResource(resourcePath);
    texture->filePath = *file;
    bool webp = file->size() > 5 && file->compare(file->size() - 5, 5, ".webp") == 0;
    auto check = webp ? checkWebp : checkPng;
    if (std::string why = check(texture->filePath, texture->width, texture->height); !why.empty())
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
