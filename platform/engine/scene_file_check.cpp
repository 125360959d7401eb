/*
 * Walks a parsed scene or template document from the top down and throws at the first member that
 * is unknown, missing or of the wrong kind. The walk carries the path of the current value, such
 * as objects[2].children[0], so that the message can name the exact place. Both entry points end
 * in the same recursive check of an object; a scene first has its outer wrapper checked.
 */
#include "platform/engine/scene_file_check.h"

#include <stdexcept>
#include <string_view>

namespace platform {
namespace {

struct Checker {
    // A reference, so a Checker must not outlive the path string it was made with.
    const std::string& path;

    [[noreturn]] void fail(const std::string& message) const {
        throw std::runtime_error(path + ": " + message);
    }
    [[noreturn]] void unknown(const std::string& member) const { fail("unknown member \"" + member + "\""); }
    [[noreturn]] void missing(const std::string& member) const { fail("missing member \"" + member + "\""); }

    // Joins with a dot except at the top: "objects[2]" and "pos" give "objects[2].pos", while ""
    // and "pos" give "pos".
    static std::string at(const std::string& where, std::string_view member) {
        return where.empty() ? std::string(member) : where + "." + std::string(member);
    }

    // Both bounds are inclusive, and min equal to max demands an exact length.
    static bool numbers(const rapidjson::Value& v, rapidjson::SizeType min, rapidjson::SizeType max) {
        if (!v.IsArray() || v.Size() < min || v.Size() > max) return false;
        for (auto& e : v.GetArray())
            if (!e.IsNumber()) return false;
        return true;
    }

    void requireObject(const rapidjson::Value& v, const std::string& where) const {
        if (!v.IsObject()) fail((where.empty() ? "the file" : where) + " must be an object");
    }

    // Checks no more than the type, as the other members depend on it. Whether a component of that
    // type exists is not tested here.
    void component(const rapidjson::Value& c, const std::string& where) const {
        requireObject(c, where);
        auto type = c.FindMember("type");
        if (type == c.MemberEnd()) missing(at(where, "type"));
        if (!type->value.IsString()) fail(at(where, "type") + " must be a string");
    }

    void object(const rapidjson::Value& o, const std::string& where, int depth) const {
        requireObject(o, where);
        // Tested before the children are visited, which bounds the recursion: the outermost object
        // has depth 1, so depth 64 passes and 65 fails. A named template is not followed, so its
        // own file counts from 1 again.
        if (depth > kMaxObjectDepth)
            fail(where + " is nested deeper than " + std::to_string(kMaxObjectDepth) + " objects");
        for (auto& m : o.GetObject()) {
            std::string_view name(m.name.GetString(), m.name.GetStringLength());
            const rapidjson::Value& v = m.value;
            std::string here = at(where, name);
            if (name == "name" || name == "tag" || name == "template") {
                if (!v.IsString()) fail(here + " must be a string");
            } else if (name == "fit") {
                // The members differ in which forms they take: this one allows a boolean or
                // exactly two numbers, whereas a single number is accepted for size and pivot.
                if (!v.IsBool() && !numbers(v, 2, 2))
                    fail(here + " must be true, false or an array of 2 numbers");
            } else if (name == "active" || name == "fill" || name == "clip") {
                if (!v.IsBool()) fail(here + " must be true or false");
            } else if (name == "pos" || name == "angles" || name == "scale") {
                if (!numbers(v, 2, 3)) fail(here + " must be an array of 2 or 3 numbers");
            } else if (name == "size" || name == "pivot") {
                if (!v.IsNumber() && !numbers(v, 2, 2))
                    fail(here + " must be a number or an array of 2 numbers");
            } else if (name == "components" || name == "children") {
                if (!v.IsArray()) fail(here + " must be an array");
                for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
                    std::string item = here + "[" + std::to_string(i) + "]";
                    if (name == "components")
                        component(v[i], item);
                    else
                        object(v[i], item, depth + 1);
                }
            } else {
                // A member added to the object format needs a branch above, or each file that uses
                // it is rejected here.
                unknown(here);
            }
        }
    }
};

}  // namespace

void checkSceneFile(const rapidjson::Value& doc, const std::string& path) {
    Checker check{path};
    check.requireObject(doc, "");
    // Runs before the lookup of "objects", so a misspelt name is reported as unknown rather than
    // as a missing member. An empty objects array passes.
    for (auto& m : doc.GetObject())
        if (std::string_view(m.name.GetString(), m.name.GetStringLength()) != "objects")
            check.unknown(std::string(m.name.GetString(), m.name.GetStringLength()));
    auto objects = doc.FindMember("objects");
    if (objects == doc.MemberEnd()) check.missing("objects");
    if (!objects->value.IsArray()) check.fail("objects must be an array");
    for (rapidjson::SizeType i = 0; i < objects->value.Size(); ++i)
        check.object(objects->value[i], "objects[" + std::to_string(i) + "]", 1);
}

void checkTemplateFile(const rapidjson::Value& doc, const std::string& path) {
    // The empty location makes messages name members directly, as in "children[0].pos", and a root
    // of the wrong kind is called "the file".
    Checker{path}.object(doc, "", 1);
}

}  // namespace platform
