/*
 * Runs the ad consent flow and tells waiting listeners how it ended. GatherConsent puts the
 * listener on the instance's list and starts Gather, which first updates the consent information
 * and then, if ads still cannot be requested, loads and shows the form. While the instance lives,
 * these endings go through Complete, which hands listeners an empty optional on success or the
 * error text. The privacy options form is a separate path that answers its own listener and leaves
 * the list alone.
 */
#include "TevoSDK/GoogleCMPManager.h"

#include <exception>
#include <memory>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/ServiceInstance.h"
#include "TevoSDK/TevoLogger.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Ump.h"

namespace Tevo {

namespace Ump = Platform::Sdk::Ump;

namespace {

// Wraps an SDK callback so that a second call is refused with one line: a gather ends once.
template <class F>
auto Once(const char* what, F f) {
    // The flag lives on the heap because copies of the returned lambda must share it; a plain
    // captured bool would be tracked per copy. It is set before f runs, so an answer that arrives
    // while f is still running is refused too.
    auto done = std::make_shared<bool>(false);
    return [done, what, f = std::move(f)](const std::optional<Ump::FormError>& error) {
        if (*done) {
            TevoLogger::LogError(std::string("GoogleCMPManager: ") + what + " answered twice; the second answer is ignored");
            return;
        }
        *done = true;
        f(error);
    };
}

}  // namespace

void GoogleCMPManager::Awake() { ServiceInstance<GoogleCMPManager>::Claim(*this); }

Platform::Ref<GoogleCMPManager> GoogleCMPManager::Instance() { return ServiceInstance<GoogleCMPManager>::Get(); }

bool GoogleCMPManager::CanRequestAds() { return Ump::ConsentInformation::CanRequestAds(); }

void GoogleCMPManager::AddOnComplete(CompleteListener listener) {
    const auto self = Instance();
    // Without an instance, or with an empty function, the call does nothing and logs nothing,
    // unlike GatherConsent.
    if (self && listener) self->onComplete_.push_back(std::move(listener));
}

void GoogleCMPManager::GatherConsent(CompleteListener listener) {
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("GoogleCMPManager: GatherConsent without a GoogleCMPManager instance");
        return;
    }
    if (listener) self->onComplete_.push_back(std::move(listener));
    self->Gather();
}

void GoogleCMPManager::Gather() {
    TevoLogger::Log("GoogleCMPManager: Gathering consent.");
    Ump::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    switch (DataSdkManager::CMP_DEBUG_GEO()) {
        case GoogleCmpDebugGeography::NotEEA: request.consentDebugSettings.debugGeography = Ump::DebugGeography::NotEEA; break;
        case GoogleCmpDebugGeography::EEA: request.consentDebugSettings.debugGeography = Ump::DebugGeography::EEA; break;
        case GoogleCmpDebugGeography::Disabled: request.consentDebugSettings.debugGeography = Ump::DebugGeography::Disabled; break;
    }
    request.consentDebugSettings.testDeviceHashedIds = DataSdkManager::CMP_TEST_DEVICES();

    // The callbacks hold this Ref instead of the bare pointer and test it before using the
    // manager, so an answer that comes after the manager is gone does not touch it.
    const Platform::Ref<GoogleCMPManager> self(this);
    Ump::ConsentInformation::Update(request, Once("the consent information update", [self](const std::optional<Ump::FormError>& error) {
        if (!self) return;
        if (error) {
            TevoLogger::Log("GoogleCMPManager: Consent Form error: " + Ump::ToString(*error));
            self->Complete(error->message);
            return;
        }
        if (Ump::ConsentInformation::CanRequestAds()) {
            TevoLogger::Log("GoogleCMPManager: Consent Form: Consent has already been gathered or not required");
            self->Complete(std::nullopt);
            return;
        }
        // The form covers the game: nothing scaled moves until it is dismissed.
        Platform::Time::SetTimeScale(0.f);
        try {
            Ump::ConsentForm::LoadAndShowConsentFormIfRequired(Once("the consent form", [self](const std::optional<Ump::FormError>& formError) {
                // Time restarts before the check of self; the other order would leave the game at
                // scale 0 if the manager went away while the form was open.
                Platform::Time::SetTimeScale(1.f);
                if (!self) return;
                if (formError) {
                    TevoLogger::Log("GoogleCMPManager: Consent Form error: " + Ump::ToString(*formError));
                    self->Complete(formError->message);
                } else {
                    TevoLogger::Log("GoogleCMPManager: Consent Form success");
                    self->Complete(std::nullopt);
                }
            }));
        } catch (const std::exception& e) {
            // When the load call throws, the pause is undone here and the exception text is
            // reported as the error.
            Platform::Time::SetTimeScale(1.f);
            self->Complete(std::string(e.what()));
        }
    }));
}

void GoogleCMPManager::Complete(const std::optional<std::string>& error) {
    // Iterates over a copy, because a listener may call AddOnComplete, and growing the vector in
    // mid-loop would invalidate its iterators. The list itself is not cleared, so a later gather
    // calls the same listeners again.
    const auto listeners = onComplete_;
    for (const auto& listener : listeners) listener(error);
}

void GoogleCMPManager::ShowPrivacyOptionsForm(CompleteListener listener) {
    TevoLogger::Log("GoogleCMPManager: Showing privacy options form.");
    Ump::ConsentForm::ShowPrivacyOptionsForm(Once("the privacy options form", [listener](const std::optional<Ump::FormError>& error) {
        if (error) {
            TevoLogger::Log("GoogleCMPManager: Consent Form Privacy error: " + Ump::ToString(*error));
            if (listener) listener(error->message);
        } else {
            TevoLogger::Log("GoogleCMPManager: Consent Form Privacy success");
            if (listener) listener(std::nullopt);
        }
    }));
}

bool GoogleCMPManager::IsNeedEnablePrivacyButton() {
    return Ump::ConsentInformation::GetPrivacyOptionsRequirementStatus() == Ump::PrivacyOptionsRequirementStatus::Required;
}

}  // namespace Tevo
