/*
 * Loads native ads one at a time, copies the content of each into a banner object on the ads
 * canvas, and keeps replacing it while the unit is shown. Create wires the loader and posts the
 * banner's instantiation. LoadAd leads to OnAdLoaded or OnAdFailedToLoad; a loaded ad is filled
 * into the banner, and both a fill and a failed load while shown arm the next delayed load. The
 * loader, timer and main-thread callbacks hold the unit weakly, so they do not keep it alive.
 * timeStartLoading_ serves as the busy marker, with kNever meaning that no load is pending.
 */
#include "TevoSDK/ads/AdmobNative.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "NativeFill.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/Timer.h"
#include "TevoSDK/ads/AdmobUnits.h"
#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace Tevo {

namespace Admob = Platform::Sdk::Admob;
using Platform::DateTime;
using Platform::Ref;
using Platform::WallClock;

namespace {

constexpr DateTime kNever = DateTime::MinValue();

const AdUnitValue& Required(const AdUnitValue* record) {
    if (!record) throw std::invalid_argument("AdUnitValue cannot be null");
    return *record;
}

double SecondsSince(const DateTime& stamp) { return WallClock::Now().TotalSecondsSince(stamp); }

}  // namespace

AdmobManager::Native::Native(Key, AdmobManager* context, const AdUnitValue& adUnitValue)
    : context_(context), adUnitValue_(adUnitValue), timeStartLoading_(kNever), lastTimeShow_(kNever) {}

// Construction has two phases because weak_from_this yields an empty pointer until a shared_ptr
// owns the object; wiring the callbacks in the constructor would leave them deaf. A null record
// throws before the unit exists.
std::shared_ptr<AdmobManager::Native> AdmobManager::Native::Create(AdmobManager* context, const AdUnitValue* adUnitValue) {
    auto unit = std::make_shared<Native>(Key{}, context, Required(adUnitValue));
    unit->CreateAdLoader();
    unit->CreateNativeObject();
    return unit;
}

AdmobManager::Native::~Native() {
    if (nativeAd_) nativeAd_->Destroy();
}

// Points into the held ad, so the result is good only until nativeAd_ is replaced or destroyed. It
// is null when no ad is held.
const Admob::ResponseInfo* AdmobManager::Native::HeldResponse() const {
    return nativeAd_ ? &nativeAd_->GetResponseInfo() : nullptr;
}

void AdmobManager::Native::CreateAdLoader() {
    adLoader_ = Admob::AdLoader::Create(adUnitValue_.adUnitId);
    const std::weak_ptr<Native> weak = weak_from_this();
    adLoader_->OnNativeAdLoaded.AddListener([weak](std::shared_ptr<Admob::NativeAd> ad) {
        if (const auto self = weak.lock()) {
            self->OnAdLoaded(std::move(ad));
        } else if (ad) {
            // The unit is gone and nobody else will take this ad, so it has to be destroyed here.
            ad->Destroy();
        }
    });
    adLoader_->OnAdFailedToLoad.AddListener([weak](const Admob::LoadAdError& error) {
        if (const auto self = weak.lock()) self->OnAdFailedToLoad(error);
    });
    adLoader_->OnNativeAdImpression.AddListener([weak] {
        if (const auto self = weak.lock()) self->OnAdImpression();
    });
}

void AdmobManager::Native::CreateNativeObject() {
    if (!AdsManager::NativeBannerTemplate() || !AdsManager::TevoCanvas()) return;
    Platform::MainThread::Post([weak = weak_from_this()] {
        const auto self = weak.lock();
        const auto prefab = AdsManager::NativeBannerTemplate();
        const auto canvas = AdsManager::TevoCanvas();
        // Checked again because the prefab, the canvas or the unit may have gone between the post
        // and this run.
        if (!self || !prefab || !canvas) return;
        const auto object = Platform::Instantiate(prefab, canvas);
        if (!object) return;
        self->nativeObject_ = object->GetComponent<NativeAdBanner>();
        // The unit may have been shown or hidden before its banner existed, so the new object
        // takes the current state.
        object->SetActive(self->isShowing_);
    });
}

void AdmobManager::Native::LoadAd() {
    if (DataSdkManager::IsRemoveNative()) return;
    // A pending load blocks new ones for TIMEOUT_LOAD seconds at most, so a request that gets no
    // answer cannot block the unit for good.
    if (SecondsSince(timeStartLoading_) < TIMEOUT_LOAD) {
        TevoLogger::Log(Prefix() + ": Native ad is still loading. Do not create additional ad load request");
        return;
    }
    timeStartLoading_ = WallClock::Now();
    TevoLogger::Log(Prefix() + ": Loading native ad");
    NativeDetail::LoadEvent(AdName());
    adLoader_->LoadAd(Admob::AdRequest{});
}

void AdmobManager::Native::ShowAd() {
    if (DataSdkManager::IsRemoveNative()) return;
    if (isShowing_) {
        TevoLogger::Log(Prefix() + ": Native ad ad was shown before");
        return;
    }
    SwitchDisplayAd(true);
    TevoLogger::Log(Prefix() + ": Show native ad");
    if (nativeAd_ && isLoaded_) {
        lastTimeShow_ = WallClock::Now();
        // Refills made from OnAdLoaded do not move lastTimeShow_. If TimeRefresh were 30, a show
        // 10 seconds after the stamp would request nothing and one after 31 seconds would load.
        FillNativeAd();
    } else if (SecondsSince(lastTimeShow_) > TimeRefresh()) {
        TevoLogger::Log(Prefix() + ": Native ad is not ready yet");
        LoadAd();
    }
}

void AdmobManager::Native::HideAd() {
    TevoLogger::Log(Prefix() + ": Hide native ad");
    SwitchDisplayAd(false);
}

void AdmobManager::Native::DestroyAd() {
    TevoLogger::Log(Prefix() + ": Destroying native ad");
    if (nativeAd_) nativeAd_->Destroy();
    nativeAd_.reset();
    // The flag outlives this call: a load still under way has its ad destroyed on arrival and its
    // failure neither reported nor retried.
    isDestroyed_ = true;
}

void AdmobManager::Native::SwitchDisplayAd(bool isShow) {
    // Recorded even without a banner object, since CreateNativeObject reads it once the object is
    // made.
    isShowing_ = isShow;
    if (nativeObject_) nativeObject_->GetGameObject().SetActive(isShow);
    if (AdsManager::TevoCanvas()) {
        if (const auto camera = AdsManager::TevoCanvasCamera()) camera->SetActive(isShow);
    }
}

void AdmobManager::Native::FillNativeAd() {
    // An early return leaves isLoaded_ set, so the ad is still available to a later fill.
    if (!nativeAd_ || !isLoaded_ || !nativeObject_) return;
    TevoLogger::Log(Prefix() + ": Fill native ad content");
    nativeObject_->GetGameObject().SetActive(true);
    try {
        const auto& view = *nativeObject_;
        NativeDetail::Slots slots;
        if (view.adIcon) {
            slots.iconObject = view.adIcon->gameObject();
            slots.icon = view.adIcon->GetComponent<Platform::RawImage>();
        }
        if (view.adHeadline) slots.headline = view.adHeadline->GetComponent<Platform::Text>();
        if (view.adDescription) slots.body = view.adDescription->GetComponent<Platform::Text>();
        if (view.buttonCTA) slots.cta = view.buttonCTA->gameObject();
        if (view.adChoiceIcon) slots.adChoices = view.adChoiceIcon->GetComponent<Platform::RawImage>();
        if (view.advertiser) slots.advertiser = view.advertiser->GetComponent<Platform::Text>();
        NativeDetail::Fill(*nativeAd_, slots, "AdmobManager:Native:FillNativeAd: ", false);
    } catch (const std::exception& e) {
        // A failed fill is reported and then handled like a good one: the ad counts as used and
        // its replacement is scheduled.
        NativeDetail::ShowFailedEvent(AdName(), e.what(), HeldResponse());
    }
    // Marks the content as used while nativeAd_ stays alive behind the banner, so a later ShowAd
    // does not fill the same ad twice.
    isLoaded_ = false;
    ArmReload();
}

// The next load, TimeRefresh seconds of game time later, only while the unit is still shown.
void AdmobManager::Native::ArmReload() {
    // Hiding does not cancel the timer. The flag is read when the delay ends, so a unit hidden and
    // shown again in between still reloads.
    Timer::Delay(static_cast<float>(TimeRefresh()), [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (self && self->isShowing_) self->LoadAd();
    });
}

void AdmobManager::Native::OnAdLoaded(std::shared_ptr<Admob::NativeAd> ad) {
    TevoLogger::Log(Prefix() + ": Native ad loaded");
    if (!ad) return;
    if (isDestroyed_) {
        ad->Destroy();
        return;
    }
    // The duration must be taken before the stamp is cleared below, or it would measure from
    // kNever.
    NativeDetail::LoadSuccessEvent(AdName(), AdmobDetail::DurationSince(timeStartLoading_), &ad->GetResponseInfo());
    // The ad it replaces is not shown again: the SDK keeps it until it is destroyed.
    if (nativeAd_ && nativeAd_ != ad) nativeAd_->Destroy();
    nativeAd_ = std::move(ad);
    isLoaded_ = true;
    timeStartLoading_ = kNever;
    nativeAd_->OnPaidEvent.AddListener([weak = weak_from_this()](const std::optional<Admob::AdValue>& value) {
        if (const auto self = weak.lock()) self->OnPaid(value);
    });
    if (isShowing_) {
        // Filling touches engine objects, so it is posted to the main thread; FillNativeAd checks
        // its state again when it runs.
        Platform::MainThread::Post([weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->FillNativeAd();
        });
    }
}

void AdmobManager::Native::OnAdFailedToLoad(const Admob::LoadAdError& error) {
    TevoLogger::Log(fmt::format("AdmobManager:Native:{0}: Native ad load failed, error: {1} - {2}", AdName(), error.code, error.message));
    if (isDestroyed_) return;
    NativeDetail::LoadFailedEvent(AdName(), error, AdmobDetail::DurationSince(timeStartLoading_));
    timeStartLoading_ = kNever;
    if (isShowing_) {
        Platform::MainThread::Post([weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->ArmReload();
        });
    }
}

void AdmobManager::Native::OnAdImpression() { NativeDetail::ShowSuccessEvent(AdName(), HeldResponse()); }

void AdmobManager::Native::OnPaid(const std::optional<Admob::AdValue>& value) {
    AdmobManager::LogRevenue(value, adUnitValue_.adUnitId, adUnitValue_.type, HeldResponse());
}

}  // namespace Tevo
