/*
 * Starts the SDK's services in an order that depends on tracking permission and consent. Awake
 * claims the single instance and records first-open data; Start then runs InitSDK if autoInit is
 * set. When nothing is pending, ads start at once. Otherwise they wait for the completion
 * callbacks, which lead from the tracking request to consent and then to StartAds and AppsFlyer.
 */
#include "TevoSDK/TevoSDK.h"

#include <fmt/format.h>

#include "TevoSDK/Keys.h"
#include "TevoSDK/ServiceInstance.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/Timer.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"

namespace Tevo {

using Platform::PlayerPrefs;

namespace {
struct AdsStarter {
    std::function<void()> init;
};
}  // namespace

// Has to run before Start for autoInit to decide the automatic start; the other switches are not
// read by it.
void TevoSDK::ApplySwitches(const TevoSdkSwitches& switches) {
    autoInit = switches.autoInit;
    autoATT = switches.autoATT;
    autoCMP = switches.autoCMP;
    autoNotification = switches.autoNotification;
}

void TevoSDK::Awake() {
    if (!ServiceInstance<TevoSDK>::Claim(*this)) return;
    // Must be read before InitUserData, which writes this very key; afterwards the answer would be
    // false even on a first run.
    isFirstOpen_ = !PlayerPrefs::HasKey(Keys::Prefs::UserPropFirstOpenDate);
    InitUserData();
}

// Every component of the scene has woken, and so registered its instance, before any starts.
void TevoSDK::Start() {
    if (autoInit) InitSDK();
}

Platform::Ref<TevoSDK> TevoSDK::Instance() { return ServiceInstance<TevoSDK>::Get(); }

// Also false when there is no instance.
bool TevoSDK::IsFirstOpen() {
    const auto self = Instance();
    return self && self->isFirstOpen_;
}

void TevoSDK::InitUserData() {
    if (!PlayerPrefs::HasKey(Keys::Prefs::UserPropFirstOpenDate)) {
        // The date is taken in UTC and padded to eight digits: 5 March 2024 is stored as 20240305.
        const Platform::DateTime now = Platform::WallClock::UtcNow();
        PlayerPrefs::SetString(Keys::Prefs::UserPropFirstOpenDate,
                               fmt::format("{:04}{:02}{:02}", now.Year(), now.Month(), now.Day()));
    }
    // Checked apart from the date, so either value is filled in if it alone is missing. Once
    // stored, the version is not changed by an update.
    if (!PlayerPrefs::HasKey(Keys::Prefs::UserPropFirstOpenVersion)) {
        PlayerPrefs::SetString(Keys::Prefs::UserPropFirstOpenVersion, Platform::Application::version());
    }
}

void TevoSDK::SetAdsInit(std::function<void()> adsInit) {
    Platform::Engine::Current().Static<AdsStarter>().init = std::move(adsInit);
}

void TevoSDK::StartAds() {
    // A copy: the ad layer may install another starter while it starts.
    const auto init = Platform::Engine::Current().Static<AdsStarter>().init;
    if (init) init();
}

void TevoSDK::InitSDK() {
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("TevoSDK: InitSDK without a TevoSDK instance");
        return;
    }
    // Never on this platform: the tracking status is always AUTHORIZED.
    const bool trackingNeeded = self->autoATT && ATTrackingManager::GetAuthorizationTrackingStatus() ==
                                                     ATTrackingManager::Status::NOT_DETERMINED;
    const bool consentNeeded = self->autoCMP && !GoogleCMPManager::CanRequestAds();
    const bool consentPending = trackingNeeded || consentNeeded;

    AnalyticsManager::Init(!consentPending);
    RemoteConfig::Init(nullptr);
    if (!consentPending) StartAds();
    FacebookManager::Init(nullptr);
    if (trackingNeeded) {
        ATTrackingManager::RequestATTracking(&TevoSDK::OnRequestATTrackingComplete);
        // Consent is not requested here even if it is needed; OnRequestATTrackingComplete takes
        // that up, which keeps the two requests in sequence.
        return;
    }
    if (consentNeeded) GoogleCMPManager::GatherConsent(&TevoSDK::OnGoogleCMPComplete);
}

// The error is not looked at: ads and AppsFlyer start whether or not consent gathering reported
// one.
void TevoSDK::OnGoogleCMPComplete(const std::optional<std::string>& /*error*/) {
    StartAds();
    AnalyticsManager::StartAppsflyerSDK();
}

void TevoSDK::OnRequestATTrackingComplete() {
    if (GoogleCMPManager::CanRequestAds()) {
        OnGoogleCMPComplete(std::nullopt);
    } else {
        GoogleCMPManager::GatherConsent(&TevoSDK::OnGoogleCMPComplete);
    }
    // With no Timer registered, Delay schedules nothing and SetIDFA is not called.
    Timer::Delay(0.5f, [] {
        FacebookManager::SetIDFA(ATTrackingManager::GetAuthorizationTrackingStatus() == ATTrackingManager::Status::AUTHORIZED);
    });
}

}  // namespace Tevo
