#pragma once
// The adapter for the AppLovin MAX SDK. Its units are built from the settings' AppLovin records
// when the component wakes; Init starts the SDK once, and its ready event loads the units that
// load by themselves. Every operation before that, or naming no unit, refuses with one log line
// and answers a given callback. It writes the ad funnel events ("ad_platform" "MaxMediation"
// last) and the ad revenue to both back ends.
//
// Callers' callbacks are answered exactly once: each load request carries its own caller and its
// own time-out (a later request never shares them), and each show request its own caller, dropped
// once answered. All times are real seconds since start-up, kNever meaning never; load time-outs
// count scaled game time.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TevoSDK/EventParams.h"
#include "TevoSDK/ads/AdAdapters.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/ApplovinMax.h"

namespace Tevo {

class ApplovinManager : public ApplovinAdapter {
public:
    static constexpr float kNever = -99999.f;
    // Real seconds since start-up.
    static float RealNow();

    class OpenAd {
    public:
        static constexpr float TIMEOUT_LOAD = 90.f;
        // Throws std::invalid_argument "AdUnitValue cannot be null" for none.
        explicit OpenAd(const AdUnitValue* adUnitValue);
        const std::string& AdUnitId() const { return _adUnitValue.adUnitId; }
        const std::string& AdName() const { return _adUnitValue.name.empty() ? _adUnitValue.adUnitId : _adUnitValue.name; }
        bool IsAutoLoad() const { return !_adUnitValue.isManualLoad; }
        bool IsAutoShowAfterLoaded() const { return _adUnitValue.isShowAfterLoaded; }
        bool IsLoading() const;

        float TimeStartLoading = kNever;
        bool IsAutoShow = false;

    private:
        AdUnitValue _adUnitValue;
    };

    // One banner or MREC unit.
    class Banner {
    public:
        static constexpr float TIMEOUT_LOAD = 60.f;
        explicit Banner(const AdUnitValue* adUnitValue);
        const std::string& AdUnitId() const { return _adUnitValue.adUnitId; }
        const std::string& AdName() const { return _adUnitValue.name; }
        AdUnitPosition Position() const { return _adUnitValue.position; }
        AdUnitSize Size() const { return _adUnitValue.size; }
        bool IsMRec() const { return _adUnitValue.size == AdUnitSize::MREC; }
        bool IsAutoLoad() const { return !_adUnitValue.isManualLoad; }
        bool IsShowAfterLoaded() const { return _adUnitValue.isShowAfterLoaded; }
        bool IsLoading() const;

        bool IsInitialized = false;  // the SDK's view exists
        bool IsShowing;              // meant to be on screen; a load that arrives shows it
        float TimeStartLoading = kNever;

    private:
        AdUnitValue _adUnitValue;
    };

    // One load request of a full-screen unit: its caller and its own time-out. The pending flag is
    // guarded by the unit's lock; whoever clears it first (time-out or load result) answers.
    template <class Callback>
    struct LoadRequest {
        Callback OnLoadShowDoneCallBack;
        bool IsAutoShow = false;
        bool IsTimeOutPending = false;
        Platform::RoutineHandle TimeOutHandle;  // empty: this load armed no time-out
    };

    // One show request: answered once, then dropped.
    template <class Callback>
    struct ShowRequest {
        Callback OnDoneCallBack;
        bool IsDisplayed = false;  // on screen until its close or display failure
    };

    template <class Callback, int ShowWindow>
    class FullscreenUnit {
    public:
        using CallbackType = Callback;
        static constexpr float TIMEOUT_LOAD = 60.f;
        static constexpr float TIMEOUT_SHOW = static_cast<float>(ShowWindow);
        // Throws std::invalid_argument "AdUnitValue cannot be null" for none.
        explicit FullscreenUnit(const AdUnitValue* adUnitValue)
            : _adUnitValue(adUnitValue ? *adUnitValue : throw std::invalid_argument("AdUnitValue cannot be null")) {}
        const std::string& AdName() const { return _adUnitValue.name; }
        const std::string& AdUnitId() const { return _adUnitValue.adUnitId; }
        bool IsAutoLoad() const { return !_adUnitValue.isManualLoad; }
        bool IsLoading() const { return RealNow() - TimeStartLoading < TIMEOUT_LOAD; }
        bool IsShowing() const { return RealNow() - TimeStartShowing < TIMEOUT_SHOW; }
        std::mutex& LockObject() const { return _lockObject; }

        float TimeStartLoading = kNever;
        float LastTimeShown = kNever;
        float TimeStartShowing = kNever;
        std::shared_ptr<LoadRequest<Callback>> Load;  // the load in progress, none once it has its result
        std::shared_ptr<ShowRequest<Callback>> Show;  // the show not yet answered
        // Rewarded: the show that closed without its reward, waiting a moment for a late one.
        std::shared_ptr<ShowRequest<Callback>> Closed;

    private:
        mutable std::mutex _lockObject;  // made with the unit, before anything else
        AdUnitValue _adUnitValue;
    };
    using Interstitial = FullscreenUnit<AdShowCallback, 6>;
    using RewardedVideo = FullscreenUnit<AdRewardCallback, 30>;

    void Awake() override;
    void OnDestroy() override;

    // Lifecycle. A second Init adds its callback (run at once when the SDK is ready) and starts
    // nothing again.
    void Init(std::function<void()> onInitialized) override;
    bool IsInitialized() const override { return _isInitialized; }
    void AddOnInitialized(std::function<void()> callback);
    static constexpr bool IsEnable() { return true; }
    float GetAdaptiveBannerHeight(float width) const override;

    // App-open ad.
    bool OpenAdLoading() const override;
    bool OpenAdLoaded() const override;
    void LoadOpenAd(bool isAutoShow) override;
    void ShowOpenAd() override;

    // Banners and MRECs.
    void LoadBannerMRec(const std::string& adName, bool isMRec) override;
    void ShowBannerMRec(const std::string& adName, bool isMRec) override;
    void HideBannerMRec(const std::string& adName, bool isMRec) override;
    void HideAllBannerMRec(bool isMRec) override;
    void PauseBannerAllSize() override;
    void UnpauseBannerAllSize() override;
    void LoadBanner(const std::string& adName) { LoadBannerMRec(adName, false); }
    void ShowBanner(const std::string& adName) { ShowBannerMRec(adName, false); }
    void HideBanner(const std::string& adName) { HideBannerMRec(adName, false); }
    void HideAllBanner() { HideAllBannerMRec(false); }
    void LoadMRec(const std::string& adName) { LoadBannerMRec(adName, true); }
    void ShowMRec(const std::string& adName) { ShowBannerMRec(adName, true); }
    void HideMRec(const std::string& adName) { HideBannerMRec(adName, true); }
    void HideAllMRec() { HideAllBannerMRec(true); }

    // Interstitials and rewarded videos.
    bool IsInterstitialLoaded(const std::string& adName) const override;
    bool IsInterstitialLoading(const std::string& adName) const override;
    void LoadInterstitial(const std::string& adName, bool isAutoShow, int timeOutLoad, AdShowCallback onDoneCallBack) override;
    void LoadAndShowInterstitial(const std::string& adName, int timeOutLoad, AdShowCallback onDoneCallBack) {
        LoadInterstitial(adName, true, timeOutLoad, std::move(onDoneCallBack));
    }
    void ShowInterstitial(const std::string& adName, AdShowCallback onDoneCallBack) override;
    float GetInterstitialShowTimeElapsed() const override;
    bool IsRewardedVideoLoaded(const std::string& adName) const override;
    void LoadRewardedVideo(const std::string& adName, bool isAutoShow, int timeOutLoad, AdRewardCallback onRewardDoneCallBack) override;
    void LoadAndShowRewardedVideo(const std::string& adName, int timeOutLoad, AdRewardCallback onRewardDoneCallBack) {
        LoadRewardedVideo(adName, true, timeOutLoad, std::move(onRewardDoneCallBack));
    }
    void ShowRewardedVideo(const std::string& adName, AdRewardCallback onRewardDoneCallBack) override;
    float GetRewardedVideoShowTimeElapsed() const override;

    // Lookups: none for an empty list; the first unit for the empty name; else the first exact match.
    Banner* GetBannerByName(const std::string& adName) const;
    Banner* GetMRecByName(const std::string& adName) const;
    Banner* GetBannerByUnitId(const std::string& adUnitId) const;
    Banner* GetMRecByUnitId(const std::string& adUnitId) const;
    Banner* GetBannerMRecByUnitId(const std::string& adUnitId) const;
    std::shared_ptr<Interstitial> GetInterByName(const std::string& adName) const;
    std::shared_ptr<Interstitial> GetInterByUnitId(const std::string& adUnitId) const;
    std::shared_ptr<RewardedVideo> GetVideoByName(const std::string& adName) const;
    std::shared_ptr<RewardedVideo> GetVideoByUnitId(const std::string& adUnitId) const;
    const std::optional<OpenAd>& GetOpenAd() const { return _openAd; }

    // Shared helpers. LogAdEvent appends "ad_platform" "MaxMediation" unless the map has it.
    static void LogAdEvent(const std::string& eventName, EventParams params, bool isParamHasNumber = false);
    static void LogAdEvent(const std::string& eventName, const std::string& paramName, EventValue value);
    // "<network> <code>" per waterfall response ("NA" for one without an error), joined by ",".
    static std::string GetErrWaterfallInfo(const Platform::Sdk::Max::ErrorInfo* errorInfo);
    static void LogRevenue(const Platform::Sdk::Max::AdInfo* adInfo, const std::string& adUnitId);
    static void QueueMainThreadExecution(std::function<void()> action);

private:
    using AdInfo = Platform::Sdk::Max::AdInfo;
    using ErrorInfo = Platform::Sdk::Max::ErrorInfo;

    void InitAdUnit();
    void OnSdkInitialized();
    void InitializeOpenAd();
    void InitializeBannerAd();
    void InitializeMRecAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    void OnOpenAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnOpenAdLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnOpenAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnOpenAdDisplayFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo, const AdInfo& adInfo);
    void OnOpenAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);

    void LogRevenueOf(const std::string& adUnitId, const AdInfo& adInfo);
    // Subscribes a handler of this component to an SDK event for as long as the component lives.
    template <class... Args>
    void Subscribe(Platform::Sdk::Max::Event<Args...>& event, void (ApplovinManager::*handler)(const Args&...));

    void OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo, const AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const Platform::Sdk::Max::Reward& reward, const AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo, const AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);

    // Ends the unit's load request: clears its pending time-out (stopping the timer from the
    // main-thread queue) and answers true when the time-out had already answered its caller.
    static bool StopCorInterTimeOut(Interstitial& unit, LoadRequest<AdShowCallback>& request);
    static bool StopCorVideoTimeOut(RewardedVideo& unit, LoadRequest<AdRewardCallback>& request);

    bool Refuse(const char* logName, const std::string& adName, bool unitExists) const;

    std::optional<std::vector<Banner*>> _pausedBannerList;
    std::optional<std::vector<Banner*>> _pausedMRecList;
    bool _bannersPaused = false;  // between a pause and its unpause: the game's shows and hides are held
    bool _isInitialized = false;
    std::vector<std::function<void()>> _onInitialized;
    std::optional<OpenAd> _openAd;
    std::vector<std::shared_ptr<Banner>> _bannerAdList;
    std::vector<std::shared_ptr<Banner>> _mrecAdList;
    std::vector<std::shared_ptr<Interstitial>> _interAdList;
    std::vector<std::shared_ptr<RewardedVideo>> _videoAdList;

    template <class Traits>
    friend struct ApplovinFullscreen;

    bool initRequested_ = false;
    std::vector<std::function<void()>> unsubscribe_;  // run at destruction
};

}  // namespace Tevo
