#pragma once
// The AdMob adapter's full-screen units: the app-open ad (at most one), one interstitial and one
// rewarded video per settings record. A unit wraps its record and at most one loaded ad, decides
// whether a load may start (busy windows on the wall clock), arms the optional load time-out (on
// scaled game time), shows the ad, hears its events, answers the caller, logs the funnel and the
// revenue and reloads itself after use.
//
// Every load request and every show carries its own state: a time-out or a result of an older
// request never settles a newer one, and each caller is answered exactly once. The SDK's answers
// reach a unit through weak handles, so a unit that is gone hears nothing.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TevoSDK/ads/AdmobManager.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Routine.h"

namespace Tevo {

namespace AdmobDetail {

// Whole seconds of wall clock from `start` to now, fraction dropped, kept inside 32 bits.
std::int32_t DurationSince(const Platform::DateTime& start);

// One load request: its arguments, its start and its own time-out. Whoever disarms the pending
// time-out first, the time-out itself or the SDK's result, answers the caller.
template <class Callback>
struct LoadRequest {
    using CallbackType = Callback;
    bool autoShow = false;
    int timeOut = 0;
    Callback callback;
    Platform::DateTime start;
    bool timeOutPending = false;  // guarded by the unit's lock
    bool settled = false;         // the SDK's result was handled
    Platform::RoutineHandle timeOutHandle;

    void ArmTimeOut(std::mutex& lock) {
        std::lock_guard guard(lock);
        timeOutPending = true;
    }
    // True for the one caller that found the time-out still pending.
    bool DisarmTimeOut(std::mutex& lock) {
        std::lock_guard guard(lock);
        const bool pending = timeOutPending;
        timeOutPending = false;
        return pending;
    }
};

// One show: its caller, the ad it shows (kept until the show ends), and what happened.
template <class Callback>
struct ShowSession {
    Callback callback;  // cleared by its one answer
    std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> ad;
    std::optional<AdRewarded> rewardGranted;
    bool ended = false;  // closed or failed
};

}  // namespace AdmobDetail

class AdmobManager::OpenAd : public std::enable_shared_from_this<OpenAd> {
public:
    static constexpr double TIME_EXPIRED = 4 * 3600.0;
    static constexpr double TIMEOUT_LOAD = 90.0;

    // Refuses a missing record with std::invalid_argument("AdUnitValue cannot be null").
    OpenAd(AdmobManager* context, const AdUnitValue* adUnitValue);
    ~OpenAd();

    bool IsLoading() const;
    bool IsLoaded() const;
    const std::string& AdName() const { return adUnitValue_.name; }
    bool IsAutoLoad() const { return !adUnitValue_.isManualLoad; }

    void LoadAd(bool isAutoShow);
    void ShowAd();

private:
    void OnLoaded(std::uint64_t request, const Platform::DateTime& start, bool autoShow,
                  std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> ad,
                  const std::optional<Platform::Sdk::Admob::LoadAdError>& error);
    void RegisterEventHandlers(const std::shared_ptr<Platform::Sdk::Admob::FullScreenAd>& ad);
    void DestroyAd();

    Platform::Ref<AdmobManager> context_;
    AdUnitValue adUnitValue_;
    std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> appOpenAd_;
    Platform::DateTime timeStartLoading_;  // never: MinValue
    Platform::DateTime expireTime_;
    std::uint64_t request_ = 0;  // the load in flight; older results only log
};

class AdmobManager::Interstitial : public std::enable_shared_from_this<Interstitial> {
public:
    static constexpr double TIMEOUT_LOAD = 90.0;

    Interstitial(AdmobManager* context, const AdUnitValue* adUnitValue);
    ~Interstitial();

    const std::string& AdName() const { return adUnitValue_.name; }
    bool IsAutoLoad() const { return !adUnitValue_.isManualLoad; }
    bool IsLoaded() const;
    float LastTimeShown() const { return lastTimeShown_; }

    void LoadAd(bool isAutoShow, int timeOut, AdShowCallback callback);
    // A show while an earlier one has not been answered is refused with AdBusyShowing; the
    // earlier one keeps its caller.
    void ShowAd(AdShowCallback callback);
    void LoadAndShow(int timeOut, AdShowCallback callback);
    void DestroyAd();

private:
    using Request = AdmobDetail::LoadRequest<AdShowCallback>;
    using Session = AdmobDetail::ShowSession<AdShowCallback>;
    struct Slot {
        std::shared_ptr<Session> session;
    };

    void OnTimeOut(const std::shared_ptr<Request>& request);
    void OnLoaded(const std::shared_ptr<Request>& request, std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> ad,
                  const std::optional<Platform::Sdk::Admob::LoadAdError>& error);
    void RegisterEventHandlers(const std::shared_ptr<Platform::Sdk::Admob::FullScreenAd>& ad, const std::shared_ptr<Slot>& slot);
    void OnClosed(Slot& slot);
    void OnFailed(Slot& slot, const Platform::Sdk::Admob::AdError& error);
    void EndShow(Slot& slot, AdShowStatus status);
    void PostReload();
    std::string Prefix() const;

    Platform::Ref<AdmobManager> context_;
    AdUnitValue adUnitValue_;
    std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> interstitialAd_;
    std::shared_ptr<Slot> slot_;  // of the held ad
    std::shared_ptr<Request> request_;  // the load in flight
    std::shared_ptr<Session> showing_;  // the show not answered yet
    std::vector<std::shared_ptr<Slot>> slots_;  // of ads still showing, released with the unit
    Platform::DateTime timeStartLoading_;
    float lastTimeShown_ = -99999.f;
    mutable std::mutex lockObject_;
};

class AdmobManager::RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
public:
    static constexpr double TIMEOUT_LOAD = 120.0;
    static constexpr double TIMEOUT_SHOW = 45.0;

    RewardedVideo(AdmobManager* context, const AdUnitValue* adUnitValue);
    ~RewardedVideo();

    const std::string& AdName() const { return adUnitValue_.name; }
    bool IsAutoLoad() const { return !adUnitValue_.isManualLoad; }
    bool IsLoaded() const;
    float LastTimeShown() const { return lastTimeShown_; }

    void LoadAd(bool isAutoShow, int timeOut, AdRewardCallback callback);
    // Inside the 45 s show window a new show is refused with AdBusyShowing; a show that outlives
    // the window still answers its own caller when it ends.
    void ShowAd(AdRewardCallback callback);
    void LoadAndShow(int timeOut, AdRewardCallback callback);
    void DestroyAd();

private:
    using Request = AdmobDetail::LoadRequest<AdRewardCallback>;
    using Session = AdmobDetail::ShowSession<AdRewardCallback>;
    struct Slot {
        std::shared_ptr<Session> session;
    };

    void OnTimeOut(const std::shared_ptr<Request>& request);
    void OnLoaded(const std::shared_ptr<Request>& request, std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> ad,
                  const std::optional<Platform::Sdk::Admob::LoadAdError>& error);
    void RegisterEventHandlers(const std::shared_ptr<Platform::Sdk::Admob::FullScreenAd>& ad, const std::shared_ptr<Slot>& slot);
    void OnReward(const std::shared_ptr<Session>& session, const Platform::Sdk::Admob::Reward& reward);
    void OnClosed(Slot& slot);
    void OnFailed(Slot& slot, const Platform::Sdk::Admob::AdError& error);
    // Ends the show; with `awaitLateReward` its ad and caller stay for a reward after the close.
    void EndShow(Slot& slot, bool awaitLateReward = false);
    void PostReload();
    std::string Prefix() const;

    Platform::Ref<AdmobManager> context_;
    AdUnitValue adUnitValue_;
    std::shared_ptr<Platform::Sdk::Admob::FullScreenAd> rewardedAd_;
    std::shared_ptr<Slot> slot_;
    std::shared_ptr<Request> request_;
    std::shared_ptr<Session> showing_;  // the show whose window is open
    std::vector<std::shared_ptr<Slot>> slots_;
    Platform::DateTime timeStartLoading_;
    Platform::DateTime timeStartShowing_;
    float lastTimeShown_ = -99999.f;
    mutable std::mutex lockObject_;
};

}  // namespace Tevo
