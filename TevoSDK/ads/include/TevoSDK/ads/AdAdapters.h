#pragma once
// The operations each ad network's adapter offers the facade (AdsManager), as components the
// facade holds by Ref. The adapters answer for themselves when they have not started or lack a
// unit; a callback passed in is answered at most once by a well-behaved adapter, and the facade
// guards that rule anyway. An empty name means the first unit of the format.

#include <functional>
#include <string>
#include <vector>

#include "TevoSDK/ads/AdRecords.h"
#include "platform/engine/GameObject.h"

namespace Tevo {

class AdmobAdapter : public Platform::Behaviour {
public:
    virtual void Init(std::function<void()> onInitialized) = 0;
    virtual void WatingBeforeAutoLoadAdUnit(int seconds) = 0;
    virtual void AutoLoadAdUnit() = 0;

    virtual bool OpenAdLoading() const = 0;
    virtual bool OpenAdLoaded() const = 0;
    virtual void LoadOpenAd(bool isAutoShow) = 0;
    virtual void ShowOpenAd() = 0;

    virtual void LoadBanner(const std::string& adName) = 0;
    virtual void ShowBanner(const std::string& adName) = 0;
    virtual void HideBanner(const std::string& adName) = 0;
    virtual void HideAllBanner() = 0;
    virtual void LoadMREC(const std::string& adName, bool isAutoShow) = 0;
    virtual void ShowMREC(const std::string& adName) = 0;
    virtual void HideMREC(const std::string& adName) = 0;
    virtual void HideAllMREC() = 0;
    virtual void PauseBannerAllSize() = 0;
    virtual void UnpauseBannerAllSize() = 0;
    // The adaptive banner height in dp for a width in dp (-1: the screen width).
    virtual float GetAdaptiveBannerHeight(float widthDp) const = 0;

    virtual bool IsInterstitialLoaded(const std::string& adName) const = 0;
    virtual void LoadInterstitial(const std::string& adName) = 0;
    virtual void ShowInterstitial(const std::string& adName, AdShowCallback onDone) = 0;
    virtual void LoadAndShowInterstitial(const std::string& adName, int timeOutLoad, AdShowCallback onDone) = 0;
    // Seconds since the last interstitial was shown; the largest float when none was.
    virtual float GetInterstitialShowTimeElapsed() const = 0;

    virtual bool IsRewardedVideoLoaded(const std::string& adName) const = 0;
    virtual void LoadRewardedVideo(const std::string& adName) = 0;
    virtual void ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) = 0;
    virtual void LoadAndShowRewardedVideo(const std::string& adName, int timeOutLoad, AdRewardCallback onDone) = 0;
    virtual float GetRewardedVideoShowTimeElapsed() const = 0;

    // A native view placed in a game screen (the view's own type comes with the native ads).
    virtual void RegisterNativeAdCustom(Platform::Ref<Platform::Component> view) = 0;
    virtual void UnregisterNativeAdCustom(Platform::Ref<Platform::Component> view) = 0;
    virtual void LoadNative(const std::string& adName, bool isAutoShow) = 0;
    virtual void ShowNative(const std::string& adName) = 0;
    virtual void HideNative(const std::string& adName) = 0;
    virtual void HideAllNative() = 0;

protected:
    AdmobAdapter() = default;
    AdmobAdapter(const AdmobAdapter&) = default;
};

class ApplovinAdapter : public Platform::Behaviour {
public:
    virtual void Init(std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;
    // The SDK's adaptive banner height in dp for a width in dp (-1: the full screen width).
    virtual float GetAdaptiveBannerHeight(float width) const = 0;

    virtual bool OpenAdLoading() const = 0;
    virtual bool OpenAdLoaded() const = 0;
    virtual void LoadOpenAd(bool isAutoShow) = 0;
    virtual void ShowOpenAd() = 0;

    virtual void LoadBannerMRec(const std::string& adName, bool isMRec) = 0;
    virtual void ShowBannerMRec(const std::string& adName, bool isMRec) = 0;
    virtual void HideBannerMRec(const std::string& adName, bool isMRec) = 0;
    virtual void HideAllBannerMRec(bool isMRec) = 0;
    virtual void PauseBannerAllSize() = 0;
    virtual void UnpauseBannerAllSize() = 0;

    virtual bool IsInterstitialLoaded(const std::string& adName) const = 0;
    virtual bool IsInterstitialLoading(const std::string& adName) const = 0;
    // onDone may be empty; timeOutLoad in seconds, 0 for none.
    virtual void LoadInterstitial(const std::string& adName, bool isAutoShow, int timeOutLoad, AdShowCallback onDone) = 0;
    virtual void ShowInterstitial(const std::string& adName, AdShowCallback onDone) = 0;
    virtual float GetInterstitialShowTimeElapsed() const = 0;

    virtual bool IsRewardedVideoLoaded(const std::string& adName) const = 0;
    virtual void LoadRewardedVideo(const std::string& adName, bool isAutoShow, int timeOutLoad, AdRewardCallback onDone) = 0;
    virtual void ShowRewardedVideo(const std::string& adName, AdRewardCallback onDone) = 0;
    virtual float GetRewardedVideoShowTimeElapsed() const = 0;

protected:
    ApplovinAdapter() = default;
    ApplovinAdapter(const ApplovinAdapter&) = default;
};

// The ironSource slot: disabled. It serves no format and never reports itself started; Init
// only answers its callback at once.
class IronsourceManager : public Platform::Behaviour {
public:
    static constexpr bool IsEnable() { return false; }
    void Init(std::function<void()> onInitialized);
    void InitAdUnit() {}
    bool IsInitialized() const { return false; }

private:
    std::vector<std::function<void()>> onInitialized_;
};

}  // namespace Tevo
