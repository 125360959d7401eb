/*
 * Checks the JSON requests a client sends and writes the texts that go either way. parseRequest
 * works from the outside in, through size, JSON object, version, type and the members of that
 * type, and stops at the first failure, so its result holds either a request or one refusal. The
 * message builders share begin, which puts in the version and type that a reader checks first.
 * Nothing is kept between calls.
 */
#include "online/protocol.h"

#include "platform/system/json.h"
#include "platform/system/utf8.h"

namespace online {
namespace {

using platform::JsonNode;

// These limits count bytes of the decoded strings; displayName adds one in characters.
constexpr std::size_t kCodeMaxBytes = 32;
constexpr std::size_t kTokenMaxBytes = 64;
constexpr std::size_t kNameMaxBytes = 64;

// A string member no longer than `maxBytes`; none when absent or of another type.
std::optional<std::string> text(const JsonNode& root, const char* key, std::size_t maxBytes) {
    JsonNode n = root.member(key);
    if (!n.isString()) return std::nullopt;
    std::string s = n.getString();
    if (s.size() > maxBytes) return std::nullopt;
    return s;
}

// Both ends of the range are allowed; an absent member, another type and a value outside all give
// none.
std::optional<int> integer(const JsonNode& root, const char* key, int lowest, int highest) {
    JsonNode n = root.member(key);
    if (!n.isInt()) return std::nullopt;
    int v = n.getInt();
    if (v < lowest || v > highest) return std::nullopt;
    return v;
}

// Each kind's own members; false when one is missing, of another type or out of range.
bool readMembers(const JsonNode& root, Request& r) {
    using Kind = Request::Kind;
    switch (r.kind) {
        case Kind::Create: {
            auto deck = integer(root, "deck", 36, 52);
            auto seats = integer(root, "seats", 2, 4);
            auto name = text(root, "name", kNameMaxBytes);
            // The range check lets 37 to 51 through, so the two deck sizes are also tested by
            // value.
            if (!deck || (*deck != 36 && *deck != 52) || !seats || !name) return false;
            // The trimmed form is what gets stored, and a name of spaces alone fails the whole
            // request.
            auto shown = displayName(*name);
            if (!shown) return false;
            r.deck = *deck;
            r.seats = *seats;
            r.name = *shown;
            if (root.member("seed")) {
                // Read as a non-negative int, so the largest seed is 2147483647. A seed that is
                // present but unusable fails the request instead of being ignored.
                auto seed = integer(root, "seed", 0, INT32_MAX);
                if (!seed) return false;
                r.seed = uint32_t(*seed);
            }
            return true;
        }
        case Kind::Join: {
            auto code = text(root, "code", kCodeMaxBytes);
            auto name = text(root, "name", kNameMaxBytes);
            if (!code || !name) return false;
            auto shown = displayName(*name);
            if (!shown) return false;
            r.code = *code;
            r.name = *shown;
            return true;
        }
        case Kind::Resume: {
            auto code = text(root, "code", kCodeMaxBytes);
            auto token = text(root, "token", kTokenMaxBytes);
            if (!code || !token) return false;
            r.code = *code;
            r.token = *token;
            return true;
        }
        case Kind::Move: {
            auto turn = integer(root, "turn", 0, INT32_MAX);
            if (!turn) return false;
            r.turn = *turn;
            JsonNode over = root.member("turnOver");
            if (over) {
                // Only true is accepted: "turnOver": false is refused, not read as an ordinary
                // move.
                if (!over.isBool() || !over.getBool()) return false;
                r.turnOver = true;
                // Card or seat next to turnOver would make the request ambiguous, so the mix is
                // refused.
                return !root.member("card") && !root.member("to");
            }
            auto card = text(root, "card", 8);
            // Only the range is tested here, whatever the size of the table.
            auto to = integer(root, "to", 0, 4);
            if (!card || !to || (*card != "own" && *card != "drawn")) return false;
            r.drawn = *card == "drawn";
            r.to = *to;
            return true;
        }
        // These have no members of their own, so there is nothing to check.
        case Kind::Start:
        case Kind::Reveal:
        case Kind::Leave:
            return true;
    }
    return false;
}

std::optional<Request::Kind> kindNamed(std::string_view type) {
    using Kind = Request::Kind;
    // Names match exactly, so "Join" is not a known type.
    static constexpr std::pair<std::string_view, Kind> kKinds[] = {
        {"create", Kind::Create}, {"join", Kind::Join}, {"resume", Kind::Resume}, {"start", Kind::Start},
        {"reveal", Kind::Reveal}, {"move", Kind::Move}, {"leave", Kind::Leave},
    };
    for (auto [name, kind] : kKinds)
        if (name == type) return kind;
    return std::nullopt;
}

// Leaves the object open: the caller adds its members to the same writer and must finish with
// endObject.
platform::JsonWriter& begin(platform::JsonWriter& w, const char* type) {
    return w.beginObject().key("v").value(kProtocolVersion).key("type").value(type);
}

}  // namespace

// These names travel as the "error" member, and OnlineSeat::receive compares one of them,
// "rate_limited", by its text, so changing a name changes the protocol for both sides.
const char* refusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::BadJson:
            return "bad_json";
        case Refusal::TooLarge:
            return "too_large";
        case Refusal::BadVersion:
            return "bad_version";
        case Refusal::BadType:
            return "bad_type";
        case Refusal::BadField:
            return "bad_field";
        case Refusal::SeedNotAllowed:
            return "seed_not_allowed";
        case Refusal::NoTable:
            return "no_table";
        case Refusal::TableFull:
            return "table_full";
        case Refusal::NotSeated:
            return "not_seated";
        case Refusal::AlreadySeated:
            return "already_seated";
        case Refusal::BadToken:
            return "bad_token";
        case Refusal::NotHost:
            return "not_host";
        case Refusal::NotNow:
            return "not_now";
        case Refusal::NotYourTurn:
            return "not_your_turn";
        case Refusal::StaleTurn:
            return "stale_turn";
        case Refusal::Illegal:
            return "illegal";
        case Refusal::RateLimited:
            return "rate_limited";
        case Refusal::TooManyTables:
            return "too_many_tables";
    }
    return "unknown";
}

// Trims spaces at both ends and returns the rest unchanged, or none if it is empty, malformed, too
// long or contains a control character. " Ann Lee " gives "Ann Lee"; a tab anywhere is refused,
// since only spaces are trimmed.
std::optional<std::string> displayName(std::string_view raw) {
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    // Decoding serves as a validity test: the text must come back unchanged. It runs before the
    // loop, whose byte tests assume well-formed sequences.
    if (raw.empty() || platform::decodeUtf8(raw) != raw) return std::nullopt;
    int chars = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto c = static_cast<unsigned char>(raw[i]);
        if (c < 0x20 || c == 0x7f) return std::nullopt;
        // C1 controls, U+0080 to U+009F, are encoded as C2 80 to C2 9F.
        if (c == 0xc2 && i + 1 < raw.size() && static_cast<unsigned char>(raw[i + 1]) < 0xa0)
            return std::nullopt;
        // Continuation bytes look like 10xxxxxx, so counting the others counts code points: "Яна"
        // is 6 bytes but 3 characters.
        if ((c & 0xc0) != 0x80) ++chars;
    }
    if (chars > kNameMaxChars) return std::nullopt;
    return std::string(raw);
}

Parsed parseRequest(std::string_view text) {
    Parsed out;
    // Tested before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxRequestBytes) {
        out.refusal = Refusal::TooLarge;
        return out;
    }
    platform::JsonParse parse = platform::JsonParse::of(text, kRequestMaxDepth);
    // Valid JSON that is not an object, such as [] or 5, gets the same refusal as broken JSON.
    if (!parse.root.isObject()) {
        out.refusal = Refusal::BadJson;
        return out;
    }
    const JsonNode& root = parse.root;
    // The version comes before the type, so a client of another version learns that first, even if
    // its type is unknown too.
    if (!root.member("v").isInt() || root.member("v").getInt() != kProtocolVersion) {
        out.refusal = Refusal::BadVersion;
        return out;
    }
    auto kind = root.member("type").isString() ? kindNamed(root.member("type").getString()) : std::nullopt;
    if (!kind) {
        out.refusal = Refusal::BadType;
        return out;
    }
    // Filled in locally, so members read before a failure do not reach the caller.
    Request r;
    r.kind = *kind;
    if (!readMembers(root, r)) {
        out.refusal = Refusal::BadField;
        return out;
    }
    out.request = std::move(r);
    return out;
}

std::string createRequest(int deck, int seats, std::string_view name, std::optional<uint32_t> seed) {
    platform::JsonWriter w;
    begin(w, "create").key("deck").value(deck).key("seats").value(seats).key("name").value(name);
    // The seed must not exceed INT32_MAX, the most that readMembers takes; without one the member
    // is left out.
    if (seed) w.key("seed").value(int(*seed));
    return w.endObject().text();
}

std::string joinRequest(std::string_view code, std::string_view name) {
    platform::JsonWriter w;
    return begin(w, "join").key("code").value(code).key("name").value(name).endObject().text();
}

std::string resumeRequest(std::string_view code, std::string_view token) {
    platform::JsonWriter w;
    return begin(w, "resume").key("code").value(code).key("token").value(token).endObject().text();
}

std::string startRequest() {
    platform::JsonWriter w;
    return begin(w, "start").endObject().text();
}

std::string revealRequest() {
    platform::JsonWriter w;
    return begin(w, "reveal").endObject().text();
}

// For turn 7, drawn true and to 2, the members after the type are "turn":7, "card":"drawn" and
// "to":2.
std::string moveRequest(int turn, bool drawn, int to) {
    platform::JsonWriter w;
    begin(w, "move").key("turn").value(turn).key("card").value(drawn ? "drawn" : "own");
    return w.key("to").value(to).endObject().text();
}

// Shares the type "move" and is told apart by turnOver; card and to stay out because readMembers
// refuses them here.
std::string turnOverRequest(int turn) {
    platform::JsonWriter w;
    return begin(w, "move").key("turn").value(turn).key("turnOver").value(true).endObject().text();
}

std::string leaveRequest() {
    platform::JsonWriter w;
    return begin(w, "leave").endObject().text();
}

std::string refusalMessage(Refusal refusal) {
    platform::JsonWriter w;
    return begin(w, "error").key("error").value(refusalName(refusal)).endObject().text();
}

// The client stores all three values and sends code and token back in resumeRequest. Seat 0 would
// count as no seat in OnlineSeat::host.
std::string seatedMessage(std::string_view code, int seat, std::string_view token) {
    platform::JsonWriter w;
    begin(w, "seated").key("code").value(code).key("seat").value(seat).key("token").value(token);
    return w.endObject().text();
}

}  // namespace online
