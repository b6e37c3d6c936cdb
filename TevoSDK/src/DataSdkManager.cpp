/*
 * Answers static questions about the SDK's settings, remote ad switches and a few saved integers,
 * so callers need no instance in hand. Plain settings go through Settings(), which serves fallback
 * values while no instance or no settings object is there. The IsRemove methods,
 * IsOpenAdShowInFirstOpen() and AdmobAdValueDivide() ask RemoteConfig on every call, so their
 * answers can change after a fetch is activated. The UserProp pairs read and write PlayerPrefs
 * directly and touch neither of the other two sources.
 */
#include "TevoSDK/DataSdkManager.h"

#include <limits>

#include "TevoSDK/Keys.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/ServiceInstance.h"
#include "TevoSDK/TevoLogger.h"
#include "platform/store/PlayerPrefs.h"

namespace Tevo {

namespace {
// Settings() returns a reference into this object, so it is kept by the engine rather than made on
// the stack.
struct FreshSettings {
    SdkSettings value;
};
}  // namespace

void DataSdkManager::Awake() { ServiceInstance<DataSdkManager>::Claim(*this); }

Platform::Ref<DataSdkManager> DataSdkManager::Instance() { return ServiceInstance<DataSdkManager>::Get(); }

// The local handle is gone once this returns, so the reference is meant for immediate use: the
// accessors below take their value out of it in the same call and do not keep it.
const SdkSettings& DataSdkManager::Settings() {
    const auto self = Instance();
    if (self && self->sdkSettings) return *self->sdkSettings;
    return Platform::Engine::Current().Static<FreshSettings>().value;
}

int DataSdkManager::SESSION_TIME_OUT() {
    const int value = Settings().SESSION_TIME_OUT;
    // Anything under 10, zero and negatives included, is replaced by 1800: a setting of 9 gives
    // 1800, while 10 stays 10.
    return value < 10 ? 1800 : value;
}

bool DataSdkManager::ANALYTICS_LOW_MODE_ACTIVE() { return Settings().ANALYTICS_LOW_MODE_ACTIVE; }
// Derived from the low-mode flag, so exactly one of the two modes is active at a time.
bool DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE() { return !Settings().ANALYTICS_LOW_MODE_ACTIVE; }
std::string DataSdkManager::APPSFLYER_DEV_KEY() { return Settings().APPSFLYER_DEV_KEY; }
std::string DataSdkManager::APPSFLYER_APP_ID() { return Settings().APPSFLYER_APP_ID; }
bool DataSdkManager::APPSFLYER_IS_DEBUG() { return Settings().APPSFLYER_IS_DEBUG; }
bool DataSdkManager::APPSFLYER_GET_CONVERSATION_DATA() { return Settings().APPSFLYER_GET_CONVERSATION_DATA; }
GoogleCmpDebugGeography DataSdkManager::CMP_DEBUG_GEO() { return Settings().CMP_DEBUG_GEO; }
std::vector<std::string> DataSdkManager::CMP_TEST_DEVICES() { return Settings().CMP_TEST_DEVICES; }
Platform::Ref<Platform::Component> DataSdkManager::CMP_PRIVACY_BUTTON() { return Settings().CMP_PRIVACY_BUTTON; }
AdNetwork DataSdkManager::MEDIATION() { return Settings().MEDIATION; }
AdNetwork DataSdkManager::OPEN_AD_NETWORK() { return Settings().OPEN_AD_NETWORK; }
AdNetwork DataSdkManager::NATIVE_AD_NETWORK() { return Settings().NATIVE_AD_NETWORK; }

int DataSdkManager::WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT() {
    const unsigned value = Settings().WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT;
    // Clamps instead of casting blindly: with a 32-bit int, a setting of 3000000000 comes back as
    // 2147483647 and not as a negative wait.
    return value > static_cast<unsigned>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

bool DataSdkManager::IS_OPENAD_SHOW_IN_FIRST_OPEN() { return Settings().IS_OPENAD_SHOW_IN_FIRST_OPEN; }

Platform::Template DataSdkManager::PLAY_LOADING_TEMPLATE() {
    const std::string& path = Settings().PLAY_LOADING_TEMPLATE;
    if (path.empty()) return {};  // the settings' way to have no resume ad
    Platform::Template found = Platform::Resources::Load(path);
    // The caller gets an empty template here just as for an empty path; the log line is the only
    // thing that tells a mistyped path from a deliberate blank.
    if (!found) TevoLogger::LogError("DataSdkManager: the overlay template \"" + path + "\" does not exist; no resume ad will be shown");
    return found;
}

bool DataSdkManager::IS_CAN_SHOW_BANNER_DEFAULT() { return Settings().IS_CAN_SHOW_BANNER_DEFAULT; }
AdShowStatus DataSdkManager::INTERS_SHOW_EDITOR_STATUS() { return Settings().INTERS_SHOW_EDITOR_STATUS; }
AdShowStatus DataSdkManager::REWARD_SHOW_EDITOR_STATUS() { return Settings().REWARD_SHOW_EDITOR_STATUS; }

// An empty name matches every unit of the type. The result keeps the settings' order and is built
// anew on each call.
std::vector<AdUnitValue> DataSdkManager::GetAdmobAdUnit(AdUnitType type, const std::string& name) {
    std::vector<AdUnitValue> out;
    for (const auto& unit : Settings().ADMOB_AD_UNIT) {
        if (unit.type == type && (name.empty() || unit.name == name)) out.push_back(unit.Clone());
    }
    return out;
}

std::vector<AdUnitValue> DataSdkManager::ADMOB_BANNER_UNIT() { return GetAdmobAdUnit(AdUnitType::Banner, ""); }
std::vector<AdUnitValue> DataSdkManager::ADMOB_INTERS_UNIT() { return GetAdmobAdUnit(AdUnitType::Interstitial, ""); }
std::vector<AdUnitValue> DataSdkManager::ADMOB_REWARD_UNIT() { return GetAdmobAdUnit(AdUnitType::Video, ""); }
std::vector<AdUnitValue> DataSdkManager::ADMOB_NATIVE_UNIT() { return GetAdmobAdUnit(AdUnitType::Native, ""); }

// The first OpenAd unit in settings order wins and later ones are ignored. The empty check has to
// come first, since front() on an empty vector is undefined.
std::optional<AdUnitValue> DataSdkManager::ADMOB_OPENAD_UNIT() {
    auto units = GetAdmobAdUnit(AdUnitType::OpenAd, "");
    if (units.empty()) return std::nullopt;
    return units.front();
}

std::vector<AdUnitValue> DataSdkManager::APPLOVIN_AD_UNITS() { return Settings().APPLOVIN_AD_UNIT; }

// The remote flag says "active" and this asks "removed", hence the negation. The default of true
// keeps ads on when there is neither a live nor a stored value: GetBoolean gives true, so this
// gives false. The three methods below work the same way.
bool DataSdkManager::IsRemoveBanner() { return !RemoteConfig::GetBoolean(Keys::RemoteConfig::AdBannerActive, true); }
bool DataSdkManager::IsRemoveInters() { return !RemoteConfig::GetBoolean(Keys::RemoteConfig::AdIntersActive, true); }
bool DataSdkManager::IsRemoveOpenAd() { return !RemoteConfig::GetBoolean(Keys::RemoteConfig::AdOpenadActive, true); }
bool DataSdkManager::IsRemoveNative() { return !RemoteConfig::GetBoolean(Keys::RemoteConfig::AdNativeActive, true); }

bool DataSdkManager::IsOpenAdShowInFirstOpen() {
    // The settings value is only the fallback; a live or stored remote value overrides it.
    return RemoteConfig::GetBoolean(Keys::RemoteConfig::AdOpenAdShowInFirstOpen, IS_OPENAD_SHOW_IN_FIRST_OPEN());
}

// The result is at least 1 as long as the default is, so callers can divide by it without a check.
// A remote 1000 passes unchanged, while 0 or -5 is logged on each call and replaced by the
// default.
std::int64_t DataSdkManager::AdmobAdValueDivide() {
    const std::int64_t value = RemoteConfig::GetLong(Keys::RemoteConfig::AdmobAdValueDivide, kDefaultAdmobAdValueDivide);
    if (value >= 1) return value;
    // A zero or negative divisor would turn every paid value into infinity or a negative revenue.
    TevoLogger::LogError("DataSdkManager: " + std::string(Keys::RemoteConfig::AdmobAdValueDivide) + " of " +
                         std::to_string(value) + " cannot divide; using " + std::to_string(kDefaultAdmobAdValueDivide));
    return kDefaultAdmobAdValueDivide;
}

// Reads as 0 until something is stored. The three values are independent here: setting the
// interstitial or reward one does not update the total.
int DataSdkManager::UserPropAdInterstitial() { return Platform::PlayerPrefs::GetInt(Keys::Prefs::UserPropAdInterstitial, 0); }
void DataSdkManager::SetUserPropAdInterstitial(int value) { Platform::PlayerPrefs::SetInt(Keys::Prefs::UserPropAdInterstitial, value); }
int DataSdkManager::UserPropAdReward() { return Platform::PlayerPrefs::GetInt(Keys::Prefs::UserPropAdReward, 0); }
void DataSdkManager::SetUserPropAdReward(int value) { Platform::PlayerPrefs::SetInt(Keys::Prefs::UserPropAdReward, value); }
int DataSdkManager::UserPropAdTotal() { return Platform::PlayerPrefs::GetInt(Keys::Prefs::UserPropAdTotal, 0); }
void DataSdkManager::SetUserPropAdTotal(int value) { Platform::PlayerPrefs::SetInt(Keys::Prefs::UserPropAdTotal, value); }

}  // namespace Tevo
