#pragma once
// Shared by the fuzz targets: the input as text, a check that aborts (so libFuzzer keeps the
// input) with a line saying which property broke, and a fresh engine per input for readers that
// log or keep per-engine state.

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

}  // namespace Fuzz

#define FUZZ_CHECK(cond)                                  \
    do {                                                  \
        if (!(cond)) ::Fuzz::Fail(#cond, __FILE__, __LINE__); \
    } while (0)
