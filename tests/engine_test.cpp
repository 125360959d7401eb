/*
 * Runs a small engine frame by frame and checks callback order, object lifetime, the scene tree,
 * scene loading, hit testing and input. Tests build objects by hand or load a scene from the test
 * data, queue input if they need it, and call frames(n) to let the engine act. Results are read
 * from the log, from the objects or from the input state. Changes to the tree, destruction and
 * scene loads show at once, while queued input shows only after a frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/click_handlers.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/system/main_thread.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Writes each callback it receives to the log, named by its object.
struct Recorder : Component {
    void Awake() override { log(gameObject()->name + " awake"); }
    void Start() override { log(gameObject()->name + " start"); }
    void Update() override { log(gameObject()->name + " update"); }
    // Other GUI events can come in the same frame, so counting Repaint alone keeps this at one
    // line a frame.
    void OnGUI() override {
        if (Engine::current().currentEvent().type == EventType::Repaint) log(gameObject()->name + " gui");
    }
    void OnDestroy() override { log(gameObject()->name + " destroyed"); }
};

// Destroys its object from inside Awake, before Start has had its turn; a line from Start would
// mean that the engine still called into it.
struct SelfDestroyingOnAwake : Component {
    void Awake() override { Destroy(gameObject()); }
    void Start() override { log("started anyway"); }
};

}  // namespace

TEST_F(EngineTest, FrameRunsStartUpdateGuiInOrderAndStartOnlyOnce) {
    CreateObject("a")->AddComponent<Recorder>();
    // Two frames, so that the second shows Update and OnGUI again but no second Start.
    frames(2);
    EXPECT_EQ(logged.lines(),
              (std::vector<std::string>{"a awake", "a start", "a update", "a gui", "a update", "a gui"}));
}

TEST_F(EngineTest, FrameCallbacksFollowSceneOrderActivityAndDestruction) {
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b");
    GameObject* c = CreateObject("c", a);
    for (GameObject* o : {a, b, c}) o->AddComponent<Recorder>();
    frames(1);
    // Runs one frame and returns the names of the updated objects in call order: "c update" is cut
    // at the space to "c".
    auto updates = [&] {
        logged.clear();
        frames(1);
        std::vector<std::string> names;
        for (auto& line : logged.lines())
            if (line.ends_with(" update")) names.push_back(line.substr(0, line.find(' ')));
        return names;
    };
    // A parent comes first, then its children, then the next root, so c runs before b although it
    // was created later.
    EXPECT_EQ(updates(), (std::vector<std::string>{"a", "c", "b"}));
    b->SetSiblingIndex(0);
    c->SetParent(b);
    EXPECT_EQ(updates(), (std::vector<std::string>{"b", "c", "a"}));
    // c is now a child of b, so switching b off silences both.
    b->SetActive(false);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a"}));
    b->SetActive(true);
    Destroy(a);
    EXPECT_EQ(updates(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(EngineTest, AFrameIsQuietWhenNothingHappensInIt) {
    struct Host : Component {};
    auto* host = CreateObject("host")->AddComponent<Host>();
    // The lambda must capture nothing: its closure is gone at the end of this statement, while the
    // routine lives on and would read captures from a dead object.
    host->StartCoroutine([]() -> Routine { co_await WaitSeconds{0.05}; }());
    frames(1);
    EXPECT_FALSE(engine.lastFrameQuiet()) << "a start";
    // The routine is still waiting here, and a waiting routine alone leaves a frame quiet.
    frames(1);
    EXPECT_TRUE(engine.lastFrameQuiet());
    frames(1);  // the routine wakes
    EXPECT_FALSE(engine.lastFrameQuiet());
    frames(1);
    EXPECT_TRUE(engine.lastFrameQuiet());
    engine.input.queueMouseMove({1, 1});
    frames(1);
    EXPECT_FALSE(engine.lastFrameQuiet()) << "input";
    // Lets the input frame pass, so that the next checked frame holds nothing but the posted work.
    frames(1);
    postToMainThread([] {});
    frames(1);
    EXPECT_FALSE(engine.lastFrameQuiet()) << "work from another thread";
    DOMove(host->gameObject(), {5, 5, 0}, 0.1f);
    frames(1);
    EXPECT_FALSE(engine.lastFrameQuiet()) << "a tween";
    uint64_t before = engine.frameCount();
    double clock = engine.clock.time();
    // Skipping moves the counter and the clock as if the frames had run: 3 frames of 0.25 s add
    // 0.75 s.
    engine.skipFrames(3, 0.25);
    EXPECT_EQ(engine.frameCount(), before + 3);
    EXPECT_DOUBLE_EQ(engine.clock.time(), clock + 0.75);
}

TEST_F(EngineTest, ObjectDestroyedWhileWakingNeverStarts) {
    CreateObject("x")->AddComponent<SelfDestroyingOnAwake>();
    frames(2);
    EXPECT_FALSE(logged.contains("started anyway"));
}

TEST_F(EngineTest, ReferenceToDestroyedObjectReadsAsNone) {
    GameObject* o = CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    // A Ref turns false once its target is destroyed. The raw pointers o and r do not, and must
    // not be used after Destroy.
    Ref<Recorder> ref(r);
    Ref<GameObject> objRef(o);
    Destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    // No frame has run yet: OnDestroy is called and the references are cleared without waiting for
    // one.
    EXPECT_TRUE(logged.contains("a destroyed"));
    frames(1);
    EXPECT_EQ(FindObject("a"), nullptr);
}

TEST_F(EngineTest, ChildPositionPastTheLastPlacesLast) {
    GameObject* parent = CreateObject("p");
    GameObject* a = CreateObject("a", parent);
    CreateObject("b", parent);
    CreateObject("c", parent);
    // With three children the last place is 2, so 1000 is cut down to it. The next call does the
    // same with a child that is already last.
    a->SetSiblingIndex(1000);
    EXPECT_EQ(parent->child(2), a);
    a->SetSiblingIndex(100);
    EXPECT_EQ(parent->child(2), a);
    a->SetSiblingIndex(0);
    EXPECT_EQ(parent->child(0), a);
}

TEST_F(EngineTest, ReparentingKeepsWorldPositionAndSurvivesZeroScale) {
    GameObject* canvas = CreateObject("canvas");
    canvas->localPosition = {540, 960, 0};
    GameObject* seat = CreateObject("seat", canvas);
    seat->localPosition = {100, -200, 0};
    seat->localAngles = {0, 0, 90};
    GameObject* card = CreateObject("card", canvas);
    card->localPosition = {0, 1200, 0};
    // The card stands at 540 + 0, 960 + 1200 in the world. With true it must stay there, although
    // the new parent is moved and turned by 90 degrees, so its local position has to be worked out
    // anew.
    card->SetParent(seat, true);
    EXPECT_NEAR(card->position().x, 540, 1e-3);
    EXPECT_NEAR(card->position().y, 2160, 1e-3);
    card->localScale = {1.3f, 1.3f, 0};
    // With an x scale of 0 there is no way back from world to local, and a plain division could
    // give NaN, which would spread into every position computed from it.
    seat->localScale = {0, 1, 1};
    Vec2 local = card->worldToLocal({0, 0});
    EXPECT_FALSE(std::isnan(local.x) || std::isnan(local.y));
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsAndFindsByPath) {
    Resources::setRoot(LOMIRKA_TEST_DATA);
    GameObject* keeper = CreateObject("keeper");
    DontDestroyOnLoad(keeper);
    CreateObject("doomed");
    // The load is complete when the call returns, so the lookups below need no frame.
    engine.loadScene("Two");
    EXPECT_EQ(FindObject("doomed"), nullptr);
    EXPECT_EQ(FindObject("keeper"), keeper);
    GameObject* message = FindObject("Canvas/panel/message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<Text>()->text, "<color=red>x</color>");
    EXPECT_EQ(FindObject("panel")->position().x, 550);
    // Scene-wide lookups see active objects only; an object's own lookup sees inactive children.
    EXPECT_EQ(FindObject("row"), nullptr);
    GameObject* hidden = FindObject("Canvas")->Find("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_NE(hidden->Find("row"), nullptr);
}

TEST_F(EngineTest, MissingTemplateIsReportedWithItsPath) {
    Resources::setRoot(LOMIRKA_TEST_DATA);
    try {
        engine.loadScene("Broken");
        FAIL() << "no error";
    } catch (const MissingResource& e) {
        // The path named is that of the template the scene asks for, not that of the scene.
        EXPECT_STREQ(e.what(), "missing resource: prefabs/nowhere");
    }
    EXPECT_THROW(engine.loadScene("NoSuchScene"), MissingResource);
}

TEST_F(EngineTest, ClickGoesToTopmostControlAndNotThroughTransparentPanel) {
    // A button holds its handler only as the text "onPress"; the table registered for Target ties
    // that text to the function to call.
    struct Target : Component {
        static ClickHandlers<Target> clickHandlers() {
            return {{"onPress", [](Target& t) { log("pressed " + t.gameObject()->name); }}};
        }
    };
    registerClickHandlers<Target>();
    GameObject* canvas = CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // All buttons keep the default position and so lie on the same spot. Their order in the tree
    // alone decides which is on top, and panel comes after below.
    auto makeButton = [&](const char* name, GameObject* parent) {
        GameObject* o = CreateObject(name, parent);
        o->rectSize = {200, 200};
        o->AddComponent<Image>();
        o->AddComponent<Button>()->handler = "onPress";
        o->AddComponent<Target>();
        return o;
    };
    makeButton("below", canvas);
    GameObject* panel = CreateObject("panel", canvas);
    auto* group = panel->AddComponent<CanvasGroup>();
    makeButton("above", panel);
    // The press and the release take a frame each, so one frame would not finish the click.
    auto click = [&] {
        engine.input.queueMouseButton(0, true, {540, 960});
        engine.input.queueMouseButton(0, false, {540, 960});
        frames(3);
    };
    frames(1);
    click();
    EXPECT_TRUE(logged.contains("pressed above"));
    logged.clear();
    // A group with alpha 0 drops out of the hit test altogether, so the click reaches the button
    // beneath it.
    group->alpha = 0;
    click();
    EXPECT_EQ(logged.lines(), std::vector<std::string>{"pressed below"});
    EXPECT_EQ(RaycastAll({540, 960}).size(), 1u);
    group->alpha = 1;
    EXPECT_EQ(RaycastAll({540, 960}).size(), 2u) << "covered objects are hit too";
}

// A control drawn smaller than a finger is hit in a square of kMinHitSize about its centre; a
// picture that is no control is hit only where it is drawn.
TEST_F(EngineTest, AControlIsHitAcrossAFingersSizeWhateverItsDrawnSize) {
    GameObject* canvas = CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* small = CreateObject("small", canvas);
    small->rectSize = {300, 60};
    small->AddComponent<Image>();
    small->AddComponent<Button>();
    GameObject* picture = CreateObject("picture", canvas);
    picture->localPosition = {0, 400, 0};
    picture->rectSize = {300, 60};
    picture->AddComponent<Image>();
    // The button's drawn half height is 30, yet 70 and 74 from its centre still hit and 76 does
    // not. Sideways its drawn half width of 150 is the larger, so 149 hits. The picture is also 30
    // in half height: 25 hits and 35 misses.
    struct Case {
        Vec2 at;
        GameObject* hit;
    } cases[] = {
        {{540, 960 + 70}, small},  {{540, 960 - 74}, small},         {{540, 960 + 76}, nullptr},
        {{540 + 149, 960}, small}, {{540, 960 + 400 + 35}, nullptr}, {{540, 960 + 400 + 25}, picture},
    };
    frames(1);
    for (const Case& c : cases) {
        auto hits = RaycastAll(c.at);
        // front() on an empty list is undefined, so a miss is turned into nullptr first.
        EXPECT_EQ(hits.empty() ? nullptr : hits.front(), c.hit) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(EngineTest, PressAndReleaseInOneBurstLandInSeparateFrames) {
    engine.input.queueMouseButton(0, true, {1, 2});
    engine.input.queueMouseButton(0, false, {1, 2});
    frames(1);
    // If both events landed in one frame, code that asks once a frame could miss the press.
    EXPECT_TRUE(engine.input.GetMouseButtonDown(0));
    EXPECT_FALSE(engine.input.GetMouseButtonUp(0));
    frames(1);
    EXPECT_TRUE(engine.input.GetMouseButtonUp(0));
    engine.input.queueTouch(3, TouchPhase::Began, {5, 5});
    engine.input.queueTouch(3, TouchPhase::Ended, {5, 5});
    frames(1);
    ASSERT_EQ(engine.input.touchCount(), 1);
    EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Began);
    frames(1);
    EXPECT_EQ(engine.input.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is listed for one frame, in which its Ended phase can be read, and is then
    // removed.
    frames(1);
    EXPECT_EQ(engine.input.touchCount(), 0);
}

TEST_F(EngineTest, SwallowedPressesGoWithTheirReleasesAndMovesUntilTheWindowEnds) {
    // A press held across the call keeps its release.
    engine.input.queueMouseButton(0, true, {1, 2});
    frames(1);
    swallowRestOfClick();
    engine.input.queueMouseButton(0, false, {1, 2});
    frames(1);
    EXPECT_TRUE(engine.input.GetMouseButtonUp(0));

    // Within the window: the press and its release are dropped, even when the release comes later.
    engine.input.queueMouseButton(0, true, {1, 2});
    frames(1);
    EXPECT_FALSE(engine.input.GetMouseButtonDown(0));
    // Together with the frame before, this passes the end of the window. The release is dropped
    // all the same, because it belongs to a swallowed press.
    frames(int(kDoubleClickSeconds * 60));
    engine.input.queueMouseButton(0, false, {1, 2});
    frames(1);
    EXPECT_FALSE(engine.input.GetMouseButtonUp(0));
    // The held state must not change either, or the button would seem to be down with no press
    // seen.
    EXPECT_FALSE(engine.input.GetMouseButton(0));

    swallowRestOfClick();
    engine.input.queueTouch(3, TouchPhase::Began, {5, 5});
    engine.input.queueTouch(3, TouchPhase::Moved, {6, 6});
    frames(1);
    EXPECT_EQ(engine.input.touchCount(), 0);
    // The touch ends after the window, in the same frame as a new mouse press: the first is still
    // dropped, the second is let through.
    frames(int(kDoubleClickSeconds * 60));
    engine.input.queueTouch(3, TouchPhase::Ended, {6, 6});
    engine.input.queueMouseButton(0, true, {1, 2});
    frames(1);
    EXPECT_EQ(engine.input.touchCount(), 0);
    EXPECT_TRUE(engine.input.GetMouseButtonDown(0)) << "after the window presses come through";
}

TEST_F(EngineTest, ASiblingAlwaysOnTopStaysAboveTheOthersWhereverTheyGo) {
    GameObject* canvas = CreateObject("canvas");
    GameObject* a = CreateObject("a", canvas);
    GameObject* panel = CreateObject("panel", canvas);
    panel->alwaysOnTop = true;
    GameObject* b = CreateObject("b", canvas);
    // Last means last among the ordinary siblings: the order becomes b, a, panel.
    a->SetAsLastSibling();
    GameObject* c = CreateObject("c");
    c->SetParent(canvas);
    // c went in before panel, and 1000 is cut to the place below panel too, which gives a, c, b,
    // panel.
    b->SetSiblingIndex(1000);
    GameObject* second = CreateObject("second", canvas);
    second->alwaysOnTop = true;
    second->SetAsLastSibling();
    std::vector<std::string> order;
    for (int i = 0; i < canvas->childCount(); ++i) order.push_back(canvas->child(i)->name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b", "panel", "second"}));
    // Among siblings that are all on top the latest call wins, so panel passes second and takes
    // index 4.
    panel->SetAsLastSibling();
    EXPECT_EQ(canvas->child(4), panel);
}
