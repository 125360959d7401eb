#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// The chat-style record carried by the TCP client as one compact JSON line.
struct Message {
    std::string login;
    std::string message;
    std::int64_t time = 0;  // whole seconds since 1970-01-01 00:00 UTC

    Message() = default;
    // Stamped with the current time.
    Message(std::string login, std::string message);

    // {"login":...,"message":...,"time":...} without spaces; strings escaped, so it stays one line.
    std::string toJson() const;
    // Lenient: members of the wrong type or a text that is no JSON object are left at their defaults.
    static Message fromJson(std::string_view json);
};

}  // namespace net
