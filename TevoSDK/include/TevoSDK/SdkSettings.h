#pragma once
// The settings asset "TevoSdkSettings": every identifier and switch of the services and ad
// layers. The program carries the asset built in (TevoSDK/Resources/TevoSdkSettings.json); it is
// read-only at run time and reaches the code through DataSdkManager's `sdkSettings`. The same
// file also holds the switches of the TevoSDK bootstrap component (TevoSdkSwitches). The
// simulated SDKs' file may override its fields in a "settings" section, so that a run of the host
// can take any ad route (Load applies it).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TevoSDK/AdTypes.h"
#include "platform/engine/GameObject.h"

namespace Platform::Sdk {
class SdkSection;
}

namespace Tevo {

enum class GoogleCmpDebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
const char* ToString(GoogleCmpDebugGeography value);
std::optional<GoogleCmpDebugGeography> ParseGoogleCmpDebugGeography(std::string_view name);

// Field defaults are those of a fresh asset.
struct SdkSettings {
    static constexpr const char* SettingsResDir = "Assets/TevoSDK/Resources";
    static constexpr const char* SettingsFile = "TevoSdkSettings";
    static constexpr const char* SettingsFileExtension = ".asset";
    static std::string SettingsFullPath();  // "Assets/TevoSDK/Resources/TevoSdkSettings.asset"

    int SESSION_TIME_OUT = 0;
    bool ANALYTICS_LOW_MODE_ACTIVE = false;
    std::string APPSFLYER_DEV_KEY;
    std::string APPSFLYER_APP_ID;
    bool APPSFLYER_IS_DEBUG = false;
    bool APPSFLYER_GET_CONVERSATION_DATA = false;
    GoogleCmpDebugGeography CMP_DEBUG_GEO = GoogleCmpDebugGeography::Disabled;
    std::vector<std::string> CMP_TEST_DEVICES;  // empty: none
    Platform::Ref<Platform::Component> CMP_PRIVACY_BUTTON;
    AdNetwork MEDIATION = AdNetwork::None;
    AdNetwork OPEN_AD_NETWORK = AdNetwork::None;
    AdNetwork NATIVE_AD_NETWORK = AdNetwork::None;
    unsigned WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT = 60;
    bool IS_OPENAD_SHOW_IN_FIRST_OPEN = false;
    std::string PLAY_LOADING_TEMPLATE;  // resource path of the PlayLoading template; empty: none
    bool IS_CAN_SHOW_BANNER_DEFAULT = true;
    AdShowStatus INTERS_SHOW_EDITOR_STATUS = AdShowStatus::ShowOK;
    AdShowStatus REWARD_SHOW_EDITOR_STATUS = AdShowStatus::ShowOK;
    std::vector<AdUnitValue> ADMOB_AD_UNIT;
    std::vector<AdUnitValue> APPLOVIN_AD_UNIT;

    // The built-in asset, parsed anew on each call, with the "settings" section of the simulated
    // SDKs' file (Platform::Sdk::SdkConfig) applied over it.
    static std::shared_ptr<const SdkSettings> Load();
    // An asset from its JSON text. Each missing member, wrong type or unknown enum name logs one
    // error line and keeps the fresh-asset value; a text that is not a JSON object gives a fresh
    // asset with one error line.
    static SdkSettings Parse(std::string_view json);
    // Sets each field the section names. Enums are given by name only; a unit list replaces the
    // whole list, and its records may leave members out (they take a new record's values). A
    // field that is unknown, of the wrong type or out of range logs one line and keeps its value;
    // a unit list with any bad record keeps its whole list.
    void ApplyOverrides(const Platform::Sdk::SdkSection& section);

    friend bool operator==(const SdkSettings&, const SdkSettings&) = default;
};

// The bootstrap component's switches, from the "TevoSDK" member of the same file.
struct TevoSdkSwitches {
    bool autoInit = true;
    bool autoATT = true;
    bool autoCMP = true;
    bool autoNotification = false;

    static TevoSdkSwitches Load();
    static TevoSdkSwitches Parse(std::string_view json);
};

}  // namespace Tevo
