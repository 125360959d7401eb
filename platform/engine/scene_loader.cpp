#include "platform/engine/scene_loader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/props.h"
#include "platform/engine/scene_file_check.h"
#include "platform/system/resources.h"

namespace platform {
namespace {

enum class DataKind { Scene, Template };

const rapidjson::Document& loadData(const std::string& path, DataKind kind) {
    static std::map<std::string, std::unique_ptr<rapidjson::Document>> cache;
    std::string key = Resources::root() + "|" + path;
    if (auto it = cache.find(key); it != cache.end()) return *it->second;
    auto text = Resources::loadText(path);
    if (!text) throw MissingResource(path);
    auto doc = std::make_unique<rapidjson::Document>();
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

// The templates being expanded, outermost first: a template that names one of them is a cycle.
using TemplateChain = std::vector<std::string>;

std::unique_ptr<GameObject> build(const Props& p, const std::string& source, TemplateChain& chain);

void applyFields(GameObject& o, const Props& p) {
    if (p.has("name")) o.name = p.str("name");
    o.tag = p.str("tag", o.tag);
    if (p.has("active")) o.SetActive(p.flag("active", true));
    o.localPosition = p.vec3("pos", o.localPosition);
    o.localAngles = p.vec3("angles", o.localAngles);
    if (p.has("scale")) o.localScale = p.vec3("scale", o.localScale);
    o.rectSize = p.vec2("size", o.rectSize);
    o.pivot = p.vec2("pivot", o.pivot);
}

void addComponents(GameObject& o, const Props& p, const std::string& source) {
    for (const Props& c : p.list("components")) {
        std::string type = c.str("type");
        auto component = createComponent(type);
        if (!component)
            throw std::runtime_error(source + ": unknown component type \"" + type + "\" on " + o.name);
        Component* raw = o.addComponent(std::move(component));
        raw->configure(c);
    }
}

std::unique_ptr<GameObject> build(const Props& p, const std::string& source, TemplateChain& chain) {
    std::unique_ptr<GameObject> o;
    if (p.has("template")) {
        std::string path = "prefabs/" + p.str("template");
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            std::string cycle;
            for (auto& t : chain) cycle += t + " -> ";
            throw std::runtime_error(source + ": templates name each other in a cycle: " + cycle + path);
        }
        chain.push_back(path);
        o = build(Props(&loadData(path, DataKind::Template)), path, chain);
        chain.pop_back();
    } else {
        o = std::make_unique<GameObject>(p.str("name", "GameObject"));
        if (p.has("scale")) o->localScale = p.vec3("scale");
    }
    applyFields(*o, p);
    addComponents(*o, p, source);
    for (const Props& child : p.list("children")) o->addChild(build(child, source, chain));
    return o;
}

}  // namespace

Props sceneData(const std::string& name) {
    return Props(&loadData("scenes/" + name, DataKind::Scene));
}

std::vector<std::unique_ptr<GameObject>> buildSceneObjects(const std::string& name) {
    std::string path = "scenes/" + name;
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const Props& p : sceneData(name).list("objects")) {
        TemplateChain chain;
        roots.push_back(build(p, path, chain));
    }
    return roots;
}

GameObject* Instantiate(const std::string& templatePath, GameObject* parent) {
    TemplateChain chain{templatePath};
    auto tree = build(Props(&loadData(templatePath, DataKind::Template)), templatePath, chain);
    return Engine::current().world.adopt(std::move(tree), parent);
}

}  // namespace platform
