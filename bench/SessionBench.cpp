// The game played on its real content as the host plays it: taps on named objects and time
// stepped at the frame rate, in process. A long soak of levels in one engine, a whole scripted
// session against the wall clock, start-up to the first frame, and the peak memory of a session.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "content/Game.h"
#include "game/data/GameManager.h"
#include "host/Lookup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU time of this thread: the session's own work, without what other processes on the machine
// take from it.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::filesystem::path MakeFolder() {
    std::random_device rd;
    for (;;) {
        auto path = std::filesystem::temp_directory_path() / ("plumvale-session-bench-" + std::to_string(rd()));
        if (std::filesystem::create_directories(path)) return path;
    }
}

// One install of the game on a temporary data folder, driven by object names. Each step returns
// false, with the reason in error(), when the screen is not what a player would see.
class Player {
public:
    // A probed player times each frame and press; the probes (a thread-CPU read is a system
    // call) cost about a fifth of a session, so throughput runs go unprobed.
    explicit Player(bool probed = false) : folder_(MakeFolder()), probed_(probed) {
        Platform::EngineOptions options;
        options.persistentDataPath = folder_.string();
        engine_ = std::make_unique<Platform::Engine>(options);
    }
    ~Player() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Platform::Engine& engine() { return *engine_; }
    const std::string& error() const { return error_; }
    double SimulatedSeconds() { return engine_->clock().realtimeSinceStartup; }
    // The heaviest frame so far in this thread's CPU time (what the frame itself costs) and in
    // wall time (which also holds whatever the machine took from it), and the heaviest button
    // press in CPU time (a press runs its handler at once, between frames).
    double WorstFrameSeconds() const { return worstFrame_; }
    double WorstFrameWallSeconds() const { return worstFrameWall_; }
    double WorstPressSeconds() const { return worstPress_; }
    // Bytes of everything in the data folder (the save file grows with the collection).
    std::uintmax_t DataBytes() const {
        std::uintmax_t bytes = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ec)) {
            if (entry.is_regular_file(ec)) bytes += entry.file_size(ec);
        }
        return bytes;
    }

    // Start-up through the loading screen to home; a new install answers the age question.
    bool Launch() {
        Plumvale::Content::RegisterGame();
        engine_->Start(0);
        StepSeconds(36);
        if (Active("PrivacyScreen") && !(Tap("BtnAgeNext") && Tap("BtnSubmit"))) return false;
        StepSeconds(1);
        return Expect("Canvas/HomeUI/BtnPlayGame");
    }

    // Home -> level with monster 1, one free item per step, done, the win, back home.
    bool PlayLevel() {
        if (!Tap("BtnPlayGame")) return false;
        StepSeconds(4);
        if (Active("Canvas/PopupSkinAds/Content")) {
            if (!Tap("BtnOfferClose")) return false;
            StepSeconds(1);
        }
        if (!Expect("Canvas/PopupSelectCharacter/Content")) return false;
        // Once chosen, the monster's select button hides.
        if (Active("BtnSelect1") && !Tap("BtnSelect1")) return false;
        if (!Tap("BtnPlay")) return false;
        StepSeconds(0.5);
        static const char* const kFoods[] = {"Food2", "Food12", "Food21", "Food31", "Food41", "Food49"};
        for (std::size_t s = 0; s < std::size(kFoods); ++s) {
            if (!Tap(kFoods[s])) return false;
            if (s + 1 < std::size(kFoods)) {
                if (!Tap("BtnNext")) return false;
                StepSeconds(0.5);
            }
        }
        if (!Tap("BtnDone")) return false;
        StepSeconds(3);
        if (!Tap("BtnHome")) return false;
        StepSeconds(4);
        // An interstitial between levels holds the way home for a few seconds more.
        for (int i = 0; i < 20 && !Active("Canvas/HomeUI") && !Active("TutUnlockParty"); ++i) StepSeconds(1);
        // The first win's party hint covers home until a press.
        if (Active("TutUnlockParty")) {
            PressScreen();
            StepSeconds(0.5);
        }
        return Expect("Canvas/HomeUI/BtnPlayGame");
    }

    // Home's party button (the new-party one until it has been seen).
    bool OpenParty() {
        if (!Tap(Active("Canvas/HomeUI/BtnPartyNew") ? "Canvas/HomeUI/BtnPartyNew" : "Canvas/HomeUI/BtnParty")) return false;
        StepSeconds(1);
        return Expect("ScreenPartyMonsters");
    }

private:
    // The engine's own StepSeconds, one frame at a time, so that each frame is timed.
    void StepSeconds(double seconds) {
        const int rate = engine_->clock().targetFrameRate;
        const int fps = rate > 0 ? rate : 60;
        const long frames = std::lround(std::ceil(seconds * fps - 1e-9));
        for (long i = 0; i < frames; ++i) StepFrame();
    }
    void StepFrame() {
        if (!probed_) {
            engine_->StepFrame();
            return;
        }
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        engine_->StepFrame();
        worstFrame_ = std::max(worstFrame_, ThreadCpuSeconds() - cpuStart);
        worstFrameWall_ = std::max(worstFrameWall_, SecondsSince(start));
    }
    bool Tap(const std::string& name) {
        const auto found = Host::FindObject(name);
        if (!found) return Fail(found.error);
        auto button = found.object->GetComponent<Platform::Button>();
        if (!button) return Fail(name + " has no button");
        const double cpuStart = probed_ ? ThreadCpuSeconds() : 0;
        const bool pressed = button->Press();
        if (probed_) worstPress_ = std::max(worstPress_, ThreadCpuSeconds() - cpuStart);
        if (!pressed) return Fail(name + " cannot be pressed");
        return true;
    }
    void PressScreen() {
        Platform::PointerInput::Down({540.f, 960.f});
        StepFrame();
        Platform::PointerInput::Up({540.f, 960.f});
        StepFrame();
    }
    static bool Active(const std::string& name) {
        const auto found = Host::FindObject(name);
        return found && found.object->activeInHierarchy();
    }
    bool Expect(const std::string& name) { return Active(name) || Fail(name + " is not showing"); }
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    std::filesystem::path folder_;
    bool probed_;
    std::unique_ptr<Platform::Engine> engine_;
    std::string error_;
    double worstFrame_ = 0;
    double worstFrameWall_ = 0;
    double worstPress_ = 0;
};

std::optional<double> StatusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;  // kB
    }
    return std::nullopt;
}

// Mean wall time of one save of the collection as it stands.
double SaveMilliseconds() {
    constexpr int kSaves = 20;
    const auto start = Clock::now();
    for (int i = 0; i < kSaves; ++i) Plumvale::GameManager::Instance()->SaveMainData();
    return SecondsSince(start) / kSaves * 1e3;
}

// 1,000 levels in one engine: the time per level and the engine's object count, over the first
// and the last hundred levels, and the process's resident size after level 100 and level 1,000
// (freed heap handed back first). All should stay flat.
void BM_Soak1000Levels(benchmark::State& state) {
    constexpr int kLevels = 1000;
    constexpr int kWindow = 100;
    for (auto _ : state) {
        Player player;
        if (!player.Launch()) {
            state.SkipWithError(("start-up: " + player.error()).c_str());
            return;
        }
        const std::size_t objectsAtHome = player.engine().ObjectCount();
        std::uintmax_t dataAfterFirst = 0;
        double saveAfterFirst = 0;
        std::vector<double> wall(kLevels), cpu(kLevels);
        std::vector<std::size_t> objects(kLevels);
        double rssAfter100 = 0;
        for (int level = 0; level < kLevels; ++level) {
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuSeconds();
            if (!player.PlayLevel()) {
                state.SkipWithError(("level " + std::to_string(level + 1) + ": " + player.error()).c_str());
                return;
            }
            wall[level] = SecondsSince(start);
            cpu[level] = ThreadCpuSeconds() - cpuStart;
            objects[level] = player.engine().ObjectCount();
            if (level == 0) {
                dataAfterFirst = player.DataBytes();
                saveAfterFirst = SaveMilliseconds();
            }
            if (level + 1 == kWindow) {
                malloc_trim(0);
                rssAfter100 = StatusMegabytes("VmRSS").value_or(0);
            }
        }
        double first = 0, last = 0, firstCpu = 0, lastCpu = 0;
        std::size_t firstMax = 0, lastMax = 0;
        for (int i = 0; i < kWindow; ++i) {
            first += wall[i];
            last += wall[kLevels - kWindow + i];
            firstCpu += cpu[i];
            lastCpu += cpu[kLevels - kWindow + i];
            firstMax = std::max(firstMax, objects[i]);
            lastMax = std::max(lastMax, objects[kLevels - kWindow + i]);
        }
        state.counters["first100_ms_per_level"] = first / kWindow * 1e3;
        state.counters["last100_ms_per_level"] = last / kWindow * 1e3;
        state.counters["first100_cpu_ms_per_level"] = firstCpu / kWindow * 1e3;
        state.counters["last100_cpu_ms_per_level"] = lastCpu / kWindow * 1e3;
        state.counters["objects_home_start"] = static_cast<double>(objectsAtHome);
        state.counters["objects_after_level_1"] = static_cast<double>(objects.front());
        state.counters["objects_first100_max"] = static_cast<double>(firstMax);
        state.counters["objects_last100_max"] = static_cast<double>(lastMax);
        state.counters["objects_after_level_1000"] = static_cast<double>(objects.back());
        malloc_trim(0);
        const double rssAfter1000 = StatusMegabytes("VmRSS").value_or(0);
        state.counters["rss_MB_after_level_100"] = rssAfter100;
        state.counters["rss_MB_after_level_1000"] = rssAfter1000;
        state.counters["rss_MB_growth_100_to_1000"] = rssAfter1000 - rssAfter100;
        state.counters["save_ms_after_level_1"] = saveAfterFirst;
        state.counters["save_ms_after_level_1000"] = SaveMilliseconds();
        state.counters["data_kB_after_level_1"] = static_cast<double>(dataAfterFirst) / 1024.0;
        state.counters["data_kB_after_level_1000"] = static_cast<double>(player.DataBytes()) / 1024.0;
        std::printf("soak: %d levels; ms/level first %d %.3f (cpu %.3f), last %d %.3f (cpu %.3f); objects at home %zu, after level 1 %zu, "
                    "max first %d %zu, max last %d %zu, after level %d %zu\n",
                    kLevels, kWindow, first / kWindow * 1e3, firstCpu / kWindow * 1e3, kWindow, last / kWindow * 1e3,
                    lastCpu / kWindow * 1e3, objectsAtHome,
                    objects.front(), kWindow, firstMax, kWindow, lastMax, kLevels, objects.back());
    }
}
BENCHMARK(BM_Soak1000Levels)->Iterations(1)->Unit(benchmark::kSecond);

// Start-up, ten levels and the party screen opened: the whole session's wall time, and how many
// times faster than real time it runs.
bool PlaySession(Player& player) {
    if (!player.Launch()) return false;
    for (int level = 0; level < 10; ++level) {
        if (!player.PlayLevel()) return false;
    }
    return player.OpenParty();
}

void BM_ScriptedSession(benchmark::State& state) {
    double simulated = 0, wall = 0, cpu = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<Player>();
        state.ResumeTiming();
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        if (!PlaySession(*player)) {
            state.SkipWithError(("session: " + player->error()).c_str());
            return;
        }
        wall += SecondsSince(start);
        cpu += ThreadCpuSeconds() - cpuStart;
        simulated += player->SimulatedSeconds();
        frames += player->SimulatedSeconds() * Platform::Time::targetFrameRate();
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
    // The heaviest frame and press come from probed sessions outside the timing, the worst of
    // three: the CPU figure is what the frame itself costs (a level's start), the wall figure is
    // only as good as the machine is quiet.
    double worstFrame = 0, worstFrameWall = 0, worstPress = 0;
    for (int run = 0; run < 3; ++run) {
        Player probed(true);
        if (!PlaySession(probed)) {
            state.SkipWithError(("probed session: " + probed.error()).c_str());
            return;
        }
        worstFrame = std::max(worstFrame, probed.WorstFrameSeconds());
        worstFrameWall = std::max(worstFrameWall, probed.WorstFrameWallSeconds());
        worstPress = std::max(worstPress, probed.WorstPressSeconds());
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = simulated / wall;
    state.counters["x_realtime_cpu"] = simulated / cpu;
    state.counters["us_per_frame"] = wall / frames * 1e6;
    state.counters["worst_frame_us"] = worstFrame * 1e6;
    state.counters["worst_frame_wall_us"] = worstFrameWall * 1e6;
    state.counters["worst_press_us"] = worstPress * 1e6;
}
BENCHMARK(BM_ScriptedSession)->Iterations(5)->Unit(benchmark::kMillisecond);

// A new install, in process: the engine made, the game registered, the first scene loaded and
// its first frame stepped. The data folder is made and removed outside the timing.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = MakeFolder();
        Platform::EngineOptions options;
        options.persistentDataPath = folder.string();
        state.ResumeTiming();
        auto engine = std::make_unique<Platform::Engine>(options);
        Plumvale::Content::RegisterGame();
        engine->Start(0);
        engine->StepFrame();
        state.PauseTiming();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// The session above once, for memory: the process's resident peak (VmHWM) over it, after the
// peak is reset to the current size, and the resident size it started from.
void BM_SessionPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to the current VmRSS
        const auto before = StatusMegabytes("VmRSS");
        {
            Player player;
            if (!PlaySession(player)) {
                state.SkipWithError(("session: " + player.error()).c_str());
                return;
            }
        }
        const auto peak = StatusMegabytes("VmHWM");
        if (!before || !peak) {
            state.SkipWithError("no VmRSS/VmHWM in /proc/self/status");
            return;
        }
        state.counters["rss_before_MB"] = *before;
        state.counters["peak_MB"] = *peak;
        state.counters["peak_delta_MB"] = *peak - *before;
    }
}
BENCHMARK(BM_SessionPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
