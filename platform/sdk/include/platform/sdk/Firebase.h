#pragma once
// Simulated Firebase: the dependency check, crash reporting, analytics and remote configuration.
// Every answer arrives later, from the main-thread queue, as the real SDK's continuations would
// after ContinueWithOnMainThread. What analytics received is recorded under the back end
// "firebase" (kinds "event" and "user_property").
//
// Behaviour: offline defaults (dependencies available, fetch succeeds with no remote values),
// then the "firebase" section of the SDK file, then whatever a test sets through Simulation().
//   {"firebase": {"dependency_status": "Available", "dependency_seconds": 0.1,
//                 "remote_config": {"fetch": "Success", "fetch_seconds": 0.2,
//                                   "fetch_timeout_seconds": 30, "values": {"key": "text", ...}}}}
// A fetch while the device is offline fails like a server failure (LastFetchStatus Failure).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/Recorder.h"
#include "platform/sdk/Task.h"

namespace Platform::Sdk::Firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

// How the simulated server answers a fetch.
enum class FetchOutcome {
    Success,   // the task completes; LastFetchStatus Success; the scripted values are fetched
    Failure,   // the task completes; LastFetchStatus Failure
    Pending,   // the task completes; LastFetchStatus Pending
    TimedOut,  // after fetchTimeoutSeconds the task ends Faulted; LastFetchStatus Failure
    NoInfo,    // the task completes but the fetch information cannot be read
};
const char* ToString(FetchOutcome outcome);
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view name);

struct Behaviour {
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double dependencySeconds = 0.1;  // real seconds until the dependency answer
    FetchOutcome fetchOutcome = FetchOutcome::Success;
    double fetchSeconds = 0.2;
    double fetchTimeoutSeconds = 30.0;
    std::map<std::string, std::string> remoteValues;  // what a successful fetch brings
};

// The current engine's behaviour (the SDK file already applied); tests change it freely.
Behaviour& Simulation();

// --- app ------------------------------------------------------------------------------------

struct App {
    std::string name;
    // `done` runs from the main-thread queue with the answer.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    static App DefaultInstance();  // "[DEFAULT]"
};

// --- crash reporting ------------------------------------------------------------------------

struct Crashlytics {
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool ReportUncaughtExceptionsAsFatal();
};

// --- analytics ------------------------------------------------------------------------------

struct Analytics {
    // Parameters keep their type (whole number, floating number or text) and their order.
    static void LogEvent(const std::string& name, RecordParams parameters = {});
    static void SetUserProperty(const std::string& name, const std::string& value);
    // The last value set for a user property; nullopt when never set in this run.
    static std::optional<std::string> UserProperty(const std::string& name);
};

// --- remote configuration -------------------------------------------------------------------

enum class LastFetchStatus { Success, Failure, Pending };
const char* ToString(LastFetchStatus status);

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };
const char* ToString(ValueSource source);

struct ConfigValue {
    std::string text;  // StringValue; empty for a static value
    ValueSource source = ValueSource::StaticValue;
};

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // Pending until a fetch ends
    double fetchTime = -1.0;  // real seconds since start-up of the last successful fetch; -1 never
};

// An in-app default keeps the type it was given; its text is the invariant form
// (truth values "true" and "false").
using DefaultValue = std::variant<std::string, std::int64_t, double, bool>;
std::string ToText(const DefaultValue& value);

// A handle to the one remote-configuration client of the engine; copies share it.
class RemoteConfig {
public:
    static RemoteConfig DefaultInstance();

    // Replaces the in-app defaults; `done` runs from the main-thread queue.
    void SetDefaultsAsync(const std::vector<std::pair<std::string, DefaultValue>>& defaults,
                          std::function<void()> done) const;
    // Fetches unless a successful fetch is younger than `cacheExpirationSeconds` (then it completes
    // at once with the cached values). `done` runs from the main-thread queue.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) const;
    // Makes the fetched values the live ones; `done` gets whether anything was waiting.
    void ActivateAsync(std::function<void(bool)> done) const;
    // nullopt when the fetch information cannot be read.
    std::optional<ConfigInfo> Info() const;

    // The live value: activated remote value, else in-app default, else a static empty text.
    ConfigValue GetValue(const std::string& key) const;
    // Every key that has a default or an activated value, in key order.
    std::vector<std::pair<std::string, ConfigValue>> AllValues() const;

private:
    RemoteConfig() = default;
};

}  // namespace Platform::Sdk::Firebase
