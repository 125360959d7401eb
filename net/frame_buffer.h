#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace net {

// Reassembles messages that are each sent as a two-byte big-endian length and that many bytes of
// UTF-8 text, however the reads split or join them. The buffer holds at most one unfinished frame.
class FrameBuffer {
public:
    explicit FrameBuffer(std::size_t capacity);

    // Where the next read may write, and how much; commit() then adds the bytes read.
    char* space() { return bytes_.data() + size_; }
    std::size_t spaceSize() const { return bytes_.size() - size_; }
    void commit(std::size_t count) { size_ += count; }

    // The next complete message, decoded; none while its frame is unfinished.
    std::optional<std::string> next();
    // The unfinished frame announces more than the buffer can ever hold.
    bool overfull() const;
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

private:
    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

}  // namespace net
