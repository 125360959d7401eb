#pragma once
#include <string_view>

#include "config/settings.h"

// The language the system asks for, from the locale variables in the order they count (LANGUAGE,
// a colon- or comma-separated list whose first entry counts, then LC_ALL, LC_MESSAGES, LANG; an
// empty one is skipped): Russian for "ru" and its regional forms, English otherwise.
Language languageOfLocale(std::string_view language, std::string_view lcAll, std::string_view lcMessages,
                          std::string_view lang);
// The same from this process's environment.
Language systemLanguage();
// On the very first start, no language stored yet: the system's is stored; a stored one stays.
void storeFirstLanguage(Language system);
