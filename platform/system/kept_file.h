#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A small file of the player's that is read whole and replaced whole, atomically (the statistics,
// the unfinished game); a page copies each change to the browser's storage. `what` names it in the
// log lines.
struct KeptFile {
    static constexpr std::size_t kMaxSize = 1 << 20;  // a larger file is taken for unreadable

    std::string path;
    std::string what;

    // What reading it gave: its text, nothing there, a file that is no such text (not a regular
    // file, too large), or a failure to read it at all; `why` says why.
    struct Read {
        enum Status { Text, Missing, Unreadable, Failed } status = Missing;
        std::string text;
        std::string why;
    };
    Read read() const;
    // Moves an unreadable file out of the way to PATH.corrupt, with one log line saying why, where it
    // went and (`then`) what follows; false (and the file stays) when it cannot be moved.
    bool setAside(const std::string& why, const std::string& then = "") const;
    // Replaces the file (see replaceFile); `error` says why it could not.
    bool write(std::string_view text, bool durable, std::string& error) const;
};

}  // namespace platform
