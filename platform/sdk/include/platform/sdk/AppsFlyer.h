#pragma once
// Simulated AppsFlyer, the attribution SDK. What it received is recorded under the back end
// "appsflyer": kinds "init" (dev key, app id), "start", "event" (text parameters in order) and
// "revenue" (an ad revenue record). Once started, it answers the conversion listener from the
// main-thread queue.
//
// Behaviour: offline defaults (organic conversion data after 0.5 s), then the "appsflyer" section
// of the SDK file, then a test through Simulation():
//   {"appsflyer": {"conversion_seconds": 0.5, "conversion_data": {...} or "text",
//                  "conversion_error": "text", "app_open_attribution": {...} or "text"}}

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Sdk::AppsFlyer {

enum class MediationNetwork { GoogleAdMob, IronSource, ApplovinMax, Custom };
const char* ToString(MediationNetwork network);

using TextParams = std::vector<std::pair<std::string, std::string>>;

// Each callback gets the data (or the error) as text. Missing callbacks are skipped.
struct ConversionListener {
    std::function<void(const std::string&)> onConversionDataSuccess;
    std::function<void(const std::string&)> onConversionDataFail;
    std::function<void(const std::string&)> onAppOpenAttribution;
    std::function<void(const std::string&)> onAppOpenAttributionFailure;
};

struct AdRevenueData {
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::Custom;
    std::string currencyIso4217Code;
    double eventRevenue = 0.0;
};

struct Behaviour {
    double conversionSeconds = 0.5;
    std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";
    std::string conversionError;     // not empty: the conversion data fails with this text
    std::string appOpenAttribution;  // not empty: delivered with the conversion answer
};

// The current engine's behaviour (the SDK file already applied).
Behaviour& Simulation();

void SetIsDebug(bool debug);
bool IsDebug();
void InitSDK(const std::string& devKey, const std::string& appId, ConversionListener listener);
bool IsInitialized();
const std::string& DevKey();
const std::string& AppId();
// Collection of the consent (TCF) strings the consent SDK stored.
void EnableTCFDataCollection(bool enable);
bool TCFDataCollection();
// Starts the SDK; only the first start of a run answers the conversion listener.
void StartSDK();
bool IsStarted();
void SendEvent(const std::string& name, const TextParams& values);
void LogAdRevenue(const AdRevenueData& data, const TextParams& additionalParameters);
// The SDK's own log line ("AppsFlyer: <method> called with <text>"), written only in debug mode.
void AFLog(const std::string& method, const std::string& text);

}  // namespace Platform::Sdk::AppsFlyer
