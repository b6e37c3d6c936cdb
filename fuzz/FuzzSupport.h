#pragma once
// Shared by the fuzz targets: the input as text, a check that aborts (so libFuzzer keeps the
// input) with a line saying which property broke, and the engine a reader needs: a fresh one per
// input for readers that keep per-engine state, one for the whole run for those that only log.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace Fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

// An engine with no data folder: stores stay in memory, nothing touches the disk.
inline Platform::EngineOptions MemoryOnly() { return Platform::EngineOptions{}; }

// One engine for the whole run, for readers whose only trace in an engine is its log: an engine
// per input costs more than many reads. What an input logged goes when it ends, since memory an
// input leaves behind makes libFuzzer run it again under the leak checker.
struct ReusedEngine {
    Platform::Engine& engine = Shared();
    ReusedEngine() = default;
    ReusedEngine(const ReusedEngine&) = delete;
    ReusedEngine& operator=(const ReusedEngine&) = delete;
    ~ReusedEngine() { engine.log().Clear(); }

    static Platform::Engine& Shared() {
        static Platform::Engine shared(MemoryOnly());
        return shared;
    }
};

}  // namespace Fuzz

#define FUZZ_CHECK(cond)                                  \
    do {                                                  \
        if (!(cond)) ::Fuzz::Fail(#cond, __FILE__, __LINE__); \
    } while (0)
