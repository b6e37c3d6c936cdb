#pragma once
// A fresh engine per test, with a temporary data folder removed afterwards, and ways to step it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"

namespace Testing {

// A temporary folder that is removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    Platform::Engine& engine() { return *engine_; }
    // Replaces the engine with a new one on the same data folder (a restart of the program).
    void Restart();
    void Frames(int n) { engine_->StepFrames(n); }
    void Seconds(double s) { engine_->StepSeconds(s); }
    bool LogContains(const std::string& fragment) const { return engine_->log().Contains(fragment); }
    const std::filesystem::path& dataDir() const { return dir_.path(); }

    // Options of the engine; a derived fixture that overrides them calls Restart() in SetUp.
    virtual Platform::EngineOptions Options() const;

private:
    TempDir dir_;
    std::unique_ptr<Platform::Engine> engine_;
};

}  // namespace Testing
