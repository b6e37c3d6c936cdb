#pragma once
// The AdMob adapter's managed native unit: one per settings record of type Native whose size is
// not None. It draws its ad into a NativeAdBanner made from the facade's native-banner template
// under the ad canvas; each show fills a waiting ad or asks for one, and after each fill the next
// load is armed the record's refresh time later (game time), made only while still shown.
//
// The SDK's answers reach the unit through weak handles, so a unit that is gone hears nothing;
// view work is posted to the main-thread queue.

#include <memory>
#include <optional>
#include <string>

#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/NativeAdAdmob.h"
#include "platform/engine/DateTime.h"

namespace Tevo {

class AdmobManager::Native : public std::enable_shared_from_this<Native> {
public:
    static constexpr double TIMEOUT_LOAD = 90.0;  // wall-clock s

    // Builds the unit with its loader and, when the facade has a native-banner template and an ad
    // canvas, posts the making of its view. Refuses a missing record with
    // std::invalid_argument("AdUnitValue cannot be null").
    static std::shared_ptr<Native> Create(AdmobManager* context, const AdUnitValue* adUnitValue);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    const std::string& AdName() const { return adUnitValue_.name; }
    bool IsAutoLoad() const { return !adUnitValue_.isManualLoad; }
    bool IsLoaded() const { return nativeAd_ && isLoaded_; }
    int TimeRefresh() const { return adUnitValue_.TimeRefresh(); }
    bool IsShowing() const { return isShowing_; }

    void LoadAd();
    void ShowAd();
    void HideAd();
    void DestroyAd();

    const Platform::Ref<NativeAdBanner>& NativeObject() const { return nativeObject_; }
    const std::shared_ptr<Platform::Sdk::Admob::NativeAd>& HeldAd() const { return nativeAd_; }

private:
    struct Key {};

public:
    Native(Key, AdmobManager* context, const AdUnitValue& adUnitValue);

private:
    void CreateAdLoader();
    void CreateNativeObject();
    void SwitchDisplayAd(bool isShow);
    void FillNativeAd();
    void ArmReload();
    void OnAdLoaded(std::shared_ptr<Platform::Sdk::Admob::NativeAd> ad);
    void OnAdFailedToLoad(const Platform::Sdk::Admob::LoadAdError& error);
    void OnAdImpression();
    void OnPaid(const std::optional<Platform::Sdk::Admob::AdValue>& value);
    const Platform::Sdk::Admob::ResponseInfo* HeldResponse() const;
    std::string Prefix() const { return "AdmobManager:Native:" + AdName(); }

    Platform::Ref<AdmobManager> context_;
    AdUnitValue adUnitValue_;
    std::shared_ptr<Platform::Sdk::Admob::NativeAd> nativeAd_;
    std::shared_ptr<Platform::Sdk::Admob::AdLoader> adLoader_;
    Platform::Ref<NativeAdBanner> nativeObject_;
    Platform::DateTime timeStartLoading_;
    bool isLoaded_ = false;
    bool isDestroyed_ = false;
    bool isShowing_ = false;
    Platform::DateTime lastTimeShow_;
};

}  // namespace Tevo
