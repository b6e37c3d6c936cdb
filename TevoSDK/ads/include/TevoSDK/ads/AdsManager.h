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
//
// Returning from the background after a while may show the app-open ad behind the loading
// overlay (see OnApplicationPause); the overlay is made from the settings' template at Start.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TevoSDK/ads/AdAdapters.h"
#include "TevoSDK/ads/AdRecords.h"
#include "TevoSDK/ads/BannerBackground.h"
#include "TevoSDK/ads/PlayLoading.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Texture.h"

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
    // The strip behind AdMob banners; the banner routers switch its object.
    Platform::Ref<Tevo::BannerBackground> bannerBackground;
    // The managed native units' view templates (NativeAdBanner), and the picture a native ad
    // without an icon shows.
    Platform::Template nativeBannerLandscape;
    Platform::Template nativeBannerPortrait;
    Platform::Ref<Platform::Texture2D> textureNoAdIcon;

    // Fixed at creation from the settings.
    bool isUseAdmob = false;
    bool isUseIronsource = false;
    bool isUseApplovin = false;

    static constexpr float kFullScreenShowGap = 120.f;  // real s since a full-screen show began
    static constexpr double kDefaultOpenAdInterval = 15.0;  // real s away, "ad_openad_time_interval_show"
    static constexpr float kOpenAdWaitLimit = 8.f;        // real s the overlay waits for the ad
    static constexpr float kLoadingShare = 0.9f;          // the bar's share for loading

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Paused: the pause stamp. Resumed: the resume routine starts when it is not running, the app
    // was away longer than the remote interval, the app-open gate is open, the format is on, no
    // full-screen show began within 120 s, the overlay exists and a network serves the app-open
    // ad; then, either way, the full-screen stamp is cleared. While a full-screen ad is on screen
    // nothing starts and the stamp stays, so the ordinary rules apply once that ad has closed.
    void OnApplicationPause(bool paused) override;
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
    // Real seconds since start-up of the latest full-screen show; kNever for none. The adapters
    // set it when a show begins and clear it when that show closes or fails, so it also tells
    // whether a full-screen ad is on screen.
    static float LastTimeCallShowFullScreenAd();
    static void SetLastTimeCallShowFullScreenAd(float value);
    // An interstitial, rewarded or app-open show began and has neither closed nor failed.
    static bool IsFullScreenAdOnScreen();
    static Platform::Ref<Platform::Transform> TevoCanvas();
    static Platform::Ref<Platform::Transform> TevoCanvasUI();
    static Platform::Ref<Platform::GameObject> TevoCanvasCamera();
    static Platform::Ref<Tevo::BannerBackground> BannerBackground();
    static Platform::Ref<Platform::Texture2D> TextureNoAdIcon();
    // The landscape template when the screen may autorotate to either landscape orientation,
    // else the portrait one; empty without a facade.
    static Platform::Template NativeBannerTemplate();

    // Banner strip height in canvas units: the network's banner height in dp as pixels, plus the
    // bottom safe-area inset unless ignoreSafeY, at most 15 % of the screen, over scaleFactor.
    static float GetBannerHeight(float scaleFactor, bool ignoreSafeY);

    // The loading overlay, and whether the resume routine runs (for the host and tests).
    Platform::Ref<PlayLoading> PlayLoadingOverlay() const { return playLoading_; }
    bool IsResumeRoutineRunning() const { return isResumeRoutineRunning_; }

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
        static void Show();  // nothing, with a line, while another full-screen ad is on screen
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
    // The resume step's clearing: the stamp only, not whether an ad is on screen.
    static void ClearFullScreenStamp();
    // The app-open ad behind the overlay, over several frames, at most 8 s of real time waiting.
    Platform::Routine LoadShowOpenAd();
    // The routine's closing step; also run when the routine is cut short.
    void EndResumeRoutine();

    AdNetwork mediation_ = AdNetwork::None;
    AdNetwork openAdNetwork_ = AdNetwork::None;
    std::vector<std::function<void()>> onInitialized_;
    std::vector<std::function<void()>> onRewardShowDone_;
    Platform::Ref<PlayLoading> playLoading_;
    float pauseBeginTime_ = 0.f;
    bool isResumeRoutineRunning_ = false;
};

}  // namespace Tevo
