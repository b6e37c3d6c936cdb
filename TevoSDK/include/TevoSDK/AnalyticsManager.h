#pragma once
// The single entry for analytics: every event, ad revenue record and user property goes through
// these static calls and fans out to the analytics back end (FirebaseManager) and the attribution
// back end (AppsflyerManager). It also sends the session-start event at its start and after a
// long enough pause, and the low-memory event.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TevoSDK/AdTypes.h"
#include "TevoSDK/AppsflyerManager.h"
#include "TevoSDK/EventParams.h"
#include "TevoSDK/FirebaseManager.h"
#include "platform/engine/GameObject.h"

namespace Tevo {

class AnalyticsManager : public Platform::Behaviour {
public:
    Platform::Ref<FirebaseManager> firebaseManager;    // editor reference
    Platform::Ref<AppsflyerManager> appsflyerManager;  // editor reference

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    static Platform::Ref<AnalyticsManager> Instance();

    // A back end gets the event when its own flag is given and true, or when its flag is not
    // given and isLogAll is true; the analytics back end first.
    static void LogEvent(const std::string& eventName, const EventParams& params = {}, bool isLogAll = true,
                         std::optional<bool> isLogFirebase = std::nullopt, std::optional<bool> isLogAppsflyer = std::nullopt,
                         bool isParamHasNumber = false);
    static void LogEvent(const std::string& eventName, const std::string& paramName, EventValue value, bool isLogAll = true,
                         std::optional<bool> isLogFirebase = std::nullopt, std::optional<bool> isLogAppsflyer = std::nullopt,
                         bool isParamHasNumber = false);
    // Ad funnel events: the analytics back end only.
    static void LogAdEvent(const std::string& eventName, const EventParams& params, bool isParamHasNumber = false);
    static void LogFirebaseEvent(const std::string& eventName, const EventParams& params, bool isParamHasNumber = false);
    static void LogFirebaseEvent(const std::string& eventName, const std::string& paramName, EventValue value,
                                 bool isParamHasNumber = false);
    static void LogAdRevenue(double revenue, const std::string& currency, AdNetwork adNetwork, const std::string& adSource,
                             const std::string& adUnit, const std::string& adFormat, const std::string& placement = "",
                             const std::string& countryCode = "", bool isLogFirebase = false, bool isLogAppsflyer = true);
    static void SetUserProperty(const std::string& name, const std::string& value);

    static void Init(bool isStartAppsflyer);
    static void StartAppsflyerSDK();  // after consent
    // Both back ends have reported. A listener added after that never runs.
    static bool IsInitialized();
    static void AddOnInitialized(std::function<void()> listener);
    static bool IsEnable() { return true; }

    static void LogSessionStartEvent();
    // The engine's low-memory notification: "app_low_memory" to the analytics back end, then
    // unused assets go when the remote switch asks for it.
    static void OnLowMemory();

    bool FIREBASE_INIT() const { return firebaseInit_; }
    bool APPSFLYER_INIT() const { return appsflyerInit_; }

private:
    void CheckInitialized();
    void SetFirstOpenUserProperties();

    bool isInitialized_ = false;
    std::vector<std::function<void()>> onInitialized_;
    bool firebaseInit_ = false;
    bool appsflyerInit_ = false;
    bool isPausedAtLeastOnce_ = false;
    std::uint64_t lowMemoryListener_ = 0;
    double timePaused_ = -99999.0;  // real seconds; a pause that began at or before 0 never counts
};

}  // namespace Tevo
