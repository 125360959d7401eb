/*
 * Answers text lookups from JSON tables that are read on first need and kept until the language is
 * set again. get() tries the chosen table, then the Russian one, then falls back to the key; a
 * settings subscription calls use() when the language changes.
 */
#include "config/texts.h"

#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/system/log.h"
#include "platform/system/resources.h"

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
    Language language = Language::Russian;
    std::optional<Table> chosen, russian;
    bool following = false;
};

State& state() {
    static State s;
    return s;
}

// A table that cannot be read comes back empty and is kept by lookup(), so the failure is logged
// once, not at every get().
Table readTable(Language language) {
    std::string path = std::string("texts/") + languageCode(language);
    Table table;
    auto text = platform::Resources::loadText(path);
    rapidjson::Document doc;
    if (text) doc.Parse(text->c_str(), text->size());
    if (!text || doc.HasParseError() || !doc.IsObject()) {
        platform::log("texts " + path + " cannot be read");
        return table;
    }
    for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
        const auto& m = doc.MemberBegin()[i];
        // Values that are not strings are passed over, and for a repeated key emplace keeps the
        // first text.
        if (m.value.IsString()) table.emplace(m.name.GetString(), m.value.GetString());
    }
    return table;
}

const std::string* lookup(std::optional<Table>& table, Language language, std::string_view key) {
    if (!table) table = readTable(language);
    auto it = table->find(key);
    return it == table->end() ? nullptr : &it->second;
}

}  // namespace

void Texts::use(Language language) {
    State& s = state();
    s.language = language;
    // Only drops the tables; the next get() reads what it needs.
    s.chosen.reset();
    s.russian.reset();
}

void Texts::followSettings() {
    use(Settings::load().language);
    State& s = state();
    // The flag is set as it is tested, so repeated calls apply the stored language again but
    // subscribe once.
    if (std::exchange(s.following, true)) return;
    Settings::OnChanged.subscribe([](Setting which) {
        if (which == Setting::Language) use(Settings::load().language);
    });
}

Language Texts::language() {
    return state().language;
}

std::string Texts::get(std::string_view key) {
    State& s = state();
    if (const std::string* text = lookup(s.chosen, s.language, key)) return *text;
    // With Russian chosen, a second lookup would search the same table again.
    if (s.language != Language::Russian)
        if (const std::string* text = lookup(s.russian, Language::Russian, key)) return *text;
    platform::log("no text " + std::string(key));
    return std::string(key);
}
