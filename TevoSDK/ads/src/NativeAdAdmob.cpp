/*
 * Runs one scene view that loads, shows and periodically replaces a native ad. Initialization
 * picks the ad unit, and LoadAd starts a request whose answer arrives through listeners on that
 * request's own loader. OnAdLoaded stores the ad and raises isLoaded_, and the next Update while
 * the view is showing copies it into the UI slots and lowers the flag. From then on Update counts
 * time until the next load. The view owns the held ad and must destroy it when it is replaced or
 * when the view goes away.
 */
#include "TevoSDK/ads/NativeAdAdmob.h"

#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "NativeFill.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/Time.h"

namespace Tevo {

namespace Admob = Platform::Sdk::Admob;
using Platform::Ref;

namespace {

float Now() { return static_cast<float>(Platform::Time::realtimeSinceStartup()); }

// Whole seconds since the stamp, truncated: a stamp of 10.0 read at 12.9 gives 2. The bounds are
// checked before the cast because converting an out-of-range double to an integer is undefined.
std::int32_t Seconds(float since) {
    const double seconds = std::trunc(static_cast<double>(Now()) - static_cast<double>(since));
    if (seconds >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (seconds <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(seconds);
}

}  // namespace

// Copies only the configured fields. The held ad, loaders, context and request state stay with the
// source, so two views never own the same ad.
NativeAdAdmob::NativeAdAdmob(const NativeAdAdmob& other)
    : Behaviour(other),
      INativeAdView(other),
      adName(other.adName),
      adIconTexture(other.adIconTexture),
      adHeadline(other.adHeadline),
      adDescription(other.adDescription),
      adChoiceIcon(other.adChoiceIcon),
      adButtonCTA(other.adButtonCTA),
      adAdvertiserText(other.adAdvertiserText),
      isShowOnStart(other.isShowOnStart) {}

// A view destroyed before it ever woke hears no OnDestroy; its ad still goes with it.
NativeAdAdmob::~NativeAdAdmob() { DestroyHeldAd(); }

bool NativeAdAdmob::IsShow() const { return GetGameObject().activeInHierarchy(); }

void NativeAdAdmob::SetContext(AdmobManager* context) { context_ = context; }

// The pointer belongs to the held ad, so use it before that ad is replaced or destroyed.
const Admob::ResponseInfo* NativeAdAdmob::HeldResponse() const { return nativeAd_ ? &nativeAd_->GetResponseInfo() : nullptr; }

void NativeAdAdmob::Start() { Initialization(); }

void NativeAdAdmob::Initialization() {
    if (isInitialized_) return;
    timeStartLoading_ = kNever;
    isLoaded_ = false;
    countTimeRefresh_ = std::numeric_limits<float>::max();
    // An empty adName matches every unit of the type, and the first in settings order is then
    // used. With no match the view has no unit and does not load here.
    const auto units = DataSdkManager::GetAdmobAdUnit(AdUnitType::NativeCustom, adName);
    if (units.empty()) {
        adUnitValue_.reset();
    } else {
        adUnitValue_ = units.front();
    }
    AdsManager::Native::RegisterNativeAdmobCustom(Ref<Platform::Component>(this));
    // A ShowAd made before initialization has already set isShowing_, and that choice is kept.
    if (!isShowing_) isShowing_ = isShowOnStart && !AdUnitId().empty() && !DataSdkManager::IsRemoveNative();
    GetGameObject().SetActive(isShowing_);

    // Each load request gets its own loader (see MakeLoader); the view's is the latest one.
    adLoader_ = MakeLoader({});
    // Must be set before LoadAd, which calls Initialization while this is false and would recurse
    // without end.
    isInitialized_ = true;
    if (adUnitValue_ && !adUnitValue_->isManualLoad && isShowOnStart) LoadAd();
}

void NativeAdAdmob::LoadAd() {
    if (DataSdkManager::IsRemoveNative()) {
        HideAd();
        return;
    }
    if (!isInitialized_) Initialization();
    // Only one request runs at a time, until it is answered or TIMEOUT_LOAD passes. This also
    // stops a second request when the Initialization call above has just started one.
    if (Now() - timeStartLoading_ < TIMEOUT_LOAD) {
        TevoLogger::Log(Prefix() + ": Native ad is still loading. Do not create additional ad load request");
        return;
    }
    // The number tells a late answer from the current one. If request 1 times out and request 2
    // starts, an answer to 1 leaves the loading stamp of 2 alone.
    const Request request{Now(), ++requests_};
    timeStartLoading_ = request.start;
    TevoLogger::Log(Prefix() + ": Loading native ad");
    NativeDetail::LoadEvent(adName);
    adLoader_ = MakeLoader(request);
    adLoader_->LoadAd(Admob::AdRequest{});
}

std::shared_ptr<Admob::AdLoader> NativeAdAdmob::MakeLoader(Request request) {
    auto loader = Admob::AdLoader::Create(AdUnitId());
    const Ref<NativeAdAdmob> self(this);
    // Weak because the loader owns this listener; a shared pointer here would make the loader keep
    // itself alive.
    const std::weak_ptr<Admob::AdLoader> weak = loader;
    loader->OnNativeAdLoaded.AddListener([self, request, weak](std::shared_ptr<Admob::NativeAd> ad) {
        if (self) {
            // The held ad reports its impression through its own loader: keep that one alive.
            if (ad) self->heldLoader_ = weak.lock();
            self->OnAdLoaded(std::move(ad), request);
        } else if (ad) {
            ad->Destroy();  // the view is gone: nobody will show it
        }
    });
    loader->OnAdFailedToLoad.AddListener([self, request](const Admob::LoadAdError& error) {
        if (self) self->OnAdFailedToLoad(error, request);
    });
    loader->OnNativeAdImpression.AddListener([self] {
        if (self) self->OnAdImpression();
    });
    return loader;
}

void NativeAdAdmob::ShowAd() {
    TevoLogger::Log(Prefix() + ": Show native ad");
    if (DataSdkManager::IsRemoveNative()) {
        TevoLogger::Log(Prefix() + ": Can not show. Remove native ad is active");
        HideAd();
        return;
    }
    isShowing_ = true;
    GetGameObject().SetActive(true);
}

// Keeps the held ad. An ad that loads while hidden waits with isLoaded_ set until the view shows
// again.
void NativeAdAdmob::HideAd() {
    TevoLogger::Log(Prefix() + ": Hide native ad");
    isShowing_ = false;
    if (const auto object = gameObject()) object->SetActive(false);
}

void NativeAdAdmob::Update() {
    if (!isShowing_) return;
    if (isLoaded_) {
        countTimeRefresh_ = 0.f;
        // Filling comes before any refresh, so a loaded ad is put on screen before another is
        // requested.
        FillNativeAd();
    } else if (countTimeRefresh_ > TimeRefresh()) {
        // Initialization sets the counter to the largest float, so the first showing Update asks
        // for an ad at once. Resetting it before LoadAd spaces out attempts even when LoadAd turns
        // the call away.
        countTimeRefresh_ = 0.f;
        LoadAd();
    }
    countTimeRefresh_ += Platform::Time::deltaTime();
}

void NativeAdAdmob::FillNativeAd() {
    if (DataSdkManager::IsRemoveNative()) {
        HideAd();
        return;
    }
    if (!nativeAd_ || !isLoaded_) return;
    TevoLogger::Log(Prefix() + ": Fill native ad content");
    if (!GetGameObject().activeInHierarchy()) GetGameObject().SetActive(true);
    try {
        NativeDetail::Slots slots;
        if (adIconTexture) {
            slots.iconObject = adIconTexture;
            slots.icon = adIconTexture->GetComponent<Platform::RawImage>();
            if (!slots.icon) slots.icon = adIconTexture->GetComponentInChildren<Platform::RawImage>(true);
        }
        slots.headline = adHeadline;
        slots.body = adDescription;
        slots.cta = adButtonCTA;
        slots.adChoices = adChoiceIcon;
        slots.advertiser = adAdvertiserText;
        NativeDetail::Fill(*nativeAd_, slots, "NativeAdAdmob:FillNativeAd: ", true);
    } catch (const std::exception& e) {
        NativeDetail::ShowFailedEvent(adName, e.what(), HeldResponse());
    }
    // Cleared after an exception too, so an ad that cannot be filled is not retried every frame.
    isLoaded_ = false;
}

void NativeAdAdmob::OnAdLoaded(std::shared_ptr<Admob::NativeAd> ad, Request request) {
    TevoLogger::Log(Prefix() + ": Native ad loaded");
    if (!ad) return;
    if (isDestroyed_) {
        ad->Destroy();
        return;
    }
    // Without a context the events are skipped, but the ad is still kept and shown.
    if (context_) NativeDetail::LoadSuccessEvent(adName, Seconds(request.start), &ad->GetResponseInfo());
    // The ad it replaces is not shown again: the SDK keeps it until it is destroyed.
    if (nativeAd_ && nativeAd_ != ad) nativeAd_->Destroy();
    nativeAd_ = std::move(ad);
    const Ref<NativeAdAdmob> self(this);
    nativeAd_->OnPaidEvent.AddListener([self](const std::optional<Admob::AdValue>& value) {
        if (self) self->OnPaid(value);
    });
    isLoaded_ = true;
    if (request.number == requests_) timeStartLoading_ = kNever;
}

void NativeAdAdmob::OnAdFailedToLoad(const Admob::LoadAdError& error, Request request) {
    TevoLogger::Log(fmt::format("NativeAdAdmob:{0}: Native ad load failed, error: {1} - {2}", adName, error.code, error.message));
    if (isDestroyed_) return;
    if (context_) NativeDetail::LoadFailedEvent(adName, error, Seconds(request.start));
    if (request.number == requests_) timeStartLoading_ = kNever;
}

void NativeAdAdmob::OnAdImpression() {
    if (context_) NativeDetail::ShowSuccessEvent(adName, HeldResponse());
}

void NativeAdAdmob::OnPaid(const std::optional<Admob::AdValue>& value) {
    if (!context_) return;
    AdmobManager::LogRevenue(value, AdUnitId(), adUnitValue_ ? adUnitValue_->type : AdUnitType::NativeCustom, HeldResponse());
}

// Safe to repeat: the pointer is empty after the first call, so OnDestroy followed by the
// destructor destroys the ad once.
void NativeAdAdmob::DestroyHeldAd() {
    if (nativeAd_) nativeAd_->Destroy();
    nativeAd_.reset();
    heldLoader_.reset();
}

void NativeAdAdmob::OnDestroy() {
    TevoLogger::Log(Prefix() + ": Destroying native ad");
    AdsManager::Native::UnregisterNativeAdmobCustom(Ref<Platform::Component>(this));
    DestroyHeldAd();
    // From here an answer still on its way has its ad destroyed in OnAdLoaded instead of stored.
    isDestroyed_ = true;
}

}  // namespace Tevo
