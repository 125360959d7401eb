#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The player's key-value settings. In memory only until a file is opened. Several copies of the
// game may share one file: each write replaces the file atomically (see replaceFile), so no reader
// ever sees it empty or in part, and each copy writes only the keys it changed, over the file as
// the other copies left it, taking their values in, but for the keys it has set itself: those
// keep the values this copy chose (what it plays with), whatever the others write later. Members the game
// does not know (of any kind) stay as they were. Changes wait for the end of the frame (see Batch), so that a
// frame makes at most one write; outside a frame each change is written at once.
class PlayerPrefs {
public:
    // A larger file is taken for unreadable.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // Reads the file (missing: defaults). An unreadable file gives defaults with one log line and is
    // moved aside to PATH.corrupt, never silently overwritten; when it cannot be moved, it is left
    // as it is and the settings stay in memory. A path that is not a regular file (a device such as
    // /dev/null, a folder) is left alone too. A path the player `named` (not the settings' own
    // folder) that holds no settings file is never moved nor written: the settings stay in memory.
    static void open(const std::string& path, bool named = false);
    // Back to an empty in-memory store (tests).
    static void reset();
    // The default file under the XDG config directory ($XDG_CONFIG_HOME or ~/.config).
    static std::string defaultPath();
    static const std::string& path();

    // The value under `key` when it is of that type (a float reads any number), else nothing.
    static std::optional<int> ReadInt(const std::string& key);
    static std::optional<float> ReadFloat(const std::string& key);
    static std::optional<std::string> ReadString(const std::string& key);
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    // Writes the changes not yet written, now.
    static void Save();
    // True when the last write reached the disk (or there is no file).
    static bool lastSaveOk();
    // Changes whenever a value may have changed: a change, a file opened, other copies' values
    // taken in.
    static std::uint64_t revision();

    // While one exists, changes wait; the last one to go writes them (also when a frame fails).
    // The engine holds one for each frame.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace platform
