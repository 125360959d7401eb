/*
 * Keeps one configuration tree for the program, replaced whole by init(), and hands the reading
 * and the number parsing to cfgtext.
 */
#include "config/config.h"

#include "config/cfg_text.h"
#include "platform/system/log.h"

void Config::init() {
    cfg = loadCfgFile(cfgName);
}

void Config::load() {
    platform::log("call load: " + cfgName);
    init();
}

platform::JsonNode Config::loadCfgFile(std::string_view cfgName) {
    platform::log("call loadCfgFile: " + std::string(cfgName));
    return cfgtext::readTree(cfgName, platform::log);
}

CUtility::Vector3 Config::parseStringToVector3(std::string_view s) {
    // A double quote stays in its piece, so a quoted "1,2,3" throws.
    auto v = cfgtext::parseFloats(s, "() ", 3);
    return {v[0], v[1], v[2]};
}
