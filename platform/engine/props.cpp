/*
 * Reads typed values out of a JSON object, with a default for a key that is absent or of the wrong
 * type. The getters go through member(), which also accepts an empty Props, so a chain of child()
 * calls over absent keys ends in defaults. child() and list() hand on pointers into the JSON
 * document, which must outlive them.
 */
#include "platform/engine/props.h"

#include <cstdlib>

namespace platform {

// The value must be an object when there is one, as FindMember requires it.
const rapidjson::Value* Props::member(const char* key) const {
    if (!v_) return nullptr;
    auto it = v_->FindMember(key);
    return it == v_->MemberEnd() ? nullptr : &it->value;
}

// True also for a key holding null or another type, where a getter would still give its default.
bool Props::has(const char* key) const {
    return member(key) != nullptr;
}

std::string Props::str(const char* key, const std::string& def) const {
    auto* m = member(key);
    return m && m->IsString() ? std::string(m->GetString(), m->GetStringLength()) : def;
}

float Props::num(const char* key, float def) const {
    auto* m = member(key);
    return m && m->IsNumber() ? static_cast<float>(m->GetDouble()) : def;
}

int Props::integer(const char* key, int def) const {
    auto* m = member(key);
    // A number written as 3.0, or one beyond the int range, gives the default.
    return m && m->IsInt() ? m->GetInt() : def;
}

bool Props::flag(const char* key, bool def) const {
    auto* m = member(key);
    return m && m->IsBool() ? m->GetBool() : def;
}

// Falls back element by element: [5] read as a Vec2 with default (1, 1) gives (5, 1).
static float at(const rapidjson::Value& a, rapidjson::SizeType i, float def) {
    return i < a.Size() && a[i].IsNumber() ? static_cast<float>(a[i].GetDouble()) : def;
}

Vec2 Props::vec2(const char* key, Vec2 def) const {
    auto* m = member(key);
    // A single number fills both axes.
    if (m && m->IsNumber()) return {static_cast<float>(m->GetDouble()), static_cast<float>(m->GetDouble())};
    if (!m || !m->IsArray()) return def;
    return {at(*m, 0, def.x), at(*m, 1, def.y)};
}

Vec3 Props::vec3(const char* key, Vec3 def) const {
    auto* m = member(key);
    if (!m || !m->IsArray()) return def;
    return {at(*m, 0, def.x), at(*m, 1, def.y), at(*m, 2, def.z)};
}

Color Props::color(const char* key, Color def) const {
    auto* m = member(key);
    if (!m) return def;
    // A missing alpha means opaque here, not the default's alpha.
    if (m->IsArray()) return {at(*m, 0, def.r), at(*m, 1, def.g), at(*m, 2, def.b), at(*m, 3, 1.0f)};
    if (m->IsString() && m->GetStringLength() >= 7 && m->GetString()[0] == '#') {
        std::string hex(m->GetString() + 1);
        // Offsets count from behind the '#'. Digits that are not hex read as 0 instead of giving
        // the default.
        auto byte = [&](size_t i) { return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.0f; };
        return {byte(0), byte(2), byte(4), hex.size() >= 8 ? byte(6) : 1.0f};
    }
    return def;
}

Props Props::child(const char* key) const {
    return Props(member(key));
}

std::vector<Props> Props::list(const char* key) const {
    std::vector<Props> out;
    auto* m = member(key);
    if (m && m->IsArray())
        for (auto& e : m->GetArray()) out.emplace_back(&e);
    return out;
}

}  // namespace platform
