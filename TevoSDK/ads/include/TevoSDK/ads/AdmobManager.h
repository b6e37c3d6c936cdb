#pragma once
// The services layer's adapter for the AdMob network, a component on the services object that
// the facade (AdsManager) holds as its AdMob adapter. It starts the SDK, builds one unit per ad
// unit the settings list for AdMob, loads them once after start-up and hands each entry point to
// the unit of that name. It also owns the helpers every AdMob unit uses for its funnel events,
// its load information texts and its revenue record.
//
// Scene native views (NativeAdAdmob) register themselves; the list drops views that are gone.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TevoSDK/EventParams.h"
#include "TevoSDK/ads/AdAdapters.h"
#include "platform/sdk/Admob.h"

namespace Tevo {

class AdmobManager : public AdmobAdapter {
public:
    class OpenAd;
    class Interstitial;
    class RewardedVideo;
    class Banner;
    class Native;

    static constexpr const char* kAdPlatform = "AdmobMediation";
    static constexpr const char* kDefaultAdSource = "Not Detected";
    static constexpr const char* kRevenueAdSource = "AdmobNetwork";
    static constexpr const char* kAdapterPrefix = "com.google.ads.mediation.";

    AdmobManager();
    ~AdmobManager() override;

    bool IsInitialized() const { return isInitialized_; }
    void SetIsInitialized(bool value) { isInitialized_ = value; }
    static constexpr bool IsEnable() { return true; }

    // A second Init starts the SDK again and answers again, but keeps the units it built and
    // their requests in flight.
    void Init(std::function<void()> onInitialized) override;
    void WatingBeforeAutoLoadAdUnit(int seconds) override;
    void AutoLoadAdUnit() override;

    bool OpenAdLoading() const override;
    bool OpenAdLoaded() const override;
    void LoadOpenAd(bool isAutoShow) override;
    void ShowOpenAd() override;

    void LoadBanner(const std::string& adName) override;
    void ShowBanner(const std::string& adName) override;
    void HideBanner(const std::string& adName) override;
    void HideAllBanner() override;
    void LoadMREC(const std::string& adName, bool isAutoShow) override;
    void ShowMREC(const std::string& adName) override;
    void HideMREC(const std::string& adName) override;
    void HideAllMREC() override;
    void PauseBannerAllSize() override;
    void UnpauseBannerAllSize() override;
    // The anchored adaptive banner height in dp for a width in dp (-1: the screen width), as the
    // services' Android plugin measures it (TevoVortaPlugin).
    float GetAdaptiveBannerHeight(float widthDp) const override;

    bool IsInterstitialLoaded(const std::string& adName) const override;
    void LoadInterstitial(const std::string& adName) override;
    void ShowInterstitial(const std::string& adName, AdShowCallback onDone) override;
    void LoadAndShowInterstitial(const std::string& adName, int timeOutLoad, AdShowCallback onDone) override;
    float GetInterstitialShowTimeElapsed() const override;

    bool IsRewardedVideoLoaded(const std::string& adName) const override;
    void LoadRewardedVideo(const std::string& adName) override;
    void ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) override;
    void LoadAndShowRewardedVideo(const std::string& adName, int timeOutLoad, AdRewardCallback onDone) override;
    float GetRewardedVideoShowTimeElapsed() const override;

    void RegisterNativeAdCustom(Platform::Ref<Platform::Component> view) override;
    void UnregisterNativeAdCustom(Platform::Ref<Platform::Component> view) override;
    void LoadNative(const std::string& adName, bool isAutoShow) override;
    void ShowNative(const std::string& adName) override;
    void HideNative(const std::string& adName) override;
    // Hides every managed unit, then every registered scene view; a view that fails to hide does
    // not stop the others.
    void HideAllNative() override;

    // Lookups: the first unit for the empty name, else the first whose record name is `name`
    // (exact); nullptr when there is none.
    Interstitial* GetInterstitialBy(const std::string& name) const;
    RewardedVideo* GetRewardedVideoBy(const std::string& name) const;
    Native* GetNativeBy(const std::string& name) const;
    // The registered scene views, as held (a view gone since the last registration change may
    // still be listed until the next one).
    const std::vector<Platform::Ref<Platform::Component>>& NativeAdCustomList() const { return nativeAdCustomList_; }
    OpenAd* GetOpenAd() const { return openAd_.get(); }
    // Banner lookups over every Banner-type unit (MRECs included): the first whose size is (is not)
    // in `sizes`, and with a non-empty name also whose record name is `name`.
    Banner* GetBannerBy(const std::string& name, const std::vector<AdUnitSize>& sizes) const;
    Banner* GetBannerByNot(const std::string& name, const std::vector<AdUnitSize>& sizes) const;
    std::vector<Banner*> GetBannersBySize(const std::vector<AdUnitSize>& sizes) const;
    std::vector<Banner*> GetBannersByNotSize(const std::vector<AdUnitSize>& sizes) const;

    // --- helpers of the units ---
    // Adds "ad_platform" = "AdmobMediation" last unless the map has one; analytics back end only.
    static void LogAdEvent(const std::string& eventName, const std::string& paramName, EventValue value,
                           bool isParamHasNumber = false);
    static void LogAdEvent(const std::string& eventName, EventParams params = {}, bool isParamHasNumber = false);

    // The ad source (never empty) and the adapter-responses text (none unless asked and present).
    struct LoadAdInfo {
        std::string adSource;
        std::optional<std::string> responses;
    };
    static LoadAdInfo GetLoadAdInfo(const Platform::Sdk::Admob::ResponseInfo* response, bool isLoaded, bool isResponses,
                                    const std::string& defaultSource);
    static std::string GetAdSource(const Platform::Sdk::Admob::ResponseInfo* response, const std::string& defaultSource);
    // Revenue to the attribution back end, the value divided by the remote divisor; a missing
    // value logs an error and sends nothing.
    static void LogRevenue(const std::optional<Platform::Sdk::Admob::AdValue>& value, const std::string& adUnitId,
                           AdUnitType type, const Platform::Sdk::Admob::ResponseInfo* response);

private:
    // Logs the refusal and answers false when the adapter has not started.
    bool CheckInitialized(const char* operation) const;
    void InitAdUnit();
    // The game's show (held for the unpause; true when held) and hide while banners are paused.
    bool HoldShowWhilePaused(Banner* unit);
    void ForgetWhilePaused(Banner* unit);

    bool isInitialized_ = false;
    bool isAdUnitAutoLoaded_ = false;
    bool unitsBuilt_ = false;
    std::shared_ptr<OpenAd> openAd_;
    std::vector<std::shared_ptr<Interstitial>> interAdList_;
    std::vector<std::shared_ptr<RewardedVideo>> videoAdList_;
    std::vector<std::shared_ptr<Banner>> bannerAdList_;
    std::vector<std::shared_ptr<Banner>> pausedBannerList_;
    bool bannersPaused_ = false;  // between a pause and its unpause
    std::vector<std::shared_ptr<Native>> nativeAdList_;
    std::vector<Platform::Ref<Platform::Component>> nativeAdCustomList_;
};

}  // namespace Tevo
