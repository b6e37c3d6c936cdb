// Kill trials aimed at the gifts: the program is fed gifts.plv through a pipe up to a marked
// moment where a gift was claimed, plus a drawn part of the window that follows (the gift box
// opening, the gift panel waiting for its collect button). Once it has played all of that and
// waits for the next line, it is SIGKILLed there, started again on the same folder, and the save
// file must hold the gift's coins exactly once, with its claim.
//
// Each window is compared with a control run killed just before its claim: the gold then is the
// gold without the gift.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kClock = "2026-01-05 09:00:00";
constexpr int kTrialsPerWindow = 4;
// A new install's coins while none are stored (the tuning asset's start gold).
constexpr std::int64_t kStartGold = 30;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Child {
    pid_t pid = -1;
    int input = -1;  // write end of its standard input, or -1
};

// Starts the program on `data` with its output going to `out`; with `script` empty it reads the
// script from a pipe the caller feeds.
Child Start(const fs::path& data, const std::string& script, const fs::path& out) {
    int pipeFds[2] = {-1, -1};
    if (script.empty() && pipe(pipeFds) != 0) return {};
    std::vector<std::string> args = {PLUMVALE_PROGRAM, "--data", data.string(), "--seed", "1",
                                     "--clock", kClock, "--script", script.empty() ? "-" : script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outName = out.string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (pipeFds[0] >= 0) {
            dup2(pipeFds[0], 0);
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        const int fd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    return {pid, pipeFds[1]};
}

int Wait(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// True once the program has read every byte it was fed and its main thread waits in read() on
// its standard input: everything sent so far has been played.
bool WaitsForInput(const Child& child) {
    int queued = 0;
    if (ioctl(child.input, FIONREAD, &queued) != 0 || queued > 0) return false;
    std::ifstream syscall("/proc/" + std::to_string(child.pid) + "/syscall");
    std::string number, fd;
    syscall >> number >> fd;
    return number == std::to_string(SYS_read) && fd == "0x0";
}

struct Stored {
    std::optional<std::int64_t> gold;
    bool freeCoinTime = false;          // "time_free_coin" stored
    std::optional<bool> lookGiftWaits;  // the first look's canClaimData, when there is a look
    std::string problem;
};

Stored ReadSave(const fs::path& file) {
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        s.problem = "save.db cannot be opened";
        sqlite3_close_v2(db);
        return s;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (key == "gold") s.gold = sqlite3_column_int64(st, 1);
            if (key == "time_free_coin") s.freeCoinTime = true;
            if (key == "SaveMainGameData") {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                const auto j = nlohmann::json::parse(text ? text : "", nullptr, false);
                if (j.is_object() && j.contains("listCharacterSave") && !j["listCharacterSave"].empty()) {
                    const auto& looks = j["listCharacterSave"][0].value("listItemCharacterTransfer", nlohmann::json::array());
                    if (!looks.empty()) s.lookGiftWaits = looks[0].value("canClaimData", false);
                }
            }
        }
    } else {
        s.problem = std::string("save.db: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return s;
}

// Feeds `lines`, lets them play, kills the program there, starts it again with the check script
// and reads what the save file holds.
Stored KillAfter(const std::vector<std::string>& lines, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    Stored s;
    const Child child = Start(dir / "data", "", dir / "play.out");
    if (child.pid < 0) {
        s.problem = "could not start the program";
        return s;
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(child.input, text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    int steady = 0;
    while (steady < 3 && std::chrono::steady_clock::now() < deadline) {
        steady = WaitsForInput(child) ? steady + 1 : 0;
        int raw = 0;
        if (waitpid(child.pid, &raw, WNOHANG) == child.pid) {
            close(child.input);
            s.problem = "the program ended before the kill: " + ReadFile(dir / "play.out");
            return s;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(child.pid, SIGKILL);
    Wait(child.pid);
    close(child.input);
    if (steady < 3) {
        s.problem = "the program never waited for the next line";
        return s;
    }
    const Child check = Start(dir / "data", KILL_GIFT_CHECK_SCRIPT, dir / "check.out");
    if (const int status = Wait(check.pid); status != 0) {
        s.problem = "the restart ended with status " + std::to_string(status) + ": " + ReadFile(dir / "check.out");
        return s;
    }
    return ReadSave(dir / "data" / "save.db");
}

struct Window {
    const char* name;
    double seconds;  // how long it lasts in the script
    int coins;       // what its gift pays, in stored units
    bool booksFreeCoinTime;
};
void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

class GiftWindow : public ::testing::TestWithParam<Window> {};

TEST_P(GiftWindow, AKillInsideItKeepsTheGiftPaidOnce) {
    const Window& w = GetParam();
    const auto script = Lines(ReadFile(KILL_GIFT_PLAY_SCRIPT));
    std::size_t marker = 0;
    while (marker < script.size() && script[marker] != std::string("# window ") + w.name) ++marker;
    ASSERT_LT(marker, script.size()) << "no window " << w.name << " in the script";
    // The claim is the last command before the marker.
    std::size_t claim = marker;
    while (claim > 0 && (script[claim - 1].empty() || script[claim - 1][0] == '#')) --claim;
    ASSERT_GT(claim, 0u);

    const fs::path root = fs::path(KILL_DATA_ROOT) / "gifts" / w.name;
    const std::vector<std::string> before(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(claim - 1));
    const Stored control = KillAfter(before, root / "control");
    ASSERT_TRUE(control.problem.empty()) << control.problem;
    const std::int64_t without = control.gold.value_or(kStartGold);

    std::mt19937_64 rng(std::hash<std::string>{}(w.name));
    for (int trial = 0; trial < kTrialsPerWindow; ++trial) {
        // The first trial kills at the claim itself, the others at a drawn moment of the window.
        const double into = trial == 0 ? 0.0 : std::uniform_real_distribution<double>(0.0, w.seconds)(rng);
        std::vector<std::string> lines(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(marker));
        if (into > 0.0) lines.push_back("wait " + std::to_string(into));
        const fs::path dir = root / ("trial-" + std::to_string(trial));
        const Stored s = KillAfter(lines, dir);
        SCOPED_TRACE(std::string(w.name) + " killed " + std::to_string(into) + " s after the claim (folder " + dir.string() + ")");
        ASSERT_TRUE(s.problem.empty()) << s.problem;
        EXPECT_EQ(s.gold.value_or(kStartGold), without + w.coins) << "the gift's coins, once";
        if (w.booksFreeCoinTime) {
            EXPECT_TRUE(s.freeCoinTime) << "the gift is stored as booked";
        } else {
            EXPECT_EQ(s.lookGiftWaits, std::optional<bool>(false)) << "the look's gift is stored as claimed";
        }
        if (!HasFailure()) fs::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Gifts, GiftWindow, ::testing::Values(
    Window{"free_gift", 3.0, 50, true},
    Window{"video_gift", 3.0, 100, true},
    Window{"collection_gift", 2.0, 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
