/*
 * Simulates an attribution SDK: it records init, start, event and revenue calls and answers a
 * start with conversion data taken from the SDK file. InitSDK stores the keys and the listener,
 * and the first StartSDK schedules a single answer to that listener. All calls share one State
 * fetched from the current engine and configured on first access.
 */
#include "platform/sdk/AppsFlyer.h"

#include "Simulation.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Sdk::AppsFlyer {

namespace {

constexpr const char* kSdk = "AppsFlyer";
constexpr const char* kBackend = "appsflyer";

struct State {
    bool configured = false;
    Behaviour behaviour;
    bool debug = false;
    bool initialized = false;
    bool started = false;
    bool tcf = false;
    std::string devKey;
    std::string appId;
    ConversionListener listener;
};

State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        s.configured = true;
        if (const auto section = SdkConfig::Get().Reader("appsflyer", kSdk)) {
            section->Seconds("conversion_seconds", s.behaviour.conversionSeconds);
            section->Blob("conversion_data", s.behaviour.conversionData);
            section->Text("conversion_error", s.behaviour.conversionError);
            section->Blob("app_open_attribution", s.behaviour.appOpenAttribution);
        }
    }
    return s;
}

RecordParams ToRecord(const TextParams& values) {
    RecordParams out;
    out.reserve(values.size());
    for (const auto& [key, value] : values) out.emplace_back(key, value);
    return out;
}

}  // namespace

// A value outside the named ones is reported as "Custom".
const char* ToString(MediationNetwork network) {
    switch (network) {
        case MediationNetwork::GoogleAdMob: return "GoogleAdMob";
        case MediationNetwork::IronSource: return "IronSource";
        case MediationNetwork::ApplovinMax: return "ApplovinMax";
        case MediationNetwork::Custom: return "Custom";
    }
    return "Custom";
}

Behaviour& Simulation() { return S().behaviour; }

void SetIsDebug(bool debug) { S().debug = debug; }
bool IsDebug() { return S().debug; }

// A later call replaces the keys and the listener but does not reset started, so it cannot bring
// about a second conversion answer.
void InitSDK(const std::string& devKey, const std::string& appId, ConversionListener listener) {
    State& s = S();
    s.devKey = devKey;
    s.appId = appId;
    s.listener = std::move(listener);
    s.initialized = true;
    Recorder::Get().Add(kBackend, "init", "init", {{"dev_key", devKey}, {"app_id", appId}});
}

bool IsInitialized() { return S().initialized; }
// Returns a reference into the shared state, so a later InitSDK changes what a kept reference
// reads.
const std::string& DevKey() { return S().devKey; }
const std::string& AppId() { return S().appId; }

void EnableTCFDataCollection(bool enable) { S().tcf = enable; }
bool TCFDataCollection() { return S().tcf; }

void StartSDK() {
    State& s = S();
    Recorder::Get().Add(kBackend, "start", "start");
    // Each call is recorded, but only the first schedules an answer. InitSDK is not required
    // first; a callback missing when the answer arrives is skipped.
    if (s.started) return;
    s.started = true;
    const Behaviour b = s.behaviour;
    detail::Deliver(b.conversionSeconds, [b] {
        // The listener is read when the answer arrives, so a later InitSDK's listener hears it.
        const ConversionListener l = S().listener;
        // The presence of an error text picks failure over success, so at most one of the two is
        // called. App-open attribution is separate and can follow either. Because l is a copy, a
        // callback may call InitSDK without replacing the functions in use here.
        if (b.conversionError.empty()) {
            if (l.onConversionDataSuccess) l.onConversionDataSuccess(b.conversionData);
        } else if (l.onConversionDataFail) {
            l.onConversionDataFail(b.conversionError);
        }
        if (!b.appOpenAttribution.empty() && l.onAppOpenAttribution) l.onAppOpenAttribution(b.appOpenAttribution);
    });
}

bool IsStarted() { return S().started; }

void SendEvent(const std::string& name, const TextParams& values) {
    Recorder::Get().Add(kBackend, "event", name, ToRecord(values));
}

void LogAdRevenue(const AdRevenueData& data, const TextParams& additionalParameters) {
    RecordParams params{{"monetization_network", data.monetizationNetwork},
                        {"mediation_network", std::string(ToString(data.mediationNetwork))},
                        {"currency", data.currencyIso4217Code},
                        {"revenue", data.eventRevenue}};
    // Extra parameters are appended after the fixed four and do not overwrite them: an extra
    // "currency" becomes a second entry with that key.
    for (auto& p : ToRecord(additionalParameters)) params.push_back(std::move(p));
    Recorder::Get().Add(kBackend, "revenue", "ad_revenue", std::move(params));
}

// Prints only in debug mode. Method "start" with text "x" logs "AppsFlyer: start called with x".
void AFLog(const std::string& method, const std::string& text) {
    if (S().debug) Debug::Log("AppsFlyer: " + method + " called with " + text);
}

}  // namespace Platform::Sdk::AppsFlyer
