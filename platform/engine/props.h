#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace platform {

// Read access to the fields of an object or component in a scene or template data file.
class Props {
public:
    Props() = default;
    explicit Props(const rapidjson::Value* v) : v_(v && v->IsObject() ? v : nullptr) {}

    bool has(const char* key) const;
    std::string str(const char* key, const std::string& def = "") const;
    float num(const char* key, float def = 0) const;
    int integer(const char* key, int def = 0) const;
    bool flag(const char* key, bool def = false) const;
    Vec2 vec2(const char* key, Vec2 def = {}) const;
    Vec3 vec3(const char* key, Vec3 def = {}) const;
    // [r, g, b] or [r, g, b, a] with components from 0 to 1, or "#rrggbb" / "#rrggbbaa".
    Color color(const char* key, Color def = Color::white()) const;
    Props child(const char* key) const;
    std::vector<Props> list(const char* key) const;
    const rapidjson::Value* value() const { return v_; }

private:
    const rapidjson::Value* member(const char* key) const;
    const rapidjson::Value* v_ = nullptr;
};

}  // namespace platform
