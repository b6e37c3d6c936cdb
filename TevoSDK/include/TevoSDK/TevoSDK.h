#pragma once
// The services bootstrap. When created it records the first-open date and app version; when it
// starts (autoInit) it decides whether consent is pending and starts analytics, remote
// configuration, ads and the social manager in a fixed, consent-gated order: while consent is
// pending, ads and the attribution back end start only when the consent flow ends.

#include <functional>
#include <optional>
#include <string>

#include "TevoSDK/ATTrackingManager.h"
#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/FacebookManager.h"
#include "TevoSDK/GoogleCMPManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/engine/GameObject.h"

namespace Tevo {

class TevoSDK : public Platform::Behaviour {
public:
    // Editor switches (their built-in values are in TevoSdkSettings.json, member "TevoSDK").
    bool autoInit = true;
    bool autoATT = true;
    bool autoCMP = true;
    bool autoNotification = false;  // read by nothing

    // Editor references to the managers it starts.
    Platform::Ref<AnalyticsManager> analyticsManager;
    Platform::Ref<ATTrackingManager> atTrackingManager;
    Platform::Ref<GoogleCMPManager> googleCMPManager;
    Platform::Ref<RemoteConfig> remoteConfig;
    Platform::Ref<FacebookManager> facebookManager;

    void ApplySwitches(const TevoSdkSwitches& switches);

    void Awake() override;
    void Start() override;
    static Platform::Ref<TevoSDK> Instance();

    // True for the whole run in which the first-open date was first stored.
    static bool IsFirstOpen();
    static void InitSDK();
    static void OnGoogleCMPComplete(const std::optional<std::string>& error);  // the text is ignored
    static void OnRequestATTrackingComplete();
    static void InitUserData();

    // The ad facade's start. The ad layer installs AdsManager::Init here (per engine); until it
    // does, starting ads does nothing.
    static void SetAdsInit(std::function<void()> adsInit);

private:
    static void StartAds();
    bool isFirstOpen_ = false;
};

}  // namespace Tevo
