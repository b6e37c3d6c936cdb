#pragma once
// Simulated Google UMP, the consent SDK: consent information update, whether ads may be
// requested, the consent form and the privacy options form. Callbacks arrive from the main-thread
// queue. The consent status the device stored is kept in "<data folder>/sdk/ump_consent" (in
// memory without a data folder), so a second run can request ads at once, as on a device.
// Requests are recorded under the back end "ump" (kind "request"), shown forms as kind "form".
//
// Behaviour: offline defaults (not in a consent region: consent is not required), then the "ump"
// section of the SDK file, then a test through Simulation():
//   {"ump": {"in_consent_region": false, "device_hashed_id": "...", "status_at_start": "Unknown",
//            "status_at_every_start": false, "update_seconds": 0.2, "update_error": {"code": 2, "message": "..."},
//            "update_answers_twice": false, "form_seconds": 3, "form_error": {...},
//            "form_throws": "message", "privacy_form_error": {...}}}
// A negative "form_seconds" is a user who never answers the form.
// The debug geography of a request applies only when the device's hashed id is one of its test
// ids, as on a device. An update while the device is offline fails with an internet error.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Sdk::Ump {

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
const char* ToString(DebugGeography geography);

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};
// The error's text form: "FormError <code>: <message>".
std::string ToString(const FormError& error);

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ToString(ConsentStatus status);
std::optional<ConsentStatus> ParseConsentStatus(std::string_view name);

enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

using FormCallback = std::function<void(const std::optional<FormError>&)>;

struct Behaviour {
    bool inConsentRegion = false;
    std::string deviceHashedId = "SIMULATED0DEVICE0HASHED0ID000000";
    // The status at a start with nothing stored yet (none: Unknown); a status the device stored
    // (the player's answer) wins at later starts unless statusAtEveryStart.
    std::optional<ConsentStatus> statusAtStart;
    bool statusAtEveryStart = false;
    double updateSeconds = 0.2;
    std::optional<FormError> updateError;
    double formSeconds = 3.0;  // real seconds until the user accepts; below 0: until ConsentForm::Dismiss
    std::optional<FormError> formError;
    std::optional<std::string> formThrows;  // the form request throws std::runtime_error with this text
    std::optional<FormError> privacyFormError;
    bool updateAnswersTwice = false;  // a faulty SDK that calls the update callback a second time
};

// The current engine's behaviour (the SDK file already applied).
Behaviour& Simulation();

struct ConsentInformation {
    static void Update(const ConsentRequestParameters& request, FormCallback onUpdate);
    static bool CanRequestAds();  // status Obtained or NotRequired
    static ConsentStatus GetConsentStatus();
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    // The last request, for tests; nullopt before any.
    static std::optional<ConsentRequestParameters> LastRequest();
    static void Reset();  // forgets the stored consent
};

struct ConsentForm {
    // Shows the form when consent is required; `onDismissed` runs when it closes (at once, from
    // the queue, when no form is required). Throws when the behaviour says so.
    static void LoadAndShowConsentFormIfRequired(FormCallback onDismissed);
    static void ShowPrivacyOptionsForm(FormCallback onDismissed);
    static bool IsShowing();
    // The user accepts the form that is showing; nothing happens when none is.
    static void Dismiss();
};

}  // namespace Platform::Sdk::Ump
