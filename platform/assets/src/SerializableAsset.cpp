/*
 * Fills an asset from JSON. Text is checked for nesting and parsed, then handed on as data, from
 * which the asset reads its own fields before its after-load step runs. Each stage that fails logs
 * an error with the asset's label and returns false.
 */
#include "platform/assets/SerializableAsset.h"

#include <exception>
#include <string>

#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {
std::string Label(const SerializableAsset& asset) {
    return asset.name().empty() ? std::string("asset") : "asset \"" + asset.name() + "\"";
}
}  // namespace

// Only logs, so a field that does not fit does not by itself fail the load.
void SerializableAsset::LogBadField(std::string_view key) const {
    Debug::LogError(Label(*this) + ": field \"" + std::string(key) + "\" does not fit its type; it keeps its value");
}

bool LoadFromJson(SerializableAsset& asset, const nlohmann::json& data) {
    if (!data.is_object()) {
        Debug::LogError(Label(asset) + ": the data is not a JSON object; nothing was loaded");
        return false;
    }
    try {
        asset.ReadFields(data);
    } catch (const std::exception& e) {
        // Nothing is rolled back: fields read before the exception keep their new values.
        Debug::LogError(Label(asset) + ": reading the fields failed (" + e.what() + "); the after-load step did not run");
        return false;
    }
    asset.OnAfterDeserialize();
    return true;
}

bool LoadFromJsonText(SerializableAsset& asset, std::string_view text) {
    if (!JsonNestingWithin(text)) {
        Debug::LogError(Label(asset) + ": the text nests deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels; nothing was loaded");
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested next.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        Debug::LogError(Label(asset) + ": the text is not valid JSON; nothing was loaded");
        return false;
    }
    return LoadFromJson(asset, data);
}

}  // namespace Platform
