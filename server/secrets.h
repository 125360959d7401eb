#pragma once
#include <string>
#include <string_view>

namespace server {

// Unguessable values from the system's random source.
class Secrets {
public:
    // A new table code of online::kCodeAlphabet.
    static std::string tableCode();
    // A new seat token: 128 random bits in hexadecimal.
    static std::string seatToken();
    // What the store keeps of a token: its SHA-1 digest in hexadecimal, so that the store never
    // holds a token a client could present.
    static std::string tokenDigest(std::string_view token);
    // A seed for a table's deal.
    static uint64_t seed();
};

}  // namespace server
