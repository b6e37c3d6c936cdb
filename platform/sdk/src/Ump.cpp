/*
 * Simulates a consent SDK whose answers are scripted by a Behaviour, filled from the SDK file on
 * first use and open to change through Simulation. Update decides whether consent is Required or
 * NotRequired, the form turns Required into Obtained, and Store keeps the status in memory and in
 * a small file for the next start. Callbacks from updates and timed forms go through
 * detail::Deliver, while Dismiss calls back directly. All of it shares one State, reached through
 * S; code that reads status or regionApplies from it must call Status first.
 */
#include "platform/sdk/Ump.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Simulation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Sdk::Ump {

namespace {

constexpr const char* kSdk = "UMP";
constexpr const char* kBackend = "ump";

struct State {
    bool configured = false;
    Behaviour behaviour;
    bool statusResolved = false;
    ConsentStatus status = ConsentStatus::Unknown;
    bool regionApplies = false;
    bool updated = false;
    std::optional<ConsentRequestParameters> lastRequest;
    bool showing = false;
    std::uint64_t formId = 0;
    FormCallback pendingDismiss;
};

std::filesystem::path StoreFile() {
    const std::string& folder = Engine::Current().device().persistentDataPath;
    if (folder.empty()) return {};
    return std::filesystem::path(folder) / "sdk" / "ump_consent";
}

// An error is {"code": whole number, "message": text}; anything else is refused whole.
void ReadError(const SdkSection& section, const char* key, std::optional<FormError>& out) {
    const auto error = section.Object(key);
    if (!error) return;
    if (!error->Has("code") || !error->Has("message")) {
        section.Reject(key, "must be {\"code\": whole number, \"message\": text}");
        return;
    }
    FormError value;
    if (error->Integer("code", value.errorCode) && error->Text("message", value.message)) out = value;
}

void ApplyFile(Behaviour& b) {
    const auto section = SdkConfig::Get().Reader("ump", kSdk);
    if (!section) return;
    section->Bool("in_consent_region", b.inConsentRegion);
    section->Text("device_hashed_id", b.deviceHashedId);
    ConsentStatus status{};
    if (section->Has("status_at_start") && section->Enum("status_at_start", status, ParseConsentStatus)) b.statusAtStart = status;
    section->Bool("status_at_every_start", b.statusAtEveryStart);
    section->Seconds("update_seconds", b.updateSeconds);
    ReadError(*section, "update_error", b.updateError);
    section->Bool("update_answers_twice", b.updateAnswersTwice);
    // Below 0 is allowed here: the user never answers the form.
    section->Number("form_seconds", b.formSeconds);
    ReadError(*section, "form_error", b.formError);
    std::string throws;
    // Text also returns true for an absent key, so without the Has test formThrows would be set to
    // an empty text and every form load would throw.
    if (section->Has("form_throws") && section->Text("form_throws", throws)) b.formThrows = throws;
    ReadError(*section, "privacy_form_error", b.privacyFormError);
}

State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        s.configured = true;
        ApplyFile(s.behaviour);
    }
    return s;
}

// The stored status is read on first need, so a test may script it before the game asks.
ConsentStatus& Status() {
    State& s = S();
    if (!s.statusResolved) {
        s.statusResolved = true;
        std::optional<ConsentStatus> stored;
        if (const auto file = StoreFile(); !file.empty()) {
            // One status name; anything longer is not a file this SDK wrote.
            const FileRead read = ReadSmallFile(file.string(), 256);
            if (read) {
                std::istringstream in(read.bytes);
                std::string name;
                // A name that is not known still counts as a stored Unknown, so it holds back a
                // first-start status; an empty file stores nothing and does not.
                if (in >> name) stored = ParseConsentStatus(name).value_or(ConsentStatus::Unknown);
            } else if (read.status != FileReadStatus::Missing) {
                Debug::LogError("UMP: " + read.problem + "; the stored consent is taken as Unknown");
            }
        }
        // As on a device, what the player answered holds at the next start: the scripted status
        // is the first start's, unless the behaviour asks for it at every start.
        if (s.behaviour.statusAtStart && (!stored || s.behaviour.statusAtEveryStart)) {
            s.status = *s.behaviour.statusAtStart;
        } else if (stored) {
            s.status = *stored;
        }
        s.regionApplies = s.status == ConsentStatus::Required || s.status == ConsentStatus::Obtained;
    }
    return s.status;
}

void Store(ConsentStatus status) {
    // Status resolves the stored value before this assignment; otherwise a later first read would
    // load the old file over it. Memory changes even when the writing below fails.
    Status() = status;
    const auto file = StoreFile();
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside it and renamed over it: opening a FIFO in its place to write would wait for a
    // reader, forever.
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        // Flushed here so that a failed write shows in the test below, before the rename can
        // replace the previous file.
        if (out) out << ToString(status) << '\n' << std::flush;
        if (!out) {
            Debug::LogError("UMP: cannot write " + file.string());
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        Debug::LogError("UMP: cannot write " + file.string() + ": " + ec.message());
        std::filesystem::remove(temporary, ec);
    }
}

std::string JoinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += ",";
        out += id;
    }
    return out;
}

void CloseForm(std::uint64_t formId) {
    State& s = S();
    // Both the timer and Dismiss end here. If form 1 is dismissed by hand and form 2 opened, the
    // timer of form 1 finds that 1 is not 2 and leaves form 2 open.
    if (!s.showing || s.formId != formId) return;
    s.showing = false;
    const std::optional<FormError> error = s.behaviour.formError;
    if (!error) Store(ConsentStatus::Obtained);
    // showing is already false and the callback is moved out before it runs, so it may open
    // another form without that form's callback being wiped.
    FormCallback done = std::move(s.pendingDismiss);
    s.pendingDismiss = nullptr;
    if (done) done(error);
}

}  // namespace

const char* ToString(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::Disabled: return "Disabled";
        case DebugGeography::EEA: return "EEA";
        case DebugGeography::NotEEA: return "NotEEA";
    }
    return "Disabled";
}

std::string ToString(const FormError& error) {
    return "FormError " + std::to_string(error.errorCode) + ": " + error.message;
}

// These names are also the stored file format and the values ParseConsentStatus accepts, so
// renaming one makes existing files that hold it read as Unknown.
const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

std::optional<ConsentStatus> ParseConsentStatus(std::string_view name) {
    for (auto s : {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required, ConsentStatus::Obtained}) {
        if (name == ToString(s)) return s;
    }
    return std::nullopt;
}

// S has applied the SDK file by now, so changes made through this reference win over it. A new
// statusAtStart has no effect once Status has resolved.
Behaviour& Simulation() { return S().behaviour; }

void ConsentInformation::Update(const ConsentRequestParameters& request, FormCallback onUpdate) {
    State& s = S();
    const auto& debug = request.consentDebugSettings;
    s.lastRequest = request;
    Recorder::Get().Add(kBackend, "request", "consent_info_update",
                        {{"tag_for_under_age_of_consent", std::int64_t{request.tagForUnderAgeOfConsent ? 1 : 0}},
                         {"debug_geography", std::string(ToString(debug.debugGeography))},
                         {"test_device_hashed_ids", JoinIds(debug.testDeviceHashedIds)}});

    // The outcome is fixed at the call: error, region and the double answer are captured now, so
    // script changes during the wait do not affect it. A scripted error wins over being offline.
    std::optional<FormError> error = s.behaviour.updateError;
    if (!error && Engine::Current().device().reachability == NetworkReachability::NotReachable) {
        error = FormError{2, "No internet connection"};
    }
    bool inRegion = s.behaviour.inConsentRegion;
    const auto& ids = debug.testDeviceHashedIds;
    // Debug geography counts only for a listed device: with NotEEA and the device's id in the
    // list, the region is false even if inConsentRegion is true; without the id, inConsentRegion
    // decides.
    if (debug.debugGeography != DebugGeography::Disabled &&
        std::find(ids.begin(), ids.end(), s.behaviour.deviceHashedId) != ids.end()) {
        inRegion = debug.debugGeography == DebugGeography::EEA;
    }
    const bool twice = s.behaviour.updateAnswersTwice;
    detail::Deliver(s.behaviour.updateSeconds, [error, inRegion, twice, onUpdate = std::move(onUpdate)] {
        State& st = S();
        if (!error) {
            const ConsentStatus now = Status();
            st.updated = true;
            st.regionApplies = inRegion;
            // Out of region the status becomes NotRequired, even from Obtained. In region Obtained
            // is kept, and Unknown or NotRequired becomes Required.
            if (!inRegion) {
                Store(ConsentStatus::NotRequired);
            } else if (now != ConsentStatus::Obtained) {
                Store(ConsentStatus::Required);
            }
        }
        if (onUpdate) onUpdate(error);
        // Repeats only the callback, not the status change.
        if (twice && onUpdate) onUpdate(error);
    });
}

bool ConsentInformation::CanRequestAds() {
    const ConsentStatus status = Status();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

ConsentStatus ConsentInformation::GetConsentStatus() { return Status(); }

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
    State& s = S();
    // Called for its effect: it fills status and regionApplies, which are read directly below.
    Status();
    if (!s.updated && s.status == ConsentStatus::Unknown) return PrivacyOptionsRequirementStatus::Unknown;
    return s.regionApplies ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
}

std::optional<ConsentRequestParameters> ConsentInformation::LastRequest() { return S().lastRequest; }

void ConsentInformation::Reset() {
    State& s = S();
    // Must come first, or the call inside Store would be the one to resolve the status and would
    // set regionApplies again from the old file.
    Status();
    s.updated = false;
    s.regionApplies = false;
    Store(ConsentStatus::Unknown);
}

void ConsentForm::LoadAndShowConsentFormIfRequired(FormCallback onDismissed) {
    State& s = S();
    if (s.behaviour.formThrows) throw std::runtime_error(*s.behaviour.formThrows);
    if (s.showing) {
        detail::Deliver(0.0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(FormError{3, "A consent form is already showing"});
        });
        return;
    }
    // Unknown lands here as well: no form opens and the callback gets no error.
    if (Status() != ConsentStatus::Required) {
        detail::Deliver(0.0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    s.showing = true;
    s.pendingDismiss = std::move(onDismissed);
    const std::uint64_t id = ++s.formId;
    Recorder::Get().Add(kBackend, "form", "consent_form");
    // Below 0 no timer starts, and the form stays up until Dismiss.
    if (s.behaviour.formSeconds >= 0.0) {
        detail::Deliver(s.behaviour.formSeconds, [id] { CloseForm(id); });
    }
}

// Neither sets showing nor changes the status. A negative formSeconds counts as 0 here, so the
// callback is still queued.
void ConsentForm::ShowPrivacyOptionsForm(FormCallback onDismissed) {
    State& s = S();
    const std::optional<FormError> error = s.behaviour.privacyFormError;
    Recorder::Get().Add(kBackend, "form", "privacy_options_form");
    detail::Deliver(std::max(0.0, s.behaviour.formSeconds), [error, onDismissed = std::move(onDismissed)] {
        if (onDismissed) onDismissed(error);
    });
}

bool ConsentForm::IsShowing() { return S().showing; }

void ConsentForm::Dismiss() {
    State& s = S();
    // Closing runs the callback before Dismiss returns; a pending timer for this form later finds
    // it closed and does nothing.
    if (s.showing) CloseForm(s.formId);
}

}  // namespace Platform::Sdk::Ump
