/*
 * Gives a test an engine whose persistent data lives in its own temporary folder, which outlasts
 * the engine and its restarts.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace Testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    std::random_device rd;
    for (;;) {
        path_ = base / ("plumvale-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                        std::to_string(rd() % 100000));
        // False means the folder already existed, so another name is tried.
        if (std::filesystem::create_directories(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A virtual call in a constructor does not reach derived overrides, so this uses the base
// Options().
EngineFixture::EngineFixture() : engine_(std::make_unique<Platform::Engine>(Options())) {}

EngineFixture::~EngineFixture() { engine_.reset(); }

Platform::EngineOptions EngineFixture::Options() const {
    Platform::EngineOptions options;
    options.persistentDataPath = dir_.path().string();
    return options;
}

void EngineFixture::Restart() {
    // Otherwise the new engine would be built while the old one still exists.
    engine_.reset();
    engine_ = std::make_unique<Platform::Engine>(Options());
}

}  // namespace Testing
