#pragma once
// The simulated SDKs' behaviour file, per engine. The host sets `file` before the first frame;
// each simulated SDK reads its own top-level section the first time it is used in that engine.
// Without a file every SDK keeps its offline defaults (everything succeeds quickly).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform::Sdk {

struct SdkConfig {
    std::string file;

    // The current engine's configuration.
    static SdkConfig& Get();

    // The named top-level object of the file, or nullptr when there is none. A file that cannot
    // be read or parsed, or a section that is not an object, logs one error and counts as absent.
    const nlohmann::json* Section(std::string_view name);

private:
    void Load();
    bool loaded_ = false;
    nlohmann::json document_ = nlohmann::json::object();
};

}  // namespace Platform::Sdk
