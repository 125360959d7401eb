/*
 * Counts games into tallies and keeps them in a JSON file, or in memory while the store has no
 * path. open() chooses the place; after that, recording a game takes the store's mutex and the
 * file lock, reads the stored figures afresh, adds the game and writes the whole record back. When
 * the file turns out unusable, readFile either moves it aside or clears the path, and the same
 * round carries on from empty figures. Positions in kDecks and kPlayers tie lookup, reading and
 * writing together.
 */
#include "config/statistics.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <mutex>

#include "platform/system/atomic_file.h"
#include "platform/system/json.h"
#include "platform/system/kept_file.h"
#include "platform/system/log.h"
#include "platform/system/user_folders.h"

using platform::JsonNode;

namespace {

constexpr auto kLockPatience = std::chrono::seconds(2);

// The position of the deck size in kDecks (52 gives 1), or -1 for a size not listed; callers test
// for -1 before they index an array with it.
int deckIndex(int deck) {
    auto it = std::find(Statistics::kDecks.begin(), Statistics::kDecks.end(), deck);
    return it == Statistics::kDecks.end() ? -1 : int(it - Statistics::kDecks.begin());
}

int playersIndex(int players) {
    auto it = std::find(Statistics::kPlayers.begin(), Statistics::kPlayers.end(), players);
    return it == Statistics::kPlayers.end() ? -1 : int(it - Statistics::kPlayers.begin());
}

// Writes into an object that the caller has begun and will end, so the caller can put its own
// keys, such as "deck", in front of the counts.
void writeTally(platform::JsonWriter& w, const Tally& t) {
    w.key("played").value(t.played).key("won").value(t.won).key("lost").value(t.lost());
    w.key("winShare").value(t.winShare());
    w.key("currentStreak").value(t.currentStreak).key("bestStreak").value(t.bestStreak);
}

// One tally a player count, each object naming its "players".
void writePlayersTallies(platform::JsonWriter& w,
                         const std::array<Tally, Statistics::kPlayers.size()>& tallies) {
    w.beginArray();
    for (std::size_t p = 0; p < Statistics::kPlayers.size(); ++p) {
        w.beginObject().key("players").value(Statistics::kPlayers[p]);
        writeTally(w, tallies[p]);
        w.endObject();
    }
    w.endArray();
}

bool readCount(const JsonNode& node, const char* key, int& out) {
    JsonNode v = node.member(key);
    if (!v) return true;  // a count not written yet is 0
    // A value that is present but negative or not an integer fails the read and leaves `out`
    // untouched.
    if (!v.isInt() || v.getInt() < 0) return false;
    out = v.getInt();
    return true;
}

// A tally as written by writeTally; `why` names what does not hold.
bool readTally(const JsonNode& node, Tally& t, std::string& why) {
    if (!node.isObject()) {
        why = "a tally is not an object";
        return false;
    }
    if (!readCount(node, "played", t.played) || !readCount(node, "won", t.won) ||
        !readCount(node, "currentStreak", t.currentStreak) || !readCount(node, "bestStreak", t.bestStreak)) {
        why = "a count is not a whole number of at least 0";
        return false;
    }
    // The rule is currentStreak <= bestStreak <= won <= played, which Tally::add keeps as well. 5
    // played, 3 won, best 2, current 1 passes; a best streak of 4 with 3 won is refused. It also
    // keeps lost() from going negative.
    if (t.won > t.played || t.bestStreak > t.won || t.currentStreak > t.bestStreak) {
        why = "a tally does not add up";
        return false;
    }
    return true;
}

// The entries of a list, each placed by the index `indexOf` gives it (-1: an entry of no known
// table, skipped).
template <class IndexOf>
bool readList(const JsonNode& list, IndexOf indexOf, Tally* tallies, std::string& why) {
    if (!list) return true;
    if (!list.isArray()) {
        why = "a list of tallies is not an array";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonNode entry = list.at(i);
        int index = indexOf(entry);
        // Skipped before readTally sees it, so an entry for an unlisted size cannot make the whole
        // record fail, whatever its counts are.
        if (index < 0) continue;
        if (!readTally(entry, tallies[index], why)) return false;
    }
    return true;
}

// The state shared by the static functions, which use it with `mutex` held. An empty file.path is
// the switch to `memory`: readFile and writeFile both test it, so clearing it sends later reads
// and writes there.
struct Store {
    std::mutex mutex;
    platform::KeptFile file{"", "statistics file"};
    Statistics memory;  // without a file
    bool recording = true;
};

// A count at the largest integer stays there.
void countOne(int& n) {
    // Incrementing past the maximum would be signed overflow, which is undefined behaviour.
    if (n < std::numeric_limits<int>::max()) ++n;
}

// Built on the first call, which the language makes safe when several threads arrive at once.
Store& store() {
    static Store s;
    return s;
}

// The statistics as the file has them; a file found broken is moved aside and reads as none. One
// that cannot be read at all is never written over: the run counts its games in memory.
Statistics readFile(Store& s) {
    if (s.file.path.empty()) return s.memory;
    platform::KeptFile::Read read = s.file.read();
    if (read.status == platform::KeptFile::Read::Missing) return {};
    if (read.status == platform::KeptFile::Read::Failed) {
        platform::log("statistics file " + s.file.path + " cannot be read (" + read.why +
                      "); this run keeps its statistics in memory");
        // The write that follows in the same recordOne call sees the empty path too, so it goes to
        // memory and leaves the unreadable file alone.
        s.file.path.clear();
        return s.memory = {};
    }
    // Starts as the reader's reason; when text was read but is refused, fromJson supplies the
    // reason instead.
    std::string why = read.why;
    if (read.status == platform::KeptFile::Read::Text)
        if (auto stats = Statistics::fromJson(read.text, why)) return *stats;
    if (!s.file.setAside(why)) s.file.path.clear();  // never written over; kept in memory from now on
    return {};
}

// Orders the read-change-write rounds of several copies of the game on the file.
std::optional<platform::FileLock> lockFile(const Store& s) {
    if (s.file.path.empty()) return std::nullopt;
    // Passing an error code keeps a folder that cannot be made from throwing here; a failed save
    // is reported by writeFile.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(s.file.path).parent_path(), ec);
    return std::make_optional<platform::FileLock>(s.file.path, kLockPatience);
}

bool writeFile(Store& s, const Statistics& stats) {
    if (s.file.path.empty()) {
        s.memory = stats;
        return true;
    }
    std::string error;
    if (s.file.write(stats.json() + "\n", true, error)) return true;
    platform::log("statistics could not be saved to " + s.file.path + ": " + error);
    return false;
}

}  // namespace

// Wins, win, loss, win in that order give 4 played, 3 won, a current streak of 1 and a best streak
// of 2: a loss clears only the current streak.
void Tally::add(bool win) {
    countOne(played);
    if (win) {
        countOne(won);
        countOne(currentStreak);
        bestStreak = std::max(bestStreak, currentStreak);
    } else {
        currentStreak = 0;
    }
}

// A size that is not listed is treated like one not given: 40 cards with 3 players yields the
// tally for 3 players. The reference points into this object, so it must not outlive it, which
// matters with the temporary that load() returns.
const Tally& Statistics::of(std::optional<int> deck, std::optional<int> players) const {
    int d = deck ? deckIndex(*deck) : -1, p = players ? playersIndex(*players) : -1;
    // Row by deck, column by player count: 52 cards with 3 players is 1 * 3 + 1 = 4. add(), json()
    // and fromJson() use the same formula and must change together.
    if (d >= 0 && p >= 0) return byTable[d * kPlayers.size() + p];
    if (d >= 0) return byDeck[d];
    if (p >= 0) return byPlayers[p];
    return total;
}

// A game at an unlisted size still counts in the total and under its level, so the total can
// exceed the sum of byDeck. `level` indexes byLevel directly and must be one of its three.
void Statistics::add(int deck, int players, bool won, model::Level level) {
    total.add(won);
    byLevel[size_t(level)].add(won);
    int d = deckIndex(deck), p = playersIndex(players);
    if (d >= 0) byDeck[d].add(won);
    if (p >= 0) byPlayers[p].add(won);
    if (d >= 0 && p >= 0) byTable[d * kPlayers.size() + p].add(won);
}

void Statistics::addOnline(int players, bool won) {
    online.add(won);
    if (int p = playersIndex(players); p >= 0) onlineByPlayers[p].add(won);
}

std::string Statistics::json() const {
    platform::JsonWriter w;
    w.beginObject().key("version").value(kVersion);
    w.key("total").beginObject();
    writeTally(w, total);
    w.endObject().key("byDeck").beginArray();
    for (std::size_t d = 0; d < kDecks.size(); ++d) {
        w.beginObject().key("deck").value(kDecks[d]);
        writeTally(w, byDeck[d]);
        w.endObject();
    }
    w.endArray().key("byPlayers");
    writePlayersTallies(w, byPlayers);
    w.key("byTable").beginArray();
    for (std::size_t d = 0; d < kDecks.size(); ++d)
        for (std::size_t p = 0; p < kPlayers.size(); ++p) {
            w.beginObject().key("deck").value(kDecks[d]).key("players").value(kPlayers[p]);
            writeTally(w, byTable[d * kPlayers.size() + p]);
            w.endObject();
        }
    w.endArray().key("byLevel").beginArray();
    for (std::size_t l = 0; l < byLevel.size(); ++l) {
        // Stored by name, and fromJson finds the level by that name, so the order of entries in
        // the file does not matter.
        w.beginObject().key("level").value(model::levelName(model::Level(l)));
        writeTally(w, byLevel[l]);
        w.endObject();
    }
    w.endArray().key("online").beginObject();
    writeTally(w, online);
    w.endObject().key("onlineByPlayers");
    writePlayersTallies(w, onlineByPlayers);
    w.endObject();
    return w.text();
}

// All or nothing: one bad tally drops everything read so far. The total is not compared with the
// sums of the lists.
std::optional<Statistics> Statistics::fromJson(std::string_view text, std::string& why) {
    JsonNode root = platform::versionedRecord(text, kVersion, "not a statistics record", why);
    if (!root) return std::nullopt;
    Statistics s;
    auto deckOf = [](const JsonNode& e) { return deckIndex(e.member("deck").getInt()); };
    auto playersOf = [](const JsonNode& e) { return playersIndex(e.member("players").getInt()); };
    auto levelOf = [](const JsonNode& e) {
        auto level = model::levelNamed(e.member("level").getString());
        return level ? int(*level) : -1;
    };
    auto tableOf = [&](const JsonNode& e) {
        int d = deckOf(e), p = playersOf(e);
        // The cast keeps the arithmetic in int; with an unsigned size the -1 for an unlisted table
        // would be converted to a huge value.
        return d < 0 || p < 0 ? -1 : d * int(kPlayers.size()) + p;
    };
    // readTally refuses a node that is not an object, so a missing "total" or "online" has to be
    // let through first and stays at zero. The chain stops at the first failure, so `why`
    // describes that one.
    bool ok = (!root.member("total") || readTally(root.member("total"), s.total, why)) &&
              readList(root.member("byDeck"), deckOf, s.byDeck.data(), why) &&
              readList(root.member("byPlayers"), playersOf, s.byPlayers.data(), why) &&
              readList(root.member("byTable"), tableOf, s.byTable.data(), why) &&
              readList(root.member("byLevel"), levelOf, s.byLevel.data(), why) &&
              (!root.member("online") || readTally(root.member("online"), s.online, why)) &&
              readList(root.member("onlineByPlayers"), playersOf, s.onlineByPlayers.data(), why);
    if (!ok) return std::nullopt;
    return s;
}

std::string Statistics::defaultPath() {
    return platform::dataFolder() + "/statistics.json";
}

// Does not read the statistics, so a broken file only shows at the next load or record. Figures
// held in memory are dropped.
void Statistics::open(const std::string& path, bool recording) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.file.path = path;
    s.memory = {};
    s.recording = recording;
    // A run ended between creating a new file and renaming it into place leaves it behind.
    if (!path.empty()) platform::removeStaleTemporaries(path, std::chrono::minutes(10));
}

Statistics Statistics::load() {
    Store& s = store();
    // Needed even for a read, since readFile may move the file aside, clear the path or reset the
    // memory copy.
    std::lock_guard lock(s.mutex);
    return readFile(s);
}

namespace {

// One game more, added to the statistics as the file has them now.
template <class Add>
bool recordOne(Add add) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // Not counting was asked for, so it is reported as success.
    if (!s.recording) return true;
    // Taken before the read and held until after the write; otherwise two copies of the game could
    // read the same figures and one game would be lost. Being declared after the mutex guard, it
    // is released first.
    auto fileLock = lockFile(s);
    Statistics stats = readFile(s);
    add(stats);
    return writeFile(s, stats);
}

}  // namespace

bool Statistics::record(int deck, int players, bool won, model::Level level) {
    return recordOne([&](Statistics& stats) { stats.add(deck, players, won, level); });
}

bool Statistics::recordOnline(int players, bool won) {
    return recordOne([&](Statistics& stats) { stats.addOnline(players, won); });
}

bool Statistics::reset() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // The old figures are not read, as none are kept, but the lock still orders this write with
    // the rounds of other copies.
    auto fileLock = lockFile(s);
    return writeFile(s, {});
}
