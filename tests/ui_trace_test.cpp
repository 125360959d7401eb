/*
 * Tests the log lines in which UiTrace describes the controls on screen as JSON. The fixture keeps
 * a UiTrace object alive across scene loads; a test starts a scene, runs frames, parses the newest
 * line into Control records and taps the middle of a rectangle to cause the next line. Counting
 * the lines shows when one is written, and their content shows which controls are listed and
 * enabled.
 */
#include "screens/ui_trace.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "screens/menu.h"
#include "screens_fixture.h"
#include "table/game.h"
#include "table/register.h"

using namespace platform;

namespace {

// One entry of a line's controls. The rectangle is in screen units with y growing upwards from the
// bottom edge, as the conversion in the CSS test shows.
struct Control {
    std::string path, text;
    bool enabled = false;
    Rect rect;
};

class UiTraceTest : public ScreensTest {
protected:
    UiTraceTest() {
        GameObject* o = CreateObject("UiTrace");
        // The object is made before start() loads the scene, so it has to survive that load to
        // trace it.
        DontDestroyOnLoad(o);
        o->AddComponent<UiTrace>();
    }
    std::vector<std::string> uiLines() {
        std::vector<std::string> found;
        // rfind with position 0 is a prefix test; the three characters "UI " are then cut off,
        // leaving the JSON.
        for (const auto& line : logged.lines())
            if (line.rfind("UI ", 0) == 0) found.push_back(line.substr(3));
        return found;
    }
    // With no line yet, it records a failure and returns an empty list. `scene` is filled only
    // when the caller passes a pointer.
    std::vector<Control> lastLine(std::string* scene = nullptr) {
        auto lines = uiLines();
        EXPECT_FALSE(lines.empty());
        std::vector<Control> out;
        if (lines.empty()) return out;
        rapidjson::Document doc;
        doc.Parse(lines.back().c_str());
        EXPECT_TRUE(doc.IsObject()) << lines.back();
        if (scene) *scene = doc["scene"].GetString();
        for (auto& c : doc["controls"].GetArray()) {
            auto& r = c["rect"];
            // The texts are copied into strings because the parsed document ends with this
            // function.
            out.push_back({c["path"].GetString(),
                           c["text"].GetString(),
                           c["enabled"].GetBool(),
                           {r["x"].GetFloat(), r["y"].GetFloat(), r["w"].GetFloat(), r["h"].GetFloat()}});
        }
        return out;
    }
    // Returns the first match, or null when there is none. The pointer refers into the given
    // vector, so that vector has to stay alive and unchanged while it is used.
    static const Control* byText(const std::vector<Control>& controls, const std::string& text) {
        for (const Control& c : controls)
            if (c.text == text) return &c;
        return nullptr;
    }
    // Taps the middle of a control as a script would: from the line alone.
    void tap(const Control& c) { clickAt({c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2}); }
};

}  // namespace

TEST_F(UiTraceTest, SceneStartListsEveryVisibleControlWithItsTextStateAndRect) {
    start("Menu");
    frames(1);
    ASSERT_EQ(uiLines().size(), 1u);
    std::string scene;
    auto controls = lastLine(&scene);
    EXPECT_EQ(scene, "Menu");
    const Control* play = byText(controls, "Играть");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->path, "Canvas/btnPlay");
    EXPECT_TRUE(play->enabled);
    // These numbers put the middle, where tap() would click, at (220 + 640 / 2, 920 + 160 / 2) =
    // (540, 1000).
    EXPECT_EQ(play->rect.x, 220);
    EXPECT_EQ(play->rect.y, 920);
    EXPECT_EQ(play->rect.width, 640);
    EXPECT_EQ(play->rect.height, 160);
    for (const char* text :
         {"36 карт", "52 карты", "2 игрока", "3 игрока", "4 игрока", "Правила", "Настройки"})
        EXPECT_NE(byText(controls, text), nullptr) << text;
    EXPECT_EQ(byText(controls, "Закрыть"), nullptr) << "the hidden panels list nothing";
}

TEST_F(UiTraceTest, APanelOpeningOrClosingWritesOneLineOnceItsFadeHasEnded) {
    start("Menu");
    frames(1);
    auto menu = lastLine();
    tap(*byText(menu, "Правила"));
    // Long enough for the fade to end; a line written per frame would make the count far higher
    // than 2.
    frames(60);
    ASSERT_EQ(uiLines().size(), 2u) << "one line for the opening, not one per frame of its fade";
    auto open = lastLine();
    const Control* close = byText(open, "Закрыть");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->path, "rules/box/btnClose");
    EXPECT_TRUE(close->enabled);
    // A covered control stays in the list but is marked disabled, while the controls of a hidden
    // panel are not listed at all.
    EXPECT_FALSE(byText(open, "Играть")->enabled) << "covered by the panel";

    tap(*close);
    frames(3);
    ASSERT_EQ(uiLines().size(), 3u);
    auto closed = lastLine();
    EXPECT_EQ(byText(closed, "Закрыть"), nullptr);
    EXPECT_TRUE(byText(closed, "Играть")->enabled);
}

TEST_F(UiTraceTest, TablePausePanelAndItsSettingsAreTraced) {
    // Must come before start(), which loads a scene built from the table's components.
    registerTableComponents();
    start("Lomirka");
    frames(1);
    std::string scene;
    auto table = lastLine(&scene);
    EXPECT_EQ(scene, "Lomirka");
    EXPECT_EQ(byText(table, "Продолжить"), nullptr);
    // The deal's cards fly below the pause panel, and stand still under it.
    Game* game = FindObject("Game")->GetComponent<Game>();
    // Opens the pause panel by calling the handler directly; the settings after it are reached by
    // a tap at the traced rectangle.
    game->onMenuClick();
    frames(30);
    auto paused = lastLine();
    const Control* settings = byText(paused, "Настройки");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->enabled);
    tap(*settings);
    frames(30);
    auto settingsShown = lastLine();
    const Control* english = byText(settingsShown, "English");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->path, "Canvas/pause/settings/box/langEn");
}

// On a page the line gives each control in the canvas's CSS pixels as well, from its upper left:
// here a 390 x 844 phone, whose screen is 1080 units wide.
TEST_F(UiTraceTest, OnAPageEachControlCarriesItsRectangleInCssPixels) {
    Screen phone = screenFor(390, 844);
    // With 1080 units across 390 CSS pixels, one unit is about 0.361 pixels.
    phone.cssPerUnit = 390 / phone.width;
    engine.setScreen(phone);
    start("Menu");
    frames(1);
    rapidjson::Document doc;
    doc.Parse(uiLines().back().c_str());
    for (auto& c : doc["controls"].GetArray()) {
        if (std::string(c["path"].GetString()) != "Canvas/btnPlay") continue;
        auto& r = c["rect"];
        auto& css = c["css"];
        float k = phone.cssPerUnit;
        EXPECT_NEAR(css["x"].GetFloat(), r["x"].GetFloat() * k, 0.1);
        // Turns the bottom-up y into a distance from the top. A control at y 920 with height 160
        // has its upper edge 1080 units above the bottom, so its CSS y is (phone.height - 1080) *
        // k.
        EXPECT_NEAR(css["y"].GetFloat(), (phone.height - r["y"].GetFloat() - r["h"].GetFloat()) * k, 0.1);
        EXPECT_NEAR(css["w"].GetFloat(), r["w"].GetFloat() * k, 0.1);
        EXPECT_GE(css["h"].GetFloat(), 44) << "a finger's size";
        // Leaving here on success means that reaching the end of the loop is a failure, so the
        // test cannot pass without having seen the control.
        return;
    }
    ADD_FAILURE() << "no Play control";
}
