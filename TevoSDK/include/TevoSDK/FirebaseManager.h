#pragma once
// The analytics back end over the simulated Firebase SDK: checks the SDK's dependencies, then
// sends events, user properties and ad impressions. Until the SDK is usable, events wait in a
// queue of at most 100 (each keeps its own copy of the parameters); user properties are dropped.
// If the dependency check fails, events stay queued for the rest of the run.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TevoSDK/AdTypes.h"
#include "TevoSDK/EventParams.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/Firebase.h"

namespace Tevo {

// An event waiting for its back end. It owns its parameters: a caller may reuse its dictionary.
struct QueuedEvent {
    std::string EventName;
    EventParams Params;
};

class FirebaseManager : public Platform::Behaviour {
public:
    static constexpr std::size_t kMaxQueuedEvents = 100;
    static constexpr std::size_t kMaxParamLength = 100;  // 16-bit code units

    // Starts the dependency check; `onInitialized` (may be empty) runs once it has answered,
    // whether the SDK is usable or not.
    void Init(std::function<void()> onInitialized);
    // Adds a listener that runs when the start attempt finishes (not if it already has).
    void AddOnInitialized(std::function<void()> listener);

    // With isParamHasNumber, 64- and 32-bit integers go as integer parameters and doubles and
    // floats as floating ones; every other value (every value without it) goes as cut text.
    void LogEvent(const std::string& eventName, const EventParams& params = {}, bool isParamHasNumber = false);
    void LogEvent(const std::string& eventName, const std::string& paramName, EventValue value, bool isParamHasNumber = false);
    void SetUserProperty(const std::string& name, const std::string& value);
    // "ad_impression" with the revenue as a floating parameter.
    void LogAdRevenue(double revenue, const std::string& currency, AdNetwork network, const std::string& adSource,
                      const std::string& adUnit, const std::string& adFormat);

    bool IsInitialized() const { return isInitialized_; }    // the start attempt has finished
    bool IsInitCompleted() const { return isInitCompleted_; }  // the SDK is usable
    static bool IsEnable() { return true; }
    const std::vector<QueuedEvent>& QueuedEvents() const { return queuedEvents_; }

    // A text parameter as sent: at most 100 code units stay whole; a longer text is trimmed of
    // surrounding white space and then cut to its first 99 code units.
    static std::string CutParam(std::string_view text);

private:
    void OnDependencies(Platform::Sdk::Firebase::DependencyStatus status);
    void FlushQueue();
    void RunOnInitialized();

    bool isInitialized_ = false;
    bool isInitCompleted_ = false;
    std::vector<QueuedEvent> queuedEvents_;
    std::vector<std::function<void()>> onInitialized_;
    std::optional<Platform::Sdk::Firebase::App> app_;
};

}  // namespace Tevo
