/*
 * Checks how the preferences store behaves when its JSON file is shared, damaged, foreign or too
 * large. The fixture gives a test a fresh folder, and the tests act on the file from outside the
 * store: they write it by hand, change it from a forked child, or read its text after a save.
 * PlayerPrefs keeps its state for the whole process, so a test opens the file before using it, and
 * the fixture resets the store before the folder goes. The last test runs the real program in
 * several processes at once while this one keeps reading the file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/statistics.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/prefs.h"

using platform::LogCapture;
using platform::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stream is a temporary, so the text is flushed and the file closed by the end of the
// statement, before a test opens it through the store.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A text that does not parse leaves the document null, so IsObject() is false for it.
rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    return doc;
}

// Keeps a missing file apart from an empty one: the reader of the last test accepts the first
// until the file has appeared, and the second at no time.
struct SmallFileRead {
    bool exists = false;
    std::string text;
};

// The whole file as one open saw it.
SmallFileRead readWhole(const std::string& path) {
    SmallFileRead read;
    // The descriptor stays on the file it opened even when a rename puts a new one under the same
    // name, so the chunks below cannot mix two versions.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return read;
    read.exists = true;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        read.text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return read;
}

bool anyLineHas(const LogCapture& log, const std::string& part) {
    for (auto& line : log.lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A settings file in a folder of its own, and a second copy of the program (a child process) to
// share it with.
class SettingsFile : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart; the removal clears what an
    // earlier process with the same id may have left.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lomirka-shared-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
    }
    void TearDown() override {
        PlayerPrefs::reset();
        // One test takes the write permission from the folder, and without it the files inside
        // could not be removed.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    // Runs `work` in another copy that has opened the same file, and waits for it to end.
    void inOtherCopy(const std::function<void()>& work) {
        // The child inherits this copy's state in memory, so it opens the file again to start from
        // what is on disk. `work` runs in the child only: what it changes in variables does not
        // come back, just what it saves. _exit keeps the child from going on with the fixture and
        // the remaining tests.
        pid_t child = ::fork();
        if (child == 0) {
            PlayerPrefs::open(file);
            work();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    fs::path dir;
    std::string file;
};

// Follows one rule through three rounds: a save writes the keys this copy has changed and leaves
// the others as the file has them. The child's save counts as the newer one each time, and this
// copy then saves an unrelated key to bring on the merge.
TEST_F(SettingsFile, CopiesSharingTheFileMergeTheirChangesKeyByKey) {
    PlayerPrefs::open(file);
    PlayerPrefs::SetInt("cardsNum", 36);
    inOtherCopy([] {
        PlayerPrefs::SetInt("playersNum", 3);
        PlayerPrefs::SetFloat("sfxVolume", 0.5f);
    });
    PlayerPrefs::SetInt("adCounter", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("playersNum", 4), 3);  // taken in at this copy's save

    // File and memory part here: the file must keep the child's 52 through the next save, while
    // this copy still answers 36. Writing out everything held in memory would put the 36 back.
    inOtherCopy([] { PlayerPrefs::SetInt("cardsNum", 52); });  // newer than this copy's 36
    PlayerPrefs::SetInt("adCounter", 6);
    auto doc = parsed(readFile(file));
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["cardsNum"].GetInt(), 52);
    EXPECT_EQ(doc["playersNum"].GetInt(), 3);
    EXPECT_EQ(doc["sfxVolume"].GetDouble(), 0.5);
    EXPECT_EQ(doc["adCounter"].GetInt(), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum", 0), 36) << "this copy plays with its own choice";

    // A deletion has to survive as well: this copy took in playersNum = 3 earlier and must not
    // write it back.
    inOtherCopy([] { PlayerPrefs::DeleteKey("playersNum"); });
    PlayerPrefs::SetInt("adCounter", 7);
    EXPECT_FALSE(parsed(readFile(file)).HasMember("playersNum"));
}

TEST_F(SettingsFile, ANewUsersFirstWriteMakesTheFolderAndHoldsTheLock) {
    // Neither config nor lomirka exists yet. The lock file lies beside the settings, so the
    // folders have to be there before the lock can be taken.
    std::string fresh = (dir / "config/lomirka/settings.json").string();
    PlayerPrefs::open(fresh);
    PlayerPrefs::SetInt("cardsNum", 36);
    EXPECT_TRUE(fs::exists(fresh + ".lock")) << "the write took the lock beside the file";
    EXPECT_EQ(parsed(readFile(fresh))["cardsNum"].GetInt(), 36);
}

TEST_F(SettingsFile, ANamedFileThatHoldsNoSettingsIsLeftExactlyAsItIs) {
    const std::string foreign = "root:x:0:0:root:/root:/bin/bash\n";
    writeFile(file, foreign);
    LogCapture log;
    // With true as the second argument, content that holds no settings stays where it is; the
    // plain open in the tests below moves such a file to .corrupt. Later changes then live in
    // memory only.
    PlayerPrefs::open(file, true);
    PlayerPrefs::SetInt("cardsNum", 36);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum"), 36) << "kept in memory";
    EXPECT_EQ(readFile(file), foreign);
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
    // Not even a lock file appears, so the later SetInt leaves no trace in the folder.
    EXPECT_FALSE(fs::exists(file + ".lock"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file + " holds no settings"), std::string::npos) << log.lines()[0];
}

TEST_F(SettingsFile, WritesUseTheirOwnTemporaryFileAndNeverFollowALink) {
    writeFile(dir / "elsewhere", "keep me");
    // The link occupies the plain .tmp name. A save that wrote its text there would follow it and
    // overwrite `elsewhere`.
    fs::create_symlink(dir / "elsewhere", file + ".tmp");
    PlayerPrefs::open(file);
    // Five saves, from 36 to 40, so the file must end with 40 and none of their temporary files
    // may stay.
    for (int i = 0; i < 5; ++i) PlayerPrefs::SetInt("cardsNum", 36 + i);
    EXPECT_TRUE(PlayerPrefs::lastSaveOk());
    EXPECT_EQ(readFile(dir / "elsewhere"), "keep me");
    EXPECT_TRUE(fs::is_symlink(file + ".tmp"));
    EXPECT_EQ(parsed(readFile(file))["cardsNum"].GetInt(), 40);
    for (auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "settings.json" || name == "settings.json.tmp" || name == "settings.json.lock" ||
                    name == "elsewhere")
            << "left behind: " << name;
    }
}

TEST_F(SettingsFile, MembersOfEveryKindSurviveASaveAsTheyWere) {
    // Holds kinds the typed getters do not cover (lists, objects, null), a number beyond 32 bits,
    // a fraction with no exact binary form and text outside ASCII. A save that kept only integers,
    // floats and strings would lose some of them.
    const std::string original =
        R"({"flag":true,"list":[1,"two",{"three":3}],"object":{"a":null},"none":null,)"
        R"("big":12345678901,"precise":0.1,"text":"ёлка","cardsNum":36})";
    writeFile(file, original);
    PlayerPrefs::open(file);
    EXPECT_TRUE(PlayerPrefs::HasKey("list"));
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 7);  // not an integer: the default
    PlayerPrefs::SetInt("playersNum", 3);
    auto before = parsed(original);
    auto after = parsed(readFile(file));
    ASSERT_TRUE(after.IsObject());
    // Goes by the members of the original, so the added playersNum does not disturb the
    // comparison, and compares values, not spelling or order.
    for (rapidjson::SizeType i = 0; i < before.MemberCount(); ++i) {
        const auto& member = before.MemberBegin()[i];
        ASSERT_TRUE(after.HasMember(member.name)) << member.name.GetString();
        EXPECT_TRUE(after[member.name] == member.value) << member.name.GetString();
    }
    EXPECT_EQ(after["playersNum"].GetInt(), 3);

    // Three entries share a name. The first gives the value, and a save folds them into one at the
    // first one's place; if a later one stayed in the file, readers that take the last would see
    // 52 or 0.
    writeFile(file, R"({"cardsNum": 36, "x": 1, "cardsNum": 52, "cardsNum": 0})");
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("cardsNum"), 36);  // the first of a repeated name counts
    PlayerPrefs::SetInt("cardsNum", 40);
    EXPECT_EQ(readFile(file), "{\"cardsNum\":40,\"x\":1}\n");
    PlayerPrefs::DeleteKey("cardsNum");
    EXPECT_EQ(readFile(file), "{\"x\":1}\n");
}

TEST_F(SettingsFile, FileOverOneMebibyteIsUnreadableAndKeptAside) {
    // The wrapping {"pad":" and "} take 10 characters, so this text is 10 bytes over the limit.
    const std::string big = "{\"pad\":\"" + std::string(PlayerPrefs::kMaxFileSize, 'x') + "\"}";
    writeFile(file, big);
    LogCapture log;
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetString("pad", "none"), "none");
    EXPECT_TRUE(anyLineHas(log, "larger than 1 MiB"));
    // The aside file keeps its full size: refusing to read the text must not cut it short.
    EXPECT_EQ(fs::file_size(file + ".corrupt"), big.size());
    PlayerPrefs::SetInt("cardsNum", 36);
    EXPECT_EQ(parsed(readFile(file))["cardsNum"].GetInt(), 36);

    // The same 10 characters are taken off the padding here, which makes the file exactly
    // kMaxFileSize long. That still loads, so the limit itself is allowed.
    const std::string atTheLimit = "{\"pad\":\"" + std::string(PlayerPrefs::kMaxFileSize - 10, 'y') + "\"}";
    ASSERT_EQ(atTheLimit.size(), PlayerPrefs::kMaxFileSize);
    writeFile(file, atTheLimit);
    PlayerPrefs::open(file);
    EXPECT_EQ(PlayerPrefs::GetString("pad").size(), PlayerPrefs::kMaxFileSize - 10);
}

// When the damaged text cannot be kept under another name, saving would destroy the only copy of
// it. The store must then leave the file alone and hold changes in memory, in both ways the move
// can fail.
TEST_F(SettingsFile, CorruptFileThatCannotBeMovedAsideIsLeftUntouched) {
    const struct {
        const char* name;
        bool readOnlyFolder;
    } cases[] = {{"the aside name is a folder", false}, {"the folder is read-only", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnlyFolder && ::geteuid() == 0) continue;  // root renames in any folder
        PlayerPrefs::reset();
        // Undoes the turn before: write permission is needed to clear the aside name and to lay
        // down the damaged file again.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(file + ".corrupt");
        writeFile(file, "{\"cardsNum\": 36,");
        // Without the write permission no name in the folder can be changed, while read and
        // execute still let the file be opened. In the other case the rename fails because a file
        // cannot replace a folder.
        if (c.readOnlyFolder)
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        else
            fs::create_directories(file + ".corrupt/inside");
        LogCapture log;
        PlayerPrefs::open(file);
        // Exactly one line, and it must not also claim that the file was kept.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("could not be moved aside"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.lines()[0].find("kept as"), std::string::npos) << log.lines()[0];
        PlayerPrefs::SetInt("cardsNum", 52);
        EXPECT_EQ(PlayerPrefs::GetInt("cardsNum"), 52);
        EXPECT_EQ(readFile(file), "{\"cardsNum\": 36,");
    }
}

TEST_F(SettingsFile, OldTemporaryFilesLeftByACrashAreRemoved) {
    fs::path old = file + ".tmpAbC123", fresh = file + ".tmpXyZ789";
    writeFile(old, "{\"half");
    writeFile(fresh, "{\"being written");
    // Age decides what goes: only the file dated back an hour counts as left over, though both
    // names have the same form.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    PlayerPrefs::open(file);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));  // may belong to a copy that is writing right now
}

TEST_F(SettingsFile, OldTemporaryFilesOfTheStatisticsAreRemovedToo) {
    // The same folder as the settings, so the fixture removes it. The rule of the test above holds
    // for this file too.
    std::string statistics = (fs::path(file).parent_path() / "statistics.json").string();
    fs::path old = statistics + ".tmpAbC123", fresh = statistics + ".tmpXyZ789";
    writeFile(old, "{\"half");
    writeFile(fresh, "{\"being written");
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    Statistics::open(statistics);
    Statistics::open("");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
}

// Counts the settings files renamed into place in the folder since the last call.
class RenameCounter {
public:
    // A save ends with a rename onto the file's name, which the folder reports as IN_MOVED_TO;
    // watching the folder also keeps working when the file itself is replaced. Non-blocking, so
    // that take() returns when the queue is empty instead of waiting.
    explicit RenameCounter(const fs::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO);
    }
    ~RenameCounter() { ::close(fd_); }
    // Empties the whole queue, so events for other names are dropped too and the next call starts
    // from zero.
    int take(const std::string& name) {
        int count = 0;
        // The bytes are read as inotify_event structures below, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // An event without a name has len 0 and nothing to compare. The name is padded
                // with zero bytes, and the comparison stops at the first.
                if (e->len && name == e->name) ++count;
                // Records vary in length: the fixed part is followed by len bytes of name, padding
                // included.
                p += sizeof(inotify_event) + e->len;
            }
        return count;
    }

private:
    int fd_;
};

TEST_F(SettingsFile, ChangesOfOneFrameMakeOneWriteAtTheFramesEnd) {
    platform::Engine engine;
    PlayerPrefs::open(file);
    RenameCounter renames(dir);
    PlayerPrefs::SetInt("old", 1);  // outside a frame: written at once
    EXPECT_EQ(renames.take("settings.json"), 1);

    std::string seenInTheFrame;
    // Posted work runs inside the next engine.step(), so these four changes belong to one frame.
    platform::postToMainThread([&] {
        PlayerPrefs::SetInt("cardsNum", 36);
        PlayerPrefs::SetFloat("sfxVolume", 0.25f);
        PlayerPrefs::SetString("name", "Анна");
        PlayerPrefs::DeleteKey("old");
        // Read in the middle of the frame, after the deletion: the file must still show old = 1,
        // as nothing is written until the frame ends.
        seenInTheFrame = readFile(file);
    });
    engine.step(1.0 / 60);
    EXPECT_EQ(renames.take("settings.json"), 1);
    EXPECT_EQ(parsed(seenInTheFrame)["old"].GetInt(), 1);
    auto doc = parsed(readFile(file));  // on disk as soon as the frame has ended
    EXPECT_EQ(doc["cardsNum"].GetInt(), 36);
    // 0.25 and the 0.5 used above are exact in binary, so they can be compared for equality after
    // the trip through float and text.
    EXPECT_EQ(doc["sfxVolume"].GetDouble(), 0.25);
    EXPECT_STREQ(doc["name"].GetString(), "Анна");
    EXPECT_FALSE(doc.HasMember("old"));

    engine.step(1.0 / 60);  // nothing changed: nothing written
    EXPECT_EQ(renames.take("settings.json"), 0);

    // A frame left by an exception must still write its changes: playersNum is on disk although
    // the step threw.
    platform::postToMainThread([] {
        PlayerPrefs::SetInt("playersNum", 2);
        throw std::runtime_error("a frame that fails");
    });
    EXPECT_THROW(engine.step(1.0 / 60), std::runtime_error);
    EXPECT_EQ(parsed(readFile(file))["playersNum"].GetInt(), 2);
}

// Several copies of the game run one after another on one settings file for a few seconds, each
// saving its choices, volumes and ad counter, while a reader keeps reading the file.
TEST(SharedSettingsFile, CopiesOfTheGameSavingAtOnceNeverShowTheFileBrokenOrCorrupt) {
    const fs::path dir = fs::temp_directory_path() / ("lomirka-copies-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "settings.json").string();
    const std::string program = std::string(LOMIRKA_BINARY_DIR) + "/lomirka";
    constexpr int kCopies = 6;
    // Checked before each start only; a run already going is waited for, so the test lasts
    // somewhat longer than three seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);

    std::mutex mutex;
    std::vector<std::string> faults;
    int runs = 0, reads = 0;
    // Called from the copies' threads and from the reader. It takes the mutex itself, so the
    // caller must not hold it. Ten faults are enough to tell what went wrong.
    auto fault = [&](std::string what) {
        std::lock_guard lock(mutex);
        if (faults.size() < 10) faults.push_back(std::move(what));
    };
    // Tells the reader when to stop: each thread counts itself out after its last run, also when a
    // program could not be started.
    std::atomic<int> running = kCopies;
    std::vector<std::thread> copies;
    for (int copy = 0; copy < kCopies; ++copy)
        copies.emplace_back([&, copy] {
            const std::string output = (dir / ("copy" + std::to_string(copy) + ".log")).string();
            for (int run = 0; std::chrono::steady_clock::now() < deadline; ++run) {
                // Sets seed, players and deck. Copy 2 in its run 5 gets 2005: 2 + 2005 % 3 = 3
                // players and, being odd, 36 cards.
                int n = copy * 1000 + run;
                std::vector<std::string> args = {program,
                                                 "--headless",
                                                 "--scene",
                                                 "Lomirka",
                                                 "--bot",
                                                 "--games",
                                                 "2",
                                                 "--seed",
                                                 std::to_string(n),
                                                 "--prefs",
                                                 file,
                                                 "--players",
                                                 std::to_string(2 + n % 3),
                                                 "--deck",
                                                 n % 2 ? "36" : "52",
                                                 "--new-game"};
                // Points into the strings of args, which must stay unchanged until the spawn, and
                // ends with the null pointer that posix_spawn expects.
                std::vector<char*> argv;
                for (auto& a : args) argv.push_back(a.data());
                argv.push_back(nullptr);
                posix_spawn_file_actions_t actions;
                posix_spawn_file_actions_init(&actions);
                // The actions run in this order in the child: standard output goes to the copy's
                // log, emptied for each run, then standard error joins it. The scan below thus
                // sees both.
                posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                                 0600);
                posix_spawn_file_actions_adddup2(&actions, 1, 2);
                pid_t pid = 0;
                int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
                posix_spawn_file_actions_destroy(&actions);
                // posix_spawn returns the error number itself.
                if (spawned != 0) {
                    fault("cannot start " + program);
                    break;
                }
                int status = 0;
                ::waitpid(pid, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    fault("a copy ended with " + std::to_string(status));
                // A line that starts with "settings" is taken as a complaint about the file, so it
                // is a fault even when the run ended with 0.
                std::istringstream lines(readFile(output));
                for (std::string line; std::getline(lines, line);)
                    if (line.rfind("settings", 0) == 0) fault("a copy logged: " + line);
                // Taken only after the last fault() of the run, since the mutex cannot be locked
                // twice by one thread.
                std::lock_guard lock(mutex);
                ++runs;
            }
            --running;
        });

    bool seen = false;
    while (running > 0) {
        SmallFileRead read = readWhole(file);
        // Before the first save the file may be missing. Once seen it must stay, because a rename
        // replaces it without a gap.
        if (!read.exists) {
            if (seen) fault("the file was missing");
            continue;
        }
        seen = true;
        ++reads;
        rapidjson::Document doc;
        doc.Parse(read.text.c_str(), read.text.size());
        // The first start's language is every copy's first write, and stays in every later one.
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("language"))
            fault("a reader saw \"" + read.text.substr(0, 200) + "\"");
    }
    // After this no other thread touches faults or runs, so both are read without the mutex.
    for (auto& t : copies) t.join();

    // The message is built only on failure, so front() is not reached with an empty list.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    EXPECT_GE(runs, kCopies);
    EXPECT_GT(reads, 0);
    // Also fails on a .corrupt file or a temporary file that a copy left behind.
    for (auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "settings.json" || name == "settings.json.lock" || name.rfind("copy", 0) == 0)
            << "left behind: " << name;
    }
    fs::remove_all(dir);
}
