/*
 * Routes ad calls to the adapter of the configured network and keeps the readiness and full-screen
 * state that callers ask about. Awake registers one facade per engine and reads two network
 * choices, one for mediation and one for open ads; Init then starts the adapters in use, and
 * CheckInit tells the listeners when every flag is true. The nested ad classes try AdmobFor and,
 * where AppLovin has a route, ApplovinFor; when both give null they end in a fixed answer, a log
 * line or nothing. Result callbacks pass through Once, and on the AdMob route through Posted as
 * well. Awake must come before Init, which reads what it stored.
 */
#include "TevoSDK/ads/AdsManager.h"

#include <memory>
#include <string>
#include <utility>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/Keys.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/TevoSDK.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace Tevo {

using Platform::Ref;

namespace {

// The facade's shared state, per engine. With no facade nothing is in use, so all count as started.
struct AdsState {
    Ref<AdsManager> instance;
    // True means there is nothing to wait for: either the network is not in use or its adapter has
    // reported its start.
    bool admobInit = true;
    bool ironsourceInit = true;
    bool applovinInit = true;
    // Gates Banner::Show and MREC::Show; loading and hiding ignore it. Awake replaces this default
    // with the configured one.
    bool isCanShowBanner = true;
    bool isCanShowPopupOpenAd = false;
    float lastTimeCallShowFullScreenAd = AdsManager::kNever;
    // An adapter began a full-screen show and has not yet reported its close or failure.
    bool fullScreenAdOnScreen = false;
};

// Hands out a reference to the current engine's own copy, so a write through it is seen by every
// later State() call on that engine.
AdsState& State() { return Platform::Engine::Current().Static<AdsState>(); }

// An adapter that answers twice must not reach the caller twice: the second answer is logged
// and dropped.
template <class... Args>
std::function<void(Args...)> Once(std::function<void(Args...)> callback, std::string what) {
    // A null callback stays null instead of becoming a wrapper around nothing, so a plain null
    // test further on still tells whether anyone is waiting.
    if (!callback) return nullptr;
    // Held through a shared pointer because std::function copies its target: all copies of the
    // wrapper must see the same flag, or each copy could answer once.
    auto answered = std::make_shared<bool>(false);
    return [callback = std::move(callback), answered, what = std::move(what)](Args... args) {
        if (*answered) {
            TevoLogger::LogWarning("AdsManager: " + what + " answered more than once; the extra answer is ignored");
            return;
        }
        *answered = true;
        // The flag is already set here, so an answer that arrives from inside the callback is
        // dropped too.
        callback(args...);
    };
}

// The AdMob route hands results over through the main-thread queue.
AdShowCallback Posted(AdShowCallback callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)](AdShowStatus status) {
        // Captures by value, since the queued task can run after the adapter's call has returned.
        // When the wrapped callback comes from Once, the duplicate check runs inside the queued
        // task, not in the adapter's call.
        Platform::MainThread::Post([callback, status] { callback(status); });
    };
}

AdRewardCallback Posted(AdRewardCallback callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)](AdShowStatus status, std::optional<AdRewarded> reward) {
        Platform::MainThread::Post([callback, status, reward] { callback(status, reward); });
    };
}

// Guards an adapter's start report; for "Admob" a repeat is logged as "Admob start answered more
// than once". Without it, a repeat would run CheckInit again and notify the listeners a second
// time.
std::function<void()> OnceInit(std::function<void()> completion, const char* network) {
    return Once<>(std::move(completion), std::string(network) + " start");
}

}  // namespace

void AdsManager::Awake() {
    AdsState& state = State();
    // A second facade removes its own game object and leaves before it touches the shared state,
    // so the first one keeps its networks and flags.
    if (state.instance && state.instance.Get() != this) {
        Platform::Destroy(gameObject());
        return;
    }
    state.instance = Ref<AdsManager>(this);
    Platform::DontDestroyOnLoad(gameObject());

    mediation_ = DataSdkManager::MEDIATION();
    openAdNetwork_ = DataSdkManager::OPEN_AD_NETWORK();
    // A network counts as in use if either role names it. With mediation on AppLovin and open ads
    // on AdMob, both of these are true and ironSource is false, so two flags below start as false
    // and readiness waits for two adapters.
    isUseAdmob = mediation_ == AdNetwork::Admob || openAdNetwork_ == AdNetwork::Admob;
    isUseIronsource = mediation_ == AdNetwork::Ironsource || openAdNetwork_ == AdNetwork::Ironsource;
    isUseApplovin = mediation_ == AdNetwork::Applovin || openAdNetwork_ == AdNetwork::Applovin;
    // From here until the adapters report, IsInitialized is false if any network is in use.
    state.admobInit = !isUseAdmob;
    state.ironsourceInit = !isUseIronsource;
    state.applovinInit = !isUseApplovin;
    state.lastTimeCallShowFullScreenAd = kNever;
    state.isCanShowBanner = DataSdkManager::IS_CAN_SHOW_BANNER_DEFAULT();

    // The bootstrap starts ads through this hook once consent allows them.
    TevoSDK::SetAdsInit([] { AdsManager::Init(); });
}

void AdsManager::OnDestroy() {
    AdsState& state = State();
    // A duplicate destroyed by Awake also gets here; the comparison keeps it from clearing the
    // reference to the registered facade.
    if (state.instance.Get() == this) state.instance = nullptr;
}

Ref<AdsManager> AdsManager::Instance() { return State().instance; }

// Starts the adapters of the networks in use and returns without waiting for them. Each completion
// sets its own flag and calls CheckInit, so the last one to report triggers the listeners. The
// optional callback joins the same listener list as AddOnInitialized.
void AdsManager::Init(std::function<void()> onInitialized) {
    TevoLogger::Log("AdsManager: Initializing");
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("AdsManager: Init without an AdsManager instance");
        return;
    }
    AdsState& state = State();
    // All flags are reset, and the listener stored, before any adapter starts, because a
    // completion can run inside the adapter's Init, as IronsourceManager's does. With ironSource
    // and AppLovin in use, ironSource reports at once, but applovinInit is already false, so
    // CheckInit holds back until AppLovin reports too.
    state.admobInit = !self->isUseAdmob;
    state.ironsourceInit = !self->isUseIronsource;
    state.applovinInit = !self->isUseApplovin;
    if (onInitialized) self->onInitialized_.push_back(std::move(onInitialized));

    bool anyStarted = false;
    if (self->isUseAdmob) {
        if (auto admob = self->admobManager) {
            anyStarted = true;
            admob->Init(OnceInit(
                [] {
                    // The facade is looked up again instead of captured, because it may have been
                    // destroyed or replaced between the start and this report.
                    if (auto facade = Instance(); facade && facade->admobManager) {
                        auto adapter = facade->admobManager;
                        if (RemoteConfig::IsInitialized()) {
                            adapter->AutoLoadAdUnit();
                        } else {
                            // Remote config is not ready yet, so the adapter gets the configured
                            // wait and a listener is added that starts the ad units when the
                            // config arrives. The adapter reference is tested again there, as it
                            // may be gone by then.
                            adapter->WatingBeforeAutoLoadAdUnit(DataSdkManager::WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT());
                            RemoteConfig::AddOnInitialized([adapter] {
                                if (adapter) adapter->AutoLoadAdUnit();
                            });
                        }
                    }
                    // Set without waiting for remote config or for ad units: readiness means the
                    // network has started, not that an ad is loaded.
                    State().admobInit = true;
                    CheckInit();
                },
                "Admob"));
        } else {
            // The flag stays false in this case, so IsInitialized keeps answering false and the
            // listeners are not called. The same holds for the other two networks below.
            TevoLogger::LogError("AdsManager: Admob is in use but no Admob adapter is set");
        }
    }
    if (self->isUseIronsource) {
        if (auto ironsource = self->ironsourceManager) {
            anyStarted = true;
            ironsource->Init(OnceInit(
                [] {
                    // Ad units are set up before the flag is raised, so listeners called by
                    // CheckInit find that step already done.
                    if (auto facade = Instance(); facade && facade->ironsourceManager) facade->ironsourceManager->InitAdUnit();
                    State().ironsourceInit = true;
                    CheckInit();
                },
                "Ironsource"));
        } else {
            TevoLogger::LogError("AdsManager: Ironsource is in use but no Ironsource adapter is set");
        }
    }
    if (self->isUseApplovin) {
        if (auto applovin = self->applovinManager) {
            anyStarted = true;
            applovin->Init(OnceInit(
                [] {
                    State().applovinInit = true;
                    CheckInit();
                },
                "Applovin"));
        } else {
            TevoLogger::LogError("AdsManager: Applovin is in use but no Applovin adapter is set");
        }
    }
    // With no network in use nothing reports a start, yet readiness holds: tell the listeners.
    if (!anyStarted && !self->isUseAdmob && !self->isUseIronsource && !self->isUseApplovin) CheckInit();
}

// Called after each network's start and does nothing until the last flag is true. Listeners stay
// in the list after being called, so another Init that completes calls them again.
void AdsManager::CheckInit() {
    if (!IsInitialized()) return;
    TevoLogger::Log("AdsManager: Initialized");
    const auto self = Instance();
    if (!self) return;
    const auto listeners = self->onInitialized_;  // a listener may add another
    for (const auto& listener : listeners) {
        if (listener) listener();
    }
}

// Only stores the listener. One added after readiness is not called at once but at the next
// CheckInit that passes, so a late caller should test IsInitialized as well. With no facade the
// listener is dropped.
void AdsManager::AddOnInitialized(std::function<void()> listener) {
    if (auto self = Instance(); self && listener) self->onInitialized_.push_back(std::move(listener));
}

bool AdsManager::IsInitialized() {
    const AdsState& state = State();
    return state.admobInit && state.ironsourceInit && state.applovinInit;
}

bool AdsManager::ADMOB_INIT() { return State().admobInit; }
bool AdsManager::IRONSOURCE_INT() { return State().ironsourceInit; }
bool AdsManager::APPLOVIN_INIT() { return State().applovinInit; }
bool AdsManager::IsCanShowBanner() { return State().isCanShowBanner; }
void AdsManager::SetIsCanShowBanner(bool value) { State().isCanShowBanner = value; }
bool AdsManager::IsCanShowPopupOpenAd() { return State().isCanShowPopupOpenAd; }
void AdsManager::SetIsCanShowPopupOpenAd(bool value) { State().isCanShowPopupOpenAd = value; }
float AdsManager::LastTimeCallShowFullScreenAd() { return State().lastTimeCallShowFullScreenAd; }
void AdsManager::SetLastTimeCallShowFullScreenAd(float value) {
    // The adapters stamp a show when it begins and clear the stamp when it closes or fails.
    State().lastTimeCallShowFullScreenAd = value;
    // The on-screen flag follows from the stamp: any value other than kNever marks a show as
    // running, and kNever ends it.
    State().fullScreenAdOnScreen = value != kNever;
}
bool AdsManager::IsFullScreenAdOnScreen() { return State().fullScreenAdOnScreen; }
// Resets the time stamp alone and leaves the on-screen flag as it is. Going through
// SetLastTimeCallShowFullScreenAd(kNever) would also declare the screen free while an ad may still
// be showing.
void AdsManager::ClearFullScreenStamp() { State().lastTimeCallShowFullScreenAd = kNever; }

// Like the getters after it, gives an empty reference when no facade is registered, so callers
// must test the result before Awake and after OnDestroy.
Ref<Platform::Transform> AdsManager::TevoCanvas() {
    const auto self = Instance();
    return self ? self->tevoCanvas : Ref<Platform::Transform>();
}
Ref<Platform::Transform> AdsManager::TevoCanvasUI() {
    const auto self = Instance();
    return self ? self->tevoCanvasUI : Ref<Platform::Transform>();
}
Ref<Platform::GameObject> AdsManager::TevoCanvasCamera() {
    const auto self = Instance();
    return self ? self->tevoCanvasCamera : Ref<Platform::GameObject>();
}
Ref<Tevo::BannerBackground> AdsManager::BannerBackground() {
    const auto self = Instance();
    return self ? self->bannerBackground : Ref<Tevo::BannerBackground>();
}

Ref<Platform::Texture2D> AdsManager::TextureNoAdIcon() {
    const auto self = Instance();
    return self ? self->textureNoAdIcon : Ref<Platform::Texture2D>();
}
Platform::Template AdsManager::NativeBannerTemplate() {
    const auto self = Instance();
    if (!self) return {};
    const auto& device = Platform::Device::Get();
    // One permitted landscape direction is enough: a device that allows portrait and
    // landscape-left gets the landscape template. The choice rests on the allowed rotations, not
    // on how the device is held now.
    const bool landscape = device.autorotateToLandscapeLeft || device.autorotateToLandscapeRight;
    return landscape ? self->nativeBannerLandscape : self->nativeBannerPortrait;
}

std::function<void()> AdsManager::OnRewardShowDone() {
    const auto self = Instance();
    if (!self) return nullptr;
    // Copies the list, so the returned function still works after the facade is gone and a
    // listener may add others while it runs. Listeners added after this call are not in the copy;
    // ask again to include them.
    return [listeners = self->onRewardShowDone_] {
        for (const auto& listener : listeners) {
            if (listener) listener();
        }
    };
}

void AdsManager::AddOnRewardShowDone(std::function<void()> listener) {
    if (auto self = Instance(); self && listener) self->onRewardShowDone_.push_back(std::move(listener));
}

// The counters stop at the top of int: a wrapped one would report a negative number of ads.
void AdsManager::OnFullAdShowSuccess() {
    // Both counters are read and raised before either is stored, and the same numbers go to
    // storage and analytics. With 4 interstitials and 9 ads in total, this stores and reports 5
    // and 10.
    const int inters = Platform::SaturatingAdd(DataSdkManager::UserPropAdInterstitial(), 1);
    const int total = Platform::SaturatingAdd(DataSdkManager::UserPropAdTotal(), 1);
    DataSdkManager::SetUserPropAdInterstitial(inters);
    DataSdkManager::SetUserPropAdTotal(total);
    AnalyticsManager::SetUserProperty(Keys::UserProperty::AdInterstitial, std::to_string(inters));
    AnalyticsManager::SetUserProperty(Keys::UserProperty::AdTotal, std::to_string(total));
}

void AdsManager::OnRewardAdShowSuccess() {
    const int reward = Platform::SaturatingAdd(DataSdkManager::UserPropAdReward(), 1);
    // The total is shared with OnFullAdShowSuccess, so it counts interstitial and rewarded shows
    // together, while the reward counter moves only here.
    const int total = Platform::SaturatingAdd(DataSdkManager::UserPropAdTotal(), 1);
    DataSdkManager::SetUserPropAdReward(reward);
    DataSdkManager::SetUserPropAdTotal(total);
    AnalyticsManager::SetUserProperty(Keys::UserProperty::AdReward, std::to_string(reward));
    AnalyticsManager::SetUserProperty(Keys::UserProperty::AdTotal, std::to_string(total));
}

// --- routing ---------------------------------------------------------------------------------

AdNetwork AdsManager::Mediation() {
    const auto self = Instance();
    return self ? self->mediation_ : AdNetwork::None;
}

AdNetwork AdsManager::OpenAdNetwork() {
    const auto self = Instance();
    return self ? self->openAdNetwork_ : AdNetwork::None;
}

// Gives the adapter only if the asked network is AdMob, a facade exists and its adapter is set.
// Null covers all three failures, so a caller moves on to its next route, and just the missing
// adapter is logged. The pointer is not owned; use it for the call at hand and do not store it.
AdmobAdapter* AdsManager::AdmobFor(AdNetwork network) {
    if (network != AdNetwork::Admob) return nullptr;
    const auto self = Instance();
    if (!self) return nullptr;
    AdmobAdapter* adapter = self->admobManager.Get();
    if (!adapter) TevoLogger::LogError("AdsManager: no Admob adapter is set");
    return adapter;
}

// The counterpart for AppLovin. A network matches at most one of the two lookups, so their order
// in the callers does not affect the route. ironSource matches neither and takes each caller's
// fallback.
ApplovinAdapter* AdsManager::ApplovinFor(AdNetwork network) {
    if (network != AdNetwork::Applovin) return nullptr;
    const auto self = Instance();
    if (!self) return nullptr;
    ApplovinAdapter* adapter = self->applovinManager.Get();
    if (!adapter) TevoLogger::LogError("AdsManager: no Applovin adapter is set");
    return adapter;
}

// Does nothing if there is no facade or no background set, so the banner calls need no test of
// their own.
void AdsManager::SetBannerBackground(bool active) {
    if (auto background = BannerBackground()) background->GetGameObject().SetActive(active);
}

namespace {
constexpr const char* kNoOpenAdNetwork = "AdsManager: OpenAd AdNetwork has not been set up";
}

// Open ads are routed by OpenAdNetwork(), not Mediation(), so they can come from a different
// network than the other formats.
bool AdsManager::OpenAd::IsLoading() {
    if (auto* a = AdmobFor(OpenAdNetwork())) return a->OpenAdLoading();
    if (auto* a = ApplovinFor(OpenAdNetwork())) return a->OpenAdLoading();
    return false;
}

bool AdsManager::OpenAd::IsLoaded() {
    if (auto* a = AdmobFor(OpenAdNetwork())) return a->OpenAdLoaded();
    if (auto* a = ApplovinFor(OpenAdNetwork())) return a->OpenAdLoaded();
    return false;
}

void AdsManager::OpenAd::Load(bool isAutoShow) {
    // Returning the void call ends the method here; otherwise control would fall through to the
    // log line that says no network is set up.
    if (auto* a = AdmobFor(OpenAdNetwork())) return a->LoadOpenAd(isAutoShow);
    if (auto* a = ApplovinFor(OpenAdNetwork())) return a->LoadOpenAd(isAutoShow);
    TevoLogger::Log(kNoOpenAdNetwork);
}

void AdsManager::OpenAd::Show() {
    // Tests the on-screen flag rather than the time stamp, so a cleared stamp does not let an open
    // ad start over a running one.
    if (IsFullScreenAdOnScreen()) {
        TevoLogger::Log("AdsManager: OpenAd not shown: another full-screen ad is on screen");
        return;
    }
    if (auto* a = AdmobFor(OpenAdNetwork())) return a->ShowOpenAd();
    if (auto* a = ApplovinFor(OpenAdNetwork())) return a->ShowOpenAd();
    TevoLogger::Log(kNoOpenAdNetwork);
}

void AdsManager::Banner::Load(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) return a->LoadBanner(adName);
    // The last argument tells the shared AppLovin calls which format is meant: false here for a
    // banner, true in MREC for the larger format.
    if (auto* a = ApplovinFor(Mediation())) return a->LoadBannerMRec(adName, false);
}

void AdsManager::Banner::Show(const std::string& adName) {
    if (!IsCanShowBanner()) return;
    if (auto* a = AdmobFor(Mediation())) {
        // The background appears with the AdMob banner unless banners are removed, in which case
        // it is switched off. The adapter is still called either way. The AppLovin route leaves
        // the background untouched when showing.
        SetBannerBackground(!DataSdkManager::IsRemoveBanner());
        return a->ShowBanner(adName);
    }
    if (auto* a = ApplovinFor(Mediation())) return a->ShowBannerMRec(adName, false);
}

// Does not look at IsCanShowBanner, so a banner already on screen can still be hidden after
// showing has been disallowed.
void AdsManager::Banner::Hide(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) {
        SetBannerBackground(false);
        return a->HideBanner(adName);
    }
    if (auto* a = ApplovinFor(Mediation())) {
        SetBannerBackground(false);
        return a->HideBannerMRec(adName, false);
    }
}

// Clears the background together with the banners. Only the banner format is addressed; MREC ads
// have their own HideAll.
void AdsManager::Banner::HideAll() {
    if (auto* a = AdmobFor(Mediation())) {
        SetBannerBackground(false);
        return a->HideAllBanner();
    }
    if (auto* a = ApplovinFor(Mediation())) {
        SetBannerBackground(false);
        return a->HideAllBannerMRec(false);
    }
}

void AdsManager::MREC::Load(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) return a->LoadMREC(adName, false);
    if (auto* a = ApplovinFor(Mediation())) return a->LoadBannerMRec(adName, true);
}

void AdsManager::MREC::Show(const std::string& adName) {
    // Shares the banner permission, so SetIsCanShowBanner(false) blocks new MREC shows too. The
    // banner background is not touched for this format.
    if (!IsCanShowBanner()) return;
    if (auto* a = AdmobFor(Mediation())) return a->ShowMREC(adName);
    if (auto* a = ApplovinFor(Mediation())) return a->ShowBannerMRec(adName, true);
}

void AdsManager::MREC::Hide(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) return a->HideMREC(adName);
    if (auto* a = ApplovinFor(Mediation())) return a->HideBannerMRec(adName, true);
}

void AdsManager::MREC::HideAll() {
    if (auto* a = AdmobFor(Mediation())) return a->HideAllMREC();
    if (auto* a = ApplovinFor(Mediation())) return a->HideAllBannerMRec(true);
}

// Pausing and resuming go straight to the adapter and change neither isCanShowBanner nor the
// banner background.
void AdsManager::BannerAllSize::PauseShowing() {
    if (auto* a = AdmobFor(Mediation())) return a->PauseBannerAllSize();
    if (auto* a = ApplovinFor(Mediation())) return a->PauseBannerAllSize();
}

void AdsManager::BannerAllSize::UnpauseShowing() {
    if (auto* a = AdmobFor(Mediation())) return a->UnpauseBannerAllSize();
    if (auto* a = ApplovinFor(Mediation())) return a->UnpauseBannerAllSize();
}

bool AdsManager::Interstitial::CheckIsLoaded(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) return a->IsInterstitialLoaded(adName);
    if (auto* a = ApplovinFor(Mediation())) return a->IsInterstitialLoaded(adName);
    return false;
}

bool AdsManager::Interstitial::CheckIsLoading(const std::string& adName) {
    // The AdMob route gives no loading state here, so false does not prove that no load is under
    // way. AppLovin is asked directly.
    if (AdmobFor(Mediation())) return false;
    if (auto* a = ApplovinFor(Mediation())) return a->IsInterstitialLoading(adName);
    return false;
}

void AdsManager::Interstitial::Load(const std::string& adName) {
    // An ad that is already loaded is kept, and no new request is made.
    if (CheckIsLoaded(adName)) return;
    if (auto* a = AdmobFor(Mediation())) return a->LoadInterstitial(adName);
    // Uses the same AppLovin call as LoadAndShow, here with no automatic show, no timeout and no
    // one to answer.
    if (auto* a = ApplovinFor(Mediation())) return a->LoadInterstitial(adName, false, 0, nullptr);
}

// The callback gets at most one answer. AdMob's goes through the main-thread queue, AppLovin's
// runs directly in the adapter's call, and with no route NoMediation is given before this method
// returns. Callers must therefore be ready for an answer during the call.
void AdsManager::Interstitial::Show(const std::string& adName, AdShowCallback onDoneCallBack) {
    auto callback = Once(std::move(onDoneCallBack), "Interstitial.Show");
    // Moving the callback in this branch is fine, as the return keeps the later lines from reading
    // it.
    if (auto* a = AdmobFor(Mediation())) return a->ShowInterstitial(adName, Posted(std::move(callback)));
    if (auto* a = ApplovinFor(Mediation())) return a->ShowInterstitial(adName, std::move(callback));
    if (callback) callback(AdShowStatus::NoMediation);
}

void AdsManager::Interstitial::LoadAndShow(const std::string& adName, int timeOutLoad, AdShowCallback onDoneCallBack) {
    // Wrapped before the route is chosen, so all three outcomes, NoMediation included, pass
    // through the main-thread queue, unlike in Show.
    auto callback = Posted(Once(std::move(onDoneCallBack), "Interstitial.LoadAndShow"));
    if (auto* a = AdmobFor(Mediation())) return a->LoadAndShowInterstitial(adName, timeOutLoad, std::move(callback));
    if (auto* a = ApplovinFor(Mediation())) return a->LoadInterstitial(adName, true, timeOutLoad, std::move(callback));
    if (callback) callback(AdShowStatus::NoMediation);
}

float AdsManager::Interstitial::GetShowTimeElapsed() {
    if (auto* a = AdmobFor(Mediation())) return a->GetInterstitialShowTimeElapsed();
    if (auto* a = ApplovinFor(Mediation())) return a->GetInterstitialShowTimeElapsed();
    // The value for "no show to measure" when there is no route; compare with kNoShowElapsed
    // before using the result as a duration.
    return kNoShowElapsed;
}

bool AdsManager::VideoReward::CheckIsLoaded(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) return a->IsRewardedVideoLoaded(adName);
    if (auto* a = ApplovinFor(Mediation())) return a->IsRewardedVideoLoaded(adName);
    return false;
}

void AdsManager::VideoReward::Load(const std::string& adName) {
    if (CheckIsLoaded(adName)) return;
    if (auto* a = AdmobFor(Mediation())) return a->LoadRewardedVideo(adName);
    if (auto* a = ApplovinFor(Mediation())) return a->LoadRewardedVideo(adName, false, 0, nullptr);
}

// Works like Interstitial::Show, but the answer also carries an optional reward. Test that it is
// present before granting anything: the NoMediation answer comes with none.
void AdsManager::VideoReward::Show(const std::string& adName, AdRewardCallback onRewardDoneCallBack) {
    auto callback = Once(std::move(onRewardDoneCallBack), "VideoReward.Show");
    if (auto* a = AdmobFor(Mediation())) return a->ShowRewardedVideo(adName, Posted(std::move(callback)));
    if (auto* a = ApplovinFor(Mediation())) return a->ShowRewardedVideo(adName, std::move(callback));
    if (callback) callback(AdShowStatus::NoMediation, std::nullopt);
}

void AdsManager::VideoReward::LoadAndShow(const std::string& adName, int timeOutLoad, AdRewardCallback onRewardDoneCallBack) {
    auto callback = Once(std::move(onRewardDoneCallBack), "VideoReward.LoadAndShow");
    // Only the AdMob answer is queued here. AppLovin's answer and NoMediation reach the caller
    // directly, which differs from Interstitial::LoadAndShow.
    if (auto* a = AdmobFor(Mediation())) return a->LoadAndShowRewardedVideo(adName, timeOutLoad, Posted(std::move(callback)));
    if (auto* a = ApplovinFor(Mediation())) return a->LoadRewardedVideo(adName, true, timeOutLoad, std::move(callback));
    if (callback) callback(AdShowStatus::NoMediation, std::nullopt);
}

float AdsManager::VideoReward::GetShowTimeElapsed() {
    if (auto* a = AdmobFor(Mediation())) return a->GetRewardedVideoShowTimeElapsed();
    if (auto* a = ApplovinFor(Mediation())) return a->GetRewardedVideoShowTimeElapsed();
    return kNoShowElapsed;
}

// Native ads have only an AdMob route. With another mediation network, loading, showing and hiding
// do nothing and give no sign of it.
void AdsManager::Native::Load(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) a->LoadNative(adName, false);
}

void AdsManager::Native::Show(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) a->ShowNative(adName);
}

void AdsManager::Native::Hide(const std::string& adName) {
    if (auto* a = AdmobFor(Mediation())) a->HideNative(adName);
}

void AdsManager::Native::HideAll() {
    if (auto* a = AdmobFor(Mediation())) a->HideAllNative();
}

void AdsManager::Native::RegisterNativeAdmobCustom(Ref<Platform::Component> view) {
    // Asks for AdMob by name instead of Mediation(), so custom views can be registered even if
    // AdMob serves only open ads. If no adapter is set, the lookup logs an error and the view is
    // not registered.
    if (auto* a = AdmobFor(AdNetwork::Admob)) a->RegisterNativeAdCustom(view);
}

void AdsManager::Native::UnregisterNativeAdmobCustom(Ref<Platform::Component> view) {
    if (auto* a = AdmobFor(AdNetwork::Admob)) a->UnregisterNativeAdCustom(view);
}

// --- the ironSource slot --------------------------------------------------------------------

void IronsourceManager::Init(std::function<void()> onInitialized) {
    TevoLogger::Log("IronsourceManager: Initializing");
    // With no completion there is nothing to store or call, and calling an empty std::function
    // would throw.
    if (!onInitialized) return;
    onInitialized_.push_back(onInitialized);
    // Called last, after it is stored, so the list already holds it if the completion leads back
    // into this object.
    onInitialized();
}

}  // namespace Tevo
