/*
 * Draws codes, tokens and seeds from one random device, opened at first use, and computes the
 * digest by which a token is recognised later.
 */
#include "server/secrets.h"

#include <boost/uuid/detail/sha1.hpp>
#include <cstdio>
#include <random>

#include "online/table_code.h"

namespace server {
namespace {

std::random_device& source() {
    static std::random_device device;
    return device;
}

}  // namespace

std::string Secrets::tableCode() {
    std::string code;
    // A draw below the largest multiple of the alphabet's size keeps every symbol equally likely.
    const unsigned n = unsigned(online::kCodeAlphabet.size());
    // With an alphabet of 10 the limit would be 4294967290, and the six draws from there up are
    // thrown away, as the remainder would favour the first symbols.
    const unsigned limit = (0xffffffffu / n) * n;
    while (int(code.size()) < online::kCodeLength) {
        unsigned draw = source()();
        if (draw < limit) code += online::kCodeAlphabet[draw % n];
    }
    return code;
}

std::string Secrets::seatToken() {
    std::string token;
    char part[9];
    // Four draws of eight digits, padded with zeros, make 32 characters whatever the values.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", unsigned(source()()));
        token += part;
    }
    return token;
}

std::string Secrets::tokenDigest(std::string_view token) {
    boost::uuids::detail::sha1 sha;
    sha.process_bytes(token.data(), token.size());
    unsigned int digest[5];
    sha.get_digest(digest);
    std::string out;
    char part[9];
    for (unsigned int word : digest) {
        // The padding matters here too: without it, different digests could give the same text.
        std::snprintf(part, sizeof part, "%08x", word);
        out += part;
    }
    return out;
}

uint64_t Secrets::seed() {
    return (uint64_t(source()()) << 32) | source()();
}

}  // namespace server
