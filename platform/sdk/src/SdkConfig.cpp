#include "platform/sdk/SdkConfig.h"

#include <fstream>

#include "platform/engine/Engine.h"

namespace Platform::Sdk {

SdkConfig& SdkConfig::Get() { return Engine::Current().Static<SdkConfig>(); }

void SdkConfig::Load() {
    loaded_ = true;
    if (file.empty()) return;
    std::ifstream in(file);
    if (!in) {
        Debug::LogError("SdkConfig: cannot read " + file + "; the simulated SDKs keep their defaults");
        return;
    }
    auto parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogError("SdkConfig: " + file + " is not a JSON object; the simulated SDKs keep their defaults");
        return;
    }
    document_ = std::move(parsed);
}

const nlohmann::json* SdkConfig::Section(std::string_view name) {
    if (!loaded_) Load();
    const auto it = document_.find(name);
    if (it == document_.end() || it->is_null()) return nullptr;
    if (!it->is_object()) {
        Debug::LogError("SdkConfig: section \"" + std::string(name) + "\" must be an object; it is ignored");
        return nullptr;
    }
    return &*it;
}

}  // namespace Platform::Sdk
