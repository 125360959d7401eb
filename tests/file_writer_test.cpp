/*
 * Runs a FileWriter against a real folder to check two promises: a second thread reading the file
 * during 2001 writes finds no torn text, and a run of failing writes leaves a single log line.
 * Each text carries its number at both ends, so the reader can judge one without knowing which to
 * expect.
 */
#include "platform/system/file_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "platform/system/log.h"
#include "support/temp_folder.h"

using platform::FileWriter;

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text that tells whether it is whole: its number, a long filler and the number again.
std::string text(int n) {
    std::string number = std::to_string(n);
    // The filler runs from 20000 characters (n = 7) to 26000 (n = 6), so a shorter text laid over
    // a longer one would leave a tail ending in the wrong number.
    return number + ":" + std::string(20000 + n % 7 * 1000, 'x') + ":" + number;
}

bool whole(const std::string& s) {
    size_t first = s.find(':'), last = s.rfind(':');
    return first != std::string::npos && first != last && s.substr(0, first) == s.substr(last + 1);
}

}  // namespace

TEST(FileWriterThread, TheLastTextHandedOverIsWrittenAndReadersOnlyEverSeeWholeTexts) {
    TempFolder folder;
    const std::string path = folder / "game.json";
    std::atomic<bool> done = false;
    std::atomic<int> reads = 0, broken = 0;
    std::thread reader([&] {
        while (!done) {
            std::string s = read(path);
            // Until the first write there is no file and read() gives an empty string, which is
            // neither counted nor judged.
            if (s.empty()) continue;
            ++reads;
            if (!whole(s)) ++broken;
        }
    });
    {
        FileWriter writer(path, "the game");
        for (int n = 1; n <= 2000; ++n) {
            writer.write(text(n));
            if (n % 500 == 0) {
                EXPECT_TRUE(writer.flush());
                EXPECT_EQ(read(path), text(n));
            }
        }
        writer.write(text(2001));
    }  // the writer goes with the text still waiting written
    // The reader loops until this is set, so join() before it would never return.
    done = true;
    reader.join();
    EXPECT_EQ(read(path), text(2001));
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
}

TEST(FileWriterThread, AFailureIsLoggedOnceUntilAWriteSucceedsAgain) {
    TempFolder folder;
    platform::LogCapture logged;
    FileWriter failing("/dev/null/game.json", "the game");
    for (int n = 0; n < 3; ++n) {
        failing.write("{}");
        EXPECT_FALSE(failing.flush());
    }
    EXPECT_EQ(logged.count("the game could not be saved to /dev/null/game.json: Not a directory"), 1);
    FileWriter writer(folder / "game.json", "the game");
    EXPECT_TRUE(writer.flush()) << "nothing written yet, nothing failed";
    writer.write("{}");
    EXPECT_TRUE(writer.flush());
}
