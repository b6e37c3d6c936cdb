#pragma once
// The settings asset "TevoRemoteConfigDefaultSettings": the typed defaults of the remote values.
// The program carries it built in (TevoSDK/Resources/TevoRemoteConfigDefaultSettings.json).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tevo {

enum class RemoteParamType { String = 0, Long = 1, Double = 2, Boolean = 3 };
const char* ToString(RemoteParamType type);
std::optional<RemoteParamType> ParseRemoteParamType(std::string_view name);

// The value is kept as the asset's text; RemoteConfig parses it by its type.
struct RemoteParam {
    std::string key;
    RemoteParamType type = RemoteParamType::String;
    std::string value;
};

struct RemoteConfigDefaultSettings {
    static constexpr const char* SettingsResDir = "Assets/TevoSDK/Resources";
    static constexpr const char* SettingsFile = "TevoRemoteConfigDefaultSettings";
    static std::string SettingsFullPath();  // ".../TevoRemoteConfigDefaultSettings.asset"

    std::vector<RemoteParam> remoteDefaults;

    // The built-in asset, parsed anew on each call.
    static std::shared_ptr<const RemoteConfigDefaultSettings> Load();
    // An entry that is not {"key": text, "type": name, "value": text} logs one error line and is
    // left out; so is a key given twice (the first stays).
    static RemoteConfigDefaultSettings Parse(std::string_view json);
};

}  // namespace Tevo
