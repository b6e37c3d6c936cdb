/*
 * Turns configured ad records into unit objects and drives app-open, banner and MREC ads through
 * the MAX SDK. Awake builds the units, Init starts the SDK once, and the ready event then runs the
 * listeners before it subscribes the ad callbacks and starts the automatic loads. SDK callbacks
 * find their unit again by ad unit id, or use the single app-open unit, and update the load stamp
 * and show flags that later load, show and hide calls read. Banner pausing adds a second layer of
 * state: two lists of units to bring back on unpause. Loads and shows are refused until the SDK is
 * ready.
 */
#include "TevoSDK/ads/ApplovinManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/SdkUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/ads/AdsManager.h"
#include "ApplovinShared.h"
#include "platform/engine/Engine.h"

namespace Tevo {

namespace Max = Platform::Sdk::Max;
using Sdk = Max::MaxSdk;
using applovin::Now;


namespace applovin {

float Now() { return ApplovinManager::RealNow(); }

// The comparison is strict: with a stamp of 10 and a window of 30, it is true at 39.9 and false at
// exactly 40.
bool Within(float stamp, float window) { return Now() - stamp < window; }

// The division drops the fraction, so 1999 ms gives 1 and 999 ms gives 0. The range is checked
// while the value is still 64-bit, because the narrowing cast could otherwise change it.
std::int32_t Duration(std::int64_t latencyMillis) {
    // Whole seconds of the SDK's own latency for this request; a bad latency saturates, never wraps.
    const std::int64_t seconds = latencyMillis / 1000;
    if (seconds < 0) return 0;
    if (seconds > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

std::string Message(const Platform::Sdk::Max::ErrorInfo& error) { return fmt::format("[Error {0}] {1}", Platform::Sdk::Max::ToString(error.code), error.message); }

// Both pairs of brackets stay even when their text is empty, so an error without a waterfall ends
// in "[]".
std::string Status(const Platform::Sdk::Max::ErrorInfo& error) {
    return "[" + SdkUtils::GetInternetString() + "] [" + ApplovinManager::GetErrWaterfallInfo(&error) + "]";
}

}  // namespace applovin

namespace {

// Lets the unit constructors reject a null record inside their initializer lists, before the
// pointer is dereferenced.
const AdUnitValue& Checked(const AdUnitValue* value) {
    if (!value) throw std::invalid_argument("AdUnitValue cannot be null");
    return *value;
}

Max::AdViewPosition BannerPosition(AdUnitPosition p) {
    switch (p) {
        case AdUnitPosition::Top: return Max::AdViewPosition::TopCenter;
        case AdUnitPosition::TopLeft: return Max::AdViewPosition::TopLeft;
        case AdUnitPosition::TopRight: return Max::AdViewPosition::TopRight;
        case AdUnitPosition::BottomLeft: return Max::AdViewPosition::BottomLeft;
        case AdUnitPosition::BottomRight: return Max::AdViewPosition::BottomRight;
        default: return Max::AdViewPosition::BottomCenter;  // Bottom, and the banner has no centred places
    }
}

// Differs from BannerPosition in that Center, LeftCenter and RightCenter have places of their own;
// Bottom still takes the default.
Max::AdViewPosition MRecPosition(AdUnitPosition p) {
    switch (p) {
        case AdUnitPosition::Top: return Max::AdViewPosition::TopCenter;
        case AdUnitPosition::TopLeft: return Max::AdViewPosition::TopLeft;
        case AdUnitPosition::TopRight: return Max::AdViewPosition::TopRight;
        case AdUnitPosition::BottomLeft: return Max::AdViewPosition::BottomLeft;
        case AdUnitPosition::BottomRight: return Max::AdViewPosition::BottomRight;
        case AdUnitPosition::Center: return Max::AdViewPosition::Centered;
        case AdUnitPosition::LeftCenter: return Max::AdViewPosition::CenterLeft;
        case AdUnitPosition::RightCenter: return Max::AdViewPosition::CenterRight;
        default: return Max::AdViewPosition::BottomCenter;
    }
}

// An empty name means the first unit in the list, so callers with one unit need not name it; a
// name that matches nothing gives null, not the first unit. The result is a raw pointer into an
// object the list owns, so it must not outlive the list entry.
template <class List>
auto ByName(const List& list, const std::string& adName) -> decltype(list.front().get()) {
    if (list.empty()) return nullptr;
    if (adName.empty()) return list.front().get();
    for (const auto& unit : list) {
        if (unit->AdName() == adName) return unit.get();
    }
    return nullptr;
}

// Unlike ByName, an empty id has no special meaning here: it is compared like any other, and no
// match gives null.
template <class List>
auto ByUnitId(const List& list, const std::string& adUnitId) -> decltype(list.front().get()) {
    for (const auto& unit : list) {
        if (unit->AdUnitId() == adUnitId) return unit.get();
    }
    return nullptr;
}

// Follows the same name rules as ByName but hands out shared ownership, so the unit stays alive
// for the holder even if the list is cleared meanwhile.
template <class List>
auto SharedByName(const List& list, const std::string& adName) -> typename List::value_type {
    if (list.empty()) return nullptr;
    if (adName.empty()) return list.front();
    for (const auto& unit : list) {
        if (unit->AdName() == adName) return unit;
    }
    return nullptr;
}

template <class List>
auto SharedByUnitId(const List& list, const std::string& adUnitId) -> typename List::value_type {
    for (const auto& unit : list) {
        if (unit->AdUnitId() == adUnitId) return unit;
    }
    return nullptr;
}

}  // namespace

float ApplovinManager::RealNow() { return static_cast<float>(Platform::Time::realtimeSinceStartup()); }

// --- unit records -------------------------------------------------------------------------------

ApplovinManager::OpenAd::OpenAd(const AdUnitValue* adUnitValue) : _adUnitValue(Checked(adUnitValue)) {}
bool ApplovinManager::OpenAd::IsLoading() const { return applovin::Within(TimeStartLoading, TIMEOUT_LOAD); }

ApplovinManager::Banner::Banner(const AdUnitValue* adUnitValue)
    : IsShowing(Checked(adUnitValue).isShowAfterLoaded), _adUnitValue(*adUnitValue) {}
bool ApplovinManager::Banner::IsLoading() const { return applovin::Within(TimeStartLoading, TIMEOUT_LOAD); }

// --- lifecycle ----------------------------------------------------------------------------------

void ApplovinManager::Awake() { InitAdUnit(); }

// Runs the removal stored with each subscription, then empties the list so that a second call
// removes nothing twice.
void ApplovinManager::OnDestroy() {
    for (const auto& unsubscribe : unsubscribe_) unsubscribe();
    unsubscribe_.clear();
}

// Rebuilds the four lists from the configuration, keeping its order, which decides the unit an
// empty name selects. There is one app-open slot, so with several such records the last one wins.
void ApplovinManager::InitAdUnit() {
    _bannerAdList.clear();
    _mrecAdList.clear();
    _interAdList.clear();
    _videoAdList.clear();
    for (const AdUnitValue& record : DataSdkManager::APPLOVIN_AD_UNITS()) {
        switch (record.type) {
            // MREC units are configured as banners and told apart by size alone; both use the
            // Banner type but live in separate lists, so the isMRec flag of later calls must match
            // the list.
            case AdUnitType::Banner:
                (record.size == AdUnitSize::MREC ? _mrecAdList : _bannerAdList).push_back(std::make_shared<Banner>(&record));
                break;
            case AdUnitType::Interstitial: _interAdList.push_back(std::make_shared<Interstitial>(&record)); break;
            case AdUnitType::Video: _videoAdList.push_back(std::make_shared<RewardedVideo>(&record)); break;
            case AdUnitType::OpenAd: _openAd.emplace(&record); break;
            case AdUnitType::Native:
            case AdUnitType::NativeCustom: break;  // this network serves no native ads
        }
    }
}

// Has three outcomes: after the ready event the listener is called at once, while a start is
// pending it only joins the list, and the first call subscribes and starts the SDK.
void ApplovinManager::Init(std::function<void()> onInitialized) {
    if (onInitialized) _onInitialized.push_back(onInitialized);
    TevoLogger::Log("ApplovinManager: Initializing");
    if (_isInitialized) {
        // Started already: the units and their requests stay as they are; only the new listener hears.
        if (onInitialized) onInitialized();
        return;
    }
    if (initRequested_) return;  // the ready event to come runs every listener
    // Set before anything is registered, so a repeated Init can neither subscribe a second time
    // nor start the SDK again.
    initRequested_ = true;
    const Platform::Ref<ApplovinManager> self(this);
    // Subscribed before InitializeSdk is called, so a ready event raised during that call is still
    // heard. The handler tests its reference to the manager before using it.
    const auto id = Sdk::OnSdkInitializedEvent().Add([self](const Max::SdkConfiguration&) {
        if (self) self->OnSdkInitialized();
    });
    unsubscribe_.push_back([id] { Sdk::OnSdkInitializedEvent().Remove(id); });
    Sdk::InitializeSdk();
}

void ApplovinManager::AddOnInitialized(std::function<void()> callback) {
    if (callback) _onInitialized.push_back(std::move(callback));
}

// The flag is set before the listeners run, so a listener may already load or show ads without
// being refused as not initialized.
void ApplovinManager::OnSdkInitialized() {
    if (_isInitialized) return;  // the ready event counts once
    _isInitialized = true;
    // A listener may call Init or AddOnInitialized, which append to the original vector and could
    // invalidate its iterators. Looping over a copy avoids that, and a listener passed to Init
    // from here is run once, by Init itself.
    const auto listeners = _onInitialized;
    for (const auto& listener : listeners) {
        if (listener) listener();
    }
    InitializeOpenAd();
    // If a listener has already loaded a banner, the automatic load in this step finds that
    // request still inside its time window and leaves it alone.
    InitializeBannerAd();
    InitializeMRecAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

float ApplovinManager::GetAdaptiveBannerHeight(float width) const { return Sdk::GetAdaptiveBannerHeight(width); }

// --- refusals and shared helpers ----------------------------------------------------------------

bool ApplovinManager::Refuse(const char* logName, const std::string& adName, bool unitExists) const {
    // Returns true when the caller must stop. Readiness is tested first because callers skip the
    // lookup and pass a missing unit before initialization; the other order would log a missing
    // unit when the SDK is merely not ready.
    if (!_isInitialized) {
        TevoLogger::Log(std::string("ApplovinManager:") + logName + ": Not initialized");
        return true;
    }
    if (!unitExists) {
        TevoLogger::Log(std::string("ApplovinManager:") + logName + ": Ad unit does not exist (" + adName + ")");
        return true;
    }
    return false;
}

// Takes the parameters by value, so the default platform is added to a local copy, and a platform
// the caller has already set is kept.
void ApplovinManager::LogAdEvent(const std::string& eventName, EventParams params, bool isParamHasNumber) {
    if (!params.Contains("ad_platform")) params.Set("ad_platform", std::string("MaxMediation"));
    AnalyticsManager::LogAdEvent(eventName, params, isParamHasNumber);
}

void ApplovinManager::LogAdEvent(const std::string& eventName, const std::string& paramName, EventValue value) {
    LogAdEvent(eventName, EventParams{{paramName, std::move(value)}});
}

// Lists the networks tried for a failed request in waterfall order, with "NA" for a response that
// carries no error. Two responses, NetA without an error and NetB with one, give "NetA NA,NetB "
// followed by the error's text. A null error or a missing waterfall gives an empty string.
std::string ApplovinManager::GetErrWaterfallInfo(const Max::ErrorInfo* errorInfo) {
    if (!errorInfo || !errorInfo->waterfall) return {};
    std::string out;
    for (const auto& response : errorInfo->waterfall->networkResponses) {
        // An entry contains at least the separating space, so a non-empty output reliably means an
        // earlier entry exists and a comma is due.
        if (!out.empty()) out += ",";
        out += fmt::format("{0} {1}", response.mediatedNetwork, response.error ? Max::ToString(*response.error) : std::string("NA"));
    }
    return out;
}

// Zero revenue is passed on; negative values, infinities and NaN are logged and dropped. NaN needs
// the separate finite test because comparing it with zero is false.
void ApplovinManager::LogRevenue(const Max::AdInfo* adInfo, const std::string& adUnitId) {
    if (!adInfo) {
        TevoLogger::LogError("ApplovinManager:LogRevenue: AdValue is null - AdUnitId: " + adUnitId);
        return;
    }
    // A revenue that is not a number would reach both back ends as garbage: refused like a negative one.
    if (adInfo->revenue < 0 || !std::isfinite(adInfo->revenue)) {
        TevoLogger::LogError(fmt::format("ApplovinManager:LogRevenue: The value of Revenue is error {0} [AdUnitId: {1}, AdType: {2}]",
                                         adInfo->revenue, adUnitId, adInfo->adFormat));
        return;
    }
    AnalyticsManager::LogAdRevenue(adInfo->revenue, "USD", AdNetwork::Applovin, adInfo->networkName, adUnitId, adInfo->adFormat,
                                   adInfo->placement, Sdk::GetSdkConfiguration().countryCode, true, true);
}

void ApplovinManager::QueueMainThreadExecution(std::function<void()> action) {
    if (!action) return;
    Platform::MainThread::Post(std::move(action));
}

// --- lookups ------------------------------------------------------------------------------------

ApplovinManager::Banner* ApplovinManager::GetBannerByName(const std::string& adName) const { return ByName(_bannerAdList, adName); }
ApplovinManager::Banner* ApplovinManager::GetMRecByName(const std::string& adName) const { return ByName(_mrecAdList, adName); }
ApplovinManager::Banner* ApplovinManager::GetBannerByUnitId(const std::string& id) const { return ByUnitId(_bannerAdList, id); }
ApplovinManager::Banner* ApplovinManager::GetMRecByUnitId(const std::string& id) const { return ByUnitId(_mrecAdList, id); }
// The banner and MREC events share their handlers, which get only an ad unit id, so both lists are
// searched, banners first.
ApplovinManager::Banner* ApplovinManager::GetBannerMRecByUnitId(const std::string& id) const {
    if (Banner* banner = GetBannerByUnitId(id)) return banner;
    return GetMRecByUnitId(id);
}
std::shared_ptr<ApplovinManager::Interstitial> ApplovinManager::GetInterByName(const std::string& adName) const {
    return SharedByName(_interAdList, adName);
}
std::shared_ptr<ApplovinManager::Interstitial> ApplovinManager::GetInterByUnitId(const std::string& id) const {
    return SharedByUnitId(_interAdList, id);
}
std::shared_ptr<ApplovinManager::RewardedVideo> ApplovinManager::GetVideoByName(const std::string& adName) const {
    return SharedByName(_videoAdList, adName);
}
std::shared_ptr<ApplovinManager::RewardedVideo> ApplovinManager::GetVideoByUnitId(const std::string& id) const {
    return SharedByUnitId(_videoAdList, id);
}

// --- app-open ad --------------------------------------------------------------------------------

void ApplovinManager::InitializeOpenAd() {
    // The handlers are attached before the automatic load below, so even a result delivered during
    // the load call reaches them.
    Subscribe(Sdk::AppOpen().OnAdLoaded, &ApplovinManager::OnOpenAdLoadedEvent);
    Subscribe(Sdk::AppOpen().OnAdDisplayed, &ApplovinManager::OnOpenAdDisplayedEvent);
    Subscribe(Sdk::AppOpen().OnAdDisplayFailed, &ApplovinManager::OnOpenAdDisplayFailedEvent);
    Subscribe(Sdk::AppOpen().OnAdHidden, &ApplovinManager::OnOpenAdHiddenEvent);
    Subscribe(Sdk::AppOpen().OnAdLoadFailed, &ApplovinManager::OnOpenAdLoadFailedEvent);
    Subscribe(Sdk::AppOpen().OnAdRevenuePaid, &ApplovinManager::LogRevenueOf);
    if (_openAd && _openAd->IsAutoLoad()) LoadOpenAd(_openAd->IsAutoShowAfterLoaded());
}

bool ApplovinManager::OpenAdLoading() const { return _openAd && _openAd->IsLoading(); }
// Asks the SDK instead of keeping a loaded flag here, so the answer follows the SDK's own view of
// the ad.
bool ApplovinManager::OpenAdLoaded() const { return _openAd && Sdk::IsAppOpenAdReady(_openAd->AdUnitId()); }

// Works as a chain of guards, and a call that is turned away leaves the unit's state untouched. A
// request older than the load timeout no longer counts as loading, so a lost callback cannot block
// later loads for good.
void ApplovinManager::LoadOpenAd(bool isAutoShow) {
    if (DataSdkManager::IsRemoveOpenAd()) return;
    if (!_isInitialized) {
        TevoLogger::Log("ApplovinManager:LoadOpenAd: Not initialized");
        return;
    }
    if (!_openAd) {
        TevoLogger::Log("ApplovinManager:LoadOpenAd: Ad unit does not exist");
        return;
    }
    if (_openAd->IsLoading()) return;  // the request in progress keeps its own auto-show choice
    _openAd->IsAutoShow = isAutoShow;
    // Stamped before the request goes out: a callback arriving inside the load call resets the
    // stamp, and writing it afterwards would make a finished request look pending.
    _openAd->TimeStartLoading = Now();
    Sdk::LoadAppOpenAd(_openAd->AdUnitId());
}

void ApplovinManager::ShowOpenAd() {
    if (DataSdkManager::IsRemoveOpenAd()) return;
    if (!_isInitialized) {
        TevoLogger::Log("ApplovinManager:ShowOpenAd: Not initialized");
        return;
    }
    if (!_openAd) {
        TevoLogger::Log("ApplovinManager:ShowOpenAd: Ad unit does not exist");
        return;
    }
    // An ad that is not ready ends the call without a new load and without touching the
    // full-screen time.
    if (!Sdk::IsAppOpenAdReady(_openAd->AdUnitId())) return;
    // Recorded before the show, because the display-failed and hidden handlers reset this time;
    // set afterwards, it could overwrite a reset made during the call.
    AdsManager::SetLastTimeCallShowFullScreenAd(Now());
    Sdk::ShowAppOpenAd(_openAd->AdUnitId());
}

void ApplovinManager::OnOpenAdLoadedEvent(const std::string&, const AdInfo& adInfo) {
    if (!_openAd) return;
    // Ends the pending state, so the next LoadOpenAd need not wait for the timeout. This happens
    // whether or not analytics are on.
    _openAd->TimeStartLoading = kNever;
    if (DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE()) {
        LogAdEvent("ad_openad_load_success", {{"name", _openAd->AdName()},
                                              {"duration", applovin::Duration(adInfo.latencyMillis)},
                                              {"ad_source", adInfo.networkName}});
    }
    // Uses the choice stored when the request began. Going through ShowOpenAd repeats the removal
    // and readiness checks, so a removal that took effect during the load still prevents the show.
    if (_openAd->IsAutoShow) ShowOpenAd();
}

// Only clears the pending state and reports; no retry is started here, so the next attempt comes
// from a later LoadOpenAd call.
void ApplovinManager::OnOpenAdLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
    if (!_openAd) return;
    _openAd->TimeStartLoading = kNever;
    if (DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE()) {
        LogAdEvent("ad_openad_load_failed", {{"name", _openAd->AdName()},
                                             {"message", applovin::Message(errorInfo)},
                                             {"duration", applovin::Duration(errorInfo.latencyMillis)},
                                             {"status", applovin::Status(errorInfo)}});
    }
}

void ApplovinManager::OnOpenAdDisplayedEvent(const std::string&, const AdInfo& adInfo) {
    // Reported before the unit check, so the shared full-screen bookkeeping is updated even when
    // there is no app-open unit.
    AdsManager::OnFullAdShowSuccess();
    if (!_openAd) return;
    if (DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE()) {
        LogAdEvent("ad_openad_show_success", {{"name", _openAd->AdName()}, {"ad_source", adInfo.networkName}});
    }
}

// Undoes the time that ShowOpenAd recorded, since no ad came up. Unlike the load events, this
// failure is logged without the high analytics mode.
void ApplovinManager::OnOpenAdDisplayFailedEvent(const std::string&, const ErrorInfo& errorInfo, const AdInfo& adInfo) {
    AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
    if (!_openAd) return;
    LogAdEvent("ad_openad_show_failed",
               {{"name", _openAd->AdName()}, {"message", applovin::Message(errorInfo)}, {"ad_source", adInfo.networkName}});
    // Passes false so that the replacement ad waits for an explicit ShowOpenAd instead of
    // appearing by itself when it arrives.
    if (_openAd->IsAutoLoad()) LoadOpenAd(false);
}

// Closing the ad clears the full-screen time and, for auto-load units, fetches the next ad without
// auto-show.
void ApplovinManager::OnOpenAdHiddenEvent(const std::string&, const AdInfo&) {
    AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
    if (_openAd && _openAd->IsAutoLoad()) LoadOpenAd(false);
}

// Adapts LogRevenue, which takes a nullable pointer, to the event signature, so the app-open,
// banner and MREC revenue events can share one handler.
void ApplovinManager::LogRevenueOf(const std::string& adUnitId, const AdInfo& adInfo) { LogRevenue(&adInfo, adUnitId); }

// --- banners and MRECs --------------------------------------------------------------------------

void ApplovinManager::InitializeBannerAd() {
    Subscribe(Sdk::Banner().OnAdLoaded, &ApplovinManager::OnBannerAdLoadedEvent);
    Subscribe(Sdk::Banner().OnAdLoadFailed, &ApplovinManager::OnBannerAdLoadFailedEvent);
    Subscribe(Sdk::Banner().OnAdRevenuePaid, &ApplovinManager::LogRevenueOf);
    for (const auto& banner : _bannerAdList) {
        if (!banner->IsAutoLoad()) continue;
        // Takes the configured choice again just before the load, because the loaded handler reads
        // this flag to decide whether the view is shown.
        banner->IsShowing = banner->IsShowAfterLoaded();
        LoadBannerMRec(banner->AdName(), false);
    }
}

void ApplovinManager::InitializeMRecAds() {
    // The load handlers are the banner ones; they work out which kind of unit they have from the
    // id.
    Subscribe(Sdk::MRec().OnAdLoaded, &ApplovinManager::OnBannerAdLoadedEvent);
    Subscribe(Sdk::MRec().OnAdLoadFailed, &ApplovinManager::OnBannerAdLoadFailedEvent);
    Subscribe(Sdk::MRec().OnAdRevenuePaid, &ApplovinManager::LogRevenueOf);
    for (const auto& mrec : _mrecAdList) {
        if (!mrec->IsAutoLoad()) continue;
        mrec->IsShowing = mrec->IsShowAfterLoaded();
        LoadBannerMRec(mrec->AdName(), true);
    }
}

// Creating the view is also the request for its first ad, so this call stamps the load and marks
// the unit as having a view. It does not show anything itself; the loaded handler does that if the
// unit is meant to show.
void ApplovinManager::LoadBannerMRec(const std::string& adName, bool isMRec) {
    Banner* unit = _isInitialized ? (isMRec ? GetMRecByName(adName) : GetBannerByName(adName)) : nullptr;
    if (Refuse("LoadBanner", adName, unit != nullptr)) return;
    // Both conditions are needed: a unit without a view goes ahead whatever its stamp says, and
    // one with a view is held only while its request is inside the timeout.
    if (unit->IsInitialized && unit->IsLoading()) return;
    TevoLogger::Log("ApplovinManager:LoadBanner:(" + unit->AdName() + "): Loading Banner");
    unit->TimeStartLoading = Now();
    // Show, hide and pause read this flag as "a view exists", so it is set together with the
    // create call.
    unit->IsInitialized = true;
    if (isMRec) {
        Sdk::CreateMRec(unit->AdUnitId(), MRecPosition(unit->Position()));
        return;
    }
    Sdk::CreateBanner(unit->AdUnitId(), BannerPosition(unit->Position()));
    // The adaptive setting and the background colour are addressed by ad unit id and apply to
    // banners only; MREC units have returned above.
    if (unit->Size() == AdUnitSize::Adaptive) Sdk::SetBannerExtraParameter(unit->AdUnitId(), "adaptive_banner", "true");
    Sdk::SetBannerBackgroundColor(unit->AdUnitId(), {0.4619935f, 0.4681932f, 0.4867924f, 1.f});
}

// Either shows an existing view or records the wish and starts a load, whose loaded event calls
// back here. A pause or a banner removal overrides both.
void ApplovinManager::ShowBannerMRec(const std::string& adName, bool isMRec) {
    Banner* unit = _isInitialized ? (isMRec ? GetMRecByName(adName) : GetBannerByName(adName)) : nullptr;
    if (Refuse("ShowBanner", adName, unit != nullptr)) return;
    if (_bannersPaused) {
        // The resume overlay holds the banners: this show is carried out by the unpause.
        auto& paused = isMRec ? _pausedMRecList : _pausedBannerList;
        if (!paused) paused.emplace();
        // Repeated shows during one pause keep a single entry, so the unpause shows the unit once.
        // The unit's own show flag stays unchanged until then.
        if (std::ranges::find(*paused, unit) == paused->end()) paused->push_back(unit);
        return;
    }
    // With banners removed, a unit still marked as showing is hidden, which also clears its flag
    // so that later load events no longer try to show it.
    if (DataSdkManager::IsRemoveBanner()) {
        if (unit->IsShowing) HideBannerMRec(adName, isMRec);
        return;
    }
    TevoLogger::Log("ApplovinManager:ShowBanner:" + unit->AdName() + ": Show banner ad");
    // Must be set before the load below: the loaded handler shows the view only if this flag is
    // true.
    unit->IsShowing = true;
    if (!unit->IsInitialized) {
        LoadBannerMRec(adName, isMRec);
        return;
    }
    if (isMRec) {
        Sdk::ShowMRec(unit->AdUnitId());
    } else {
        Sdk::ShowBanner(unit->AdUnitId());
    }
}

void ApplovinManager::HideBannerMRec(const std::string& adName, bool isMRec) {
    Banner* unit = _isInitialized ? (isMRec ? GetMRecByName(adName) : GetBannerByName(adName)) : nullptr;
    if (Refuse("HideBanner", adName, unit != nullptr)) return;
    // A hide while the banners are paused holds past the unpause.
    auto& paused = isMRec ? _pausedMRecList : _pausedBannerList;
    if (_bannersPaused && paused) std::erase(*paused, unit);
    TevoLogger::Log("ApplovinManager:Banner:" + unit->AdName() + ": Hide banner ad");
    // Cleared even when no view exists yet, so a load started later does not bring up a unit the
    // game has hidden.
    unit->IsShowing = false;
    if (!unit->IsInitialized) return;
    if (isMRec) {
        Sdk::HideMRec(unit->AdUnitId());
    } else {
        Sdk::HideBanner(unit->AdUnitId());
    }
}

// Because each hide also takes its unit off the paused list, hiding all during a pause leaves
// those units hidden after the unpause.
void ApplovinManager::HideAllBannerMRec(bool isMRec) {
    std::vector<std::string> names;
    for (const auto& unit : isMRec ? _mrecAdList : _bannerAdList) names.push_back(unit->AdName());
    for (const auto& name : names) HideBannerMRec(name, isMRec);
}

// Remembers the units on display, or loading in order to be displayed, and then hides them. Hiding
// clears their show flag, so an ad that finishes loading during the pause stays hidden; the
// remembered list is what brings it back.
void ApplovinManager::PauseBannerAllSize() {
    const auto pause = [this](const std::vector<std::shared_ptr<Banner>>& list, std::optional<std::vector<Banner*>>& paused, bool isMRec) {
        if (list.empty()) return;
        paused.emplace();
        for (const auto& unit : list) {
            // A manual unit starts meant-to-show before anything made its view: it is not on
            // screen, so the unpause must not bring it up.
            if (!unit->IsShowing || !unit->IsInitialized) continue;
            paused->push_back(unit.get());
            HideBannerMRec(unit->AdName(), isMRec);
        }
    };
    // With the flag still set, HideBannerMRec would erase each unit from the paused list right
    // after it was added, and the unpause would have nothing to restore.
    _bannersPaused = false;  // the pause's own hides below are not the game's
    pause(_bannerAdList, _pausedBannerList, false);
    pause(_mrecAdList, _pausedMRecList, true);
    _bannersPaused = true;
}

void ApplovinManager::UnpauseBannerAllSize() {
    // Lowered first, because ShowBannerMRec would otherwise put the units back on the paused list
    // instead of showing them.
    _bannersPaused = false;
    const auto unpause = [this](std::optional<std::vector<Banner*>>& paused, bool isMRec) {
        if (!paused || paused->empty()) return;
        // Iterates over a copy, so the loop does not depend on the member list staying unchanged
        // while the shows run. Each show still checks for banner removal, so banners removed
        // during the pause do not return.
        const auto units = *paused;
        for (Banner* unit : units) ShowBannerMRec(unit->AdName(), isMRec);
        paused->clear();
    };
    unpause(_pausedBannerList, false);
    unpause(_pausedMRecList, true);
}

void ApplovinManager::OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo) {
    Banner* unit = GetBannerMRecByUnitId(adUnitId);
    if (!unit) return;
    unit->TimeStartLoading = kNever;
    if (DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE()) {
        LogAdEvent("ad_banner_load_success", {{"name", unit->AdName()},
                                              {"ad_source", adInfo.networkName},
                                              {"duration", applovin::Duration(adInfo.latencyMillis)}});
    }
    // Routed through ShowBannerMRec rather than the SDK, so a load that finishes during a pause is
    // queued and one that finishes after a removal is hidden.
    if (unit->IsShowing) ShowBannerMRec(unit->AdName(), unit->IsMRec());
}

// Leaves the show flag alone, so a unit meant to be visible still appears once a later load
// succeeds. An id found in neither list is ignored.
void ApplovinManager::OnBannerAdLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo) {
    Banner* unit = GetBannerMRecByUnitId(adUnitId);
    if (!unit) return;
    unit->TimeStartLoading = kNever;
    LogAdEvent("ad_banner_load_failed", {{"name", unit->AdName()},
                                         {"message", applovin::Message(errorInfo)},
                                         {"duration", applovin::Duration(errorInfo.latencyMillis)},
                                         {"status", applovin::Status(errorInfo)}});
}

}  // namespace Tevo
