/*
 * Cuts complete length-prefixed messages off the front of a fixed-size buffer, leaving any
 * unfinished rest for the next read.
 */
#include "net/frame_buffer.h"

#include <algorithm>
#include <string_view>

#include "platform/system/utf8.h"

namespace net {
namespace {

constexpr std::size_t HEADER_SIZE = 2;

std::size_t frameLength(const char* header) {
    // Without the casts, bytes from 0x80 up could turn negative where char is signed. Header bytes
    // 1 and 44 give 2 + 256 + 44 = 302.
    return HEADER_SIZE + (static_cast<unsigned char>(header[0]) << 8 | static_cast<unsigned char>(header[1]));
}

}  // namespace

FrameBuffer::FrameBuffer(std::size_t capacity) : bytes_(capacity) {}

std::optional<std::string> FrameBuffer::next() {
    if (size_ < HEADER_SIZE) return std::nullopt;
    std::size_t length = frameLength(bytes_.data());
    if (size_ < length) return std::nullopt;
    auto text = platform::decodeUtf8(std::string_view(bytes_.data() + HEADER_SIZE, length - HEADER_SIZE));
    // Moves the rest to the front; copying forward is sound here because the destination starts
    // before the source.
    std::copy(bytes_.begin() + length, bytes_.begin() + size_, bytes_.begin());
    size_ -= length;
    return text;
}

bool FrameBuffer::overfull() const {
    return size_ >= HEADER_SIZE && frameLength(bytes_.data()) > bytes_.size();
}

}  // namespace net
