/*
 * Builds the SDK's settings from an embedded JSON asset and lays configured overrides on top.
 * SdkSettings::Load parses the built-in text, applies the override section if there is one, and
 * freezes the result behind a pointer to const. The two passes treat bad ad units differently: the
 * parse puts a fresh record in place of a bad one, while an override list is taken whole or not at
 * all. TevoSdkSwitches reads a nested object of the same asset in its own pass and takes no
 * overrides.
 */
#include "TevoSDK/SdkSettings.h"

#include <limits>

#include "EmbeddedAssets.h"
#include "JsonFields.h"
#include "TevoSDK/TevoLogger.h"
#include "platform/sdk/SdkConfig.h"

namespace Tevo {

namespace {

constexpr const char* kAsset = "TevoSdkSettings";

// Valid JSON of another kind, such as a top-level array, is refused just like malformed text.
// Callers answer nullopt by returning a default-constructed object, so loading goes on with
// defaults.
std::optional<nlohmann::json> ParseObject(std::string_view json, const char* asset) {
    auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        TevoLogger::LogError(std::string(asset) + ": not a JSON object; using a fresh asset");
        return std::nullopt;
    }
    return parsed;
}

// Starts from a default AdUnitValue and hands its fields to the readers one by one. The context
// string, such as "TevoSdkSettings: ADMOB_AD_UNIT[2]", tells a log reader which record is meant.
AdUnitValue ParseUnit(const nlohmann::json& item, const std::string& context) {
    AdUnitValue unit;
    if (!item.is_object()) {
        TevoLogger::LogError(context + ": must be an ad unit record; using a new record");
        return unit;
    }
    const detail::JsonFields f(item, context);
    f.Text("name", unit.name);
    f.Text("adUnitId", unit.adUnitId);
    // The lambda is needed because ToString is overloaded for several enums; it picks the overload
    // for this one.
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

// Appends one unit per array element, even for an element that is not an object, so positions in
// the list match those in the asset: three elements give three units. A value that is not an array
// leaves the list as it was.
void ParseUnits(const detail::JsonFields& f, const char* key, std::vector<AdUnitValue>& out) {
    const nlohmann::json* v = f.Member(key, "[]");
    if (!v) return;
    if (!v->is_array()) return f.Wrong(key, "an array of ad unit records", "[]");
    for (std::size_t i = 0; i < v->size(); ++i) {
        out.push_back(ParseUnit((*v)[i], std::string(kAsset) + ": " + key + "[" + std::to_string(i) + "]"));
    }
}

// "A, B, C": the names an enum of `count` values starting at 0 accepts, for the override lines.
template <class E>
std::string Names(int count) {
    // Nothing ties the count to the enum. When an enumerator is added, the number passed by the
    // callers has to grow with it, or the new name is left out of the text. A count of 0 gives an
    // empty string.
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + std::string(ToString(static_cast<E>(i)));
    return out;
}

// One unit record of an override list; members left out keep a new record's values.
bool OverrideUnit(const Platform::Sdk::SdkSection& r, AdUnitValue& unit) {
    // The && chain stops at the first reader that returns false, so the unit may be half filled by
    // then. The caller must throw it away on false. A member added to AdUnitValue needs an entry
    // in this name list as well as a reader below.
    return r.RejectUnknown({"name", "adUnitId", "type", "size", "isManualLoad", "isShowAfterLoaded", "position", "x", "y",
                            "isCollapsible", "timeRefresh", "isSupportNotch"}) &&
           r.Text("name", unit.name) && r.Text("adUnitId", unit.adUnitId) &&
           r.Enum("type", unit.type, ParseAdUnitType, Names<AdUnitType>(6)) &&
           r.Enum("size", unit.size, ParseAdUnitSize, Names<AdUnitSize>(6)) && r.Bool("isManualLoad", unit.isManualLoad) &&
           r.Bool("isShowAfterLoaded", unit.isShowAfterLoaded) &&
           r.Enum("position", unit.position, ParseAdUnitPosition, Names<AdUnitPosition>(10)) && r.Integer("x", unit.x) &&
           r.Integer("y", unit.y) && r.Bool("isCollapsible", unit.isCollapsible) && r.Integer("timeRefresh", unit.timeRefresh) &&
           r.Bool("isSupportNotch", unit.isSupportNotch);
}

// A whole unit list, or nothing: a list with one bad record keeps the built-in list.
void OverrideUnits(const Platform::Sdk::SdkSection& r, const char* key, std::vector<AdUnitValue>& out) {
    const nlohmann::json* v = r.Member(key);
    // No such member means no override, and the list from the asset stands.
    if (!v) return;
    if (!v->is_array()) return r.Reject(key, "must be an array of ad unit records");
    // Handed to the sections made below, so that a report about one record also states what
    // becomes of the whole list.
    const std::string keeps = std::string(key) + " keeps its built-in list";
    // Records are gathered in a local list; out is untouched until the last one has passed, so an
    // early return cannot leave a mixture of old and new units.
    std::vector<AdUnitValue> units;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string path = r.path() + key + "[" + std::to_string(i) + "]";
        const nlohmann::json& item = (*v)[i];
        if (!item.is_object()) {
            // The path is already complete here, so this section is given an empty prefix of its
            // own.
            Platform::Sdk::SdkSection(r.json(), r.sdk(), {}, keeps).Reject(path, "must be an ad unit record");
            return;
        }
        AdUnitValue unit;
        // The trailing dot makes member names read as a path: with an empty outer path, the third
        // record's name is "ADMOB_AD_UNIT[2].name".
        if (!OverrideUnit(Platform::Sdk::SdkSection(item, r.sdk(), path + ".", keeps), unit)) return;
        units.push_back(std::move(unit));
    }
    // Replaces the list rather than adding to it, so an empty override array removes all the
    // built-in units.
    out = std::move(units);
}

}  // namespace

const char* ToString(GoogleCmpDebugGeography value) {
    switch (value) {
        case GoogleCmpDebugGeography::Disabled: return "Disabled";
        case GoogleCmpDebugGeography::EEA: return "EEA";
        case GoogleCmpDebugGeography::NotEEA: return "NotEEA";
    }
    // Reached only by a value outside the named enumerators, for example one made by a cast.
    return "Disabled";
}

// Exact, case-sensitive match on the names ToString gives, so "EEA" is found and "eea" is not.
std::optional<GoogleCmpDebugGeography> ParseGoogleCmpDebugGeography(std::string_view name) {
    for (auto v : {GoogleCmpDebugGeography::Disabled, GoogleCmpDebugGeography::EEA, GoogleCmpDebugGeography::NotEEA}) {
        if (name == ToString(v)) return v;
    }
    return std::nullopt;
}

std::string SdkSettings::SettingsFullPath() {
    return std::string(SettingsResDir) + "/" + SettingsFile + SettingsFileExtension;
}

// Overrides must come after the parse, since they replace what it stored. Nothing is cached: a
// second call parses again and returns a separate object.
std::shared_ptr<const SdkSettings> SdkSettings::Load() {
    SdkSettings settings = Parse(detail::kTevoSdkSettingsJson);
    if (const auto section = Platform::Sdk::SdkConfig::Get().Reader("settings", kAsset)) settings.ApplyOverrides(*section);
    return std::make_shared<const SdkSettings>(std::move(settings));
}

// Results of the readers are ignored on purpose of independence: a setting that is refused does
// not stop the ones after it. This differs from OverrideUnit, where one failure ends the record.
void SdkSettings::ApplyOverrides(const Platform::Sdk::SdkSection& r) {
    // These names must stay in step with the readers below. A setting that is read but not listed
    // here would be reported as unknown.
    r.RejectUnknown({"SESSION_TIME_OUT", "ANALYTICS_LOW_MODE_ACTIVE", "APPSFLYER_DEV_KEY", "APPSFLYER_APP_ID",
                     "APPSFLYER_IS_DEBUG", "APPSFLYER_GET_CONVERSATION_DATA", "CMP_DEBUG_GEO", "CMP_TEST_DEVICES",
                     "CMP_PRIVACY_BUTTON", "MEDIATION", "OPEN_AD_NETWORK", "NATIVE_AD_NETWORK",
                     "WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT", "IS_OPENAD_SHOW_IN_FIRST_OPEN", "PLAY_LOADING_TEMPLATE",
                     "IS_CAN_SHOW_BANNER_DEFAULT", "INTERS_SHOW_EDITOR_STATUS", "REWARD_SHOW_EDITOR_STATUS", "ADMOB_AD_UNIT",
                     "APPLOVIN_AD_UNIT"});
    // Built once because several settings below share the same list of names.
    const std::string networks = Names<AdNetwork>(4);
    const std::string statuses = Names<AdShowStatus>(13);
    r.Integer("SESSION_TIME_OUT", SESSION_TIME_OUT);
    r.Bool("ANALYTICS_LOW_MODE_ACTIVE", ANALYTICS_LOW_MODE_ACTIVE);
    r.Text("APPSFLYER_DEV_KEY", APPSFLYER_DEV_KEY);
    r.Text("APPSFLYER_APP_ID", APPSFLYER_APP_ID);
    r.Bool("APPSFLYER_IS_DEBUG", APPSFLYER_IS_DEBUG);
    r.Bool("APPSFLYER_GET_CONVERSATION_DATA", APPSFLYER_GET_CONVERSATION_DATA);
    r.Enum("CMP_DEBUG_GEO", CMP_DEBUG_GEO, ParseGoogleCmpDebugGeography, Names<GoogleCmpDebugGeography>(3));
    r.TextList("CMP_TEST_DEVICES", CMP_TEST_DEVICES);
    // The name is in the accepted list above so that it gets this specific message instead of
    // being treated as unknown.
    if (r.Has("CMP_PRIVACY_BUTTON")) r.Reject("CMP_PRIVACY_BUTTON", "cannot be set: it is a button of a scene");
    r.Enum("MEDIATION", MEDIATION, ParseAdNetwork, networks);
    r.Enum("OPEN_AD_NETWORK", OPEN_AD_NETWORK, ParseAdNetwork, networks);
    r.Enum("NATIVE_AD_NETWORK", NATIVE_AD_NETWORK, ParseAdNetwork, networks);
    // Read as an int by DataSdkManager, so nothing above the int range is taken.
    r.Integer("WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT", WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT, 0u,
              static_cast<unsigned>(std::numeric_limits<int>::max()));
    r.Bool("IS_OPENAD_SHOW_IN_FIRST_OPEN", IS_OPENAD_SHOW_IN_FIRST_OPEN);
    r.Text("PLAY_LOADING_TEMPLATE", PLAY_LOADING_TEMPLATE);
    r.Bool("IS_CAN_SHOW_BANNER_DEFAULT", IS_CAN_SHOW_BANNER_DEFAULT);
    r.Enum("INTERS_SHOW_EDITOR_STATUS", INTERS_SHOW_EDITOR_STATUS, ParseAdShowStatus, statuses);
    r.Enum("REWARD_SHOW_EDITOR_STATUS", REWARD_SHOW_EDITOR_STATUS, ParseAdShowStatus, statuses);
    // The two unit lists are independent: a bad record in one does not keep the other from being
    // replaced.
    OverrideUnits(r, "ADMOB_AD_UNIT", ADMOB_AD_UNIT);
    OverrideUnits(r, "APPLOVIN_AD_UNIT", APPLOVIN_AD_UNIT);
}

// Starts from the defaults of a new SdkSettings and passes its members to the readers. If the text
// is not an object, those defaults are returned, and Load can still apply overrides to them.
SdkSettings SdkSettings::Parse(std::string_view json) {
    SdkSettings s;
    const auto root = ParseObject(json, kAsset);
    if (!root) return s;
    const detail::JsonFields f(*root, kAsset);
    // Wrapped in lambdas to select one ToString overload; each is shared by the settings of that
    // enum type.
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

// Parses the built-in asset only, so the override section used by SdkSettings::Load has no effect
// on these switches.
TevoSdkSwitches TevoSdkSwitches::Load() { return Parse(detail::kTevoSdkSettingsJson); }

TevoSdkSwitches TevoSdkSwitches::Parse(std::string_view json) {
    TevoSdkSwitches s;
    const auto root = ParseObject(json, kAsset);
    if (!root) return s;
    // The switches sit one level down, under "TevoSDK". If that member is missing or not an
    // object, all four keep their defaults.
    const nlohmann::json* member = detail::JsonFields(*root, kAsset).Member("TevoSDK", "the defaults");
    if (!member) return s;
    if (!member->is_object()) {
        detail::JsonFields(*root, kAsset).Wrong("TevoSDK", "an object", "the defaults");
        return s;
    }
    // The longer context makes messages about a switch name the nested object, not just the asset.
    const detail::JsonFields f(*member, std::string(kAsset) + ": TevoSDK");
    f.Bool("autoInit", s.autoInit);
    f.Bool("autoATT", s.autoATT);
    f.Bool("autoCMP", s.autoCMP);
    f.Bool("autoNotification", s.autoNotification);
    return s;
}

}  // namespace Tevo
