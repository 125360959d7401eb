/*
 * Turns a chat record into JSON text and back with rapidjson: writing streams the members straight
 * into a buffer, while reading parses a whole document and copies out what has the expected type.
 */
#include "net/message.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <utility>

namespace net {

Message::Message(std::string login, std::string message)
    : login(std::move(login)),
      message(std::move(message)),
      time(std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count()) {}

std::string Message::toJson() const {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("login");
    // The length is given so that a zero byte inside the string is escaped instead of ending it.
    writer.String(login.data(), static_cast<rapidjson::SizeType>(login.size()));
    writer.Key("message");
    writer.String(message.data(), static_cast<rapidjson::SizeType>(message.size()));
    writer.Key("time");
    writer.Int64(time);
    writer.EndObject();
    return {text.GetString(), text.GetSize()};
}

Message Message::fromJson(std::string_view json) {
    Message result;
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    // This must come before FindMember, which requires an object; a text such as [1] stops here.
    if (doc.HasParseError() || !doc.IsObject()) return result;
    const rapidjson::Document& read = doc;
    auto text = [&](const char* key, std::string& field) {
        auto it = read.FindMember(key);
        if (it != read.MemberEnd() && it->value.IsString())
            field.assign(it->value.GetString(), it->value.GetStringLength());
    };
    text("login", result.login);
    text("message", result.message);
    auto time = read.FindMember("time");
    // A number with a fraction, such as 1.5, is no Int64, so time stays 0.
    if (time != read.MemberEnd() && time->value.IsInt64()) result.time = time->value.GetInt64();
    return result;
}

}  // namespace net
