/*
 * Starts Firebase and sends events, user properties and ad revenue through it. Init() launches an
 * asynchronous dependency check, and OnDependencies() sets the flags, sends the queued events on
 * success and then runs the listeners. Two flags carry the state: isInitialized_ means the attempt
 * is over, isInitCompleted_ that it succeeded. Until it succeeds, events wait in a bounded queue,
 * while user properties are dropped with a log line.
 */
#include "TevoSDK/FirebaseManager.h"

#include <fmt/format.h>

#include "GuardedSend.h"
#include "TevoSDK/EventUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "Utf16.h"

namespace Tevo {

namespace Fb = Platform::Sdk::Firebase;

// Lengths are counted in UTF-16 units, not bytes. A text of exactly kMaxParamLength units passes
// untouched, blanks included; one unit more and it is trimmed and then cut to at most
// kMaxParamLength - 1.
std::string FirebaseManager::CutParam(std::string_view text) {
    if (detail::Utf16Length(text) <= kMaxParamLength) return std::string(text);
    return detail::Utf16Prefix(detail::TrimWhiteSpace(text), kMaxParamLength - 1);
}

void FirebaseManager::Init(std::function<void()> onInitialized) {
    if (onInitialized) onInitialized_.push_back(std::move(onInitialized));
    TevoLogger::Log("FirebaseManager: Initializing");
    const Platform::Ref<FirebaseManager> self(this);
    // The answer comes later, so the callback tests its handle before using the manager.
    Fb::App::CheckAndFixDependenciesAsync([self](Fb::DependencyStatus status) {
        if (self) self->OnDependencies(status);
    });
}

// Does not look at whether the attempt is already over: a listener added afterwards just stays in
// the list. Callers test IsInitialized() first, as RemoteConfig::Begin does.
void FirebaseManager::AddOnInitialized(std::function<void()> listener) {
    if (listener) onInitialized_.push_back(std::move(listener));
}

void FirebaseManager::OnDependencies(Fb::DependencyStatus status) {
    if (status == Fb::DependencyStatus::Available) {
        app_ = Fb::App::DefaultInstance();
        Fb::Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
        isInitialized_ = true;
        // Has to be set before FlushQueue(): LogEvent() tests this flag and would otherwise put
        // every flushed event back in the queue.
        isInitCompleted_ = true;
        FlushQueue();
        TevoLogger::Log("FirebaseManager: Initialization completed");
    } else {
        // A failed check still ends the attempt, so those waiting on it can go on.
        // isInitCompleted_ is left alone, and listeners, which run in both cases, must ask it to
        // learn the outcome.
        isInitialized_ = true;
        TevoLogger::LogError(fmt::format("FirebaseManager: Could not resolve all Firebase dependencies: {0}", Fb::ToString(status)));
    }
    RunOnInitialized();
}

void FirebaseManager::RunOnInitialized() {
    // Each listener hears the attempt once; the list is taken first so a listener may add more.
    auto listeners = std::move(onInitialized_);
    onInitialized_.clear();
    for (auto& listener : listeners) listener();
}

void FirebaseManager::FlushQueue() {
    // Taken out first because LogEvent() can append to queuedEvents_, and the loop must not walk a
    // vector that may grow.
    auto queued = std::move(queuedEvents_);
    queuedEvents_.clear();
    // Flushed values travel as text, whatever the caller asked for when it queued them.
    for (const auto& event : queued) LogEvent(event.EventName, event.Params, false);
}

void FirebaseManager::LogEvent(const std::string& eventName, const EventParams& params, bool isParamHasNumber) {
    const std::string text = EventUtils::ConvertEventToString(eventName, params);
    if (!isInitCompleted_) {
        TevoLogger::Log("FirebaseManager:LogEvent: Event is queued: " + text);
        // When the queue is full the new event is dropped and the older ones are kept.
        if (queuedEvents_.size() >= kMaxQueuedEvents) {
            TevoLogger::Log(fmt::format("FirebaseManager:LogEvent: QueuedEvents has reached the limit of {}", kMaxQueuedEvents));
            return;
        }
        queuedEvents_.push_back({eventName, params});
        return;
    }
    TevoLogger::Log("FirebaseManager:LogEvent: " + text);
    Platform::Sdk::RecordParams sdkParams;
    sdkParams.reserve(params.size());
    for (const auto& [key, value] : params) {
        // With the flag set, the four number types stay numbers, widened to int64 or double: an
        // int32 3 is sent as int64 3. Without it, or for other types, the value goes as text cut
        // by CutParam(), so the same 3 becomes "3".
        if (isParamHasNumber) {
            if (const auto* v = std::get_if<std::int64_t>(&value)) {
                sdkParams.emplace_back(key, *v);
                continue;
            }
            if (const auto* v = std::get_if<std::int32_t>(&value)) {
                sdkParams.emplace_back(key, std::int64_t{*v});
                continue;
            }
            if (const auto* v = std::get_if<double>(&value)) {
                sdkParams.emplace_back(key, *v);
                continue;
            }
            if (const auto* v = std::get_if<float>(&value)) {
                sdkParams.emplace_back(key, static_cast<double>(*v));
                continue;
            }
        }
        sdkParams.emplace_back(key, CutParam(ToInvariantString(value)));
    }
    detail::GuardedSend([&] { return "FirebaseManager:LogEvent: " + eventName + " was not sent: "; },
                        [&] { Fb::Analytics::LogEvent(eventName, std::move(sdkParams)); });
}

void FirebaseManager::LogEvent(const std::string& eventName, const std::string& paramName, EventValue value,
                               bool isParamHasNumber) {
    LogEvent(eventName, EventParams{{paramName, std::move(value)}}, isParamHasNumber);
}

void FirebaseManager::SetUserProperty(const std::string& name, const std::string& value) {
    const std::string detail = "{\"" + name + "\": \"" + value + "\"}";
    if (!isInitCompleted_) {
        TevoLogger::Log("FirebaseManager:SetUserProperty: " + detail + " failed, details: Firebase is not Initialized");
        return;
    }
    TevoLogger::Log("FirebaseManager:SetUserProperty: " + detail);
    detail::GuardedSend([&] { return "FirebaseManager:SetUserProperty: " + detail + " was not set: "; },
                        [&] { Fb::Analytics::SetUserProperty(name, value); });
}

void FirebaseManager::LogAdRevenue(double revenue, const std::string& currency, AdNetwork network,
                                   const std::string& adSource, const std::string& adUnit, const std::string& adFormat) {
    // The final true keeps revenue a number. That holds only for events sent directly; one queued
    // before the start is flushed with its revenue as text.
    LogEvent("ad_impression",
             EventParams{{"ad_platform", std::string(ToString(network))},
                         {"ad_source", adSource},
                         {"ad_unit_name", adUnit},
                         {"ad_format", adFormat},
                         {"currency", currency},
                         {"value", revenue}},
             true);
}

}  // namespace Tevo
