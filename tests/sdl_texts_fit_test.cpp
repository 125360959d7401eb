// Every text of the screens, in every language, fits the box the scene gives it.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "ads/register.h"
#include "config/texts.h"
#include "platform/backends/sdl/text_painter.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "platform/system/resources.h"
#include "screens/localized_text.h"
#include "screens/win_box.h"
#include "support/engine_fixture.h"
#include "table/layout/table_places.h"
#include "table/missed_message.h"
#include "table/online_table.h"
#include "table/register.h"

using namespace platform;
using namespace platform::sdl;

namespace {

class SdlTextsFitTest : public EngineTest, public ::testing::WithParamInterface<Language> {
protected:
    SdlTextsFitTest() {
        // The components are registered before any scene is built, since the scenes of the test
        // bodies contain them.
        registerAdsComponents();
        registerTableComponents();
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        texts_ = std::make_unique<TextPainter>(renderer_, *Resources::find("fonts/DejaVuSans", {".ttf"}),
                                               *Resources::find("fonts/DejaVuSans-Bold", {".ttf"}));
        // The language is chosen before a test body builds a scene or calls Texts::get.
        Texts::use(GetParam());
    }
    ~SdlTextsFitTest() override {
        // The language is shared by the whole process, so it goes back to Russian for the tests
        // that follow. The painter is dropped while its renderer and SDL_ttf are still alive.
        Texts::use(Language::Russian);
        texts_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }

    static constexpr float kLabelMargin = 24;

    // Lays out every localized text under `root` at one pixel to the logical unit.
    void expectFits(const GameObject* root, const std::string& where) {
        if (auto* key = root->GetComponent<LocalizedText>()) {
            const Text* text = root->GetComponent<Text>();
            bool left = text->alignment == TextAnchor::UpperLeft || text->alignment == TextAnchor::MiddleLeft;
            TextStyle style{float(text->fontSize), text->bold, left ? LineAlign::Left : LineAlign::Center,
                            root->rectSize.x, text->color};
            TextBlock block = texts_->block(text->text, style);
            EXPECT_LE(block.width, root->rectSize.x + 1) << where << " " << key->key;
            EXPECT_LE(block.height, root->rectSize.y + 1) << where << " " << key->key;
            // A button's label keeps clear of the button's edges.
            const GameObject* button = root->parent();
            if (button && button->GetComponent<Button>()) {
                EXPECT_LE(block.width, button->rectSize.x - 2 * kLabelMargin)
                    << where << " " << button->name << " " << key->key;
            }
        }
        for (int i = 0; i < root->childCount(); ++i) expectFits(root->child(i), where);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextPainter> texts_;
};

}  // namespace

TEST_P(SdlTextsFitTest, EveryScreenTextFitsItsBox) {
    for (const char* scene : {"Splash", "Menu", "Lomirka"})
        for (auto& root : buildSceneObjects(scene)) expectFits(root.get(), scene);
    for (const char* prefab : {"prefabs/winBox", "prefabs/settings", "prefabs/statistics", "prefabs/friends"})
        expectFits(Instantiate(prefab), prefab);
}

// Covers every TEST_P of this fixture, the one further down included. The language code becomes
// the end of each test's name, so it may contain only characters that gtest allows there.
INSTANTIATE_TEST_SUITE_P(Languages, SdlTextsFitTest, ::testing::Values(Language::Russian, Language::English),
                         [](const auto& info) { return std::string(languageCode(info.param)); });

// The texts the table writes itself: the longest missed-move message (both candidate cards, each
// fitting all four other seats) with its penalty line, the turn line for every seat, and every seat's name
// plate.
TEST_P(SdlTextsFitTest, TheTablesOwnTextsFitTheirBoxes) {
    auto fits = [&](const GameObject* o, const std::string& text) {
        const Text* t = o->GetComponent<Text>();
        TextBlock block =
            texts_->block(text, {float(t->fontSize), t->bold, LineAlign::Center, o->rectSize.x, t->color});
        EXPECT_LE(block.width, o->rectSize.x + 1) << text;
        EXPECT_LE(block.height, o->rectSize.y + 1) << text;
    };
    std::vector<std::string> names;
    for (const char* key : {"seat.centre", "seat.1", "seat.2", "seat.3", "seat.4"})
        names.push_back(Texts::get(key));
    fits(Instantiate("prefabs/msgBox")->Find("message"),
         missedMoveText({3, 2, 1, 0, 3, 2, 1, 0}, names) + "\n" + penaltyLine(3));
    auto roots = buildSceneObjects("Lomirka");
    const GameObject* canvas = nullptr;
    for (auto& root : roots)
        if (root->name == "Canvas") canvas = root.get();
    ASSERT_NE(canvas, nullptr);
    for (int k = 1; k <= 3; ++k)
        fits(canvas->Find("curPlayerName"), formatWithName(Texts::get("table.turnOf"), names[k]));
    fits(canvas->Find("curPlayerName"), Texts::get("table.yourTurn"));
    const char* seats[] = {"center", "Player1", "Player2", "Player3", "Player4"};
    for (int k = 0; k < 5; ++k) fits(canvas->Find(std::string(seats[k]) + "/name_bg/name"), names[k]);
}

// The lines over an online table, where the layout puts them: in play the turn's time and two
// persons away in two lines, in the lobby the code, the link's line, four seats and what comes.
TEST_P(SdlTextsFitTest, AnOnlineTablesLinesFitTheirPlaces) {
    for (Screen screen : {Screen{}, screenFor(1920, 1080)}) {
        const Rect lines = layOutTable({screen, std::nullopt}).onlineLines;
        auto block = [&](const std::string& text) {
            return texts_->block(text,
                                 {float(OnlineTable::kLinesFont), true, LineAlign::Center, lines.width, {}});
        };
        TextBlock inPlay = block(formatWithName(Texts::get("online.timeLeft"), "0:30") + "\n" +
                                 formatWithName(Texts::get("online.away"), "Борис, Вика"));
        EXPECT_LE(inPlay.height, 2 * TablePlaces::kOnlineLine + 1) << screen.width;
        EXPECT_LE(inPlay.width, lines.width + 1);
        std::string seats =
            "Александра, Борис, " + Texts::get("online.openSeat") + ", " + Texts::get("online.openSeat");
        TextBlock lobby = block(formatWithName(Texts::get("online.code"), "ABC DEF GHJ") + "\n\n" +
                                formatWithName(Texts::get("online.seated"), seats) + "\n" +
                                Texts::get("online.lobbyHost") + "\n" + Texts::get("online.lobbyGuest"));
        EXPECT_LE(lobby.height, lines.height + 1) << screen.width;
        EXPECT_LE(lobby.width, lines.width + 1);
        // A line of the type is as tall as the layout counts it.
        EXPECT_NEAR(block("Стол").height, TablePlaces::kOnlineLine, 4);
    }
}
