#include "TevoSDK/SdkSettings.h"

#include "EmbeddedAssets.h"
#include "JsonFields.h"
#include "TevoSDK/TevoLogger.h"

namespace Tevo {

namespace {

constexpr const char* kAsset = "TevoSdkSettings";

std::optional<nlohmann::json> ParseObject(std::string_view json, const char* asset) {
    auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        TevoLogger::LogError(std::string(asset) + ": not a JSON object; using a fresh asset");
        return std::nullopt;
    }
    return parsed;
}

AdUnitValue ParseUnit(const nlohmann::json& item, const std::string& context) {
    AdUnitValue unit;
    if (!item.is_object()) {
        TevoLogger::LogError(context + ": must be an ad unit record; using a new record");
        return unit;
    }
    const detail::JsonFields f(item, context);
    f.Text("name", unit.name);
    f.Text("adUnitId", unit.adUnitId);
    f.Enum("type", unit.type, ParseAdUnitType, [](AdUnitType v) { return ToString(v); });
    f.Enum("size", unit.size, ParseAdUnitSize, [](AdUnitSize v) { return ToString(v); });
    f.Bool("isManualLoad", unit.isManualLoad);
    f.Bool("isShowAfterLoaded", unit.isShowAfterLoaded);
    f.Enum("position", unit.position, ParseAdUnitPosition, [](AdUnitPosition v) { return ToString(v); });
    f.Int("x", unit.x);
    f.Int("y", unit.y);
    f.Bool("isCollapsible", unit.isCollapsible);
    f.Int("timeRefresh", unit.timeRefresh);
    f.Bool("isSupportNotch", unit.isSupportNotch);
    return unit;
}

void ParseUnits(const detail::JsonFields& f, const char* key, std::vector<AdUnitValue>& out) {
    const nlohmann::json* v = f.Member(key, "[]");
    if (!v) return;
    if (!v->is_array()) return f.Wrong(key, "an array of ad unit records", "[]");
    for (std::size_t i = 0; i < v->size(); ++i) {
        out.push_back(ParseUnit((*v)[i], std::string(kAsset) + ": " + key + "[" + std::to_string(i) + "]"));
    }
}

}  // namespace

const char* ToString(GoogleCmpDebugGeography value) {
    switch (value) {
        case GoogleCmpDebugGeography::Disabled: return "Disabled";
        case GoogleCmpDebugGeography::EEA: return "EEA";
        case GoogleCmpDebugGeography::NotEEA: return "NotEEA";
    }
    return "Disabled";
}

std::optional<GoogleCmpDebugGeography> ParseGoogleCmpDebugGeography(std::string_view name) {
    for (auto v : {GoogleCmpDebugGeography::Disabled, GoogleCmpDebugGeography::EEA, GoogleCmpDebugGeography::NotEEA}) {
        if (name == ToString(v)) return v;
    }
    return std::nullopt;
}

std::string SdkSettings::SettingsFullPath() {
    return std::string(SettingsResDir) + "/" + SettingsFile + SettingsFileExtension;
}

std::shared_ptr<const SdkSettings> SdkSettings::Load() {
    return std::make_shared<const SdkSettings>(Parse(detail::kTevoSdkSettingsJson));
}

SdkSettings SdkSettings::Parse(std::string_view json) {
    SdkSettings s;
    const auto root = ParseObject(json, kAsset);
    if (!root) return s;
    const detail::JsonFields f(*root, kAsset);
    const auto network = [](AdNetwork v) { return ToString(v); };
    const auto status = [](AdShowStatus v) { return ToString(v); };
    f.Int("SESSION_TIME_OUT", s.SESSION_TIME_OUT);
    f.Bool("ANALYTICS_LOW_MODE_ACTIVE", s.ANALYTICS_LOW_MODE_ACTIVE);
    f.Text("APPSFLYER_DEV_KEY", s.APPSFLYER_DEV_KEY);
    f.Text("APPSFLYER_APP_ID", s.APPSFLYER_APP_ID);
    f.Bool("APPSFLYER_IS_DEBUG", s.APPSFLYER_IS_DEBUG);
    f.Bool("APPSFLYER_GET_CONVERSATION_DATA", s.APPSFLYER_GET_CONVERSATION_DATA);
    f.Enum("CMP_DEBUG_GEO", s.CMP_DEBUG_GEO, ParseGoogleCmpDebugGeography, [](GoogleCmpDebugGeography v) { return ToString(v); });
    f.TextList("CMP_TEST_DEVICES", s.CMP_TEST_DEVICES);
    // A button reference cannot be written in JSON: only null is meaningful here.
    if (const nlohmann::json* v = f.Member("CMP_PRIVACY_BUTTON", "null"); v && !v->is_null()) {
        f.Wrong("CMP_PRIVACY_BUTTON", "null", "null");
    }
    f.Enum("MEDIATION", s.MEDIATION, ParseAdNetwork, network);
    f.Enum("OPEN_AD_NETWORK", s.OPEN_AD_NETWORK, ParseAdNetwork, network);
    f.Enum("NATIVE_AD_NETWORK", s.NATIVE_AD_NETWORK, ParseAdNetwork, network);
    f.UInt("WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT", s.WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT);
    f.Bool("IS_OPENAD_SHOW_IN_FIRST_OPEN", s.IS_OPENAD_SHOW_IN_FIRST_OPEN);
    f.OptionalText("PLAY_LOADING_TEMPLATE", s.PLAY_LOADING_TEMPLATE);
    f.Bool("IS_CAN_SHOW_BANNER_DEFAULT", s.IS_CAN_SHOW_BANNER_DEFAULT);
    f.Enum("INTERS_SHOW_EDITOR_STATUS", s.INTERS_SHOW_EDITOR_STATUS, ParseAdShowStatus, status);
    f.Enum("REWARD_SHOW_EDITOR_STATUS", s.REWARD_SHOW_EDITOR_STATUS, ParseAdShowStatus, status);
    ParseUnits(f, "ADMOB_AD_UNIT", s.ADMOB_AD_UNIT);
    ParseUnits(f, "APPLOVIN_AD_UNIT", s.APPLOVIN_AD_UNIT);
    return s;
}

TevoSdkSwitches TevoSdkSwitches::Load() { return Parse(detail::kTevoSdkSettingsJson); }

TevoSdkSwitches TevoSdkSwitches::Parse(std::string_view json) {
    TevoSdkSwitches s;
    const auto root = ParseObject(json, kAsset);
    if (!root) return s;
    const nlohmann::json* member = detail::JsonFields(*root, kAsset).Member("TevoSDK", "the defaults");
    if (!member) return s;
    if (!member->is_object()) {
        detail::JsonFields(*root, kAsset).Wrong("TevoSDK", "an object", "the defaults");
        return s;
    }
    const detail::JsonFields f(*member, std::string(kAsset) + ": TevoSDK");
    f.Bool("autoInit", s.autoInit);
    f.Bool("autoATT", s.autoATT);
    f.Bool("autoCMP", s.autoCMP);
    f.Bool("autoNotification", s.autoNotification);
    return s;
}

}  // namespace Tevo
