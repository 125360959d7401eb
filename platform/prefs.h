#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// The player's key-value settings. In memory only until a file is opened; once it is, every write
// reaches the disk atomically (a temporary file, flushed, then renamed over the old one), so a crash
// at any moment leaves either the old or the new settings.
class PlayerPrefs {
public:
    // Reads the file (missing: defaults). A corrupt file gives defaults with one log line and is
    // moved aside to PATH.corrupt, never silently overwritten. A path that is not a regular file
    // (a device such as /dev/null, a folder) is left alone: the settings stay in memory.
    static void open(const std::string& path);
    // Back to an empty in-memory store (tests).
    static void reset();
    // The default file under the XDG config directory ($XDG_CONFIG_HOME or ~/.config).
    static std::string defaultPath();
    static const std::string& path();

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    // True when the last write reached the disk (or there is no file).
    static bool lastSaveOk();

private:
    using Value = std::variant<int, float, std::string>;
    static void save();
};

}  // namespace platform
