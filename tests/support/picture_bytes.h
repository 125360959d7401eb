#pragma once
// PNG files made from one of the game's card pictures, for the load checks.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace picture_bytes {

inline std::string cardPicture() {
    std::ifstream in(std::string(LOMIRKA_RESOURCES) + "/cards/102.png", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (24 - 8 * i));
}

// Replaces the data of the chunk at `at` (its length field), with its checksum made to fit.
inline std::string withChunkData(const std::string& png, size_t at, const std::string& data) {
    uint32_t length = (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                      (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    std::string chunk = png.substr(at, 8) + data + "0000";
    putBigEndian(chunk, 0, uint32_t(data.size()));
    auto* p = reinterpret_cast<const Bytef*>(chunk.data());
    putBigEndian(chunk, 8 + data.size(), uint32_t(crc32(crc32(0, nullptr, 0), p + 4, uInt(data.size() + 4))));
    return png.substr(0, at) + chunk + png.substr(at + 12 + length);
}

// The picture with another size in its header (its pixel data left as it is).
inline std::string withSize(const std::string& png, uint32_t width, uint32_t height) {
    std::string header = png.substr(16, 13);
    putBigEndian(header, 0, width);
    putBigEndian(header, 4, height);
    return withChunkData(png, 8, header);
}

// The picture with pixel data that no decoder can read, each chunk's checksum fitting.
inline std::string withUndecodablePixels(const std::string& png) {
    size_t idat = png.find("IDAT") - 4;
    return withChunkData(png, idat, std::string(64, '\x5a'));
}

}  // namespace picture_bytes
