/*
 * Fans analytics events, ad revenue and user properties out to the Firebase and AppsFlyer
 * managers, whichever of them is assigned. The static calls go through the claimed instance and
 * the logging ones do nothing when there is none. Init starts both back ends, and their callbacks
 * meet in CheckInitialized, which reports readiness once both have answered. The component also
 * logs session starts, after launch or a long pause, and low-memory warnings.
 */
#include "TevoSDK/AnalyticsManager.h"

#include <fmt/format.h>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/Keys.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/ServiceInstance.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/TevoSDK.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"

namespace Tevo {

void AnalyticsManager::Awake() {
    // A component that doesn't get the claim leaves here without registering a listener, so a
    // duplicate can't log each low-memory warning a second time.
    if (!ServiceInstance<AnalyticsManager>::Claim(*this)) return;
    isPausedAtLeastOnce_ = false;
    lowMemoryListener_ = Platform::Application::lowMemory().AddListener([] { OnLowMemory(); });
}

void AnalyticsManager::OnDestroy() {
    // The handle is assigned only after a successful claim, so a component that never registered
    // has nothing to remove.
    if (lowMemoryListener_) Platform::Application::lowMemory().RemoveListener(lowMemoryListener_);
}

void AnalyticsManager::Start() { LogSessionStartEvent(); }

Platform::Ref<AnalyticsManager> AnalyticsManager::Instance() { return ServiceInstance<AnalyticsManager>::Get(); }

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) {
        isPausedAtLeastOnce_ = true;
        timePaused_ = Platform::Time::realtimeSinceStartup();
        return;
    }
    // Times are seconds since startup. With a timeout of 1800, a pause at 100 and a resume at 1950
    // give 1850 seconds away and a new session; a resume at 1900 gives exactly 1800 and none. The
    // test on timePaused_ skips a resume that has no recorded pause before it.
    const double away = Platform::Time::realtimeSinceStartup() - timePaused_;
    if (timePaused_ > 0.0 && away > DataSdkManager::SESSION_TIME_OUT()) LogSessionStartEvent();
}

// --- events -------------------------------------------------------------------------------------

void AnalyticsManager::LogEvent(const std::string& eventName, const EventParams& params, bool isLogAll,
                                std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer, bool isParamHasNumber) {
    const auto self = Instance();
    if (!self) return;
    // Each back end queues its own copy, so neither shares the caller's dictionary.
    if (isLogFirebase.value_or(isLogAll) && self->firebaseManager) {
        self->firebaseManager->LogEvent(eventName, params, isParamHasNumber);
    }
    if (isLogAppsflyer.value_or(isLogAll) && self->appsflyerManager) {
        self->appsflyerManager->LogEvent(eventName, params);
    }
}

void AnalyticsManager::LogEvent(const std::string& eventName, const std::string& paramName, EventValue value, bool isLogAll,
                                std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer, bool isParamHasNumber) {
    LogEvent(eventName, EventParams{{paramName, std::move(value)}}, isLogAll, isLogFirebase, isLogAppsflyer, isParamHasNumber);
}

void AnalyticsManager::LogAdEvent(const std::string& eventName, const EventParams& params, bool isParamHasNumber) {
    // isLogAll is false and the AppsFlyer flag is left unset, so it resolves to false and only
    // Firebase gets the event.
    LogEvent(eventName, params, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogFirebaseEvent(const std::string& eventName, const EventParams& params, bool isParamHasNumber) {
    LogEvent(eventName, params, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogFirebaseEvent(const std::string& eventName, const std::string& paramName, EventValue value,
                                        bool isParamHasNumber) {
    LogFirebaseEvent(eventName, EventParams{{paramName, std::move(value)}}, isParamHasNumber);
}

void AnalyticsManager::LogAdRevenue(double revenue, const std::string& currency, AdNetwork adNetwork,
                                    const std::string& adSource, const std::string& adUnit, const std::string& adFormat,
                                    const std::string& placement, const std::string& countryCode, bool isLogFirebase,
                                    bool isLogAppsflyer) {
    const auto self = Instance();
    if (!self) return;
    if (isLogFirebase && self->firebaseManager) {
        // The two back ends take the same values in a different order, and several neighbours are
        // plain strings that the compiler won't tell apart if swapped. Placement and country code
        // go to AppsFlyer only.
        self->firebaseManager->LogAdRevenue(revenue, currency, adNetwork, adSource, adUnit, adFormat);
    }
    if (isLogAppsflyer && self->appsflyerManager) {
        self->appsflyerManager->LogAdRevenue(adSource, adNetwork, revenue, currency, adUnit, adFormat, placement, countryCode);
    }
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
    const auto self = Instance();
    if (self && self->firebaseManager) self->firebaseManager->SetUserProperty(name, value);
}

// --- start ------------------------------------------------------------------------------------

void AnalyticsManager::Init(bool isStartAppsflyer) {
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("AnalyticsManager: Init without an AnalyticsManager instance");
        return;
    }
    TevoLogger::Log("AnalyticsManager: Initializing");
    // The callbacks keep this Ref and test it before use, since Firebase answers asynchronously
    // and the component may be gone by then.
    const Platform::Ref<AnalyticsManager> ref = self;
    if (self->firebaseManager) {
        self->firebaseManager->Init([ref] {
            if (!ref) return;
            ref->firebaseInit_ = true;
            ref->CheckInitialized();
        });
    }
    // AppsflyerManager::Init runs its listeners before it returns, so this callback usually
    // precedes the Firebase one. CheckInitialized accepts either order.
    if (self->appsflyerManager) {
        self->appsflyerManager->Init(
            isStartAppsflyer,
            [ref] {
                if (!ref) return;
                ref->appsflyerInit_ = true;
                ref->CheckInitialized();
            },
            nullptr);
    }
}

void AnalyticsManager::CheckInitialized() {
    // firebaseInit_ means that the dependency check has finished, not that it succeeded, because
    // FirebaseManager runs its listeners after a failure too. If AppsFlyer answers first, the
    // result is false and the Firebase callback completes it later.
    isInitialized_ = firebaseInit_ && appsflyerInit_;
    if (!isInitialized_) return;
    TevoLogger::Log("AnalyticsManager: Initialized");
    // Has to wait until this point, because FirebaseManager drops user properties set before its
    // own initialization completes. Running it before the listeners means the properties are
    // already set when they log events.
    SetFirstOpenUserProperties();
    // The list is taken out first, so each listener runs once and none can disturb the loop by
    // touching the member.
    auto listeners = std::move(onInitialized_);
    onInitialized_.clear();
    for (auto& listener : listeners) listener();
}

void AnalyticsManager::SetFirstOpenUserProperties() {
    if (!TevoSDK::IsFirstOpen()) return;
    // The values are read from PlayerPrefs, and an empty one is skipped so that no blank property
    // is sent.
    const std::string date = Platform::PlayerPrefs::GetString(Keys::Prefs::UserPropFirstOpenDate, "");
    if (!date.empty()) SetUserProperty(Keys::UserProperty::FirstOpenDate, date);
    const std::string version = Platform::PlayerPrefs::GetString(Keys::Prefs::UserPropFirstOpenVersion, "");
    if (!version.empty()) SetUserProperty(Keys::UserProperty::FirstOpenVersion, version);
}

void AnalyticsManager::StartAppsflyerSDK() {
    const auto self = Instance();
    if (self && self->appsflyerManager) self->appsflyerManager->StartSDK(nullptr);
}

bool AnalyticsManager::IsInitialized() {
    const auto self = Instance();
    return self && self->isInitialized_;
}

void AnalyticsManager::AddOnInitialized(std::function<void()> listener) {
    const auto self = Instance();
    // A listener passed in after initialization is neither stored nor called, so callers must
    // check IsInitialized() first and act directly when it is true.
    if (self && listener && !self->isInitialized_) self->onInitialized_.push_back(std::move(listener));
}

// --- session and memory ------------------------------------------------------------------------

void AnalyticsManager::LogSessionStartEvent() {
    const bool online = Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable;
    // The status is "internet_on" or "internet_off", judged by reachability at this moment. The
    // two trailing flags send the event to Firebase only.
    LogEvent(Keys::Event::AppSessionStart, EventParams{{Keys::Event::ParamStatus, std::string("internet_") + (online ? "on" : "off")}},
             false, true);
}

void AnalyticsManager::OnLowMemory() {
    const auto self = Instance();
    // Tells whether the app has been paused at any time since Awake, not whether it is paused now:
    // the flag is never reset on resume. The status text becomes "app_pause_True" or
    // "app_pause_False".
    const bool paused = self && self->isPausedAtLeastOnce_;
    LogEvent(Keys::Event::AppLowMemory,
             EventParams{{Keys::Event::ParamStatus, fmt::format("app_pause_{0}", paused ? "True" : "False")},
                         {Keys::Event::ParamDuration, static_cast<float>(Platform::Time::realtimeSinceStartup())}},
             false, true);
    // Unloading is opt-in: without a remote value the default of false leaves the assets alone.
    // The event is logged first either way.
    if (RemoteConfig::GetBoolean(Keys::RemoteConfig::AppUnloadUnusedAssetsOnLowMemory, false)) {
        Platform::Application::UnloadUnusedAssets();
    }
}

}  // namespace Tevo
