#pragma once
#include <string>
#include <string_view>

#include "config/cutility.h"
#include "platform/system/json.h"

// The packaged configuration: one JSON object of string members.
class Config {
public:
    Config() = delete;

    static inline int MY_PLAYER_NUM = 4;
    static inline std::string cfgName = "configs/config";
    static inline platform::JsonNode cfg;

    static void init();
    // Logs "call load: " and the resource name, then does what init() does.
    static void load();
    // The tree of the text resource at `cfgName`; "{}" for an empty path, a missing resource or
    // a text that is not JSON (that one with a log line).
    static platform::JsonNode loadCfgFile(std::string_view cfgName);
    static platform::JsonNode getConfig() { return cfg; }
    // The root's member `key`, or no node.
    static platform::JsonNode getJSON(std::string_view key) { return cfg.member(key); }
    // The root's string member `key`; "" when absent, not a string, or before the first load.
    static std::string get(std::string_view key) { return cfg.member(key).getString(); }
    // As CUtility's, but double quotes are not removed.
    static CUtility::Vector3 parseStringToVector3(std::string_view s);
};
