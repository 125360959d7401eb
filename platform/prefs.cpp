/*
 * Keeps the settings in one process-wide map and mirrors it to a JSON file. open fills the map
 * from the file, the getters read it through lookup, and the setters and DeleteKey change it and
 * then call save, which rewrites the whole file. One mutex guards the map, and an empty path means
 * that nothing is written.
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/log.h"
#include "platform/storage.h"

namespace platform {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::mutex mutex;
    std::map<std::string, Value> values;
    std::string path;
    bool saveOk = true;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
Store& store() {
    static Store s;
    return s;
}

bool parse(const std::string& text, std::map<std::string, Value>& out, std::string& error) {
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    if (!doc.IsObject()) {
        error = "not an object";
        return false;
    }
    for (auto& m : doc.GetObject()) {
        std::string key(m.name.GetString(), m.name.GetStringLength());
        // The first of duplicate keys wins: {"a":1,"a":2} gives 1.
        if (out.count(key)) continue;
        // The order matters, as IsNumber also holds for integers: 3 becomes an int, 3.5 a float,
        // and 3000000000, too large for int, a float. Booleans, nulls, arrays and objects are
        // dropped, and so are gone from the file after the next save.
        if (m.value.IsInt()) out[key] = m.value.GetInt();
        else if (m.value.IsNumber()) out[key] = static_cast<float>(m.value.GetDouble());
        else if (m.value.IsString()) out[key] = std::string(m.value.GetString(), m.value.GetStringLength());
    }
    return true;
}

std::string serialise(const std::map<std::string, Value>& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    for (auto& [key, value] : values) {
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (auto* i = std::get_if<int>(&value)) w.Int(*i);
        else if (auto* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity. The null written instead is skipped by parse, so the
            // key falls back to the caller's default after a reload. A whole float is written as
            // 2.0 and so comes back as a float.
            if (std::isfinite(*f)) w.Double(*f);
            else w.Null();
        } else {
            auto& s = std::get<std::string>(value);
            w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool writeAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // With `ec` a failure does not throw; it shows when the open below fails.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Beside the target, because rename replaces a file atomically only within one file system.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // write may take less than asked: if 60 of 100 bytes went out, the next round starts at
        // byte 60 with 40 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so that after a crash the final name cannot point at contents
    // that never reached the disk.
    bool ok = ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even when fsync failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (target.has_parent_path()) {
        // Flushing the folder makes the rename itself durable. Its failure is not reported, as the
        // new file is already in place.
        int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

}  // namespace

void PlayerPrefs::open(const std::string& path) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // Cleared before anything can return early, so that values from an earlier file never mix with
    // this one.
    s.values.clear();
    s.path = path;
    s.saveOk = true;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // A device, folder or pipe is never read as settings nor replaced by them.
        s.path.clear();
        log("settings path " + path + " is not a regular file; settings are kept in memory only");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // With no file yet the path is kept, and the first save creates it.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parse(text.str(), s.values, error)) {
        s.values.clear();
        std::string aside = path + ".corrupt";
        // s.path still names the original place, so the next save starts a fresh file there.
        std::rename(path.c_str(), aside.c_str());
        log("settings file " + path + " is unreadable (" + error + "); defaults used, old file kept as " + aside);
    }
}

void PlayerPrefs::reset() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    s.path.clear();
    s.saveOk = true;
}

std::string PlayerPrefs::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored; HOME comes next, then the current folder.
    if (xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = ".";
    return base + "/lomirka/settings.json";
}

const std::string& PlayerPrefs::path() { return store().path; }

// Returns a copy made under the lock, or nothing when the key is missing or holds another type, so
// the getters then give their default.
template <class T>
static std::optional<T> lookup(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    // A file holding 2 yields an int, so GetFloat accepts ints too. The reverse does not hold:
    // GetInt on 2.5 gives the default.
    if constexpr (std::is_same_v<T, float>)
        if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return std::nullopt;
}

int PlayerPrefs::GetInt(const std::string& key, int def) { return lookup<int>(key).value_or(def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return lookup<float>(key).value_or(def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return lookup<std::string>(key).value_or(def);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.values.count(key) != 0;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    {
        // The inner block releases the lock before save takes the same mutex, which is not
        // recursive; holding it across the call would deadlock. The other setters and DeleteKey do
        // the same.
        std::lock_guard lock(store().mutex);
        store().values[key] = value;
    }
    save();
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    {
        std::lock_guard lock(store().mutex);
        store().values[key] = value;
    }
    save();
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    {
        std::lock_guard lock(store().mutex);
        store().values[key] = value;
    }
    save();
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    {
        std::lock_guard lock(store().mutex);
        store().values.erase(key);
    }
    save();
}

bool PlayerPrefs::lastSaveOk() { return store().saveOk; }

void PlayerPrefs::save() {
    auto& s = store();
    // Held through the write, so that two saves cannot mix their bytes in the one temporary file.
    std::lock_guard lock(s.mutex);
    if (s.path.empty()) return;
    bool ok = writeAtomically(s.path, serialise(s.values));
    if (ok) flushStorage();
    // Logs the first failure of a row; another line comes only after a save has succeeded in
    // between.
    if (!ok && s.saveOk) log("settings could not be saved to " + s.path + ": " + std::strerror(errno));
    s.saveOk = ok;
}

}  // namespace platform
