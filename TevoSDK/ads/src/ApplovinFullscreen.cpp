// The AppLovin adapter's interstitial and rewarded units: loads with busy windows and optional
// time-outs, automatic shows after a load, shows, and the SDK's events.

#include <algorithm>
#include <limits>
#include <utility>

#include "ApplovinShared.h"
#include "LateReward.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/Timer.h"
#include "TevoSDK/ads/AdsManager.h"

namespace Tevo {

namespace {

namespace Max = Platform::Sdk::Max;
using Sdk = Max::MaxSdk;
using applovin::Now;
using applovin::Within;

// Everything that sets interstitials apart from rewarded videos sits in the two traits structs:
// the SDK calls, the log texts, the callback shape and the remove-ads switch. ApplovinFullscreen
// reads them at compile time, so a difference in behaviour belongs here or behind an if constexpr,
// not in a second copy of the logic.
struct InterTraits {
    using Unit = ApplovinManager::Interstitial;
    using Callback = AdShowCallback;
    static constexpr const char* kLoadLog = "LoadInterstitial";
    static constexpr const char* kShowLog = "ShowInterstitial";
    static constexpr const char* kLoadedLog = "IsInterstitialLoaded";
    static constexpr const char* kLine = "ApplovinManager:Interstitial:";
    static constexpr const char* kLoadingLine = ": Loading interstitial ad";
    static constexpr const char* kShowingLine = ": Showing interstitial ad";
    static constexpr const char* kNotReadyLine = ": Interstitial ad is not ready yet";
    static constexpr const char* kEvent = "ad_inters";
    // Turns on the IsRemoveInters checks in Load and Show. Rewarded videos set it to false, so
    // those checks are not compiled for them.
    static constexpr bool kHasSwitch = true;
    // A null callback is allowed and means nobody waits for the result; the automatic reloads pass
    // one.
    static void Answer(const Callback& callback, AdShowStatus status) {
        if (callback) callback(status);
    }
    static void Load(const std::string& id) { Sdk::LoadInterstitial(id); }
    static bool Ready(const std::string& id) { return Sdk::IsInterstitialReady(id); }
    static void Show(const std::string& id) { Sdk::ShowInterstitial(id); }
    static void OnDisplayed() { AdsManager::OnFullAdShowSuccess(); }
};

// Same member names as InterTraits, because the template calls them blindly. The callback takes a
// second argument for the reward.
struct VideoTraits {
    using Unit = ApplovinManager::RewardedVideo;
    using Callback = AdRewardCallback;
    static constexpr const char* kLoadLog = "LoadRewardedVideo";
    static constexpr const char* kShowLog = "ShowRewardedVideo";
    static constexpr const char* kLoadedLog = "IsRewardedVideoLoaded";
    static constexpr const char* kLine = "ApplovinManager:Video:";
    static constexpr const char* kLoadingLine = ": Loading rewarded ad";
    static constexpr const char* kShowingLine = ": Showing rewarded ad";
    static constexpr const char* kNotReadyLine = ": Rewarded ad is not ready yet";
    static constexpr const char* kEvent = "ad_reward";
    static constexpr bool kHasSwitch = false;
    // Used for answers that carry no reward, such as refusals, failures and time-outs. A granted
    // reward goes through AnswerShow instead.
    static void Answer(const Callback& callback, AdShowStatus status) {
        if (callback) callback(status, std::nullopt);
    }
    static void Load(const std::string& id) { Sdk::LoadRewardedAd(id); }
    static bool Ready(const std::string& id) { return Sdk::IsRewardedAdReady(id); }
    static void Show(const std::string& id) { Sdk::ShowRewardedAd(id); }
    static void OnDisplayed() { AdsManager::OnRewardAdShowSuccess(); }
};

// Gates the load, show, load_success and show_success events. The two failure events are logged
// without asking it.
bool HighMode() { return DataSdkManager::ANALYTICS_HIGH_MODE_ACTIVE(); }

}  // namespace

// Load and show logic shared by both ad kinds. A unit holds at most one load request (Load) and
// one show request (Show), plus two start stamps that open the busy windows; kNever in a stamp
// closes its window. SDK events find the unit by id, take the request off the unit and answer its
// caller, so whichever ending comes first (event, time-out or a later call) leaves nothing for the
// others to answer.
template <class Traits>
struct ApplovinFullscreen {
    using Unit = typename Traits::Unit;
    using Callback = typename Traits::Callback;
    using Request = ApplovinManager::LoadRequest<Callback>;

    // The two lists hold different unit types, so the choice must be made at compile time; a
    // runtime if would not compile in either instantiation.
    static const std::vector<std::shared_ptr<Unit>>& List(const ApplovinManager& m) {
        if constexpr (std::is_same_v<Traits, InterTraits>) {
            return m._interAdList;
        } else {
            return m._videoAdList;
        }
    }
    // Callers of the manager know units by name, while the SDK's events carry unit ids, hence this
    // lookup and ByUnitId below.
    static std::shared_ptr<Unit> ByName(const ApplovinManager& m, const std::string& adName) {
        if constexpr (std::is_same_v<Traits, InterTraits>) {
            return m.GetInterByName(adName);
        } else {
            return m.GetVideoByName(adName);
        }
    }
    static std::shared_ptr<Unit> ByUnitId(const ApplovinManager& m, const std::string& id) {
        if constexpr (std::is_same_v<Traits, InterTraits>) {
            return m.GetInterByUnitId(id);
        } else {
            return m.GetVideoByUnitId(id);
        }
    }

    // The unit by name, or none after the refusal line when the SDK is not ready or has no such unit.
    static std::shared_ptr<Unit> Find(const ApplovinManager& m, const char* logName, const std::string& adName) {
        auto unit = m._isInitialized ? ByName(m, adName) : nullptr;
        if (m.Refuse(logName, adName, unit != nullptr)) return nullptr;
        return unit;
    }
    // Meant for use after Find returned none: it tells apart the two reasons by the same flag that
    // Find tested.
    static AdShowStatus RefusalStatus(const ApplovinManager& m) {
        return m._isInitialized ? AdShowStatus::AdUnitNotExists : AdShowStatus::SDKNotInit;
    }

    // Clears the request's pending time-out under the unit's lock; the timer itself is stopped
    // from the main-thread queue. True when that time-out had already answered the caller.
    static bool StopTimeOut(Unit& unit, Request& request) {
        bool wasPending = false;
        {
            // The flag is shared with the timer's callback, which tests and clears it under the
            // same lock. Whichever side finds it true decides the outcome, so a time-out and a
            // load result cannot both claim the request.
            const std::lock_guard lock(unit.LockObject());
            wasPending = request.IsTimeOutPending;
            request.IsTimeOutPending = false;
        }
        if (wasPending && request.TimeOutHandle) {
            // The stop may run later than this call. A timer that fires in between finds the flag
            // already cleared and answers nobody.
            ApplovinManager::QueueMainThreadExecution([handle = request.TimeOutHandle] { Timer::Stop(handle); });
        }
        // Three cases: a load without a time-out has no handle and gives false; a time-out stopped
        // while pending gives false; a handle whose flag was already cleared gives true. Calling
        // this twice for one request would make the second call report true, so callers detach the
        // request from the unit first.
        return request.TimeOutHandle && !wasPending;
    }

    // Ends a load request that will get no result of its own, answering its caller when nothing has.
    static void Release(Unit& unit, AdShowStatus status) {
        // The request leaves the unit before its caller is answered, so a callback that comes back
        // into this unit does not find the old request.
        const auto request = std::exchange(unit.Load, nullptr);
        if (request && !StopTimeOut(unit, *request)) Traits::Answer(request->OnLoadShowDoneCallBack, status);
    }

    // The exchange makes the answer one-time: a second call for the same show finds no request and
    // does nothing. The reward is dropped for interstitials, whose callback has no place for it.
    static void AnswerShow(Unit& unit, AdShowStatus status, std::optional<AdRewarded> reward = std::nullopt) {
        const auto show = std::exchange(unit.Show, nullptr);
        if (!show || !show->OnDoneCallBack) return;
        if constexpr (std::is_same_v<Traits, InterTraits>) {
            show->OnDoneCallBack(status);
        } else {
            show->OnDoneCallBack(status, std::move(reward));
        }
    }

    // The order of checks matters: unit exists, ads not removed, no show under way, ad already
    // there, no load under way. Only a call that passes them all replaces the unit's request and
    // reaches the SDK.
    static void Load(ApplovinManager& m, const std::string& adName, bool isAutoShow, int timeOutLoad, Callback onDone) {
        const auto unit = Find(m, Traits::kLoadLog, adName);
        if (!unit) return Traits::Answer(onDone, RefusalStatus(m));
        if constexpr (Traits::kHasSwitch) {
            if (DataSdkManager::IsRemoveInters()) {
                if (isAutoShow) Traits::Answer(onDone, AdShowStatus::RemoveAd);
                return;
            }
        }
        // OnHidden and OnDisplayFailed clear this stamp before they reload; otherwise their own
        // Load would be turned away here.
        if (Within(unit->TimeStartShowing, Unit::TIMEOUT_SHOW)) {
            if constexpr (Traits::kHasSwitch) {
                TevoLogger::Log("ApplovinManager:LoadInterstitial: Ad unit busy showing another inter (" + adName + ")");
            }
            return Traits::Answer(onDone, AdShowStatus::AdBusyShowing);
        }
        // An ad that is already there makes a new load pointless, so the caller goes straight to
        // Show. A plain load does not take this path.
        if (isAutoShow && Traits::Ready(unit->AdUnitId())) {
            // A load still waiting for its result must not be left unanswered when this caller takes the ad.
            Release(*unit, AdShowStatus::AdBusyShowing);
            // Closes the load window, since the request it belonged to has just been released.
            unit->TimeStartLoading = ApplovinManager::kNever;
            return Show(m, adName, std::move(onDone));
        }
        // The running request stays as it is. An auto-show call that arrives during a plain
        // preload is told AdBusyLoading and does not turn that preload into an auto-show.
        if (Within(unit->TimeStartLoading, Unit::TIMEOUT_LOAD)) return Traits::Answer(onDone, AdShowStatus::AdBusyLoading);

        // The load window is over: a request the SDK never answered ends here, as timed out.
        Release(*unit, AdShowStatus::LoadTimeOut);
        // Shared between the unit and the timer's callback, so the request outlives its removal
        // from the unit for as long as the timer still refers to it.
        auto request = std::make_shared<Request>();
        request->OnLoadShowDoneCallBack = std::move(onDone);
        request->IsAutoShow = isAutoShow;
        // The stamp and the request are in place before the SDK is called at the end, so a result
        // event finds the request it belongs to.
        unit->TimeStartLoading = Now();
        unit->Load = request;
        // Zero or less means no time-out of its own; such a request ends by an SDK event or when a
        // later Load or Show-now call releases it.
        if (timeOutLoad > 0) {
            {
                const std::lock_guard lock(unit->LockObject());
                // Set before the timer is created, so the callback cannot run against a flag that
                // has yet to be raised.
                request->IsTimeOutPending = true;
            }
            // Bound to this request: a later load of the unit has its own flag and timer.
            request->TimeOutHandle = Timer::Delay(static_cast<float>(timeOutLoad), [unit, request] {
                bool won = false;
                {
                    const std::lock_guard lock(unit->LockObject());
                    won = request->IsTimeOutPending;
                    request->IsTimeOutPending = false;
                }
                // Called after the lock is released, so the callback may start another load of
                // this unit, which takes the same lock. The time-out answers the caller but leaves
                // unit->Load and the load window alone: the SDK's load goes on and its ad can
                // still serve a later show.
                if (won) Traits::Answer(request->OnLoadShowDoneCallBack, AdShowStatus::LoadTimeOut);
            });
            if (!request->TimeOutHandle) {
                const std::lock_guard lock(unit->LockObject());
                // With the flag lowered and a null handle, StopTimeOut reports the caller as
                // unanswered, and the load's result can still reach it.
                request->IsTimeOutPending = false;  // no timer host: a load without a time-out
            }
        }
        TevoLogger::Log(Traits::kLine + unit->AdName() + Traits::kLoadingLine);
        if (HighMode()) ApplovinManager::LogAdEvent(std::string(Traits::kEvent) + "_load", "name", unit->AdName());
        Traits::Load(unit->AdUnitId());
    }

    // Reached from callers directly, from Load when an ad is ready, and from OnLoaded for an
    // auto-show, so the checks are repeated here: ads may have been removed or another show begun
    // while the load ran.
    static void Show(ApplovinManager& m, const std::string& adName, Callback onDone) {
        const auto unit = Find(m, Traits::kShowLog, adName);
        if (!unit) return Traits::Answer(onDone, RefusalStatus(m));
        if constexpr (Traits::kHasSwitch) {
            if (DataSdkManager::IsRemoveInters()) return Traits::Answer(onDone, AdShowStatus::RemoveAd);
        }
        // One show at a time per unit, each answered once: a show on screen or within its window
        // keeps its caller; one the SDK never answered within the window is answered now.
        const bool displayed = unit->Show && unit->Show->IsDisplayed;
        if (displayed || Within(unit->TimeStartShowing, Unit::TIMEOUT_SHOW)) {
            if constexpr (Traits::kHasSwitch) {
                TevoLogger::Log("ApplovinManager:ShowInterstitial: Ad unit busy showing another inter (" + adName + ")");
            }
            return Traits::Answer(onDone, AdShowStatus::AdBusyShowing);
        }
        if (unit->Show) AnswerShow(*unit, AdShowStatus::ShowFailed);

        // Leaves before any stamp is set, so a failed attempt does not open the show window and a
        // Load right after it is not refused as busy.
        if (!Traits::Ready(unit->AdUnitId())) {
            TevoLogger::Log(Traits::kLine + unit->AdName() + Traits::kNotReadyLine);
            return Traits::Answer(onDone, AdShowStatus::AdNotAvailable);
        }
        TevoLogger::Log(Traits::kLine + unit->AdName() + Traits::kShowingLine);
        if (HighMode()) ApplovinManager::LogAdEvent(std::string(Traits::kEvent) + "_show", "name", unit->AdName());
        // The request and the stamps are set before the SDK call, so a display or failure event
        // finds them, and their later clearing is not overwritten.
        unit->Show = std::make_shared<ApplovinManager::ShowRequest<Callback>>();
        unit->Show->OnDoneCallBack = std::move(onDone);
        const float now = Now();
        unit->LastTimeShown = now;
        unit->TimeStartShowing = now;
        // AdsManager::OnApplicationPause compares this stamp with kFullScreenShowGap, which holds
        // back the app-open ad when the player returns around a full-screen ad.
        AdsManager::SetLastTimeCallShowFullScreenAd(now);
        Traits::Show(unit->AdUnitId());
        // A show the SDK never answers is answered at the end of the show window, so its caller
        // and the full-screen stamp are not left waiting for a next show that may never come.
        const std::weak_ptr<ApplovinManager::ShowRequest<Callback>> show = unit->Show;
        // Weak pointers keep the timer from prolonging the life of the unit or of a show that was
        // already answered.
        Timer::Delay(Unit::TIMEOUT_SHOW, [weakUnit = std::weak_ptr<Unit>(unit), show] {
            const auto unit = weakUnit.lock();
            const auto current = show.lock();
            // The identity test leaves a newer show alone: if show A failed early and show B
            // started before A's timer fires, unit->Show is B and A's timer does nothing. A
            // displayed ad is left to its close event, however long it runs.
            if (!unit || !current || unit->Show != current || current->IsDisplayed) return;
            TevoLogger::Log(Traits::kLine + unit->AdName() + ": the SDK did not answer the show within " +
                            std::to_string(static_cast<int>(Unit::TIMEOUT_SHOW)) + " s; it failed");
            AnswerShow(*unit, AdShowStatus::ShowFailed);
            unit->TimeStartShowing = ApplovinManager::kNever;
            // No ad came up, so the stamp taken at the show call must not go on holding back the
            // resume ad.
            AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
        });
    }

    // Asks the SDK each time instead of keeping a flag, so an ad that has been used or dropped by
    // the SDK is not reported as loaded.
    static bool IsLoaded(const ApplovinManager& m, const std::string& adName) {
        const auto unit = Find(m, Traits::kLoadedLog, adName);
        return unit && Traits::Ready(unit->AdUnitId());
    }

    // Seconds since the most recent show activity of any unit of this kind. With units last
    // stamped at 100 and 130 and the clock at 150, the result is 20. With no units it is the
    // largest float, so a minimum-gap test passes.
    static float ShowTimeElapsed(const ApplovinManager& m) {
        const auto& list = List(m);
        if (list.empty()) return std::numeric_limits<float>::max();
        float last = ApplovinManager::kNever;
        for (const auto& unit : list) last = std::max(last, unit->LastTimeShown);
        return Now() - last;
    }

    // Ends the load and, for an auto-show request, passes its callback on to Show, which then owes
    // the answer. A unit id that is not in the list is ignored.
    static void OnLoaded(ApplovinManager& m, const std::string& adUnitId, const Max::AdInfo& adInfo) {
        const auto unit = ByUnitId(m, adUnitId);
        if (!unit) return;
        unit->TimeStartLoading = ApplovinManager::kNever;
        const auto request = std::exchange(unit->Load, nullptr);
        // Runs for plain loads too, so their pending time-out cannot fire after the ad has
        // arrived.
        const bool answered = request && StopTimeOut(*unit, *request);
        if (HighMode()) {
            ApplovinManager::LogAdEvent(std::string(Traits::kEvent) + "_load_success",
                                        {{"name", unit->AdName()},
                                         {"duration", applovin::Duration(adInfo.latencyMillis)},
                                         {"ad_source", adInfo.networkName}});
        }
        // A plain load ends here: its success makes no call to the callback.
        if (!request || !request->IsAutoShow) return;
        // With a time-out of 5 s and an ad arriving at 8 s, the caller heard LoadTimeOut at 5 s
        // and has moved on, so the ad stays loaded and is not shown unasked. A request without a
        // callback had nobody to tell, and its ad is still shown at 8 s.
        if (request->OnLoadShowDoneCallBack && answered) return;  // the caller already heard LoadTimeOut
        Show(m, unit->AdName(), request->OnLoadShowDoneCallBack);
    }

    // Does not retry; the next attempt comes from a caller or from a later automatic reload. The
    // load window is closed at once, so that attempt need not wait for it to run out.
    static void OnLoadFailed(ApplovinManager& m, const std::string& adUnitId, const Max::ErrorInfo& errorInfo) {
        const auto unit = ByUnitId(m, adUnitId);
        if (!unit) return;
        unit->TimeStartLoading = ApplovinManager::kNever;
        const auto request = std::exchange(unit->Load, nullptr);
        const bool answered = request && StopTimeOut(*unit, *request);
        ApplovinManager::LogAdEvent(std::string(Traits::kEvent) + "_load_failed",
                                    {{"name", unit->AdName()},
                                     {"message", applovin::Message(errorInfo)},
                                     {"duration", applovin::Duration(errorInfo.latencyMillis)},
                                     {"status", applovin::Status(errorInfo)}});
        // Plain and auto-show requests both hear the failure, unless their time-out spoke first.
        if (request && !answered) Traits::Answer(request->OnLoadShowDoneCallBack, AdShowStatus::LoadFailed);
    }

    static void OnDisplayed(ApplovinManager& m, const std::string& adUnitId, const Max::AdInfo& adInfo) {
        // Comes before the unit lookup, so the facade hears of the display even when the id
        // matches no unit.
        Traits::OnDisplayed();
        const auto unit = ByUnitId(m, adUnitId);
        if (!unit) return;
        unit->LastTimeShown = Now();
        // From here on the show timer leaves this request alone and Show refuses another one,
        // until the request is taken off the unit.
        if (unit->Show) unit->Show->IsDisplayed = true;
        if (HighMode()) {
            ApplovinManager::LogAdEvent(std::string(Traits::kEvent) + "_show_success",
                                        {{"name", unit->AdName()}, {"ad_source", adInfo.networkName}});
        }
    }

    static void OnDisplayFailed(ApplovinManager& m, const std::string& adUnitId, const Max::ErrorInfo& errorInfo,
                                const Max::AdInfo& adInfo) {
        // Done before the lookup, so the facade's stamp is cleared even for an id that matches no
        // unit.
        AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
        const auto unit = ByUnitId(m, adUnitId);
        if (!unit) return;
        ApplovinManager::LogAdEvent(std::string(Traits::kEvent) + "_show_failed",
                                    {{"name", unit->AdName()}, {"message", applovin::Message(errorInfo)}, {"ad_source", adInfo.networkName}});
        AnswerShow(*unit, AdShowStatus::ShowFailed);
        unit->LastTimeShown = Now();
        unit->TimeStartShowing = ApplovinManager::kNever;
        // A plain load with no time-out and no callback, so an auto-load unit has an ad again for
        // the next show. It has to follow the reset of TimeStartShowing, or Load would answer
        // AdBusyShowing.
        if (unit->IsAutoLoad()) Load(m, unit->AdName(), false, 0, nullptr);
    }

    // Closes a show. An interstitial is answered at once; a rewarded video whose reward has
    // already arrived has no request left, and one without a reward is parked in Closed for
    // kLateRewardSeconds.
    static void OnHidden(ApplovinManager& m, const std::string& adUnitId) {
        AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);
        const auto unit = ByUnitId(m, adUnitId);
        if (!unit) return;
        if constexpr (std::is_same_v<Traits, VideoTraits>) {
            // The reward may still come: the caller hears "no reward" only when the grace passes
            // without one.
            if (auto show = std::exchange(unit->Show, nullptr); show && show->OnDoneCallBack) {
                // The parked show is where OnRewardedAdReceivedRewardEvent looks for a late
                // reward. Moving it out of Show also frees the unit for its next show during the
                // grace.
                unit->Closed = show;
                // The callback holds the show itself but the unit only weakly: the caller is still
                // answered if the unit is gone by then.
                AdsDetail::AfterRealSeconds(AdsDetail::kLateRewardSeconds,
                                            [weak = std::weak_ptr<Unit>(unit), show] {
                                                // Clears Closed only when it still holds this show;
                                                // a later close may have parked another one there.
                                                if (const auto u = weak.lock(); u && u->Closed == show) u->Closed.reset();
                                                // Taking the callback out settles the race with a
                                                // late reward: whichever of the two runs first
                                                // answers, and the other finds it empty.
                                                if (const auto callback = std::exchange(show->OnDoneCallBack, nullptr)) {
                                                    callback(AdShowStatus::ShowOK, std::nullopt);
                                                }
                                            });
            }
        } else {
            AnswerShow(*unit, AdShowStatus::ShowOK);  // nothing when a failure answered first
        }
        unit->LastTimeShown = Now();
        unit->TimeStartShowing = ApplovinManager::kNever;
        // Runs after the stamp is cleared, for the same reason as in OnDisplayFailed.
        if (unit->IsAutoLoad()) Load(m, unit->AdName(), false, 0, nullptr);
    }
};

using Inter = ApplovinFullscreen<InterTraits>;
using Video = ApplovinFullscreen<VideoTraits>;

// --- start-up -------------------------------------------------------------------------------------

void ApplovinManager::InitializeInterstitialAds() {
    // Handlers are attached before the first load is started, so no result can arrive without a
    // listener.
    Subscribe(Sdk::Interstitial().OnAdLoaded, &ApplovinManager::OnInterstitialLoadedEvent);
    Subscribe(Sdk::Interstitial().OnAdLoadFailed, &ApplovinManager::OnInterstitialLoadFailedEvent);
    Subscribe(Sdk::Interstitial().OnAdDisplayed, &ApplovinManager::OnInterstitialDisplayedEvent);
    Subscribe(Sdk::Interstitial().OnAdHidden, &ApplovinManager::OnInterstitialHiddenEvent);
    Subscribe(Sdk::Interstitial().OnAdDisplayFailed, &ApplovinManager::OnInterstitialAdFailedToDisplayEvent);
    Subscribe(Sdk::Interstitial().OnAdRevenuePaid, &ApplovinManager::LogRevenueOf);
    // Walks a copy, so a change to the list while the loads start cannot upset the loop. The units
    // themselves are shared, not copied.
    const auto units = _interAdList;
    for (const auto& unit : units) {
        if (unit->IsAutoLoad()) LoadInterstitial(unit->AdName(), false, 0, nullptr);
    }
}

void ApplovinManager::InitializeRewardedAds() {
    Subscribe(Sdk::Rewarded().OnAdLoaded, &ApplovinManager::OnRewardedAdLoadedEvent);
    Subscribe(Sdk::Rewarded().OnAdLoadFailed, &ApplovinManager::OnRewardedAdLoadFailedEvent);
    Subscribe(Sdk::Rewarded().OnAdDisplayed, &ApplovinManager::OnRewardedAdDisplayedEvent);
    Subscribe(Sdk::Rewarded().OnAdRevenuePaid, &ApplovinManager::LogRevenueOf);
    Subscribe(Sdk::Rewarded().OnAdHidden, &ApplovinManager::OnRewardedAdHiddenEvent);
    Subscribe(Sdk::Rewarded().OnAdDisplayFailed, &ApplovinManager::OnRewardedAdFailedToDisplayEvent);
    // The one event that interstitials lack; without it every rewarded show would end as ShowOK
    // with no reward.
    Subscribe(Sdk::Rewarded().OnAdReceivedReward, &ApplovinManager::OnRewardedAdReceivedRewardEvent);
    const auto units = _videoAdList;
    for (const auto& unit : units) {
        if (unit->IsAutoLoad()) LoadRewardedVideo(unit->AdName(), false, 0, nullptr);
    }
}

// --- operations -----------------------------------------------------------------------------------

bool ApplovinManager::IsInterstitialLoaded(const std::string& adName) const { return Inter::IsLoaded(*this, adName); }

// Reads the unit's own state rather than the SDK's, unlike IsInterstitialLoaded. An unknown name
// or an SDK that is not ready gives false.
bool ApplovinManager::IsInterstitialLoading(const std::string& adName) const {
    const auto unit = Inter::Find(*this, "IsInterstitialLoading", adName);
    return unit && unit->IsLoading();
}

void ApplovinManager::LoadInterstitial(const std::string& adName, bool isAutoShow, int timeOutLoad, AdShowCallback onDoneCallBack) {
    Inter::Load(*this, adName, isAutoShow, timeOutLoad, std::move(onDoneCallBack));
}

void ApplovinManager::ShowInterstitial(const std::string& adName, AdShowCallback onDoneCallBack) {
    Inter::Show(*this, adName, std::move(onDoneCallBack));
}

float ApplovinManager::GetInterstitialShowTimeElapsed() const { return Inter::ShowTimeElapsed(*this); }

bool ApplovinManager::IsRewardedVideoLoaded(const std::string& adName) const { return Video::IsLoaded(*this, adName); }

void ApplovinManager::LoadRewardedVideo(const std::string& adName, bool isAutoShow, int timeOutLoad,
                                        AdRewardCallback onRewardDoneCallBack) {
    Video::Load(*this, adName, isAutoShow, timeOutLoad, std::move(onRewardDoneCallBack));
}

void ApplovinManager::ShowRewardedVideo(const std::string& adName, AdRewardCallback onRewardDoneCallBack) {
    Video::Show(*this, adName, std::move(onRewardDoneCallBack));
}

float ApplovinManager::GetRewardedVideoShowTimeElapsed() const { return Video::ShowTimeElapsed(*this); }

// True means the caller has already been told LoadTimeOut, so whoever stops the time-out must not
// answer that request again.
bool ApplovinManager::StopCorInterTimeOut(Interstitial& unit, LoadRequest<AdShowCallback>& request) {
    return Inter::StopTimeOut(unit, request);
}

bool ApplovinManager::StopCorVideoTimeOut(RewardedVideo& unit, LoadRequest<AdRewardCallback>& request) {
    return Video::StopTimeOut(unit, request);
}

// --- events ---------------------------------------------------------------------------------------

void ApplovinManager::OnInterstitialLoadedEvent(const std::string& id, const AdInfo& info) { Inter::OnLoaded(*this, id, info); }
void ApplovinManager::OnInterstitialLoadFailedEvent(const std::string& id, const ErrorInfo& error) {
    Inter::OnLoadFailed(*this, id, error);
}
void ApplovinManager::OnInterstitialDisplayedEvent(const std::string& id, const AdInfo& info) { Inter::OnDisplayed(*this, id, info); }
void ApplovinManager::OnInterstitialAdFailedToDisplayEvent(const std::string& id, const ErrorInfo& error, const AdInfo& info) {
    Inter::OnDisplayFailed(*this, id, error, info);
}
void ApplovinManager::OnInterstitialHiddenEvent(const std::string& id, const AdInfo&) { Inter::OnHidden(*this, id); }

void ApplovinManager::OnRewardedAdLoadedEvent(const std::string& id, const AdInfo& info) { Video::OnLoaded(*this, id, info); }
void ApplovinManager::OnRewardedAdLoadFailedEvent(const std::string& id, const ErrorInfo& error) {
    Video::OnLoadFailed(*this, id, error);
}
void ApplovinManager::OnRewardedAdDisplayedEvent(const std::string& id, const AdInfo& info) { Video::OnDisplayed(*this, id, info); }
void ApplovinManager::OnRewardedAdFailedToDisplayEvent(const std::string& id, const ErrorInfo& error, const AdInfo& info) {
    Video::OnDisplayFailed(*this, id, error, info);
}
void ApplovinManager::OnRewardedAdHiddenEvent(const std::string& id, const AdInfo&) { Video::OnHidden(*this, id); }

// Handles both orders of events. Reward before close: Show is answered here with the reward, and
// OnHidden finds no request. Close before reward: the parked show is answered here, and the grace
// callback later finds its callback gone.
void ApplovinManager::OnRewardedAdReceivedRewardEvent(const std::string& id, const Max::Reward& reward, const AdInfo&) {
    const auto unit = GetVideoByUnitId(id);
    if (!unit) return;
    // Copied into the facade's own type, with the amount widened to double, so callers do not
    // depend on the SDK's reward struct.
    const AdRewarded rewarded{reward.label, static_cast<double>(reward.amount)};
    unit->TimeStartShowing = kNever;
    // A reward just after the close belongs to the show that closed without one.
    if (const auto closed = std::exchange(unit->Closed, nullptr)) {
        // Answers with the same ShowOK as the grace callback; the caller tells the two apart by
        // whether a reward is present, not by the status.
        if (const auto callback = std::exchange(closed->OnDoneCallBack, nullptr)) callback(AdShowStatus::ShowOK, rewarded);
        return;
    }
    Video::AnswerShow(*unit, AdShowStatus::ShowOK, rewarded);  // a second grant finds no caller left
}

}  // namespace Tevo
