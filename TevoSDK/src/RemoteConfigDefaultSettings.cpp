/*
 * Turns an embedded JSON asset into a read-only list of typed default parameters. Load hands the
 * built-in text to Parse, which checks the records one by one, logs those it cannot use and keeps
 * the rest. Values stay as text next to their declared type; nothing here tests that the text can
 * be converted to it.
 */
#include "TevoSDK/RemoteConfigDefaultSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "EmbeddedAssets.h"
#include "TevoSDK/TevoLogger.h"

namespace Tevo {

namespace {
constexpr const char* kAsset = "TevoRemoteConfigDefaultSettings";
}

const char* ToString(RemoteParamType type) {
    switch (type) {
        case RemoteParamType::String: return "String";
        case RemoteParamType::Long: return "Long";
        case RemoteParamType::Double: return "Double";
        case RemoteParamType::Boolean: return "Boolean";
    }
    return "String";
}

// Compares against ToString, so the spelling of a name is kept in one place. The match is exact:
// "Long" is found, "long" gives nullopt. A new enumerator must be added to this list as well as to
// the switch.
std::optional<RemoteParamType> ParseRemoteParamType(std::string_view name) {
    for (auto t : {RemoteParamType::String, RemoteParamType::Long, RemoteParamType::Double, RemoteParamType::Boolean}) {
        if (name == ToString(t)) return t;
    }
    return std::nullopt;
}

std::string RemoteConfigDefaultSettings::SettingsFullPath() {
    return std::string(SettingsResDir) + "/" + SettingsFile + ".asset";
}

std::shared_ptr<const RemoteConfigDefaultSettings> RemoteConfigDefaultSettings::Load() {
    return std::make_shared<const RemoteConfigDefaultSettings>(Parse(detail::kTevoRemoteConfigDefaultSettingsJson));
}

RemoteConfigDefaultSettings RemoteConfigDefaultSettings::Parse(std::string_view json) {
    RemoteConfigDefaultSettings settings;
    // With exceptions off, malformed text comes back as a discarded value, which the next check
    // catches together with a wrong shape.
    const auto root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object() || !root.contains("remoteDefaults") || !root["remoteDefaults"].is_array()) {
        TevoLogger::LogError(std::string(kAsset) + ": not a JSON object with a remoteDefaults array; no defaults");
        return settings;
    }
    const auto& list = root["remoteDefaults"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        const std::string where = std::string(kAsset) + ": remoteDefaults[" + std::to_string(i) + "]";
        // get<std::string>() throws on a value that is not a string, so all three members are
        // tested first. A number must be quoted: "5" passes, a bare 5 drops the record.
        const auto text = [&](const char* k) { return item.is_object() && item.contains(k) && item[k].is_string(); };
        if (!text("key") || !text("type") || !text("value")) {
            TevoLogger::LogError(where + " must be {\"key\": text, \"type\": name, \"value\": text}; left out");
            continue;
        }
        const auto type = ParseRemoteParamType(item["type"].get<std::string>());
        if (!type) {
            TevoLogger::LogError(where + " has no type \"" + item["type"].get<std::string>() + "\"; left out");
            continue;
        }
        RemoteParam param{item["key"].get<std::string>(), *type, item["value"].get<std::string>()};
        // The first record with a key wins, so the order in the asset matters.
        const bool seen = std::any_of(settings.remoteDefaults.begin(), settings.remoteDefaults.end(),
                                      [&](const RemoteParam& p) { return p.key == param.key; });
        if (seen) {
            TevoLogger::LogError(where + " repeats the key \"" + param.key + "\"; left out");
            continue;
        }
        settings.remoteDefaults.push_back(std::move(param));
    }
    return settings;
}

}  // namespace Tevo
