/*
 * Shifts the logs of earlier runs up by one number, ignoring filesystem errors.
 */
#include "platform/system/run_logs.h"

#include <filesystem>

namespace platform {
namespace {

std::filesystem::path runLog(const std::filesystem::path& folder, int age) {
    return folder / (age == 0 ? "lomirka.log" : "lomirka." + std::to_string(age) + ".log");
}

}  // namespace

std::string makeRoomForRunLog(const std::string& folder, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::remove(runLog(folder, keep - 1), ec);
    // Oldest first, so that no log is overwritten before it has moved: with keep 3, 1 becomes 2,
    // then 0 becomes 1.
    for (int age = keep - 2; age >= 0; --age) fs::rename(runLog(folder, age), runLog(folder, age + 1), ec);
    return runLog(folder, 0).string();
}

}  // namespace platform
