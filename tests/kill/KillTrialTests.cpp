// Kill trials against the real program. Each trial plays a script that writes the stores and the
// reminders' state file and SIGKILLs the program at a moment drawn from the trial's seed: even
// seeds after a delay of real time, odd ones as the N-th write to a store or state file lands
// (which aims the kill at the moments a file changes). It then starts the program again on the
// same data folder with a short script and reads what is left with SQLite directly: the files
// must be whole, and the values that are written together must have landed together.
//
// KILL_TRIAL_SEED=<n> runs that one trial only and keeps its folder, to look at a failure again.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProgramRig.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kShards = 4;
constexpr int kTrialsPerShard = 75;
constexpr std::uint64_t kFirstSeed = 1000;
constexpr const char* kPlayClock = "2026-01-05 09:00:00";
// The next morning: the check run starts on a new day, as a returning player would.
constexpr const char* kCheckClock = "2026-01-06 10:00:00";
// DateTime's last tick (9999-12-31 23:59:59.9999999).
constexpr std::int64_t kMaxTicks = 3155378975999999999;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the program with its output going to `out`; the pid, or -1.
pid_t Start(const fs::path& data, std::uint64_t seed, const char* clock, const char* script, const fs::path& out) {
    return KillRig::Start(data, script, out, seed, clock).pid;
}

struct Ended {
    bool killed = false;
    int status = -1;  // exit status when not killed
};

Ended Wait(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
    }
    Ended e;
    if (WIFSIGNALED(raw)) {
        e.killed = WTERMSIG(raw) == SIGKILL;
        e.status = 128 + WTERMSIG(raw);
    } else if (WIFEXITED(raw)) {
        e.status = WEXITSTATUS(raw);
    }
    return e;
}

// Whether a change to this file of the data folder counts as a write of the stores or the
// reminders' state file (their logs and temporaries included; log.txt and the back ends do not).
bool IsStoredFile(std::string_view name) {
    return name.starts_with("save.db") || name.starts_with("prefs.db") || name.starts_with("notifications.bin");
}

// Watches the data folder's files; each Count() call gives the writes seen so far.
class WriteWatch {
public:
    explicit WriteWatch(const fs::path& data) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, data.c_str(), IN_MODIFY | IN_MOVED_TO);
    }
    ~WriteWatch() {
        if (fd_ >= 0) close(fd_);
    }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;
    bool ok() const { return fd_ >= 0; }

    // Waits up to `ms` for changes and adds them up.
    int Count(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return seen_;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && IsStoredFile(e->name)) ++seen_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return seen_;
    }

private:
    int fd_;
    int seen_ = 0;
};

// Lets the program run until `writes` writes have been seen, or until it ends; then kills it.
Ended KillAfterWrites(pid_t pid, WriteWatch& watch, int writes) {
    for (;;) {
        if (watch.Count(5) >= writes) break;
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            Ended e;
            e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return e;
        }
    }
    kill(pid, SIGKILL);
    return Wait(pid);
}

// --- the stores, read with SQLite as the files stand ------------------------------------------

struct Row {
    std::string type;
    int storage = SQLITE_NULL;
    std::int64_t integer = 0;
    std::string text;
};

struct Store {
    std::map<std::string, Row> rows;
    std::vector<std::string> problems;
};

// Every row's value must be of the storage its type tag promises (the program's own reader calls
// anything else damaged), and the file must pass SQLite's integrity check.
Store ReadStore(const fs::path& file) {
    Store store;
    const std::string name = file.filename().string();
    if (!fs::exists(file)) return store;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        store.problems.push_back(name + ": cannot be opened: " + (db ? sqlite3_errmsg(db) : "no memory"));
        sqlite3_close_v2(db);
        return store;
    }
    auto query = [&](const char* sql, auto&& row) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            row(s);
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) store.problems.push_back(name + ": \"" + sql + "\" failed: " + sqlite3_errmsg(db));
        sqlite3_finalize(s);
    };
    auto text = [](sqlite3_stmt* s, int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
    };
    query("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (text(s, 0) != "ok") store.problems.push_back(name + ": integrity check: " + text(s, 0));
    });
    query("SELECT key, type, value FROM kv", [&](sqlite3_stmt* s) {
        Row row;
        row.type = text(s, 1);
        row.storage = sqlite3_column_type(s, 2);
        row.integer = sqlite3_column_int64(s, 2);
        if (row.storage == SQLITE_TEXT) row.text = text(s, 2);
        store.rows[text(s, 0)] = row;
    });
    sqlite3_close_v2(db);

    static const std::map<std::string, int> kStorage = {
        {"int", SQLITE_INTEGER},      {"bool", SQLITE_INTEGER},           {"float", SQLITE_FLOAT},
        {"string", SQLITE_TEXT},      {"datetime", SQLITE_INTEGER},       {"datetime.local", SQLITE_INTEGER},
        {"datetime.utc", SQLITE_INTEGER}, {"json", SQLITE_TEXT}};
    for (const auto& [key, row] : store.rows) {
        const auto it = kStorage.find(row.type);
        if (it == kStorage.end() || it->second != row.storage) {
            store.problems.push_back(name + ": key \"" + key + "\" has type \"" + row.type + "\" over storage " +
                                     std::to_string(row.storage));
        } else if (row.type == "bool" && row.integer != 0 && row.integer != 1) {
            store.problems.push_back(name + ": bool key \"" + key + "\" holds " + std::to_string(row.integer));
        } else if (row.type == "json" && !nlohmann::json::accept(row.text)) {
            store.problems.push_back(name + ": json key \"" + key + "\" is not JSON: " + row.text.substr(0, 80));
        }
    }
    return store;
}

std::optional<std::int64_t> IntKey(const Store& store, const std::string& key) {
    const auto it = store.rows.find(key);
    if (it == store.rows.end() || it->second.type != "int") return std::nullopt;
    return it->second.integer;
}

// Looks across all rooms of the stored collection; -1 when it is not the collection's shape.
int CountLooks(const std::string& text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("listCharacterSave") || !j["listCharacterSave"].is_array()) return -1;
    int looks = 0;
    for (const auto& room : j["listCharacterSave"]) {
        if (!room.is_object() || !room.contains("listItemCharacterTransfer") ||
            !room["listItemCharacterTransfer"].is_array()) {
            return -1;
        }
        looks += static_cast<int>(room["listItemCharacterTransfer"].size());
    }
    return looks;
}

// --- the reminders' state file -----------------------------------------------------------------

// Reads the whole file by its layout (version, count, then the records); the reason when it does
// not read through to its last byte exactly.
std::optional<std::string> NotificationFileProblem(const std::string& bytes) {
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
        if (bytes.size() - at < n) throw std::string("ends early at byte " + std::to_string(at));
        const std::size_t from = at;
        at += n;
        return from;
    };
    auto u8 = [&] { return static_cast<unsigned char>(bytes[take(1)]); };
    auto little = [&](int size) {
        const std::size_t from = take(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[from + static_cast<std::size_t>(i)]);
        return v;
    };
    auto i32 = [&] { return static_cast<std::int32_t>(static_cast<std::uint32_t>(little(4))); };
    auto flag = [&] {
        const auto b = u8();
        if (b > 1) throw std::string("a bool of " + std::to_string(b));
        return b == 1;
    };
    auto textField = [&] {
        std::uint64_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) throw std::string("an over-long length");
            const auto b = u8();
            length |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        take(static_cast<std::size_t>(length));
    };
    try {
        const auto version = u8();
        const auto count = i32();
        if (count < 0) return "a negative count";
        for (std::int32_t i = 0; i < count; ++i) {
            if (flag()) i32();
            for (int field = 0; field < (version != 0 ? 5 : 4); ++field) textField();
            if (flag()) i32();
            const auto ticks = static_cast<std::int64_t>(little(8));
            if (ticks < 0 || ticks > kMaxTicks) return "a delivery time outside the calendar";
        }
    } catch (const std::string& why) {
        return why;
    }
    if (at != bytes.size()) return std::to_string(bytes.size() - at) + " bytes after the last record";
    return std::nullopt;
}

// --- one trial ---------------------------------------------------------------------------------

struct Outcome {
    bool killed = false;
    std::int64_t doneLevels = 0;
    bool reminders = false;
    std::vector<std::string> problems;
    // Faults the game still has, each counted apart so that the trials stay useful until they
    // are mended: the simulated OS's own file ("sdk/notifications.json") found unreadable, and
    // the count of finished levels stored without its look (two commits, killed between).
    std::vector<std::string> osFileProblems;
    std::vector<std::string> countWithoutLook;
};

bool IsOsFileLine(const std::string& line) { return line.find("sdk/notifications.json") != std::string::npos; }

// How long the whole play script takes here uncut, and how many writes it makes; the kill moments
// are drawn up to a little beyond them, so some trials run to the end.
struct UncutRun {
    std::chrono::microseconds took{0};
    int writes = 0;
};

Outcome RunTrial(std::uint64_t seed, const UncutRun& uncut, const fs::path& dir) {
    Outcome o;
    auto fail = [&](std::string what) { o.problems.push_back(std::move(what)); };
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    fs::create_directories(data);

    std::mt19937_64 rng(seed);
    const bool byWrites = seed % 2 == 1;
    const auto longest = uncut.took.count();
    const std::chrono::microseconds delay(std::uniform_int_distribution<std::int64_t>(0, longest + longest / 10)(rng));
    const int writes = std::uniform_int_distribution<int>(1, uncut.writes + uncut.writes / 10 + 1)(rng);
    WriteWatch watch(data);
    if (byWrites && !watch.ok()) {
        fail("cannot watch the data folder");
        return o;
    }
    const pid_t play = Start(data, seed, kPlayClock, KILL_PLAY_SCRIPT, dir / "play.out");
    if (play < 0) {
        fail("could not start the program");
        return o;
    }
    Ended played;
    if (byWrites) {
        played = KillAfterWrites(play, watch, writes);
    } else {
        std::this_thread::sleep_for(delay);
        kill(play, SIGKILL);
        played = Wait(play);
    }
    o.killed = played.killed;
    if (!played.killed && played.status != 0) {
        fail("the uncut play run ended with status " + std::to_string(played.status) + ": " + ReadFile(dir / "play.out"));
    }

    const Ended checked = Wait(Start(data, seed, kCheckClock, KILL_CHECK_SCRIPT, dir / "check.out"));
    if (checked.killed || checked.status != 0) {
        fail("the restart ended with status " + std::to_string(checked.status) + ": " + ReadFile(dir / "check.out"));
    }

    std::istringstream log(ReadFile(data / "log.txt"));
    for (std::string line; std::getline(log, line);) {
        for (const char* word : {"damaged", "could not be read", "cannot be read", "cannot be opened"}) {
            if (line.find(word) != std::string::npos) {
                if (IsOsFileLine(line)) o.osFileProblems.push_back("log.txt: " + line);
                else fail("log.txt: " + line);
                break;
            }
        }
    }
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            fail("a store was moved aside: " + entry.path().filename().string());
        }
    }

    const Store save = ReadStore(data / "save.db");
    const Store prefs = ReadStore(data / "prefs.db");
    for (const auto* store : {&save, &prefs}) {
        for (const auto& p : store->problems) fail(p);
    }
    if (const auto gold = IntKey(save, "gold"); gold && *gold < 0) fail("gold is " + std::to_string(*gold));
    if (save.rows.count("gold") && !IntKey(save, "gold")) fail("gold is not stored as an int");
    // The count and the collection's looks are written as one: a missing key counts as none.
    o.doneLevels = IntKey(save, "done_level_count").value_or(0);
    int looks = 0;
    if (const auto it = save.rows.find("SaveMainGameData"); it != save.rows.end()) {
        looks = CountLooks(it->second.text);
        if (looks < 0) fail("SaveMainGameData is not a collection: " + it->second.text.substr(0, 120));
    }
    if (looks >= 0 && o.doneLevels == looks + 1) {
        o.countWithoutLook.push_back("done_level_count is " + std::to_string(o.doneLevels) + " but SaveMainGameData holds " +
                                     std::to_string(looks) + " looks");
    } else if (looks >= 0 && o.doneLevels != looks) {
        fail("done_level_count is " + std::to_string(o.doneLevels) + " but SaveMainGameData holds " +
             std::to_string(looks) + " looks");
    }

    if (fs::exists(data / "notifications.bin")) {
        o.reminders = true;
        if (const auto why = NotificationFileProblem(ReadFile(data / "notifications.bin"))) {
            fail("notifications.bin does not read: " + *why);
        }
    }
    return o;
}

UncutRun TimeUncutRun(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    UncutRun run;
    WriteWatch watch(dir / "data");
    const auto start = Clock::now();
    const pid_t pid = Start(dir / "data", kFirstSeed, kPlayClock, KILL_PLAY_SCRIPT, dir / "play.out");
    const Ended e = KillAfterWrites(pid, watch, std::numeric_limits<int>::max());
    run.took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    run.writes = watch.Count(0);
    EXPECT_EQ(e.status, 0) << "the play script fails uncut: " << ReadFile(dir / "play.out");
    fs::remove_all(dir);
    return run;
}

// Runs the trials of one shard; with `strict` the known faults fail the trial too, otherwise the
// trials that show them are only listed.
void RunShard(int shard, bool strict) {
    const fs::path root = fs::path(KILL_DATA_ROOT) / ((strict ? "strict-shard-" : "shard-") + std::to_string(shard));
    std::vector<std::uint64_t> seeds;
    if (const char* one = std::getenv("KILL_TRIAL_SEED")) {
        if (shard != 0) GTEST_SKIP() << "KILL_TRIAL_SEED runs on shard 0 only";
        seeds.push_back(std::strtoull(one, nullptr, 10));
    } else {
        for (int i = 0; i < kTrialsPerShard; ++i) {
            seeds.push_back(kFirstSeed + static_cast<std::uint64_t>(shard * kTrialsPerShard + i));
        }
    }
    const auto uncut = TimeUncutRun(root / "uncut");
    int killed = 0, reminders = 0;
    std::vector<std::uint64_t> osFileLost, lookLost;
    std::map<std::int64_t, int> byLevels;
    for (const auto seed : seeds) {
        const fs::path dir = root / ("trial-" + std::to_string(seed));
        Outcome o = RunTrial(seed, uncut, dir);
        killed += o.killed ? 1 : 0;
        reminders += o.reminders ? 1 : 0;
        ++byLevels[o.doneLevels];
        if (!o.osFileProblems.empty()) osFileLost.push_back(seed);
        if (!o.countWithoutLook.empty()) lookLost.push_back(seed);
        if (strict) {
            o.problems.insert(o.problems.end(), o.osFileProblems.begin(), o.osFileProblems.end());
            o.problems.insert(o.problems.end(), o.countWithoutLook.begin(), o.countWithoutLook.end());
        }
        for (const auto& p : o.problems) ADD_FAILURE() << "seed " << seed << ": " << p << " (folder " << dir << ")";
        if (o.problems.empty() && seeds.size() > 1) fs::remove_all(dir);
    }
    std::ostringstream spread;
    for (const auto& [levels, n] : byLevels) spread << " " << levels << " levels: " << n << ";";
    auto list = [](const std::vector<std::uint64_t>& seeds) {
        std::string out;
        for (const auto seed : seeds) out += " " + std::to_string(seed);
        return out.empty() ? std::string(" none") : out;
    };
    std::cout << "[ kill     ] " << seeds.size() << " trials, " << killed << " killed, " << reminders
              << " with notifications.bin;" << spread.str() <<  " uncut run " << uncut.took.count() << " us, " << uncut.writes << " writes\n"
              << "[ kill     ] sdk/notifications.json unreadable after seeds:" << list(osFileLost) << "\n"
              << "[ kill     ] done_level_count one ahead of the looks after seeds:" << list(lookLost) << "\n";
}

class KillTrials : public ::testing::TestWithParam<int> {};

// Strict: the simulated OS's file and a won level's count with its look, both once lost to a
// kill part way, fail a trial like any other damage.
TEST_P(KillTrials, RestartFindsTheStoresWholeAndConsistent) { RunShard(GetParam(), /*strict=*/true); }

INSTANTIATE_TEST_SUITE_P(Shards, KillTrials, ::testing::Range(0, kShards));

}  // namespace
