#pragma once
// The only door to ads. A component with a static API: every call goes to the one facade, which
// forwards it to the adapter of the network the settings name for that format (MEDIATION, or
// OPEN_AD_NETWORK for the app-open ad) and answers itself when no network serves it. Without a
// facade every call gets the no-network answer.
//
// Callers' callbacks are answered exactly once: a second answer of an adapter is logged and
// dropped. On the AdMob route interstitial and rewarded results reach the caller from the
// main-thread queue (a frame later); on the AppLovin route directly, except the interstitial
// LoadAndShow, which is posted on both.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TevoSDK/ads/AdAdapters.h"
#include "TevoSDK/ads/AdRecords.h"
#include "platform/engine/GameObject.h"

namespace Tevo {

class AdsManager : public Platform::Behaviour {
public:
    static constexpr float kNever = -99999.f;
    static constexpr float kNoShowElapsed = std::numeric_limits<float>::max();

    // Editor references.
    Platform::Ref<AdmobAdapter> admobManager;
    Platform::Ref<IronsourceManager> ironsourceManager;
    Platform::Ref<ApplovinAdapter> applovinManager;
    Platform::Ref<Platform::Transform> tevoCanvas;
    Platform::Ref<Platform::Transform> tevoCanvasUI;
    // The ad canvas's world camera object. The platform canvas carries no camera, so the
    // editor wires the camera's object here; empty means the canvas has none.
    Platform::Ref<Platform::GameObject> tevoCanvasCamera;
    // The banner background's object (its component comes with the banner-height work).
    Platform::Ref<Platform::GameObject> bannerBackground;

    // Fixed at creation from the settings.
    bool isUseAdmob = false;
    bool isUseIronsource = false;
    bool isUseApplovin = false;

    void Awake() override;
    void OnDestroy() override;
    static Platform::Ref<AdsManager> Instance();

    // Lifecycle and shared state.
    static void Init(std::function<void()> onInitialized = nullptr);
    static void AddOnInitialized(std::function<void()> listener);
    static bool IsInitialized();
    static constexpr bool IsEnable() { return true; }
    static bool ADMOB_INIT();
    static bool IRONSOURCE_INT();
    static bool APPLOVIN_INIT();
    static bool IsCanShowBanner();
    static void SetIsCanShowBanner(bool value);
    static bool IsCanShowPopupOpenAd();
    static void SetIsCanShowPopupOpenAd(bool value);
    // Real seconds since start-up of the latest full-screen show; kNever for none.
    static float LastTimeCallShowFullScreenAd();
    static void SetLastTimeCallShowFullScreenAd(float value);
    static Platform::Ref<Platform::Transform> TevoCanvas();
    static Platform::Ref<Platform::Transform> TevoCanvasUI();
    static Platform::Ref<Platform::GameObject> TevoCanvasCamera();
    static Platform::Ref<Platform::GameObject> BannerBackground();

    // Run by the AdMob rewarded unit after each close; empty without a facade.
    static std::function<void()> OnRewardShowDone();
    static void AddOnRewardShowDone(std::function<void()> listener);

    // Impression counters: stored counters plus their user properties.
    static void OnFullAdShowSuccess();
    static void OnRewardAdShowSuccess();

    struct OpenAd {
        static bool IsLoading();
        static bool IsLoaded();
        static void Load(bool isAutoShow);
        static void Show();
    };
    struct Banner {
        static void Load(const std::string& adName = "");
        static void Show(const std::string& adName = "");  // nothing while the banner gate is shut
        static void Hide(const std::string& adName = "");
        static void HideAll();
    };
    struct MREC {
        static void Load(const std::string& adName = "");
        static void Show(const std::string& adName = "");  // nothing while the banner gate is shut
        static void Hide(const std::string& adName = "");
        static void HideAll();
    };
    struct BannerAllSize {
        static void PauseShowing();
        static void UnpauseShowing();
    };
    struct Interstitial {
        static bool IsLoaded() { return CheckIsLoaded(""); }
        static bool IsLoading() { return CheckIsLoading(""); }
        static bool CheckIsLoaded(const std::string& adName);
        static bool CheckIsLoading(const std::string& adName);
        static void Load(const std::string& adName = "");  // nothing when already loaded
        static void Show(AdShowCallback onDoneCallBack = nullptr) { Show("", std::move(onDoneCallBack)); }
        static void Show(const std::string& adName, AdShowCallback onDoneCallBack = nullptr);
        static void LoadAndShow(int timeOutLoad, AdShowCallback onDoneCallBack) {
            LoadAndShow("", timeOutLoad, std::move(onDoneCallBack));
        }
        static void LoadAndShow(const std::string& adName, int timeOutLoad, AdShowCallback onDoneCallBack);
        static float GetShowTimeElapsed();
    };
    struct VideoReward {
        static bool IsLoaded() { return CheckIsLoaded(""); }
        static bool CheckIsLoaded(const std::string& adName);
        static void Load(const std::string& adName = "");  // nothing when already loaded
        static void Show(AdRewardCallback onRewardDoneCallBack = nullptr) { Show("", std::move(onRewardDoneCallBack)); }
        static void Show(const std::string& adName, AdRewardCallback onRewardDoneCallBack = nullptr);
        static void LoadAndShow(int timeOutLoad, AdRewardCallback onRewardDoneCallBack) {
            LoadAndShow("", timeOutLoad, std::move(onRewardDoneCallBack));
        }
        static void LoadAndShow(const std::string& adName, int timeOutLoad, AdRewardCallback onRewardDoneCallBack);
        static float GetShowTimeElapsed();
    };
    // Served by AdMob only (MEDIATION Admob); the custom views always go to AdMob.
    struct Native {
        static void Load(const std::string& adName = "");
        static void Show(const std::string& adName = "");
        static void Hide(const std::string& adName = "");
        static void HideAll();
        static void RegisterNativeAdmobCustom(Platform::Ref<Platform::Component> view);
        static void UnregisterNativeAdmobCustom(Platform::Ref<Platform::Component> view);
    };

private:
    static void CheckInit();
    // The adapter serving a format, or empty when none does (the no-network answer applies).
    static AdmobAdapter* AdmobFor(AdNetwork network);
    static ApplovinAdapter* ApplovinFor(AdNetwork network);
    static AdNetwork Mediation();
    static AdNetwork OpenAdNetwork();
    static void SetBannerBackground(bool active);

    AdNetwork mediation_ = AdNetwork::None;
    AdNetwork openAdNetwork_ = AdNetwork::None;
    std::vector<std::function<void()>> onInitialized_;
    std::vector<std::function<void()>> onRewardShowDone_;
};

}  // namespace Tevo
