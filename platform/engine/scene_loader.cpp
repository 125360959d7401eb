/*
 * Builds trees of game objects from scene and template data files. A file is parsed and checked
 * once, then kept in a cache; a recursive build turns its data into objects, expanding a named
 * template first and laying the naming object's own fields, components and children over it.
 * Buttons met on the way are noted, and their click handlers are checked once the whole tree
 * stands, because a target may be built later than the button that names it.
 */
#include "platform/engine/scene_loader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/engine/click_handlers.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/props.h"
#include "platform/engine/scene_file_check.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "platform/system/resources.h"

namespace platform {
namespace {

enum class DataKind { Scene, Template };

// Returns a reference into a cache that is not emptied, so Props may keep pointing into the
// document. A file that is missing, malformed or rejected by the check throws before it is stored,
// and the next request reads it again.
const rapidjson::Document& loadData(const std::string& path, DataKind kind) {
    static std::map<std::string, std::unique_ptr<rapidjson::Document>> cache;
    // The resource root is part of the key, so the same path under another root is a separate
    // document.
    std::string key = Resources::root() + "|" + path;
    if (auto it = cache.find(key); it != cache.end()) return *it->second;
    auto text = Resources::loadText(path);
    if (!text) throw MissingResource(path);
    auto doc = std::make_unique<rapidjson::Document>();
    // The iterative parser does not recurse on nested input, so a deeply nested file cannot
    // exhaust the call stack before its depth is checked. The other flag permits comments in the
    // data.
    doc->Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseCommentsFlag>(text->c_str(), text->size());
    if (doc->HasParseError())
        throw std::runtime_error(path + ": " + rapidjson::GetParseError_En(doc->GetParseError()) +
                                 " at offset " + std::to_string(doc->GetErrorOffset()));
    if (kind == DataKind::Scene)
        checkSceneFile(*doc, path);
    else
        checkTemplateFile(*doc, path);
    return *cache.emplace(key, std::move(doc)).first->second;
}

// What one build keeps track of: the templates being expanded, outermost first (a template that
// names one of them is a cycle), and every control bound to a click handler, with its file.
struct Build {
    std::vector<std::string> chain;
    // The pointers hold while the built tree lives: objects are passed on by unique_ptr, which
    // leaves their addresses unchanged.
    std::vector<std::pair<const Button*, std::string>> controls;
};

std::unique_ptr<GameObject> build(const Props& p, const std::string& source, Build& b);

// The current value serves as the default, so a field that is absent keeps what the template set.
// If a template gives "tag" and "pos" and the naming object gives just "pos", the template's tag
// remains.
void applyFields(GameObject& o, const Props& p) {
    if (p.has("name")) o.name = p.str("name");
    o.tag = p.str("tag", o.tag);
    if (p.has("active")) o.SetActive(p.flag("active", true));
    o.localPosition = p.vec3("pos", o.localPosition);
    o.localAngles = p.vec3("angles", o.localAngles);
    if (p.has("scale")) o.localScale = p.vec3("scale", o.localScale);
    o.rectSize = p.vec2("size", o.rectSize);
    o.pivot = p.vec2("pivot", o.pivot);
    o.fillsParent = p.flag("fill", o.fillsParent);
    // "fit": true fits the whole design screen, "fit": [w, h] a box of that size.
    if (p.flag("fit"))
        o.fitBox = {kScreenWidth, kScreenHeight};
    else if (p.has("fit"))
        o.fitBox = p.vec2("fit");
    o.clipsChildren = p.flag("clip", o.clipsChildren);
}

void addComponents(GameObject& o, const Props& p, const std::string& source, Build& b) {
    for (const Props& c : p.list("components")) {
        std::string type = c.str("type");
        auto component = createComponent(type);
        if (!component)
            throw std::runtime_error(source + ": unknown component type \"" + type + "\" on " + o.name);
        // The pointer is kept because ownership moves to the object. The component is attached
        // before it is configured, and the handler is read after configuring.
        Component* raw = o.addComponent(std::move(component));
        raw->configure(c);
        // The cast relies on the registry creating a Button for this type name. The source stored
        // with it is the file that declares the button, which may be a template rather than the
        // scene.
        if (type == "Button" && !static_cast<Button*>(raw)->handler.empty())
            b.controls.emplace_back(static_cast<Button*>(raw), source);
    }
}

std::unique_ptr<GameObject> build(const Props& p, const std::string& source, Build& b) {
    std::unique_ptr<GameObject> o;
    if (p.has("template")) {
        std::string path = "prefabs/" + p.str("template");
        // The chain holds just the templates still being expanded, so two siblings may use the
        // same one. If a.json names b.json and b.json names a.json, the chain is a, b when a comes
        // up again, and the message reads a -> b -> a, each with its prefabs/ prefix.
        if (std::find(b.chain.begin(), b.chain.end(), path) != b.chain.end()) {
            std::string cycle;
            for (auto& t : b.chain) cycle += t + " -> ";
            throw std::runtime_error(source + ": templates name each other in a cycle: " + cycle + path);
        }
        b.chain.push_back(path);
        o = build(Props(&loadData(path, DataKind::Template)), path, b);
        b.chain.pop_back();
    } else {
        o = std::make_unique<GameObject>(p.str("name", "GameObject"));
        if (p.has("scale")) o->localScale = p.vec3("scale");
    }
    // The order matters: the template is complete by now, so these fields override its values,
    // while components and children are added to those it brought. With nested templates the
    // outermost object has the last word.
    applyFields(*o, p);
    addComponents(*o, p, source, b);
    for (const Props& child : p.list("children")) o->addChild(build(child, source, b));
    return o;
}

// The object that FindObject will find at a scene path ("menu", "Canvas/pause"), looked for in
// the objects just built, active or not: the first in scene order whose name is the path's first
// part and which holds the rest below it.
const GameObject* findBuilt(const GameObject* o, std::string_view first, std::string_view rest) {
    // A matching name alone does not end the search. For "Canvas/pause", a Canvas without a pause
    // below it is passed over and the search goes on among its children and later objects.
    if (o->name == first) {
        if (rest.empty()) return o;
        if (const GameObject* below = o->Find(rest)) return below;
    }
    for (int i = 0; i < o->childCount(); ++i)
        if (const GameObject* hit = findBuilt(o->child(i), first, rest)) return hit;
    return nullptr;
}

const GameObject* findAmong(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& path) {
    // The minimum turns "no slash found" into the full length: "menu" gives first "menu" and an
    // empty rest, "Canvas/pause/ok" gives "Canvas" and "pause/ok".
    auto slash = std::min(path.find('/'), path.size());
    std::string_view first = std::string_view(path).substr(0, slash);
    std::string_view rest =
        slash < path.size() ? std::string_view(path).substr(slash + 1) : std::string_view();
    for (const auto& root : roots)
        if (const GameObject* hit = findBuilt(root.get(), first, rest)) return hit;
    return nullptr;
}

// Used for error messages. The new objects are not yet attached to their future parent, so the
// path begins at the root of the built tree.
std::string pathOf(const GameObject* o) {
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// Every control's handler must be there when it is clicked: on its target (a scene path) or, with
// none, on the control itself, or on an object above. `parent` is where the objects will go.
void checkClickHandlers(const Build& b, const std::vector<std::unique_ptr<GameObject>>& roots,
                        const GameObject* parent) {
    for (auto& [button, source] : b.controls) {
        const GameObject* at = button->gameObject();
        if (!button->target.empty()) {
            // New objects are searched before existing ones, so a name used in both resolves to
            // the new one.
            at = findAmong(roots, button->target);
            if (!at) at = FindObject(button->target);
            if (!at)
                throw std::runtime_error(source + ": " + pathOf(button->gameObject()) + " clicks on \"" +
                                         button->target + "\", which is not there");
        }
        // The future parent is passed separately because the new tree is not linked to it yet.
        if (!hasClickHandler(at, button->handler, parent))
            throw std::runtime_error(source + ": " + pathOf(button->gameObject()) +
                                     " names the click handler \"" + button->handler + "\", which " +
                                     (button->target.empty() ? "neither it nor an object above it has"
                                                             : "\"" + button->target + "\" does not have"));
    }
}

std::unique_ptr<GameObject> buildTemplate(const std::string& path, const GameObject* parent) {
    // The chain starts with the template itself, so one that names itself is caught. The path is
    // used as given, without the prefix added to a "template" member, so callers must include
    // "prefabs/" for the two to match.
    Build b{{path}, {}};
    std::vector<std::unique_ptr<GameObject>> tree;
    tree.push_back(build(Props(&loadData(path, DataKind::Template)), path, b));
    checkClickHandlers(b, tree, parent);
    return std::move(tree.front());
}

}  // namespace

Props sceneData(const std::string& name) {
    return Props(&loadData("scenes/" + name, DataKind::Scene));
}

std::vector<std::unique_ptr<GameObject>> buildSceneObjects(const std::string& name) {
    std::string path = "scenes/" + name;
    std::vector<std::unique_ptr<GameObject>> roots;
    // One Build serves all roots, and the check waits for the last of them, so a button may target
    // an object under a later root.
    Build b;
    for (const Props& p : sceneData(name).list("objects")) roots.push_back(build(p, path, b));
    checkClickHandlers(b, roots, nullptr);
    return roots;
}

std::unique_ptr<GameObject> buildTemplateObject(const std::string& templatePath) {
    return buildTemplate(templatePath, nullptr);
}

GameObject* Instantiate(const std::string& templatePath, GameObject* parent) {
    // The template is built and checked before adopt() is called, so if either step throws, the
    // new tree is discarded without being handed to the world.
    return Engine::current().world.adopt(buildTemplate(templatePath, parent), parent);
}

}  // namespace platform
