/*
 * Copies an AdMob native ad's texts and images into UI slots, registers their objects with the ad,
 * and sends the analytics events of a native ad's life. Fill works slot by slot and returns
 * nothing: a refused registration is logged and the next slot follows. The event functions build
 * their parameters from the ad name, the AdMob response and AdmobManager's helpers, then pass them
 * to AdmobManager::LogAdEvent. Load, load success and show success are sent only while High() is
 * true; both failure events are sent regardless.
 */
#include "NativeFill.h"

#include <fmt/format.h>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/SdkUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/AdsManager.h"

namespace Tevo::NativeDetail {

namespace Admob = Platform::Sdk::Admob;
using Platform::Ref;

namespace {

void SetActive(const Ref<Platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void Registered(bool ok, const std::string& errorPrefix, const char* part) {
    if (!ok) TevoLogger::LogError(errorPrefix + "Error registering " + part);
}

}  // namespace

void Fill(Admob::NativeAd& ad, const Slots& slots, const std::string& errorPrefix, bool hideRefusedAdChoices) {
    if (slots.iconObject) {
        // Only the ad's own icon is registered; the fallback picture is shown without
        // registration, since it is not an asset of the ad.
        if (const auto texture = ad.GetIconTexture()) {
            if (slots.icon) slots.icon->textureObject = texture;
            Registered(ad.RegisterIconImageGameObject(slots.iconObject), errorPrefix, "icon");
        } else if (const auto fallback = AdsManager::TextureNoAdIcon(); fallback && slots.icon) {
            slots.icon->textureObject = fallback;
        }
    }
    if (slots.headline) {
        slots.headline->text = ad.GetHeadlineText();
        Registered(ad.RegisterHeadlineTextGameObject(slots.headline->gameObject()), errorPrefix, "headline");
    }
    if (slots.body) {
        slots.body->text = ad.GetBodyText();
        Registered(ad.RegisterBodyTextGameObject(slots.body->gameObject()), errorPrefix, "description");
    }
    if (slots.cta) {
        const std::string& text = ad.GetCallToActionText();
        // Without a call-to-action text the button is neither registered nor left visible, while a
        // later ad with text switches it on again.
        if (!text.empty()) {
            if (const auto label = slots.cta->GetComponentInChildren<Platform::Text>(true)) label->text = text;
            Registered(ad.RegisterCallToActionGameObject(slots.cta), errorPrefix, "button CTA");
        }
        slots.cta->SetActive(!text.empty());
    }
    if (slots.adChoices) {
        const auto logo = ad.GetAdChoicesLogoTexture();
        const auto object = slots.adChoices->gameObject();
        // Follows the logo in both directions, so an image hidden for one ad returns for the next
        // that has a logo.
        SetActive(object, static_cast<bool>(logo));
        if (logo) {
            slots.adChoices->textureObject = logo;
            if (!ad.RegisterAdChoicesLogoGameObject(object)) {
                if (hideRefusedAdChoices) SetActive(object, false);
                TevoLogger::LogError(errorPrefix + "Error registering AdChoices icon");
            }
        }
    }
    if (slots.advertiser) {
        const std::string& text = ad.GetAdvertiserText();
        slots.advertiser->text = text;
        // Unlike the call-to-action, the advertiser object is registered even when its text is
        // empty, and only then hidden.
        Registered(ad.RegisterAdvertiserTextGameObject(slots.advertiser->gameObject()), errorPrefix, "advertiser");
        SetActive(slots.advertiser->gameObject(), !text.empty());
    }
}

bool High() { return DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE(); }

void LoadEvent(const std::string& name) {
    if (High()) AdmobManager::LogAdEvent("ad_native_load", "name", name);
}

void LoadSuccessEvent(const std::string& name, std::int32_t duration, const Admob::ResponseInfo* response) {
    if (!High()) return;
    const auto info = AdmobManager::GetLoadAdInfo(response, true, true, AdmobManager::kDefaultAdSource);
    EventParams params{{"name", name}, {"duration", duration}, {"ad_source", info.adSource}};
    // Absent responses go out as an empty value here, whereas the failure event writes them as an
    // empty string in brackets.
    params.Set("status", info.responses ? EventValue(*info.responses) : EventValue(std::monostate{}));
    AdmobManager::LogAdEvent("ad_native_load_success", std::move(params));
}

// An error may carry no response, which is passed on as null. Code 3 with the text "No fill" gives
// the message "[Error 3] No fill"; without responses the status ends in "[]".
void LoadFailedEvent(const std::string& name, const Admob::LoadAdError& error, std::int32_t duration) {
    const auto* response = error.responseInfo ? &*error.responseInfo : nullptr;
    const auto info = AdmobManager::GetLoadAdInfo(response, false, true, AdmobManager::kDefaultAdSource);
    AdmobManager::LogAdEvent("ad_native_load_failed",
                             EventParams{{"name", name},
                                         {"message", fmt::format("[Error {0}] {1}", error.code, error.message)},
                                         {"duration", duration},
                                         {"ad_source", info.adSource},
                                         {"status", "[" + SdkUtils::GetInternetString() + "] [" + info.responses.value_or("") + "]"}});
}

void ShowSuccessEvent(const std::string& name, const Admob::ResponseInfo* response) {
    if (!High()) return;
    AdmobManager::LogAdEvent("ad_native_show_success",
                             EventParams{{"name", name}, {"ad_source", AdmobManager::GetAdSource(response, AdmobManager::kDefaultAdSource)}});
}

// There is no error code to report here, so the message is the prefix and the text alone: "bad
// icon" gives "[Error] bad icon".
void ShowFailedEvent(const std::string& name, const std::string& what, const Admob::ResponseInfo* response) {
    AdmobManager::LogAdEvent("ad_native_show_failed",
                             EventParams{{"name", name},
                                         {"message", "[Error] " + what},
                                         {"ad_source", AdmobManager::GetAdSource(response, AdmobManager::kDefaultAdSource)}});
}

}  // namespace Tevo::NativeDetail
