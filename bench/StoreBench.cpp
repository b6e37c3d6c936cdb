// One read and one write of the save file and of the preference store, on files in a fresh
// temporary folder; and a store's open and close as each start of the app does them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"

namespace {

// An engine on its own temporary data folder, removed afterwards.
class StoreWorld {
public:
    StoreWorld() : folder_(MakeFolder()), engine_(Options(folder_)) {}
    ~StoreWorld() {
        // With an error code remove_all reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    StoreWorld(const StoreWorld&) = delete;
    StoreWorld& operator=(const StoreWorld&) = delete;

private:
    static std::filesystem::path MakeFolder() {
        std::random_device rd;
        for (;;) {
            // create_directories returns true only when it made the folder, so a name already
            // taken leads to another random number; a real failure throws and ends the loop.
            auto path = std::filesystem::temp_directory_path() / ("plumvale-bench-" + std::to_string(rd()));
            if (std::filesystem::create_directories(path)) return path;
        }
    }
    static Platform::EngineOptions Options(const std::filesystem::path& folder) {
        Platform::EngineOptions options;
        options.persistentDataPath = folder.string();
        return options;
    }
    // Must stay declared before engine_: members are initialised in declaration order, and Options
    // reads this path to build the engine.
    std::filesystem::path folder_;
    Platform::Engine engine_;
};

std::filesystem::path MakeBenchFolder() {
    std::random_device rd;
    for (;;) {
        auto path = std::filesystem::temp_directory_path() / ("plumvale-bench-" + std::to_string(rd()));
        if (std::filesystem::create_directories(path)) return path;
    }
}

// A returning player's start: a file of `state.range(0)` keys opened, one key read, closed.
void BM_StoreOpenReturning(benchmark::State& state) {
    const auto folder = MakeBenchFolder();
    const std::string file = (folder / "save.db").string();
    {
        Platform::KeyValueStore store(file);
        store.BeginBatch();
        for (int i = 0; i < state.range(0); ++i) {
            store.Set("key" + std::to_string(i), Platform::KeyValueStore::Value{std::int64_t{i}});
        }
        store.EndBatch();
    }
    for (auto _ : state) {
        Platform::KeyValueStore store(file);
        benchmark::DoNotOptimize(store.Has("key1"));
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_StoreOpenReturning)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

// A new install's start: no file yet; the store made, one key written, closed.
void BM_StoreOpenNewInstall(benchmark::State& state) {
    const auto folder = MakeBenchFolder();
    const std::string file = (folder / "save.db").string();
    for (auto _ : state) {
        {
            Platform::KeyValueStore store(file);
            benchmark::DoNotOptimize(store.Set("gold", Platform::KeyValueStore::Value{std::int64_t{30}}));
        }
        state.PauseTiming();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix, ec);
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_StoreOpenNewInstall)->Unit(benchmark::kMicrosecond);

void BM_SaveFileRead(benchmark::State& state) {
    StoreWorld world;
    // Stored once before the loop, so the timed reads look up a key that has been set.
    Platform::SaveFile::SetInt("gold", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(Platform::SaveFile::GetInt("gold", 0));
}
BENCHMARK(BM_SaveFileRead);

void BM_SaveFileWrite(benchmark::State& state) {
    StoreWorld world;
    int gold = 0;
    // The increment comes first, so the writes carry 1, 2, 3 and so on, and none repeats the value
    // before it.
    for (auto _ : state) benchmark::DoNotOptimize(Platform::SaveFile::SetInt("gold", ++gold));
}
BENCHMARK(BM_SaveFileWrite);

// A collection-sized record saved again and again, one byte longer or shorter each time, as a look
// added or claimed changes it (the record grows with the collection: about 24 kB after 100
// levels, 240 kB after 1,000). The log is copied back into the file as it fills, as in a long
// session.
void BM_SaveFileLargeRecord(benchmark::State& state) {
    StoreWorld world;
    std::string record = '"' + std::string(static_cast<std::size_t>(state.range(0)), 'r') + '"';
    bool longer = false;
    for (auto _ : state) {
        // A record of another length is written whole; one of the same length SQLite would
        // patch in place.
        longer = !longer;
        if (longer) {
            record.insert(1, 1, 's');
        } else {
            record.erase(1, 1);
        }
        benchmark::DoNotOptimize(Platform::SaveFile::SetJsonText("SaveMainGameData", record));
    }
}
BENCHMARK(BM_SaveFileLargeRecord)->Arg(24'000)->Arg(240'000)->Unit(benchmark::kMicrosecond);

void BM_PlayerPrefsRead(benchmark::State& state) {
    StoreWorld world;
    Platform::PlayerPrefs::SetInt("level_start_count", 7);
    for (auto _ : state) benchmark::DoNotOptimize(Platform::PlayerPrefs::GetInt("level_start_count"));
}
BENCHMARK(BM_PlayerPrefsRead);

void BM_PlayerPrefsWrite(benchmark::State& state) {
    StoreWorld world;
    int count = 0;
    // Counts up as the save file benchmark does, giving each write a value that differs from the
    // last.
    for (auto _ : state) benchmark::DoNotOptimize(Platform::PlayerPrefs::SetInt("level_start_count", ++count));
}
BENCHMARK(BM_PlayerPrefsWrite);

}  // namespace
