#pragma once
#include <string>
#include <string_view>

#include "platform/system/json.h"

// The trace switch, and loaders and text-to-vector parsers of the configuration's kind.
class CUtility {
public:
    struct Vector2 {
        float x, y;
    };
    struct Vector3 {
        float x, y, z;
    };

    CUtility() = delete;

    static inline bool logEnabled = true;

    // Writes `str` as one log line while `logEnabled` is true.
    static void Log(std::string_view str);
    static void setLogEnabled(bool value) { logEnabled = value; }

    // The tree of the text resource at `filename`; "{}" for an empty path, a missing resource or
    // a text that is not JSON (that one with a line through Log).
    static platform::JsonNode loadCfgFile(std::string_view filename);
    // The whole text resource at `filename`, or "".
    static std::string loadTextCfgFile(std::string_view filename);

    // "(x, y)" and "(x, y, z)", double quotes allowed; std::invalid_argument for fewer pieces
    // than components or a piece that is not a number.
    static Vector2 parseStringToVector2(std::string_view s);
    static Vector3 parseStringToVector3(std::string_view s);
};
