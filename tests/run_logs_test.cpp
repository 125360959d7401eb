/*
 * Checks that making room for a new log renames the older ones up by one number and keeps no more
 * files than asked for.
 */
#include "platform/system/run_logs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(RunLogs, MakingRoomShiftsEveryLogByOneAndDropsTheOldest) {
    // The process number keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lomirka-runlogs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string folder = (dir / "logs").string();
    // With three files kept, the fourth call moves run 3 to 1 and run 2 to 2, and run 1 is
    // dropped.
    for (int run = 1; run <= 4; ++run) {
        std::string path = platform::makeRoomForRunLog(folder, 3);
        EXPECT_EQ(path, folder + "/lomirka.log");
        std::ofstream(path) << "run " << run;
    }
    EXPECT_EQ(read(folder + "/lomirka.log"), "run 4");
    EXPECT_EQ(read(folder + "/lomirka.1.log"), "run 3");
    EXPECT_EQ(read(folder + "/lomirka.2.log"), "run 2");
    EXPECT_FALSE(fs::exists(folder + "/lomirka.3.log"));
    fs::remove_all(dir);
}
