/*
 * Loads configuration resources and parses vectors through cfgtext, logging through a switch that
 * callers can turn off.
 */
#include "config/cutility.h"

#include "config/cfg_text.h"
#include "platform/system/log.h"
#include "platform/system/resources.h"

void CUtility::Log(std::string_view str) {
    if (logEnabled) platform::log(str);
}

platform::JsonNode CUtility::loadCfgFile(std::string_view filename) {
    Log("call loadCfgFile: " + std::string(filename));
    // Log is the reporter here, so a text that is not JSON goes unmentioned while logEnabled is
    // false; the result is {} either way.
    return cfgtext::readTree(filename, Log);
}

std::string CUtility::loadTextCfgFile(std::string_view filename) {
    Log("call loadTextCfgFile: " + std::string(filename));
    if (filename.empty()) return "";
    return platform::Resources::loadText(filename).value_or("");
}

CUtility::Vector2 CUtility::parseStringToVector2(std::string_view s) {
    // Pieces past the second are not looked at: "(1, 2, 3)" gives 1 and 2.
    auto v = cfgtext::parseFloats(s, "() \"", 2);
    return {v[0], v[1]};
}

CUtility::Vector3 CUtility::parseStringToVector3(std::string_view s) {
    auto v = cfgtext::parseFloats(s, "() \"", 3);
    return {v[0], v[1], v[2]};
}
