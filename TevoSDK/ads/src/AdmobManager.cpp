/*
 * Front door for AdMob ads: it starts the SDK, builds one ad unit per configured record and
 * forwards load, show and hide calls to the unit picked by name. Init must succeed first, since
 * its callback raises isInitialized_ and builds the unit lists that the lookups search;
 * AutoLoadAdUnit then starts the units marked for automatic loading. Banners and MRECs share one
 * list and are told apart by size, and a pause keeps its own list of units to bring back. The
 * static helpers near the end turn SDK responses into analytics events and revenue records, and
 * the ad units call them too.
 */
#include "TevoSDK/ads/AdmobManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/Timer.h"
#include "TevoSDK/ads/AdmobBanner.h"
#include "TevoSDK/ads/AdmobNative.h"
#include "TevoSDK/ads/AdmobUnits.h"
#include "TevoSDK/ads/NativeAdAdmob.h"
#include "TevoSDK/ads/TevoVortaPlugin.h"
#include "platform/engine/Time.h"

namespace Tevo {

namespace Admob = Platform::Sdk::Admob;
using Platform::Ref;

namespace {

// Erases every occurrence in place and resumes the search at the cut, so text moved up from behind
// it is searched as well. The text to remove must not be empty: an empty string is found at once
// at every position, and the loop would not end.
void RemoveAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// Takes the first name that is filled in, from the ad source down to the adapter class. The result
// is empty when all three are, so callers have to cope with an empty name.
std::string SourceName(const Admob::AdapterResponseInfo& info) {
    if (!info.adSourceName.empty()) return info.adSourceName;
    if (!info.adSourceInstanceName.empty()) return info.adSourceInstanceName;
    return info.adapterClassName;
}

// An empty name means the first unit of the list, which lets a game with a single unit leave the
// name out. The pointer is borrowed: the list keeps ownership.
template <class Unit>
Unit* FindBy(const std::vector<std::shared_ptr<Unit>>& list, const std::string& name) {
    if (list.empty()) return nullptr;
    if (name.empty()) return list.front().get();
    for (const auto& unit : list) {
        // With duplicate names the unit that comes first in the list wins; the later ones can't be
        // reached by name.
        if (unit->AdName() == name) return unit.get();
    }
    return nullptr;
}

// Seconds since the most recent show of any unit in the list. With stamps 10 and 25 and a clock at
// 40 the answer is 15.
template <class Unit>
float Elapsed(const std::vector<std::shared_ptr<Unit>>& list) {
    // Without units the answer is the largest float, so a caller that waits for a minimum gap
    // between ads sees the gap as long past.
    if (list.empty()) return std::numeric_limits<float>::max();
    // Starts at the lowest float, not at zero, so that a negative stamp still counts as the
    // latest.
    float last = -std::numeric_limits<float>::max();
    for (const auto& unit : list) last = std::max(last, unit->LastTimeShown());
    return static_cast<float>(Platform::Time::realtimeSinceStartup()) - last;
}

// Returns void so that the void methods below can log and leave in one statement, as in return
// NoUnit(...).
void NoUnit(const char* operation, const std::string& name) {
    TevoLogger::Log(std::string("AdmobManager:") + operation + ": Ad unit does not exist (" + name + ")");
}

}  // namespace

AdmobManager::AdmobManager() = default;
AdmobManager::~AdmobManager() = default;

// Gate for the calls that need a finished Init. The operation name goes into the log line, so each
// caller passes its own method name.
bool AdmobManager::CheckInitialized(const char* operation) const {
    if (isInitialized_) return true;
    TevoLogger::Log(std::string("AdmobManager:") + operation + ": Not initialized");
    return false;
}

// --- start-up ----------------------------------------------------------------------------------

void AdmobManager::Init(std::function<void()> onInitialized) {
    TevoLogger::Log("AdmobManager: Initializing");
    Admob::MobileAds::SetiOSAppPauseOnBackground(true);
    // The units' event handlers change sessions and slots without taking a lock, so they rely on
    // events arriving on the main thread. Both settings are made before Initialize starts the SDK.
    Admob::MobileAds::SetRaiseAdEventsOnMainThread(true);
    Admob::MobileAds::Initialize([self = Ref<AdmobManager>(this), onInitialized = std::move(onInitialized)](
                                     std::optional<Admob::InitializationStatus> status) {
        // The answer may come after this object is gone. Then nothing is touched, and
        // onInitialized isn't called either.
        if (!self) return;
        // An empty status is how a failed start shows itself; there is no separate error value to
        // read.
        if (!status) {
            TevoLogger::Log("AdmobManager: Initialization failed");
            // Units built by an earlier start keep working: their requests may be in flight.
            if (!self->unitsBuilt_) self->isInitialized_ = false;
        } else {
            for (const auto& [adapter, state] : *status) {
                TevoLogger::Log(fmt::format("AdmobManager: Adapter {0} is {1}", adapter, Admob::ToString(state.initializationState)));
            }
            TevoLogger::Log("AdmobManager: Initialization complete");
            // Raised before onInitialized runs below, as is the building of the units, so that
            // callback can already load and show ads.
            self->isInitialized_ = true;
            self->InitAdUnit();
        }
        // Runs after a failure as well as after a success and carries no result, so the callback
        // can't take its being called as proof that ads are ready.
        if (onInitialized) onInitialized();
    });
}

void AdmobManager::InitAdUnit() {
    // Built once: rebuilding would orphan the loads and shows of the first units.
    if (unitsBuilt_) return;
    // Raised before the first unit is made, so a nested call can't build a second set. Init's
    // failure branch reads it too: once units exist, a failed restart leaves the manager
    // initialized.
    unitsBuilt_ = true;
    // Without a record, or with an empty unit id, openAd_ stays null. The app-open methods test
    // for that and log or answer false.
    if (const auto openAd = DataSdkManager::ADMOB_OPENAD_UNIT(); openAd && !openAd->adUnitId.empty()) {
        openAd_ = std::make_shared<OpenAd>(this, &*openAd);
    }
    // Each list is filled on the side and moved into its member in one step, so a lookup never
    // meets a half-built list. The order of the records is kept, and it decides which unit an
    // empty name selects.
    std::vector<std::shared_ptr<Banner>> banners;
    for (const auto& record : DataSdkManager::ADMOB_BANNER_UNIT()) banners.push_back(std::make_shared<Banner>(this, &record));
    bannerAdList_ = std::move(banners);
    std::vector<std::shared_ptr<Interstitial>> inters;
    for (const auto& record : DataSdkManager::ADMOB_INTERS_UNIT()) inters.push_back(std::make_shared<Interstitial>(this, &record));
    interAdList_ = std::move(inters);
    std::vector<std::shared_ptr<RewardedVideo>> videos;
    for (const auto& record : DataSdkManager::ADMOB_REWARD_UNIT()) videos.push_back(std::make_shared<RewardedVideo>(this, &record));
    videoAdList_ = std::move(videos);
    // Native records of size None get no unit; NativeCustom records belong to the scene views.
    std::vector<std::shared_ptr<Native>> natives;
    for (const auto& record : DataSdkManager::ADMOB_NATIVE_UNIT()) {
        if (record.size != AdUnitSize::None) natives.push_back(Native::Create(this, &record));
    }
    nativeAdList_ = std::move(natives);
}

// A fallback for when nobody calls AutoLoadAdUnit within the given seconds. The timer isn't
// cancelled by an earlier call; it finds isAdUnitAutoLoaded_ raised and does nothing.
void AdmobManager::WatingBeforeAutoLoadAdUnit(int seconds) {
    Timer::Delay(static_cast<float>(seconds), [self = Ref<AdmobManager>(this)] {
        if (!self || self->isAdUnitAutoLoaded_) return;
        TevoLogger::Log("AdmobManager: AdUnit has been automatically load after the timeout period");
        self->AutoLoadAdUnit();
    });
}

// Runs its loads once per manager; later calls only log. The units must have been built by then,
// because a pass over empty lists uses up the one run.
void AdmobManager::AutoLoadAdUnit() {
    if (isAdUnitAutoLoaded_) {
        TevoLogger::Log("AdmobManager: AdUnit already load");
        return;
    }
    // Raised before the loads start, so an answer that arrives during one of them and calls back
    // in here can't start a second pass.
    isAdUnitAutoLoaded_ = true;
    if (openAd_ && openAd_->IsAutoLoad()) openAd_->LoadAd(false);
    for (const auto& unit : std::vector(bannerAdList_)) {
        if (unit->IsAutoLoad()) unit->LoadAd();
    }
    // Copies: a load may answer synchronously and reach back into the adapter.
    for (const auto& unit : std::vector(interAdList_)) {
        // No show after the load, no time-out (0 arms no timer) and no caller to answer: the ad is
        // only kept ready for a later show.
        if (unit->IsAutoLoad()) unit->LoadAd(false, 0, nullptr);
    }
    for (const auto& unit : std::vector(videoAdList_)) {
        if (unit->IsAutoLoad()) unit->LoadAd(false, 0, nullptr);
    }
    for (const auto& unit : std::vector(nativeAdList_)) {
        if (unit->IsAutoLoad()) unit->LoadAd();
    }
    TevoLogger::Log("AdmobManager: AdUnit start load");
}

// --- app-open ----------------------------------------------------------------------------------

bool AdmobManager::OpenAdLoading() const { return openAd_ && openAd_->IsLoading(); }
bool AdmobManager::OpenAdLoaded() const { return openAd_ && openAd_->IsLoaded(); }

void AdmobManager::LoadOpenAd(bool isAutoShow) {
    if (!CheckInitialized("LoadOpenAd")) return;
    if (!openAd_) {
        TevoLogger::Log("AdmobManager:LoadOpenAd: Ad unit does not exist");
        return;
    }
    // With isAutoShow the unit shows the ad as soon as the load succeeds, without another call
    // through this class.
    openAd_->LoadAd(isAutoShow);
}

void AdmobManager::ShowOpenAd() {
    if (!CheckInitialized("ShowOpenAd")) return;
    if (!openAd_) {
        TevoLogger::Log("AdmobManager:ShowOpenAd: Ad unit does not exist");
        return;
    }
    openAd_->ShowAd();
}

// --- banners and MRECs -------------------------------------------------------------------------

namespace {

// bannerAdList_ holds banners and MRECs together. This one-element list separates them: the
// lookups by size take MRECs with it, and their Not variants take everything else.
const std::vector<AdUnitSize> kMrec{AdUnitSize::MREC};

bool In(AdUnitSize size, const std::vector<AdUnitSize>& sizes) { return std::find(sizes.begin(), sizes.end(), size) != sizes.end(); }

}  // namespace

// An empty name matches the first unit of a fitting size. A name that exists only under another
// size gives null, not a unit of the wrong kind.
AdmobManager::Banner* AdmobManager::GetBannerBy(const std::string& name, const std::vector<AdUnitSize>& sizes) const {
    for (const auto& unit : bannerAdList_) {
        if (In(unit->BannerSize(), sizes) && (name.empty() || unit->AdName() == name)) return unit.get();
    }
    return nullptr;
}

// Complement of GetBannerBy. If the list holds an MREC followed by a plain banner, an empty name
// with kMrec skips the first and returns the second.
AdmobManager::Banner* AdmobManager::GetBannerByNot(const std::string& name, const std::vector<AdUnitSize>& sizes) const {
    for (const auto& unit : bannerAdList_) {
        if (!In(unit->BannerSize(), sizes) && (name.empty() || unit->AdName() == name)) return unit.get();
    }
    return nullptr;
}

// The result is a separate vector, so a caller can hide units one by one without depending on
// bannerAdList_ staying unchanged. The pointers are borrowed and last as long as the units do.
std::vector<AdmobManager::Banner*> AdmobManager::GetBannersBySize(const std::vector<AdUnitSize>& sizes) const {
    std::vector<Banner*> out;
    for (const auto& unit : bannerAdList_) {
        if (In(unit->BannerSize(), sizes)) out.push_back(unit.get());
    }
    return out;
}

std::vector<AdmobManager::Banner*> AdmobManager::GetBannersByNotSize(const std::vector<AdUnitSize>& sizes) const {
    std::vector<Banner*> out;
    for (const auto& unit : bannerAdList_) {
        if (!In(unit->BannerSize(), sizes)) out.push_back(unit.get());
    }
    return out;
}

void AdmobManager::LoadBanner(const std::string& adName) {
    if (!CheckInitialized("LoadBanner")) return;
    auto* unit = GetBannerByNot(adName, kMrec);
    if (!unit) return NoUnit("LoadBanner", adName);
    unit->LoadAd();
}

void AdmobManager::ShowBanner(const std::string& adName) {
    if (!CheckInitialized("ShowBanner")) return;
    auto* unit = GetBannerByNot(adName, kMrec);
    if (!unit) return NoUnit("ShowBanner", adName);
    // During a pause the show is only noted down; UnpauseBannerAllSize carries it out. A show that
    // went straight through would put a banner on screen in the middle of the pause.
    if (HoldShowWhilePaused(unit)) return;
    unit->ShowAd();
}

void AdmobManager::HideBanner(const std::string& adName) {
    if (!CheckInitialized("HideBanner")) return;
    auto* unit = GetBannerByNot(adName, kMrec);
    if (!unit) return NoUnit("HideBanner", adName);
    // Taken off the pause list before hiding; otherwise the unpause would bring back a banner the
    // game has hidden. Outside a pause this does nothing.
    ForgetWhilePaused(unit);
    unit->HideAd();
}

// Needs no initialization check: before the units are built the list is empty and the loop has
// nothing to do.
void AdmobManager::HideAllBanner() {
    for (auto* unit : GetBannersByNotSize(kMrec)) {
        ForgetWhilePaused(unit);
        unit->HideAd();
    }
}

void AdmobManager::LoadMREC(const std::string& adName, bool) {
    if (!CheckInitialized("LoadMREC")) return;
    auto* unit = GetBannerBy(adName, kMrec);
    if (!unit) return NoUnit("LoadMREC", adName);
    unit->LoadAd();
}

void AdmobManager::ShowMREC(const std::string& adName) {
    if (!CheckInitialized("ShowMREC")) return;
    auto* unit = GetBannerBy(adName, kMrec);
    if (!unit) return NoUnit("ShowMREC", adName);
    // Same holding rule as for banners, since MRECs are paused and brought back through the same
    // list.
    if (HoldShowWhilePaused(unit)) return;
    unit->ShowAd();
}

void AdmobManager::HideMREC(const std::string& adName) {
    if (!CheckInitialized("HideMREC")) return;
    auto* unit = GetBannerBy(adName, kMrec);
    if (!unit) return NoUnit("HideMREC", adName);
    ForgetWhilePaused(unit);
    unit->HideAd();
}

void AdmobManager::HideAllMREC() {
    for (auto* unit : GetBannersBySize(kMrec)) {
        ForgetWhilePaused(unit);
        unit->HideAd();
    }
}

// Hides what is on screen and remembers it. With A showing and B hidden, only A is noted, so the
// unpause brings back A and leaves B hidden.
void AdmobManager::PauseBannerAllSize() {
    // Without units the pause isn't entered at all, and bannersPaused_ keeps its value.
    if (bannerAdList_.empty()) return;
    pausedBannerList_.clear();
    for (const auto& unit : bannerAdList_) {
        if (!unit->IsShowing()) continue;
        pausedBannerList_.push_back(unit);
        unit->HideAd();
    }
    bannersPaused_ = true;
}

// While the banners are paused, the game's own show or hide of a unit is what the unpause carries
// out: a unit hidden meanwhile stays hidden, one shown meanwhile comes up with the others.
bool AdmobManager::HoldShowWhilePaused(Banner* unit) {
    // The answer tells the caller what to do: false means go on and show, true means the show has
    // been taken over by the pause.
    if (!bannersPaused_) return false;
    // A unit is noted at most once, so that repeated shows during a pause lead to a single ShowAd
    // on the unpause.
    const bool held = std::ranges::any_of(pausedBannerList_, [unit](const auto& p) { return p.get() == unit; });
    if (!held) {
        // The caller has only a raw pointer, while the pause list shares ownership. The matching
        // shared pointer is therefore fetched from bannerAdList_.
        for (const auto& p : bannerAdList_) {
            if (p.get() == unit) pausedBannerList_.push_back(p);
        }
    }
    return true;
}

void AdmobManager::ForgetWhilePaused(Banner* unit) {
    if (bannersPaused_) std::erase_if(pausedBannerList_, [unit](const auto& p) { return p.get() == unit; });
}

void AdmobManager::UnpauseBannerAllSize() {
    // Lowered before the shows below, so that a show that reaches back into this class goes
    // through at once and isn't held for an unpause that is already running.
    bannersPaused_ = false;
    if (pausedBannerList_.empty()) return;
    // Loops over a copy because a show may lead to calls that change pausedBannerList_, which
    // would invalidate the iteration.
    for (const auto& unit : std::vector(pausedBannerList_)) unit->ShowAd();
    pausedBannerList_.clear();
}

float AdmobManager::GetAdaptiveBannerHeight(float widthDp) const {
    // Any width that is not a sane dp count (negative, NaN, huge) means the screen width.
    const bool sane = widthDp >= 0.f && widthDp < 100000.f;
    // The cast drops the fraction, so 320.7 becomes 320. It is made only for checked widths,
    // because converting NaN or a value too large for the integer is undefined. A width of 0
    // passes the check and still means the screen width, being below 1.
    return TevoVortaPlugin::GetAdmobAdaptiveBannerHeight(sane ? static_cast<std::int32_t>(widthDp) : -1);
}

// --- natives -------------------------------------------------------------------------------------

AdmobManager::Native* AdmobManager::GetNativeBy(const std::string& name) const { return FindBy(nativeAdList_, name); }

void AdmobManager::LoadNative(const std::string& adName, bool) {
    if (!CheckInitialized("LoadNative")) return;
    auto* unit = GetNativeBy(adName);
    if (!unit) return NoUnit("LoadNative", adName);
    unit->LoadAd();
}

void AdmobManager::ShowNative(const std::string& adName) {
    if (!CheckInitialized("ShowNative")) return;
    auto* unit = GetNativeBy(adName);
    if (!unit) return NoUnit("ShowNative", adName);
    unit->ShowAd();
}

void AdmobManager::HideNative(const std::string& adName) {
    if (!CheckInitialized("HideNative")) return;
    auto* unit = GetNativeBy(adName);
    if (!unit) return NoUnit("HideNative", adName);
    unit->HideAd();
}

// Covers both kinds of native ads: the units built here from records and the views that scenes
// registered themselves.
void AdmobManager::HideAllNative() {
    std::erase_if(nativeAdCustomList_, [](const Ref<Platform::Component>& v) { return !v; });
    for (const auto& unit : std::vector(nativeAdList_)) unit->HideAd();
    // A copy: hiding a view may register or unregister views.
    for (const auto& view : std::vector(nativeAdCustomList_)) {
        // Caught per view, so one that throws doesn't keep the remaining ones on screen.
        try {
            if (const auto native = view.As<NativeAdAdmob>()) native->HideAd();
        } catch (const std::exception& e) {
            TevoLogger::LogException(e);
        } catch (...) {
        }
    }
}

void AdmobManager::RegisterNativeAdCustom(Ref<Platform::Component> view) {
    if (!view) return;
    // Views destroyed without unregistering (never woken) leave dead refs behind.
    std::erase_if(nativeAdCustomList_, [](const Ref<Platform::Component>& v) { return !v; });
    // A view that registers again isn't listed twice, but it is still given this manager as its
    // context below.
    const bool listed = std::any_of(nativeAdCustomList_.begin(), nativeAdCustomList_.end(),
                                    [&](const Ref<Platform::Component>& v) { return v.Get() == view.Get(); });
    if (!listed) nativeAdCustomList_.push_back(view);
    if (const auto native = view.As<NativeAdAdmob>()) native->SetContext(this);
}

void AdmobManager::UnregisterNativeAdCustom(Ref<Platform::Component> view) {
    // Sweeps out dead references along with the given view. A null view does the sweep alone.
    std::erase_if(nativeAdCustomList_, [&](const Ref<Platform::Component>& v) { return !v || (view && v.Get() == view.Get()); });
}

// --- interstitial ------------------------------------------------------------------------------

AdmobManager::Interstitial* AdmobManager::GetInterstitialBy(const std::string& name) const { return FindBy(interAdList_, name); }
AdmobManager::RewardedVideo* AdmobManager::GetRewardedVideoBy(const std::string& name) const { return FindBy(videoAdList_, name); }

// False has three meanings here: not initialized, no such unit, or no ad ready. The first two also
// write a log line.
bool AdmobManager::IsInterstitialLoaded(const std::string& adName) const {
    if (!CheckInitialized("IsInterstitialLoaded")) return false;
    const auto* unit = GetInterstitialBy(adName);
    if (!unit) {
        NoUnit("IsInterstitialLoaded", adName);
        return false;
    }
    return unit->IsLoaded();
}

void AdmobManager::LoadInterstitial(const std::string& adName) {
    if (!CheckInitialized("LoadInterstitial")) return;
    auto* unit = GetInterstitialBy(adName);
    if (!unit) return NoUnit("LoadInterstitial", adName);
    unit->LoadAd(false, 0, nullptr);
}

void AdmobManager::ShowInterstitial(const std::string& adName, AdShowCallback onDone) {
    if (!CheckInitialized("ShowInterstitial")) {
        // The caller is answered on the early exits too, at once and before this method returns.
        // From the hand-over to the unit on, answering is the unit's task.
        if (onDone) onDone(AdShowStatus::AdUnitNotInit);
        return;
    }
    auto* unit = GetInterstitialBy(adName);
    if (!unit) {
        NoUnit("ShowInterstitial", adName);
        if (onDone) onDone(AdShowStatus::AdUnitNotExists);
        return;
    }
    unit->ShowAd(std::move(onDone));
}

void AdmobManager::LoadAndShowInterstitial(const std::string& adName, int timeOutLoad, AdShowCallback onDone) {
    if (!CheckInitialized("LoadAndShowInterstitial")) {
        if (onDone) onDone(AdShowStatus::AdUnitNotInit);
        return;
    }
    auto* unit = GetInterstitialBy(adName);
    if (!unit) {
        NoUnit("LoadAndShowInterstitial", adName);
        if (onDone) onDone(AdShowStatus::AdUnitNotExists);
        return;
    }
    // timeOutLoad is in seconds and limits only the wait for the load; 0 or less means no limit.
    unit->LoadAndShow(timeOutLoad, std::move(onDone));
}

float AdmobManager::GetInterstitialShowTimeElapsed() const { return Elapsed(interAdList_); }

// --- rewarded ----------------------------------------------------------------------------------

bool AdmobManager::IsRewardedVideoLoaded(const std::string& adName) const {
    if (!CheckInitialized("IsRewardedVideoLoaded")) return false;
    const auto* unit = GetRewardedVideoBy(adName);
    if (!unit) {
        NoUnit("IsRewardedVideoLoaded", adName);
        return false;
    }
    return unit->IsLoaded();
}

void AdmobManager::LoadRewardedVideo(const std::string& adName) {
    if (!CheckInitialized("LoadRewardedVideo")) return;
    auto* unit = GetRewardedVideoBy(adName);
    if (!unit) return NoUnit("LoadRewardedVideo", adName);
    unit->LoadAd(false, 0, nullptr);
}

void AdmobManager::ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) {
    if (!CheckInitialized("ShowRewardedVideo")) {
        // A rewarded callback takes the status and an optional reward. The reward is empty on each
        // exit from this method, so a caller must not grant anything on the call alone.
        if (onDone) onDone(AdShowStatus::AdUnitNotInit, std::nullopt);
        return;
    }
    auto* unit = GetRewardedVideoBy(adName);
    if (!unit) {
        NoUnit("ShowRewardedVideo", adName);
        if (onDone) onDone(AdShowStatus::AdUnitNotExists, std::nullopt);
        return;
    }
    unit->ShowAd(std::move(onDone));
}

void AdmobManager::LoadAndShowRewardedVideo(const std::string& adName, int timeOutLoad, AdRewardCallback onDone) {
    if (!CheckInitialized("LoadAndShowRewardedVideo")) {
        if (onDone) onDone(AdShowStatus::AdUnitNotInit, std::nullopt);
        return;
    }
    auto* unit = GetRewardedVideoBy(adName);
    if (!unit) {
        NoUnit("LoadAndShowRewardedVideo", adName);
        if (onDone) onDone(AdShowStatus::AdUnitNotExists, std::nullopt);
        return;
    }
    unit->LoadAndShow(timeOutLoad, std::move(onDone));
}

float AdmobManager::GetRewardedVideoShowTimeElapsed() const { return Elapsed(videoAdList_); }

// --- helpers -----------------------------------------------------------------------------------

void AdmobManager::LogAdEvent(const std::string& eventName, const std::string& paramName, EventValue value, bool) {
    LogAdEvent(eventName, EventParams{{paramName, std::move(value)}}, false);
}

void AdmobManager::LogAdEvent(const std::string& eventName, EventParams params, bool isParamHasNumber) {
    // A platform set by the caller is kept. The parameters came in by value, so adding one here
    // leaves the caller's own set unchanged.
    if (!params.Contains("ad_platform")) params.Set("ad_platform", std::string(kAdPlatform));
    AnalyticsManager::LogAdEvent(eventName, params, isParamHasNumber);
}

AdmobManager::LoadAdInfo AdmobManager::GetLoadAdInfo(const Admob::ResponseInfo* response, bool isLoaded, bool isResponses,
                                                     const std::string& defaultSource) {
    // Start value and answer for a missing response: the default source and no adapter list.
    LoadAdInfo info{defaultSource, std::nullopt};
    if (!response) return info;
    std::string candidate = response->mediationAdapterClassName;
    if (isLoaded && response->loadedAdapterResponseInfo) {
        const auto& loaded = *response->loadedAdapterResponseInfo;
        // For a loaded ad the adapter that delivered it replaces the general mediation class name.
        // If its names are all empty, the default source is used instead.
        candidate = SourceName(loaded);
    }
    info.adSource = candidate.empty() ? defaultSource : candidate;
    RemoveAll(info.adSource, kAdapterPrefix);
    if (isResponses && !response->adapterResponses.empty()) {
        std::string text;
        for (const auto& entry : response->adapterResponses) {
            std::string name = SourceName(entry);
            if (!name.empty()) RemoveAll(name, kAdapterPrefix);
            if (!text.empty()) text += ", ";
            // Builds one entry per adapter tried, with its error code or NA when it had none.
            // Adapter A failing with 3 and B without an error give "A 3, B NA".
            text += name + " " + (entry.adError ? std::to_string(entry.adError->code) : std::string("NA"));
        }
        info.responses = std::move(text);
    }
    return info;
}

std::string AdmobManager::GetAdSource(const Admob::ResponseInfo* response, const std::string& defaultSource) {
    return GetLoadAdInfo(response, true, false, defaultSource).adSource;
}

void AdmobManager::LogRevenue(const std::optional<Admob::AdValue>& value, const std::string& adUnitId, AdUnitType type,
                              const Admob::ResponseInfo* response) {
    if (!value) {
        TevoLogger::LogError("AdmobManager:LogRevenue: AdValue is null - AdUnitId: " + adUnitId + ", AdType: " + ToString(type));
        return;
    }
    // Both sides become double before the division. With a divisor of 1000000, 2500 micros give
    // 0.0025, where an integer division would give 0.
    const double revenue = static_cast<double>(value->valueMicros) / static_cast<double>(DataSdkManager::AdmobAdValueDivide());
    // Asks with an empty default so that a missing source can be recognized and replaced by the
    // one reserved for revenue.
    std::string source = GetAdSource(response, "");
    if (source.empty()) source = kRevenueAdSource;
    AnalyticsManager::LogAdRevenue(revenue, value->currencyCode, AdNetwork::Admob, source, adUnitId, ToString(type), "", "", false, true);
}

}  // namespace Tevo
