#include "platform/system/json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace platform {
namespace {

// Passes reader events into a document, refusing arrays and objects nested too deep.
struct DepthLimit {
    rapidjson::Document& doc;
    int maxDepth;
    int depth = 0;
    bool tooDeep = false;

    bool open() {
        if (++depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    }
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return open() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return --depth, doc.EndObject(n); }
    bool StartArray() { return open() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return --depth, doc.EndArray(n); }
};

std::string describe(const char* what, size_t offset) {
    return std::string("JSON: ") + what + " (at offset " + std::to_string(offset) + ")";
}

}  // namespace

bool JsonNode::isObject() const {
    return value_ && value_->IsObject();
}
bool JsonNode::isString() const {
    return value_ && value_->IsString();
}
bool JsonNode::isBool() const {
    return value_ && value_->IsBool();
}
bool JsonNode::isInt() const {
    return value_ && value_->IsInt();
}

bool JsonNode::isArray() const {
    return value_ && value_->IsArray();
}

std::size_t JsonNode::size() const {
    return isArray() ? value_->Size() : 0;
}

JsonNode JsonNode::at(std::size_t index) const {
    if (index >= size()) return {};
    return JsonNode(tree_, &(*value_)[static_cast<rapidjson::SizeType>(index)]);
}

JsonNode JsonNode::member(std::string_view key) const {
    if (!isObject()) return {};
    rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
    auto it = value_->FindMember(name);
    if (it == value_->MemberEnd()) return {};
    return JsonNode(tree_, &it->value);
}

std::string JsonNode::getString() const {
    return isString() ? std::string(value_->GetString(), value_->GetStringLength()) : std::string();
}
bool JsonNode::getBool() const {
    return value_ && value_->IsTrue();
}
int JsonNode::getInt() const {
    return isInt() ? value_->GetInt() : 0;
}

JsonParse JsonParse::of(std::string_view whole, int maxDepth) {
    // A leading byte-order mark is no part of the document; offsets still count from the start.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    size_t skipped = whole.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    std::string_view text = whole.substr(skipped);
    auto failure = [skipped](const char* what, size_t offset) { return describe(what, skipped + offset); };
    auto doc = std::make_shared<rapidjson::Document>();
    rapidjson::MemoryStream stream(text.data(), text.size());
    DepthLimit limit{*doc, maxDepth};
    rapidjson::Reader reader;
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document&) {
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, limit);
        return !result.IsError();
    };
    doc->Populate(generate);
    if (limit.tooDeep)
        return {{},
                failure(("nesting deeper than " + std::to_string(maxDepth) + " levels").c_str(),
                        result.Offset())};
    if (result.IsError()) return {{}, failure(rapidjson::GetParseError_En(result.Code()), result.Offset())};
    // The reader takes a NUL character for the end of the text.
    if (stream.Tell() < text.size())
        return {{},
                failure(rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular),
                        stream.Tell())};
    const rapidjson::Value* root = doc.get();
    return {JsonNode(std::move(doc), root), {}};
}

JsonNode versionedRecord(std::string_view text, int version, const char* notOne, std::string& why) {
    auto parse = JsonParse::of(text);
    if (!parse.root) {
        why = parse.error;
        return {};
    }
    JsonNode named = parse.root.member("version");
    if (!named.isInt()) {
        why = notOne;
        return {};
    }
    if (named.getInt() != version) {
        why = "version " + std::to_string(named.getInt()) + " is not known";
        return {};
    }
    return parse.root;
}

struct JsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::beginObject() {
    impl_->writer.StartObject();
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    impl_->writer.EndObject();
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    impl_->writer.StartArray();
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    impl_->writer.EndArray();
    return *this;
}
JsonWriter& JsonWriter::key(std::string_view name) {
    impl_->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    return *this;
}
JsonWriter& JsonWriter::value(int number) {
    impl_->writer.Int(number);
    return *this;
}
JsonWriter& JsonWriter::value(double number) {
    impl_->writer.Double(number);
    return *this;
}
JsonWriter& JsonWriter::value(bool flag) {
    impl_->writer.Bool(flag);
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view text) {
    impl_->writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return *this;
}

std::string JsonWriter::text() const {
    return std::string(impl_->buffer.GetString(), impl_->buffer.GetSize());
}

}  // namespace platform
