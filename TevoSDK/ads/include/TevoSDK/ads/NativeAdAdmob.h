#pragma once
// A native ad view placed in a game screen: it serves the AdMob NativeCustom unit named in its
// `adName`, loads its own ad, fills its six slots from its per-frame step while it is shown and
// asks for the next ad after the unit's refresh time. The preload pool calls LoadAd before the
// view starts; the set-up then runs once and issues one load.
//
// It registers with the AdMob adapter (through the facade) at set-up and unregisters when
// destroyed. Load answers reach it through a Ref, so an answer that arrives after the view is gone
// only frees the ad it brought.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "TevoSDK/AdTypes.h"
#include "TevoSDK/ads/NativeAdView.h"
#include "platform/sdk/Admob.h"
#include "platform/ui/UI.h"

namespace Tevo {

class AdmobManager;

class NativeAdAdmob : public Platform::Behaviour, public INativeAdView {
public:
    static constexpr float TIMEOUT_LOAD = 90.f;  // real s
    static constexpr float kNever = -99999.f;
    static constexpr float kDefaultTimeRefresh = 18.f;

    // Editor fields; a slot left empty is skipped.
    std::string adName;                              // empty: the first NativeCustom unit
    Platform::Ref<Platform::GameObject> adIconTexture;  // its RawImage, or the first in its children
    Platform::Ref<Platform::Text> adHeadline;
    Platform::Ref<Platform::Text> adDescription;
    Platform::Ref<Platform::RawImage> adChoiceIcon;
    Platform::Ref<Platform::GameObject> adButtonCTA;  // its text is the first Text on it or below
    Platform::Ref<Platform::Text> adAdvertiserText;
    bool isShowOnStart = true;

    NativeAdAdmob() = default;
    // A copy takes the editor fields only: it sets itself up and loads on its own.
    NativeAdAdmob(const NativeAdAdmob& other);
    ~NativeAdAdmob() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Initialization();
    void LoadAd() override;
    void ShowAd();
    void HideAd();
    void FillNativeAd();

    const std::string& AdName() const { return adName; }
    std::string AdUnitId() const { return adUnitValue_ ? adUnitValue_->adUnitId : std::string(); }
    bool IsAutoLoad() const { return adUnitValue_ && !adUnitValue_->isManualLoad; }
    float TimeRefresh() const { return adUnitValue_ ? static_cast<float>(adUnitValue_->TimeRefresh()) : kDefaultTimeRefresh; }
    bool IsLoaded() const { return nativeAd_ && isLoaded_; }
    bool IsShow() const;
    bool IsShowing() const { return isShowing_; }
    bool IsInitialized() const { return isInitialized_; }
    // The adapter the view registered with; registration sets it.
    void SetContext(AdmobManager* context);
    // The held ad, for tests and the host.
    const std::shared_ptr<Platform::Sdk::Admob::NativeAd>& HeldAd() const { return nativeAd_; }

private:
    // A load request: its own start stamp, so overlapping requests each time themselves and only
    // the latest one's answer ends the busy window.
    struct Request {
        float start = kNever;
        std::uint64_t number = 0;
    };
    std::shared_ptr<Platform::Sdk::Admob::AdLoader> MakeLoader(Request request);
    void OnAdLoaded(std::shared_ptr<Platform::Sdk::Admob::NativeAd> ad, Request request);
    void OnAdFailedToLoad(const Platform::Sdk::Admob::LoadAdError& error, Request request);
    void OnAdImpression();
    void OnPaid(const std::optional<Platform::Sdk::Admob::AdValue>& value);
    void DestroyHeldAd();
    std::string Prefix() const { return "NativeAdAdmob:" + adName; }
    const Platform::Sdk::Admob::ResponseInfo* HeldResponse() const;

    std::optional<AdUnitValue> adUnitValue_;
    Platform::Ref<AdmobManager> context_;
    std::shared_ptr<Platform::Sdk::Admob::NativeAd> nativeAd_;
    std::shared_ptr<Platform::Sdk::Admob::AdLoader> adLoader_;   // the latest request's
    std::shared_ptr<Platform::Sdk::Admob::AdLoader> heldLoader_;  // the held ad's
    float timeStartLoading_ = kNever;  // the latest request's; kNever once it answered
    std::uint64_t requests_ = 0;       // load requests made
    bool isLoaded_ = false;
    bool isDestroyed_ = false;
    bool isShowing_ = false;
    float countTimeRefresh_ = std::numeric_limits<float>::max();
    bool isInitialized_ = false;
};

// The view of a managed native unit: six slots in the template, set in the editor.
class NativeAdBanner : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> adIcon;
    Platform::Ref<Platform::Transform> adHeadline;
    Platform::Ref<Platform::Transform> adDescription;
    Platform::Ref<Platform::Transform> adChoiceIcon;
    Platform::Ref<Platform::Transform> buttonCTA;
    Platform::Ref<Platform::Transform> advertiser;
};

}  // namespace Tevo
