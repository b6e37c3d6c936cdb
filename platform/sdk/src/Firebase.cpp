/*
 * Simulates a Firebase back end in-process: a dependency check, a crash flag, analytics and remote
 * configuration. Scripted answers come from the "firebase" section of the SDK file, which S()
 * applies once, on first use of the shared State; Simulation() then lets a caller change them.
 * Results of the asynchronous calls go through detail::Deliver, so a callback runs from the
 * main-thread queue and not inside the call. Remote values move in steps: the scripted set is
 * copied when a fetch starts, becomes `fetched` when a successful fetch answers, and is visible to
 * readers once ActivateAsync makes it `active`. Analytics calls end up in the Recorder.
 */
#include "platform/sdk/Firebase.h"

#include <array>

#include <fmt/format.h>

#include "Simulation.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Sdk {

const char* ToString(TaskStatus status) {
    switch (status) {
        case TaskStatus::RanToCompletion: return "RanToCompletion";
        case TaskStatus::Faulted: return "Faulted";
        case TaskStatus::Canceled: return "Canceled";
    }
    // Reached only by a value that is none of the enumerators above, such as one cast from an
    // integer.
    return "Faulted";
}

}  // namespace Platform::Sdk

namespace Platform::Sdk::Firebase {

namespace {

constexpr const char* kSdk = "Firebase";
constexpr const char* kBackend = "firebase";

// Serves both directions, ToString and ParseDependencyStatus. A status without a row would print
// as "UnavailableOther" and could not be chosen by name in the SDK file.
constexpr std::array kDependencyNames{
    std::pair{DependencyStatus::Available, "Available"},
    std::pair{DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    std::pair{DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    std::pair{DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    std::pair{DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    std::pair{DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    std::pair{DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    std::pair{DependencyStatus::UnavailableOther, "UnavailableOther"},
};

// The texts are also the exact spellings accepted for "fetch" in the SDK file; case matters.
constexpr std::array kFetchNames{
    std::pair{FetchOutcome::Success, "Success"}, std::pair{FetchOutcome::Failure, "Failure"},
    std::pair{FetchOutcome::Pending, "Pending"}, std::pair{FetchOutcome::TimedOut, "TimedOut"},
    std::pair{FetchOutcome::NoInfo, "NoInfo"},
};

struct State {
    bool configured = false;
    Behaviour behaviour;
    bool crashesFatal = false;
    std::map<std::string, std::string> userProperties;
    std::map<std::string, std::string> defaults;  // as text
    std::map<std::string, std::string> fetched;
    // True from a successful fetch until the next activation. It says that a fetch is waiting, not
    // that its values differ from the active ones.
    bool fetchedWaiting = false;
    std::map<std::string, std::string> active;
    // Empty only after a NoInfo fetch has answered. A negative fetchTime inside it means no
    // successful fetch is known.
    std::optional<ConfigInfo> info = ConfigInfo{};
};

// Each missing level ends the reading early and keeps what was already applied. Seconds leaves its
// target alone when the key is absent or bad, so the default in Behaviour survives.
void ApplyFile(Behaviour& b) {
    const auto section = SdkConfig::Get().Reader("firebase", kSdk);
    if (!section) return;
    section->Enum("dependency_status", b.dependencyStatus, ParseDependencyStatus);
    section->Seconds("dependency_seconds", b.dependencySeconds);
    const auto rc = section->Object("remote_config");
    if (!rc) return;
    rc->Enum("fetch", b.fetchOutcome, ParseFetchOutcome);
    rc->Seconds("fetch_seconds", b.fetchSeconds);
    rc->Seconds("fetch_timeout_seconds", b.fetchTimeoutSeconds);
    const auto values = rc->Object("values");
    if (!values) return;
    // A remote value is a text on the server; any other JSON value stands for its compact text.
    for (const auto& [key, value] : values->json().items()) {
        std::string text;
        // Blob also returns true for an absent member, without writing `text`; the Has test keeps
        // such a key from being stored as an empty value. A JSON true is stored as the text true,
        // and {"a": 1} as {"a":1}.
        if (values->Has(key) && values->Blob(key, text, SdkSection::BlobKinds::AnyJson)) b.remoteValues[key] = text;
    }
}

State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        // The file is applied once only, so changes made later through Simulation() are not
        // overwritten by the next call.
        s.configured = true;
        ApplyFile(s.behaviour);
    }
    return s;
}

// Fetch times are stamped and cache ages measured on this one clock, which is what makes their
// difference meaningful.
double Now() { return Engine::Current().clock().realtimeSinceStartup; }

}  // namespace

const char* ToString(DependencyStatus status) {
    for (const auto& [value, name] : kDependencyNames) {
        if (value == status) return name;
    }
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (const auto& [value, text] : kDependencyNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

const char* ToString(FetchOutcome outcome) {
    for (const auto& [value, name] : kFetchNames) {
        if (value == outcome) return name;
    }
    return "Failure";
}

std::optional<FetchOutcome> ParseFetchOutcome(std::string_view name) {
    for (const auto& [value, text] : kFetchNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

// Has fewer values than FetchOutcome: a timed-out fetch is reported as Failure, and NoInfo shows
// as an absent ConfigInfo.
const char* ToString(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
    }
    return "Failure";
}

const char* ToString(ValueSource source) {
    switch (source) {
        case ValueSource::StaticValue: return "StaticValue";
        case ValueSource::DefaultValue: return "DefaultValue";
        case ValueSource::RemoteValue: return "RemoteValue";
    }
    return "StaticValue";
}

std::string ToText(const DefaultValue& value) {
    struct Visitor {
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        // fmt writes the shortest text that reads back as the same double: 0.1 gives "0.1", where
        // std::to_string would give "0.100000".
        std::string operator()(double v) const { return fmt::format("{}", v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

// Hands out the live object. A change affects calls made afterwards; a dependency check or fetch
// already under way keeps the values it copied at its start.
Behaviour& Simulation() { return S().behaviour; }

// --- app ------------------------------------------------------------------------------------

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    const Behaviour& b = S().behaviour;
    // Copied now, so the answer is the one scripted at the time of the call, even if the script
    // changes during the delay.
    const DependencyStatus status = b.dependencyStatus;
    detail::Deliver(b.dependencySeconds, [status, done = std::move(done)] {
        if (done) done(status);
    });
}

App App::DefaultInstance() { return App{"[DEFAULT]"}; }

// --- crash reporting ------------------------------------------------------------------------

void Crashlytics::SetReportUncaughtExceptionsAsFatal(bool fatal) { S().crashesFatal = fatal; }
bool Crashlytics::ReportUncaughtExceptionsAsFatal() { return S().crashesFatal; }

// --- analytics ------------------------------------------------------------------------------

void Analytics::LogEvent(const std::string& name, RecordParams parameters) {
    Recorder::Get().Add(kBackend, "event", name, std::move(parameters));
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    // The map keeps the latest value for UserProperty(), while the Recorder gets one record per
    // call, repeated names included.
    S().userProperties[name] = value;
    Recorder::Get().Add(kBackend, "user_property", name, {{"value", value}});
}

std::optional<std::string> Analytics::UserProperty(const std::string& name) {
    const auto& props = S().userProperties;
    const auto it = props.find(name);
    if (it == props.end()) return std::nullopt;
    return it->second;
}

// --- remote configuration -------------------------------------------------------------------

RemoteConfig RemoteConfig::DefaultInstance() { return RemoteConfig(); }

void RemoteConfig::SetDefaultsAsync(const std::vector<std::pair<std::string, DefaultValue>>& defaults,
                                    std::function<void()> done) const {
    State& s = S();
    // The new list replaces the old one whole: a key it leaves out loses its default, and for a
    // repeated key the last entry wins. The values apply at once; only the callback waits for the
    // queue.
    s.defaults.clear();
    for (const auto& [key, value] : defaults) s.defaults[key] = ToText(value);
    detail::Deliver(0.0, [done = std::move(done)] {
        if (done) done();
    });
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) const {
    State& s = S();
    const auto finish = [done = std::move(done)](TaskStatus status) {
        if (done) done(status);
    };
    // With a success at 100 s and an expiration of 3600, a call at 500 s has an age of 400 and
    // completes without fetching. An expiration of 0 always fetches, as no age is below it. Failed
    // fetches keep the time of the last success, so they do not end the cache period.
    if (s.info && s.info->fetchTime >= 0.0 && Now() - s.info->fetchTime < cacheExpirationSeconds) {
        detail::Deliver(0.0, [finish] { finish(TaskStatus::RanToCompletion); });
        return;
    }
    FetchOutcome outcome = s.behaviour.fetchOutcome;
    // Being offline changes only a scripted Success; the other outcomes already describe a fetch
    // that brings no values.
    if (outcome == FetchOutcome::Success && Engine::Current().device().reachability == NetworkReachability::NotReachable) {
        outcome = FetchOutcome::Failure;
    }
    const double seconds = outcome == FetchOutcome::TimedOut ? s.behaviour.fetchTimeoutSeconds : s.behaviour.fetchSeconds;
    auto values = s.behaviour.remoteValues;
    detail::Deliver(seconds, [outcome, values = std::move(values), finish] {
        State& st = S();
        // Carried into the new info so that an unsuccessful fetch does not lose the time of the
        // last success; -1 makes the cache check above fail.
        const double fetchTime = st.info ? st.info->fetchTime : -1.0;
        switch (outcome) {
            case FetchOutcome::Success:
                st.fetched = values;
                // The active values stay as they are here, so readers see no change until
                // ActivateAsync.
                st.fetchedWaiting = true;
                st.info = ConfigInfo{LastFetchStatus::Success, Now()};
                finish(TaskStatus::RanToCompletion);
                return;
            // The task itself still completes; a caller learns of the failure from Info(), not
            // from the task status.
            case FetchOutcome::Failure:
                st.info = ConfigInfo{LastFetchStatus::Failure, fetchTime};
                finish(TaskStatus::RanToCompletion);
                return;
            case FetchOutcome::Pending:
                st.info = ConfigInfo{LastFetchStatus::Pending, fetchTime};
                finish(TaskStatus::RanToCompletion);
                return;
            // The one outcome that faults the task, while the info shows an ordinary Failure.
            case FetchOutcome::TimedOut:
                st.info = ConfigInfo{LastFetchStatus::Failure, fetchTime};
                finish(TaskStatus::Faulted);
                return;
            case FetchOutcome::NoInfo:
                // This also drops the last success time, so the next FetchAsync cannot be answered
                // from the cache.
                st.info.reset();
                finish(TaskStatus::RanToCompletion);
                return;
        }
    });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) const {
    State& s = S();
    // Read before the flag is cleared. A second activation with no successful fetch between them
    // reports false.
    const bool changed = s.fetchedWaiting;
    if (s.fetchedWaiting) {
        // Replaces the whole set: a key missing from the new fetch falls back to its default.
        // GetValue sees the result before `done` runs.
        s.active = s.fetched;
        s.fetchedWaiting = false;
    }
    detail::Deliver(0.0, [changed, done = std::move(done)] {
        if (done) done(changed);
    });
}

std::optional<ConfigInfo> RemoteConfig::Info() const { return S().info; }

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    const State& s = S();
    if (const auto it = s.active.find(key); it != s.active.end()) return {it->second, ValueSource::RemoteValue};
    if (const auto it = s.defaults.find(key); it != s.defaults.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

std::vector<std::pair<std::string, ConfigValue>> RemoteConfig::AllValues() const {
    const State& s = S();
    std::map<std::string, ConfigValue> all;
    // Defaults go in first so that active values overwrite them. Defaults a=1, b=2 with active b=3
    // give a=1 as DefaultValue and b=3 as RemoteValue, sorted by key.
    for (const auto& [key, text] : s.defaults) all[key] = {text, ValueSource::DefaultValue};
    for (const auto& [key, text] : s.active) all[key] = {text, ValueSource::RemoteValue};
    return {all.begin(), all.end()};
}

}  // namespace Platform::Sdk::Firebase
