/*
 * Passes analytics events and ad revenue to the AppsFlyer SDK and holds events back until that SDK
 * has been started. Init configures the SDK and starts it at once or leaves that to a later
 * StartSDK; both go through StartNow, which sets isStarted_ and sends what LogEvent queued before.
 * Ad revenue is never queued: a record that arrives before the start is dropped.
 */
#include "TevoSDK/AppsflyerManager.h"

#include <fmt/format.h>

#include "GuardedSend.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/EventUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "platform/sdk/AppsFlyer.h"

namespace Tevo {

namespace Af = Platform::Sdk::AppsFlyer;

namespace {

// AdNetwork::None, or a value outside the enum, leaves the switch and is reported as Custom.
Af::MediationNetwork ToMediation(AdNetwork network) {
    switch (network) {
        case AdNetwork::Admob: return Af::MediationNetwork::GoogleAdMob;
        case AdNetwork::Ironsource: return Af::MediationNetwork::IronSource;
        case AdNetwork::Applovin: return Af::MediationNetwork::ApplovinMax;
        case AdNetwork::None: break;
    }
    return Af::MediationNetwork::Custom;
}

// The SDK gets its own text map, built here from the caller's values; nothing is shared.
Af::TextParams ToText(const EventParams& params) {
    Af::TextParams out;
    out.reserve(params.size());
    for (const auto& [key, value] : params) out.emplace_back(key, ToInvariantString(value));
    return out;
}

}  // namespace

// Iterates over a copy because a listener may call Init or StartSDK, which can push to the same
// vector and would invalidate the loop's iterators.
void AppsflyerManager::Run(const std::vector<std::function<void()>>& listeners) {
    const auto copy = listeners;
    for (const auto& listener : copy) listener();
}

// With isStartSDK false, onStartSuccess stays stored until StartSDK runs it, and events logged
// meanwhile are queued.
void AppsflyerManager::Init(bool isStartSDK, std::function<void()> onInitialized, std::function<void()> onStartSuccess) {
    if (onInitialized) onInitialized_.push_back(std::move(onInitialized));
    if (onStartSuccess) onStartSuccess_.push_back(std::move(onStartSuccess));
    TevoLogger::Log("AppsflyerManager: Initializing");

    Af::SetIsDebug(DataSdkManager::APPSFLYER_IS_DEBUG());
    // The SDK keeps these callbacks beyond this call, so they hold a Ref and test it first; a
    // callback that comes after the component is gone does nothing.
    const Platform::Ref<AppsflyerManager> self(this);
    const auto forward = [self](void (AppsflyerManager::*handler)(const std::string&)) {
        return [self, handler](const std::string& data) {
            if (self) (self.Get()->*handler)(data);
        };
    };
    Af::InitSDK(DataSdkManager::APPSFLYER_DEV_KEY(), DataSdkManager::APPSFLYER_APP_ID(),
                {forward(&AppsflyerManager::onConversionDataSuccess), forward(&AppsflyerManager::onConversionDataFail),
                 forward(&AppsflyerManager::onAppOpenAttribution), forward(&AppsflyerManager::onAppOpenAttributionFailure)});
    // Set before StartNow, so that it is already in effect when the SDK starts.
    Af::EnableTCFDataCollection(true);

    TevoLogger::Log("AppsflyerManager: Initialized");
    isInitialized_ = true;
    if (isStartSDK) {
        TevoLogger::Log("AppsflyerManager: Auto starting SDK");
        StartNow();
    }
    // Runs after StartNow, so with isStartSDK an event logged by a listener is sent directly,
    // behind the queued ones.
    Run(onInitialized_);
    if (isStartSDK) Run(onStartSuccess_);
}

// Once the SDK is started, a callback passed here is neither stored nor called.
void AppsflyerManager::StartSDK(std::function<void()> onStartSuccess) {
    if (isStarted_) {
        TevoLogger::Log("AppsflyerManager: AppsflyerSDK already started");
        return;
    }
    if (onStartSuccess) onStartSuccess_.push_back(std::move(onStartSuccess));
    TevoLogger::Log("AppsflyerManager: Manual starting SDK");
    StartNow();
    Run(onStartSuccess_);
}

void AppsflyerManager::StartNow() {
    Af::StartSDK();
    TevoLogger::Log("AppsflyerManager: Start SDK completed");
    // Must be set before the replay below: LogEvent would otherwise put each event back into the
    // queue.
    isStarted_ = true;
    if (queuedEvents_.empty()) return;
    // The queue is moved to a local first, so the loop does not depend on the member; clear() then
    // gives the moved-from vector a definite empty state.
    auto queued = std::move(queuedEvents_);
    queuedEvents_.clear();
    for (const auto& event : queued) LogEvent(event.EventName, event.Params);
}

void AppsflyerManager::LogEvent(const std::string& eventName, const EventParams& params) {
    const std::string text = EventUtils::ConvertEventToString(eventName, params);
    if (isStarted_) {
        TevoLogger::Log("AppsflyerManager: Log Event: " + text);
        detail::GuardedSend([&] { return "AppsflyerManager: Log Event: " + eventName + " was not sent: "; },
                            [&] { Af::SendEvent(eventName, ToText(params)); });
        return;
    }
    TevoLogger::Log("AppsflyerManager: Log Queued Event: " + text);
    // A full queue keeps its oldest events and drops the new one: with kMaxQueuedEvents entries
    // held, the next event is only logged.
    if (queuedEvents_.size() >= kMaxQueuedEvents) {
        TevoLogger::Log(fmt::format("AppsflyerManager: QueuedEvents has reached the limit of {}", kMaxQueuedEvents));
        return;
    }
    queuedEvents_.push_back({eventName, params});
}

void AppsflyerManager::LogEvent(const std::string& eventName, const std::string& paramName, EventValue value) {
    LogEvent(eventName, EventParams{{paramName, std::move(value)}});
}

void AppsflyerManager::LogAdRevenue(const std::string& monetizationNetwork, AdNetwork mediationNetwork, double revenue,
                                    const std::string& currency, const std::string& adUnit, const std::string& adType,
                                    const std::string& placement, const std::string& countryCode) {
    if (!isStarted_) {
        TevoLogger::Log("AppsflyerManager:LogAdRevenue: SDK not started");
        return;
    }
    EventParams extra{{"ad_unit", adUnit}, {"ad_type", adType}};
    // Empty optional values are left out, not sent as blanks: country "US" with no placement gives
    // ad_unit, ad_type and country.
    if (!countryCode.empty()) extra.Set("country", countryCode);
    if (!placement.empty()) extra.Set("placement", placement);
    const bool sent = detail::GuardedSend("AppsflyerManager:LogAdRevenue: the record was not sent: ", [&] {
        Af::LogAdRevenue({monetizationNetwork, ToMediation(mediationNetwork), currency, revenue}, ToText(extra));
    });
    // The summary line below is written only for a record that was sent.
    if (!sent) return;

    EventParams logged{{"adMediation", std::string(ToString(mediationNetwork))},
                       {"adMonetization", monetizationNetwork},
                       {"revenue", revenue},
                       {"currency", currency}};
    for (const auto& [key, value] : extra) logged.Set(key, value);
    TevoLogger::Log("AppsflyerManager:LogAdRevenue: " + EventUtils::ConvertDicParamsToString(logged));
}

// Nothing in the game uses attribution data; the callbacks only leave the SDK's log line.
void AppsflyerManager::onConversionDataSuccess(const std::string& conversionData) {
    Af::AFLog("didReceiveConversionData", conversionData);
}

void AppsflyerManager::onConversionDataFail(const std::string& error) { Af::AFLog("didReceiveConversionDataWithError", error); }

void AppsflyerManager::onAppOpenAttribution(const std::string& attributionData) {
    Af::AFLog("onAppOpenAttribution", attributionData);
}

void AppsflyerManager::onAppOpenAttributionFailure(const std::string& error) { Af::AFLog("onAppOpenAttributionFailure", error); }

}  // namespace Tevo
