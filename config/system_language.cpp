/*
 * Picks the interface language from the locale variables and stores it when no language has been
 * stored yet.
 */
#include "config/system_language.h"

#include <cstdlib>

#include "config/settings.h"

Language languageOfLocale(std::string_view language, std::string_view lcAll, std::string_view lcMessages,
                          std::string_view lang) {
    for (std::string_view value : {language, lcAll, lcMessages, lang}) {
        value = value.substr(0, value.find_first_of(":,"));
        // Also skips a list with an empty first entry. The first value left decides: "ru_RU.UTF-8"
        // is cut to "ru", while "de:ru" gives "de" and so English.
        if (value.empty()) continue;
        std::string_view code = value.substr(0, value.find_first_of("_-.@"));
        return code == "ru" ? Language::Russian : Language::English;
    }
    return Language::English;
}

Language systemLanguage() {
    auto env = [](const char* name) {
        // getenv returns null for an unset variable, from which a string_view must not be built.
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    return languageOfLocale(env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}

void storeFirstLanguage(Language system) {
    if (!Settings::languageStored()) Settings::storeLanguage(system);
}
