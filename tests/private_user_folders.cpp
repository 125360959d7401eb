// Every test process, and every program it starts, keeps its saved game, statistics and logs in
// folders of its own, never in the user's: the state and data folders point into a fresh
// temporary folder, removed when the process ends. Tests that need other folders set them.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateUserFolders {
    std::filesystem::path root;

    PrivateUserFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lomirka-test.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~PrivateUserFolders() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const PrivateUserFolders folders;

}  // namespace
