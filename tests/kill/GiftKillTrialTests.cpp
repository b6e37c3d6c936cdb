// Kill trials aimed at the gifts: the program is fed gifts.plv through a pipe up to a marked
// moment where a gift was claimed, plus a drawn part of the window that follows (the gift box
// opening, the gift panel waiting for its collect button). Once it has played all of that and
// waits for the next line, it is SIGKILLed there, started again on the same folder, and the save
// file must hold the gift's coins exactly once, with its claim.
//
// Each window is compared with a control run killed just before its claim: the gold then is the
// gold without the gift.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProgramRig.h"

namespace {

namespace fs = std::filesystem;
using KillRig::ReadFile;

constexpr int kTrialsPerWindow = 4;
// A new install's coins while none are stored (the tuning asset's start gold).
constexpr std::int64_t kStartGold = 30;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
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
    s.problem = KillRig::PlayAndKill(lines, dir / "data", dir / "play.out");
    if (!s.problem.empty()) return s;
    const KillRig::Child check = KillRig::Start(dir / "data", KILL_GIFT_CHECK_SCRIPT, dir / "check.out");
    if (const int status = KillRig::Wait(check.pid); status != 0) {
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
