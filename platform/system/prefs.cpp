#include "platform/system/prefs.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/system/atomic_file.h"
#include "platform/system/disk_sync.h"
#include "platform/system/log.h"
#include "platform/system/storage.h"
#include "platform/system/user_folders.h"

namespace platform {
namespace {

using Change = std::variant<int, float, std::string>;

constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);

struct Store {
    std::mutex mutex;
    rapidjson::Document doc{rapidjson::kObjectType};  // the members as this copy sees them
    // Keys changed since the last write; none: deleted.
    std::map<std::string, std::optional<Change>> pending;
    // Every key this copy has changed since the file was opened, with its value: what this copy
    // chose stays what it reads, whatever another copy writes later.
    std::map<std::string, std::optional<Change>> own;
    std::string path;
    bool named = false;  // a file that holds no settings is left as it is
    bool saveOk = true;
    int batches = 0;
    std::uint64_t revision = 0;
};

Store& store() {
    static Store s;
    return s;
}

// The settings file as found at one moment.
struct FileState {
    enum Kind { Parsed, Missing, Corrupt, Unusable };
    Kind kind = Missing;
    rapidjson::Document doc;
    std::string why;  // Corrupt, Unusable
    SmallFile file;
};

FileState readSettings(const std::string& path) {
    FileState state;
    state.file = readSmallFile(path, PlayerPrefs::kMaxFileSize);
    switch (state.file.status) {
        case SmallFile::Missing:
            state.kind = FileState::Missing;
            return state;
        case SmallFile::NotRegular:
            state.kind = FileState::Unusable;
            state.why = "not a regular file";
            return state;
        case SmallFile::Failed:
            state.kind = FileState::Unusable;
            state.why = "cannot be read: " + state.file.error;
            return state;
        case SmallFile::TooLarge:
            state.kind = FileState::Corrupt;
            state.why = "larger than 1 MiB";
            return state;
        case SmallFile::Read:
            break;
    }
    const std::string& text = state.file.text;
    state.doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str(),
                                                                                         text.size());
    if (state.doc.HasParseError()) {
        state.kind = FileState::Corrupt;
        state.why = rapidjson::GetParseError_En(state.doc.GetParseError());
    } else if (!state.doc.IsObject()) {
        state.kind = FileState::Corrupt;
        state.why = "not an object";
    } else {
        state.kind = FileState::Parsed;
    }
    return state;
}

std::string serialise(const rapidjson::Value& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    doc.Accept(w);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

void apply(rapidjson::Document& doc, const std::string& key, const std::optional<Change>& change) {
    auto& a = doc.GetAllocator();
    rapidjson::Value name(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), a);
    // The first member of the name counts; later ones of the same name are dropped.
    rapidjson::SizeType first = doc.MemberCount();
    for (rapidjson::SizeType i = doc.MemberCount(); i-- > 0;) {
        if (doc.MemberBegin()[i].name != name) continue;
        if (first < doc.MemberCount()) doc.EraseMember(doc.MemberBegin() + first);
        first = i;
    }
    if (!change) {
        if (first < doc.MemberCount()) doc.EraseMember(doc.MemberBegin() + first);
        return;
    }
    if (first == doc.MemberCount()) doc.AddMember(name, rapidjson::Value(), a);
    rapidjson::Value& value = doc.MemberBegin()[first].value;
    if (auto* i = std::get_if<int>(&*change))
        value.SetInt(*i);
    else if (auto* f = std::get_if<float>(&*change))
        std::isfinite(*f) ? value.SetDouble(*f) : value.SetNull();
    else
        value.SetString(std::get<std::string>(*change).c_str(),
                        static_cast<rapidjson::SizeType>(std::get<std::string>(*change).size()), a);
}

// Moves the unreadable file found in `state` out of the way, unless another copy has replaced it
// since; the log says truthfully what became of it. When it stays, so does everything else: the
// settings are kept in memory from now on.
bool keepAside(Store& s, const FileState& state) {
    if (s.named) {
        log("settings file " + s.path + " holds no settings (" + state.why +
            "); it is left as it is, and settings are kept in memory only");
        s.path.clear();
        return false;
    }
    std::string aside = s.path + ".corrupt";
    struct stat now {};
    bool same = ::stat(s.path.c_str(), &now) == 0 && now.st_dev == state.file.device &&
                now.st_ino == state.file.inode;
    if (same && std::rename(s.path.c_str(), aside.c_str()) == 0) {
        log("settings file " + s.path + " is unreadable (" + state.why +
            "); defaults used, old file kept as " + aside);
        return true;
    }
    std::string why = same ? std::strerror(errno) : "it changed meanwhile";
    log("settings file " + s.path + " is unreadable (" + state.why + ") and could not be moved aside to " +
        aside + " (" + why + "); it is left as it is, and settings are kept in memory only");
    s.path.clear();
    return false;
}

// Writes the pending changes over the file as the other copies left it, and takes their values in.
void save(Store& s) {
    if (s.path.empty() || s.pending.empty()) return;
    // The lock lies beside the file: a new user's first write makes the folder before it locks.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(s.path).parent_path(), ec);
    FileLock lock(s.path, kLockPatience);
    FileState state = readSettings(s.path);
    rapidjson::Document base;
    switch (state.kind) {
        case FileState::Parsed:
            base = std::move(state.doc);
            break;
        case FileState::Corrupt:
            if (!keepAside(s, state)) return;
            [[fallthrough]];
        case FileState::Missing:
            base.CopyFrom(s.doc, base.GetAllocator());
            break;
        case FileState::Unusable:
            if (s.saveOk) log("settings could not be saved to " + s.path + ": " + state.why);
            s.saveOk = false;
            return;
    }
    for (auto& [key, change] : s.pending) apply(base, key, change);
    std::string error;
    // Renamed into place at once; flushed to the disk by another thread, so that a change made in
    // play (the ad counter at every ad) never holds up a frame.
    bool ok = replaceFile(s.path, serialise(base), false, error);
    if (ok) syncToDiskSoon(s.path);
    if (ok) {
        s.doc = std::move(base);
        for (auto& [key, change] : s.own) apply(s.doc, key, change);
        s.pending.clear();
        ++s.revision;
        flushStorage();
    } else if (s.saveOk) {
        log("settings could not be saved to " + s.path + ": " + error);
    }
    s.saveOk = ok;
}

const rapidjson::Value* member(const Store& s, const std::string& key) {
    auto it = s.doc.FindMember(rapidjson::StringRef(key.c_str(), key.size()));
    return it == s.doc.MemberEnd() ? nullptr : &it->value;
}

// Whether the store holds this value for the key already (none: holds no value).
bool holds(const Store& s, const std::string& key, const std::optional<Change>& value) {
    const rapidjson::Value* v = member(s, key);
    if (!value || !v) return !value && !v;
    if (auto* i = std::get_if<int>(&*value)) return v->IsInt() && v->GetInt() == *i;
    if (auto* f = std::get_if<float>(&*value))
        return std::isfinite(*f) ? v->IsNumber() && v->GetDouble() == double(*f) : v->IsNull();
    const std::string& text = std::get<std::string>(*value);
    return v->IsString() && std::string_view(v->GetString(), v->GetStringLength()) == text;
}

void change(const std::string& key, std::optional<Change> value) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.own[key] = value;
    // Storing what is stored already writes nothing (the audio levels at every start, for one).
    if (!s.pending.count(key) && holds(s, key, value)) return;
    apply(s.doc, key, value);
    ++s.revision;
    s.pending[key] = std::move(value);
    if (s.batches == 0) save(s);
}

}  // namespace

void PlayerPrefs::open(const std::string& path, bool named) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    save(s);
    s.doc.SetObject();
    s.pending.clear();
    s.own.clear();
    s.path = path;
    s.named = named;
    s.saveOk = true;
    ++s.revision;
    removeStaleTemporaries(path, kStaleTemporaryAge);
    // The lock orders moving an unreadable file aside, which a named file never is; and no lock
    // file is made beside a file that may not be ours.
    std::optional<FileLock> fileLock;
    if (!named) fileLock.emplace(path, kLockPatience);
    FileState state = readSettings(path);
    switch (state.kind) {
        case FileState::Parsed:
            s.doc = std::move(state.doc);
            break;
        case FileState::Missing:
            break;
        case FileState::Corrupt:
            keepAside(s, state);
            break;
        case FileState::Unusable:
            // A device, folder or pipe is never read as settings nor replaced by them.
            s.path.clear();
            log("settings path " + path + " is " + state.why + "; settings are kept in memory only");
            break;
    }
}

void PlayerPrefs::reset() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.doc.SetObject();
    s.pending.clear();
    s.own.clear();
    s.path.clear();
    s.named = false;
    s.saveOk = true;
    ++s.revision;
}

std::string PlayerPrefs::defaultPath() {
    return configFolder() + "/settings.json";
}

const std::string& PlayerPrefs::path() {
    return store().path;
}

std::optional<int> PlayerPrefs::ReadInt(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto* v = member(s, key);
    if (!v || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

std::optional<float> PlayerPrefs::ReadFloat(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto* v = member(s, key);
    if (!v || !v->IsNumber()) return std::nullopt;
    return static_cast<float>(v->GetDouble());
}

std::optional<std::string> PlayerPrefs::ReadString(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto* v = member(s, key);
    if (!v || !v->IsString()) return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}

int PlayerPrefs::GetInt(const std::string& key, int def) {
    return ReadInt(key).value_or(def);
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
    return ReadFloat(key).value_or(def);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return ReadString(key).value_or(def);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return member(s, key) != nullptr;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    change(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    change(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    change(key, value);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    change(key, std::nullopt);
}

void PlayerPrefs::Save() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    save(s);
}

bool PlayerPrefs::lastSaveOk() {
    return store().saveOk;
}

std::uint64_t PlayerPrefs::revision() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.revision;
}

PlayerPrefs::Batch::Batch() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    ++s.batches;
}

PlayerPrefs::Batch::~Batch() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    if (--s.batches == 0) save(s);
}

}  // namespace platform
