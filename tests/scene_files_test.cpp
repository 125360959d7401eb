/*
 * Checks what the scene loader accepts and what it refuses, and that a refusal names the file and
 * the member or control at fault. Most tests write small scene and template files into a temporary
 * folder, point the resources there and load the scene. One test then builds the game's own scenes
 * and templates, and the last one runs the program itself on a broken scene. The resources root is
 * shared by the whole process, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "ads/register.h"
#include "audio/register.h"
#include "net/register.h"
#include "platform/engine/click_handlers.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/scene_file_check.h"
#include "platform/engine/scene_loader.h"
#include "platform/system/log.h"
#include "screens/register.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"
#include "table/register.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// A resources folder of its own holding `files` (paths without ".json").
fs::path resourcesWith(const std::string& name, const Files& files) {
    // The process number keeps programs running side by side apart, and the name gives each case
    // its own folder.
    fs::path root = fs::temp_directory_path() / ("lomirka-scene-files-" + std::to_string(::getpid())) / name;
    // Files left by an earlier use of the same name would mix with the new ones, so the folder is
    // emptied first.
    fs::remove_all(root);
    for (auto& [path, text] : files) {
        // The paths hold a folder such as scenes, which must be there before the stream can create
        // the file.
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
    return root;
}

// Gives a scene whose objects lie depth levels deep. The leaf is the first level and each turn
// wraps one more object around it, so a depth of 3 wraps twice.
std::string nested(int depth) {
    std::string text = "{\"name\":\"leaf\"}";
    for (int i = 1; i < depth; ++i) text = "{\"children\":[" + text + "]}";
    return "{\"objects\":[" + text + "]}";
}

}  // namespace

class SceneFiles : public EngineTest {
protected:
    // The root must be set back before the folder goes, or the next test would look for its
    // resources in a folder that is no longer there. All cases of this process lie under the one
    // folder removed here.
    ~SceneFiles() override {
        platform::Resources::setRoot(LOMIRKA_RESOURCES);
        fs::remove_all(fs::temp_directory_path() / ("lomirka-scene-files-" + std::to_string(::getpid())));
    }
};

TEST_F(SceneFiles, FaultsAreReportedWithTheFileAndTheMember) {
    const struct {
        const char* name;
        Files files;
        // A part of the message is enough; the loader may say more around it.
        std::string error;
    } cases[] = {
        {"misspelled objects", {{"scenes/S", R"({"object": []})"}}, R"(scenes/S: unknown member "object")"},
        {"no objects", {{"scenes/S", "{}"}}, R"(scenes/S: missing member "objects")"},
        {"objects not an array", {{"scenes/S", R"({"objects": {}})"}}, "scenes/S: objects must be an array"},
        {"a scene that is not an object", {{"scenes/S", "[]"}}, "scenes/S: the file must be an object"},
        {"pos as text",
         {{"scenes/S", R"({"objects": [{"name": "a", "pos": "10, 20"}]})"}},
         "scenes/S: objects[0].pos must be an array of 2 or 3 numbers"},
        {"pos with one number",
         {{"scenes/S", R"({"objects": [{"pos": [10]}]})"}},
         "scenes/S: objects[0].pos must be an array of 2 or 3 numbers"},
        {"size with a text in it",
         {{"scenes/S", R"({"objects": [{}, {"children": [{"size": [1, "2"]}]}]})"}},
         "scenes/S: objects[1].children[0].size must be a number or an array of 2 numbers"},
        {"active as a number",
         {{"scenes/S", R"({"objects": [{"active": 1}]})"}},
         "scenes/S: objects[0].active must be true or false"},
        {"a name that is not text",
         {{"scenes/S", R"({"objects": [{"name": 7}]})"}},
         "scenes/S: objects[0].name must be a string"},
        {"a component without a type",
         {{"scenes/S", R"({"objects": [{"components": [{"sprite": "ui/felt"}]}]})"}},
         R"(scenes/S: missing member "objects[0].components[0].type")"},
        {"a misspelled member in a template",
         {{"scenes/S", R"({"objects": [{"template": "T"}]})"},
          {"prefabs/T", R"({"name": "t", "chidlren": []})"}},
         R"(prefabs/T: unknown member "chidlren")"},
        {"a template that is not an object",
         {{"scenes/S", R"({"objects": [{"template": "T"}]})"}, {"prefabs/T", "[1, 2]"}},
         "prefabs/T: the file must be an object"},
        {"a template naming itself",
         {{"scenes/S", R"({"objects": [{"template": "T"}]})"}, {"prefabs/T", R"({"template": "T"})"}},
         "prefabs/T: templates name each other in a cycle: prefabs/T -> prefabs/T"},
        {"templates naming each other through their children",
         {{"scenes/S", R"({"objects": [{"template": "T"}]})"},
          {"prefabs/T", R"({"children": [{"name": "a"}, {"template": "U"}]})"},
          {"prefabs/U", R"({"children": [{"template": "T"}]})"}},
         "prefabs/U: templates name each other in a cycle: prefabs/T -> prefabs/U -> prefabs/T"},
        {"objects nested too deep",
         {{"scenes/S", nested(platform::kMaxObjectDepth + 1)}},
         "is nested deeper than 64 objects"},
    };
    // Each case has a root of its own and loads the same scene name S, so nothing but the files
    // differs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Resources::setRoot(resourcesWith(c.name, c.files));
        try {
            engine.loadScene("S");
            // Reached only when the load did not throw, which is a failure for every case in this
            // table.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
        }
    }
}

TEST_F(SceneFiles, EverythingAnObjectMayHoldIsAccepted) {
    platform::Resources::setRoot(resourcesWith(
        "all members",
        {{"scenes/S",
          R"({"objects": [{"name": "a", "tag": "t", "active": true, "pos": [1, 2], "angles": [0, 0, 90],)"
          R"( "scale": [1, 1, 1], "size": 10, "pivot": [0.5, 0.5], "components": [{"type": "Image"}],)"
          R"( "children": [{"template": "T", "pos": [1, 2, 3], "size": [4, 5]}]}]})"},
         {"prefabs/T", R"({"name": "t", "children": [{"name": "inner"}]})"}}));
    engine.loadScene("S");
    EXPECT_NE(platform::FindObject("a"), nullptr);
    // Loading again also shows that what the first load noted about templates does not count
    // against the second.
    engine.loadScene("S");  // the same template twice is no cycle
    // Exactly the greatest depth must load, where the faults above have one level more and are
    // refused; together they fix the limit at 64.
    auto deep = resourcesWith("deep enough", {{"scenes/S", nested(platform::kMaxObjectDepth)}});
    platform::Resources::setRoot(deep);
    engine.loadScene("S");
}

namespace {

// A component with one click handler, as the game's panels have theirs.
struct Pressable : platform::Component {
    // The table ties the name a scene file uses to the function to call. The loader looks names up
    // here, so a control naming anything else is refused.
    static platform::ClickHandlers<Pressable> clickHandlers() {
        return {{"onPress", [](Pressable&) { platform::log("pressed"); }}};
    }
};

}  // namespace

TEST_F(SceneFiles, AControlWhoseHandlerIsNotThereStopsTheLoadNamingTheFileAndTheControl) {
    // Scene files name components by their type text, so the type must be registered before the
    // first case is loaded.
    platform::registerComponent<Pressable>("Pressable");
    // The handler name lacks its last letter. The cases that should fail on the spelling share
    // this text, which is joined into their JSON.
    const std::string button = R"({"type": "Button", "onClick": "onPres"})";
    const struct {
        const char* name;
        Files files;
        std::string error;  // empty: loads
    } cases[] = {
        {"a handler on the control's own object",
         {{"scenes/S", R"({"objects": [{"name": "b", "components": [{"type": "Pressable"},
            {"type": "Button", "onClick": "onPress"}]}]})"}},
         ""},
        {"a handler above the control, in a template",
         {{"scenes/S", R"({"objects": [{"name": "panel", "components": [{"type": "Pressable"}],
            "children": [{"template": "T"}]}]})"},
          {"prefabs/T", R"({"name": "t", "children": [{"name": "b", "components": [
            {"type": "Button", "onClick": "onPress"}]}]})"}},
         ""},
        {"a handler on the target, found as the game finds it",
         {{"scenes/S", R"({"objects": [{"name": "Canvas", "children": [{"name": "menu", "active": false,
            "components": [{"type": "Pressable"}]}]}, {"name": "b", "components": [
            {"type": "Button", "onClick": "onPress", "target": "menu"}]}]})"}},
         ""},
        {"a misspelled handler",
         {{"scenes/S", R"({"objects": [{"name": "Canvas", "components": [{"type": "Pressable"}],
            "children": [{"name": "btn", "components": [)" +
                           button + "]}]}]}"}},
         R"(scenes/S: Canvas/btn names the click handler "onPres", which neither it nor an object above it has)"},
        {"a misspelled handler in a template, named with the template's file",
         {{"scenes/S", R"({"objects": [{"name": "Canvas", "children": [{"template": "T"}]}]})"},
          {"prefabs/T", R"({"name": "t", "components": [{"type": "Pressable"}], "children": [
            {"name": "btn", "components": [)" +
                            button + "]}]}"}},
         R"(prefabs/T: Canvas/t/btn names the click handler "onPres")"},
        {"a handler the target lacks although the control has it",
         {{"scenes/S", R"({"objects": [{"name": "other"}, {"name": "b", "components": [{"type": "Pressable"},
            {"type": "Button", "onClick": "onPress", "target": "other"}]}]})"}},
         R"(scenes/S: b names the click handler "onPress", which "other" does not have)"},
        {"a target that is not there",
         {{"scenes/S", R"({"objects": [{"name": "b", "components": [
            {"type": "Button", "onClick": "onPress", "target": "nowhere"}]}]})"}},
         R"(scenes/S: b clicks on "nowhere", which is not there)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Resources::setRoot(resourcesWith(c.name, c.files));
        try {
            engine.loadScene("S");
            // Reaching this line means the scene loaded, which is right only for the cases with an
            // empty error.
            EXPECT_EQ(c.error, "") << "loaded";
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            // An empty text is found in any message, so the search below would pass for a case
            // that should have loaded; this check catches that.
            EXPECT_FALSE(c.error.empty()) << message;
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
        }
    }
}

// A template that another file includes is checked there, with the components the including file
// adds (the confirmation panel gets its ConfirmPanel so); the others are checked on their own, as
// the game instantiates them.
TEST_F(SceneFiles, EverySceneAndTemplateOfTheGameFindsEveryHandlerItsControlsName) {
    // All the game's components have to be registered first, since its files name them by type and
    // the handlers are looked up on them.
    registerAudioComponents();
    registerAdsComponents();
    registerScreenComponents();
    registerTableComponents();
    registerNetComponents();
    std::map<std::string, std::string> files;  // "scenes/Menu" -> its text
    for (const char* folder : {"scenes", "prefabs"})
        for (auto& entry : fs::directory_iterator(fs::path(LOMIRKA_RESOURCES) / folder)) {
            // The files are read as plain text here, to find which templates they include;
            // building them below reads them again through the resources.
            std::ifstream in(entry.path());
            files[std::string(folder) + "/" + entry.path().stem().string()].assign(
                std::istreambuf_iterator<char>(in), {});
        }
    // Templates that some file includes, with the folder in front so that they compare equal to
    // the keys of files.
    std::set<std::string> included;
    // The one group holds the template's name. Blanks around the colon are allowed, so the layout
    // of the JSON does not matter.
    const std::regex templateMember(R"re("template"\s*:\s*"([^"]+)")re");
    for (auto& [path, text] : files)
        for (std::sregex_iterator it(text.begin(), text.end(), templateMember), end; it != end; ++it)
            included.insert("prefabs/" + (*it)[1].str());
    for (auto& [path, text] : files) {
        // Adds the path to any failure in the loop, because the expectations themselves do not say
        // which file was being built.
        SCOPED_TRACE(path);
        if (path.starts_with("scenes/")) {
            // A scene is asked for by its bare name, so the folder is cut off: scenes/Menu becomes
            // Menu. A template below keeps its folder.
            EXPECT_NO_THROW(platform::buildSceneObjects(path.substr(std::string("scenes/").size())));
        } else if (!included.count(path)) {
            // An included template is skipped here, as its controls may rely on handlers that the
            // including file supplies; it is built as part of that file.
            EXPECT_NO_THROW(platform::buildTemplateObject(path));
        }
    }
    // Guards the search: if the pattern stopped matching, the set would be empty and each template
    // would be built on its own without anyone noticing.
    EXPECT_TRUE(included.count("prefabs/confirm"));
}

// The game's own resources, with a scene whose template names itself.
TEST(SceneFilesProgram, ATemplateCycleStopsTheGameWithExitCode1AndThePath) {
    fs::path root = fs::temp_directory_path() / ("lomirka-cycle-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefabs");
    fs::create_directories(root / "scenes");
    // Everything but the two folders is linked and not copied, which is quick and gives the
    // program its real resources. The resources path must be absolute, as a relative target would
    // be read from the folder of the link.
    for (auto& entry : fs::directory_iterator(LOMIRKA_RESOURCES)) {
        std::string name = entry.path().filename().string();
        if (name != "prefabs" && name != "scenes") fs::create_symlink(entry.path(), root / name);
    }
    // The templates are linked one by one into a real folder. If the folder itself were a link,
    // the Loop file written below would land in the game's own resources.
    for (auto& entry : fs::directory_iterator(fs::path(LOMIRKA_RESOURCES) / "prefabs"))
        fs::create_symlink(entry.path(), root / "prefabs" / entry.path().filename());
    // The template includes itself through a child, and the scene only has to name it once for the
    // loader to enter the cycle. Both streams are closed at the end of their statements, before
    // the program starts.
    std::ofstream(root / "prefabs/Loop.json") << R"({"name": "loop", "children": [{"template": "Loop"}]})";
    std::ofstream(root / "scenes/Looping.json") << R"({"objects": [{"template": "Loop"}]})";

    // The settings go into the same folder, so the run touches no other settings and the cleanup
    // takes them away too.
    ProgramRun run = runLomirka("--headless --scene Looping --resources " + root.string() + " --prefs " +
                                (root / "settings.json").string());
    // An ordinary exit with code 1 shows that the cycle was found and reported; running on until
    // the stack was used up would end the program by a signal.
    EXPECT_EQ(run.exitCode, 1);
    const std::string& errors = run.errors;
    EXPECT_NE(errors.find("prefabs/Loop: templates name each other in a cycle: prefabs/Loop -> prefabs/Loop"),
              std::string::npos)
        << errors;
    // Removing the tree deletes the links themselves and does not follow them, so the game's
    // resources stay.
    fs::remove_all(root);
}
