/*
 * Checks the fade between scenes and the settings file. The fader tests step the engine by hand
 * and read the overlay's alpha after each step. The PrefsFile tests open a store in a scratch
 * folder, change values, and then open the file again or read its text to see what reached the
 * disk. There is no separate save call: a changed value is expected on the disk when the setter
 * returns.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/fader.h"
#include "platform/system/prefs.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Alpha of the fader's overlay at the end of each frame until it is gone.
std::vector<float> fadeCurve(Engine& engine, int inputEventsPerFrame) {
    SceneFader::Fade("Two", Color::black(), 10);
    std::vector<float> curve;
    // The limit of 400 frames ends the loop even if the fade never does.
    for (int frame = 0; frame < 400 && SceneFader::fading(); ++frame) {
        for (int i = 0; i < inputEventsPerFrame; ++i) engine.input.queueMouseMove({float(i), 0});
        engine.step(1.0 / 60);
        // -1 marks a frame without an overlay, which no alpha value can be mistaken for.
        curve.push_back(engine.overlay() ? engine.overlay()->a : -1);
    }
    return curve;
}

}  // namespace

TEST_F(EngineTest, FaderCurveDoesNotDependOnHowManyGuiEventsAFrameHas) {
    Resources::setRoot(LOMIRKA_TEST_DATA);
    auto one = fadeCurve(engine, 0);
    auto ten = fadeCurve(engine, 10);
    EXPECT_EQ(one, ten);
    // Two empty curves would be equal as well, so the fade must have lasted some frames.
    ASSERT_GT(one.size(), 10u);
    EXPECT_EQ(engine.activeScene(), "Two");
    // A second request while fading is ignored.
    SceneFader::Fade("Two", Color::black(), 3);
    EXPECT_FALSE(SceneFader::Fade("Other", Color::black(), 3));
}

TEST_F(EngineTest, FaderSurvivesASlowLoadFrameAndStillFadesIn) {
    Resources::setRoot(LOMIRKA_TEST_DATA);
    SceneFader::Fade("Two", Color::black(), 3);
    while (engine.activeScene() != "Two") engine.step(1.0 / 60);
    // Counted in full, two seconds could carry the overlay to its end in a single step and the new
    // scene would appear with a jump.
    engine.step(2.0);  // the frame after a load carries the load's time
    ASSERT_TRUE(engine.overlay());
    EXPECT_GT(engine.overlay()->a, 0.5f);
}

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lomirka-prefs-" + std::to_string(::getpid()));
        // A process id can come round again, so leftovers of an earlier run are cleared first.
        std::filesystem::remove_all(dir);
        // The folder "sub" is not created here: the store has to make it when it first writes.
        file = (dir / "sub" / "settings.json").string();
    }
    // The store is shared by the whole process, so it is reset before its folder goes and the next
    // test begins.
    void TearDown() override {
        PlayerPrefs::reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string file;
};

TEST_F(PrefsFile, ValuesPersistAcrossOpens) {
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum", 52), 52);
    PlayerPrefs::SetInt("cardsNum", 36);
    PlayerPrefs::SetFloat("sfxVolume", 0.5f);
    // Opening the file again drops the values in memory, so the reads below come from the disk.
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum", 52), 36);
    EXPECT_EQ(PlayerPrefs::GetFloat("sfxVolume", 1), 0.5f);
}

TEST_F(PrefsFile, StoringWhatIsStoredWritesNothing) {
    PlayerPrefs::open(file);
    PlayerPrefs::SetInt("cardsNum", 36);
    PlayerPrefs::SetFloat("sfxVolume", 0.5f);
    PlayerPrefs::SetString("language", "ru");
    // The same values laid out otherwise: a write would lay them out as the store does.
    const std::string laidOut = "{ \"cardsNum\": 36, \"sfxVolume\": 0.5, \"language\": \"ru\" }\n";
    std::ofstream(file, std::ios::trunc) << laidOut;
    auto text = [&] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    PlayerPrefs::open(file);
    PlayerPrefs::SetInt("cardsNum", 36);
    PlayerPrefs::SetFloat("sfxVolume", 0.5f);
    PlayerPrefs::SetString("language", "ru");
    // Deleting a key that is not there changes nothing, so it must not cause a write either.
    PlayerPrefs::DeleteKey("never stored");
    EXPECT_EQ(text(), laidOut);
    // The counter-check: a value that really differs does rewrite the file, so the comparison
    // above can tell a write from none.
    PlayerPrefs::SetFloat("sfxVolume", 0.25f);
    EXPECT_NE(text(), laidOut);
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetFloat("sfxVolume", 1), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum", 52), 36);
}

TEST_F(PrefsFile, CorruptFileGivesDefaultsOnceLoggedAndIsKeptAside) {
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(file) << "{\"cardsNum\": 36,";
    LogCapture log;
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum", 52), 52);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(file + ".corrupt"));
    // This write makes a new settings file; the copy set aside must keep the broken text
    // unchanged.
    PlayerPrefs::SetInt("playersNum", 3);
    std::ifstream kept(file + ".corrupt");
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "{\"cardsNum\": 36,");
}

// The child writes on and on; once its first writes are done it says so, and it is killed a little
// later, in the middle of some write: the file holds a whole later value, never less, never a part.
TEST_F(PrefsFile, KillDuringWritesLeavesOldOrNewSettings) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page starts no processes";
#endif
    constexpr int kSignalledAfter = 3;
    PlayerPrefs::open(file);
    PlayerPrefs::SetInt("counter", 0);
    // The highest counter known to be on the disk. Each round's child counts on from it, so a
    // lower value later means a lost write.
    int written = 0;
    // The parent waits 0, 3, 6, 9 and 12 ms after the signal, so that the kills fall at different
    // points of the writing.
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            for (int i = written + 1;; ++i) {
                PlayerPrefs::SetInt("counter", i);
                // Sent after SetInt has returned: with written at 0 the byte follows the write of
                // 3, so the file must hold 3 or more from then on.
                if (i == written + kSignalledAfter && ::write(ready[1], "w", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char signal = 0;
        // Blocks until the child's byte arrives. The parent has closed its own writing end, so a
        // child that ends early gives 0 here and not an endless wait.
        ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the child did not write";
        ::close(ready[0]);
        ::usleep(round * 3000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        LogCapture log;
        // The parent's store still holds what it had before the fork; only opening the file again
        // shows what the child wrote.
        PlayerPrefs::open(file);
        EXPECT_TRUE(log.lines().empty()) << "file was corrupted by the kill";
        int counter = PlayerPrefs::GetInt("counter", -1);
        EXPECT_GE(counter, written + kSignalledAfter)
            << "round " << round << ": writes done before the kill were lost";
        // If the kill left 41, the next child starts at 42 and signals after 44.
        written = std::max(written, counter);
    }
}

TEST_F(PrefsFile, PathThatIsNotARegularFileIsNeverReplaced) {
    // Puts a folder where the settings file should be, so the store can neither read nor write
    // there.
    std::filesystem::create_directories(dir / "sub" / "settings.json");
    LogCapture log;
    PlayerPrefs::open(file);
    PlayerPrefs::SetInt("cardsNum", 36);
    // The value lives on in memory although it cannot be stored.
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum", 52), 36);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    // One line for the open and the failed store together, not one for each.
    EXPECT_EQ(log.lines().size(), 1u);
}
