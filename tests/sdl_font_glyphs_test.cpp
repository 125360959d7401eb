// Every character of every text table has a glyph in each font the window draws with. (The page
// draws with these fonts cut down to what the game shows; its packer stops the build when a text
// table's character is cut away.)
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "platform/system/resources.h"

namespace {

// The code points of a UTF-8 text.
std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

}  // namespace

TEST(SdlFontGlyphs, EveryCharacterOfBothTextTablesIsInEveryFont) {
    platform::Resources::setRoot(LOMIRKA_RESOURCES);
    ASSERT_EQ(TTF_Init(), 0);
    for (const char* font : {"fonts/DejaVuSans", "fonts/DejaVuSans-Bold"}) {
        TTF_Font* f = TTF_OpenFont(platform::Resources::find(font, {".ttf"})->c_str(), 20);
        ASSERT_NE(f, nullptr) << font;
        for (const char* table : {"texts/ru", "texts/en"}) {
            rapidjson::Document doc;
            doc.Parse(platform::Resources::loadText(table)->c_str());
            ASSERT_TRUE(doc.IsObject()) << table;
            int checked = 0;
            for (auto& m : doc.GetObject())
                for (char32_t c : codePoints(m.value.GetString())) {
                    if (c < 0x20) continue;  // line ends
                    ++checked;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(f, Uint32(c)))
                        << font << " lacks U+" << std::hex << unsigned(c) << " of " << table << " "
                        << m.name.GetString();
                }
            EXPECT_GT(checked, 1000) << table;
        }
        TTF_CloseFont(f);
    }
    TTF_Quit();
}
