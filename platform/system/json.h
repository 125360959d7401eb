#pragma once
#include <rapidjson/fwd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One node of a parsed JSON tree, or no node. A node keeps its whole tree alive.
class JsonNode {
public:
    JsonNode() = default;

    explicit operator bool() const { return value_ != nullptr; }
    bool isObject() const;
    bool isString() const;
    bool isBool() const;
    // A number that is an integer in the 32-bit range.
    bool isInt() const;
    bool isArray() const;

    // The number of elements of an array; 0 for any other node.
    std::size_t size() const;
    // The element at `index` of an array; no node past its end or when this node is not an array.
    JsonNode at(std::size_t index) const;

    // The member named exactly `key` (the first one when the name repeats); no node when absent
    // or when this node is not an object.
    JsonNode member(std::string_view key) const;

    // Typed reads; a node of another kind, or no node, reads as "", false, 0.
    std::string getString() const;
    // True only for the literal true.
    bool getBool() const;
    int getInt() const;

private:
    friend struct JsonParse;
    JsonNode(std::shared_ptr<const rapidjson::Document> tree, const rapidjson::Value* value)
        : tree_(std::move(tree)), value_(value) {}

    std::shared_ptr<const rapidjson::Document> tree_;
    const rapidjson::Value* value_ = nullptr;
};

constexpr int kJsonMaxDepth = 64;

// A parse either gives a root node, or no node and a readable message with the failing offset.
struct JsonParse {
    JsonNode root;
    std::string error;

    // Not strict (the reader's default grammar); arrays and objects nested deeper than
    // `maxDepth` make the parse fail. Never recursive, whatever the depth. A leading UTF-8
    // byte-order mark is skipped.
    static JsonParse of(std::string_view text, int maxDepth = kJsonMaxDepth);
};

// The root of a record that names its format's "version": no node when the text does not parse,
// is no object with a whole-number version (then `why` is `notOne`), or names another version.
JsonNode versionedRecord(std::string_view text, int version, const char* notOne, std::string& why);

// Writes one compact JSON text, member by member: begin an object, name a member with key(), give
// its value, end the object. Strings are escaped as JSON wants them.
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(int number);
    JsonWriter& value(double number);
    JsonWriter& value(bool flag);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }

    // The text written so far.
    std::string text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
