#pragma once
#include <string>
#include <string_view>

#include "config/settings.h"

// The player-facing texts, one table per language among the resources ("texts/ru", "texts/en"),
// each a JSON object of keys and texts. The Russian table holds every key; a key that another
// language's table lacks reads in Russian. Main thread only.
class Texts {
public:
    Texts() = delete;

    // Reads the table of `language` and answers in it from now on (Russian until the first call).
    static void use(Language language);
    // Uses the stored language, now and after every change of it (once for the process).
    static void followSettings();
    static Language language();
    // The text under `key`; the key itself, with a log line, when no table has it.
    static std::string get(std::string_view key);
};
