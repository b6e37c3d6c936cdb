#pragma once
// The attribution back end over the simulated AppsFlyer SDK. It is initialised at once and
// started either at once or, when consent is pending, by a manual start after the consent flow.
// Until started, events wait in a queue of at most 100 (each with its own copy of the
// parameters) and ad revenue records are dropped. Every value reaches the SDK as text.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "TevoSDK/AdTypes.h"
#include "TevoSDK/EventParams.h"
#include "TevoSDK/FirebaseManager.h"
#include "platform/engine/GameObject.h"

namespace Tevo {

class AppsflyerManager : public Platform::Behaviour {
public:
    static constexpr std::size_t kMaxQueuedEvents = 100;

    // Listeners may be empty. `onInitialized` runs at the end of the call; `onStartSuccess`
    // after it when isStartSDK.
    void Init(bool isStartSDK, std::function<void()> onInitialized, std::function<void()> onStartSuccess);
    // The manual start; a second start only logs that the SDK already started.
    void StartSDK(std::function<void()> onStartSuccess);
    void LogEvent(const std::string& eventName, const EventParams& params = {});
    void LogEvent(const std::string& eventName, const std::string& paramName, EventValue value);
    void LogAdRevenue(const std::string& monetizationNetwork, AdNetwork mediationNetwork, double revenue,
                      const std::string& currency, const std::string& adUnit, const std::string& adType,
                      const std::string& placement, const std::string& countryCode);

    bool IsInitialized() const { return isInitialized_; }
    bool IsStarted() const { return isStarted_; }
    static bool IsEnable() { return true; }
    const std::vector<QueuedEvent>& QueuedEvents() const { return queuedEvents_; }

    // The SDK's conversion callbacks: each writes the SDK's log line with its name and the data.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

private:
    void StartNow();
    static void Run(const std::vector<std::function<void()>>& listeners);

    bool isInitialized_ = false;
    bool isStarted_ = false;
    std::vector<QueuedEvent> queuedEvents_;
    std::vector<std::function<void()>> onInitialized_;
    std::vector<std::function<void()>> onStartSuccess_;
};

}  // namespace Tevo
