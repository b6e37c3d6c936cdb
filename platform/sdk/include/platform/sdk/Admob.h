#pragma once
// Simulated Google Mobile Ads (AdMob with mediation): start-up with the mediation adapters'
// states, and the full-screen formats (interstitial, rewarded, app-open). Every answer and every
// ad event arrives later, from the main-thread queue, after simulated real-time delays. An ad
// that was destroyed or released hears nothing more.
//
// Recorded under the back end "admob": kind "init" (name "initialize"), "load" (name the format,
// "ad_unit_id"), "load_result" (name "loaded", "failed" or "null"; "format", "ad_unit_id",
// "duration_ms", and "code" and "message" for a failure), "show" (name the format, "ad_unit_id"),
// "ad_event" (name "opened", "impression", "clicked", "reward", "closed" or "show_failed";
// "format", "ad_unit_id") and "paid" (name the format; "ad_unit_id", "value_micros", "currency",
// "precision").
//
// Behaviour: offline defaults (start-up after 0.1 s with one ready adapter; every load fills
// after 0.2 s; a show opens at once, records its impression and paid value, grants the reward
// at 0.5 s and closes at 1 s), then the "admob" section of the SDK file, then a test through
// Simulation():
//   {"admob": {"init_seconds": 0.1, "init_fails": false,
//              "adapters": {"com.google.android.gms.ads.MobileAds": "Ready", ...},
//              "interstitial": {FORMAT}, "rewarded": {FORMAT}, "app_open": {FORMAT},
//              "units": {"<ad unit id>": {FORMAT}, ...}}}
//   FORMAT: {"fill": true, "load_seconds": 0.2, "load_error": {"code": 0, "message": "..."},
//            "load_never_answers": false, "load_answers_null": false,
//            "show_seconds": 1.0, "show_error": {...}, "fail_then_close": false,
//            "reward": true, "reward_seconds": 0.5, "reward_twice": false,
//            "reward_type": "coin", "reward_amount": 1, "click": false,
//            "paid_micros": 1500, "currency": "USD", "paid_missing": false,
//            "ad_source": "AdMob Network", "adapter_responses": ["name", ...]}
// A unit's entry starts from the offline defaults, not from its format's entry. While the device
// is offline every load fails with the network error (code 2), as the real SDK does.
//
// Banner and MREC views ("banner" and "mrec" entries, the MREC being a view of the medium
// rectangle size) take from FORMAT: fill, load_seconds, load_error, load_never_answers, click,
// show_seconds (how long the page a click opens stays over the game), paid_micros, currency,
// paid_missing, ad_source, adapter_responses, and one member of their own:
//            "refresh_seconds": 0 (the view reloads itself this long after each fill; 0: never)
// A view is created at an anchor or at x/y dp from the top left; each load answers with the number
// that BannerView::LoadAd returned (0 for the view's own refresh). A filled view that is visible
// records one impression and one paid value per ad (at the fill, or at the next show). Recorded as
// "banner_view" (name "created" or "destroyed"; "format", "ad_unit_id", and for "created"
// "position" or "x_dp" and "y_dp", "width_dp", "height_dp"), "load" (name the format,
// "ad_unit_id", "collapsible" when the request has that extra), "load_result", "show" and "hide"
// (name the format, "ad_unit_id"), "ad_event" ("impression", "clicked", "opened", "closed") and
// "paid".
//
// Native ads ("native" entries) take from FORMAT: fill, load_seconds, load_error,
// load_never_answers, paid_micros, currency, paid_missing, ad_source, adapter_responses, and the
// assets a filled ad carries (an empty text: the ad has no such asset) with the registrations it
// refuses:
//            "icon": "sample_icon.png", "headline": "Plumvale Friends", "body": "...",
//            "cta": "Install", "adchoices": "adchoices.png", "advertiser": "Tevo Games",
//            "register_fails": ["icon", "headline", "body", "cta", "adchoices", "advertiser"],
//            "register_throws": [the same names: their registration raises an error]
// A loader serves one unit id; each load answers once through the loader's events. The SDK keeps
// every native ad it handed out until it is destroyed (LiveNativeAdCount). The first successful
// registration of an ad records its impression and its paid value. Recorded as "load" (name
// "native", "ad_unit_id"), "load_result", "native_register" (name the asset; "ad_unit_id",
// "result" "ok" or "refused"), "native_ad" (name "destroyed"; "ad_unit_id"), "ad_event"
// ("impression") and "paid".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Texture.h"

namespace Platform::Sdk::Admob {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Mrec, Native };
// "interstitial", "rewarded", "app_open", "banner", "mrec", "native"
const char* ToString(AdFormat format);

struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "com.google.android.gms.ads";
};
// "Code: <code>, Message: <message>, Domain: <domain>"
std::string ToString(const AdError& error);

struct AdapterResponseInfo {
    std::string adapterClassName;
    std::string adSourceName;
    std::string adSourceInstanceName;
    std::optional<AdError> adError;  // none: this adapter answered without an error
    std::int64_t latencyMillis = 0;
};

struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    std::optional<AdapterResponseInfo> loadedAdapterResponseInfo;
    std::vector<AdapterResponseInfo> adapterResponses;
};
// "{ResponseId: ..., MediationAdapterClassName: ..., AdapterResponses: [<class> <code or NA>, ...]}"
std::string ToString(const ResponseInfo& info);

struct LoadAdError : AdError {
    std::optional<ResponseInfo> responseInfo;
};

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    int precision = 0;  // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

enum class AdapterState { NotReady, Ready };
const char* ToString(AdapterState state);  // "NotReady", "Ready"

struct AdapterStatus {
    AdapterState initializationState = AdapterState::Ready;
    std::string description;
    int latency = 0;
};

// Adapter class name to its state, in name order.
using InitializationStatus = std::map<std::string, AdapterStatus>;

// Extras such as "collapsible"; the full-screen formats send an empty request.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
};

struct FormatBehaviour {
    bool fill = true;
    double loadSeconds = 0.2;
    std::optional<AdError> loadError;  // set: the load fails with it (before fill is looked at)
    bool loadNeverAnswers = false;
    bool loadAnswersNull = false;  // a faulty answer with neither ad nor error
    double showSeconds = 1.0;      // from the show to the close
    std::optional<AdError> showError;  // set: the show fails with it instead of opening
    bool failThenClose = false;    // a faulty SDK that also closes an ad that failed to show
    bool reward = true;            // rewarded only: the user watches long enough
    double rewardSeconds = 0.5;
    bool rewardTwice = false;      // a faulty SDK that grants the reward a second time
    std::string rewardType = "coin";
    double rewardAmount = 1.0;
    bool click = false;
    std::int64_t paidMicros = 1500;
    std::string currency = "USD";
    bool paidMissing = false;  // the paid event comes without a value
    std::string adSource = "AdMob Network";
    // The mediation waterfall's other adapters, answered with "no fill" before the one that filled.
    std::vector<std::string> adapterResponses;
    double refreshSeconds = 0.0;  // banner views: the SDK's own reload after each fill; 0 never
    // Native ads: the assets (an empty text: the ad lacks it) and the refused registrations.
    std::string icon = "sample_icon.png";
    std::string headline = "Plumvale Friends";
    std::string body = "Feed the monsters, collect them all!";
    std::string callToAction = "Install";
    std::string adChoices = "adchoices.png";
    std::string advertiser = "Tevo Games";
    std::vector<std::string> registerFails;  // asset names, as NativeAsset's ToString
    std::vector<std::string> registerThrows;  // asset names whose registration raises an error
};

struct Behaviour {
    double initSeconds = 0.1;
    bool initFails = false;  // the start-up answers without a status
    InitializationStatus adapters{{"com.google.android.gms.ads.MobileAds", {AdapterState::Ready, "Ready", 0}}};
    std::map<AdFormat, FormatBehaviour> formats;    // a format left out behaves by the defaults
    std::map<std::string, FormatBehaviour> units;   // by ad unit id, over its format
    const FormatBehaviour& For(AdFormat format, const std::string& adUnitId) const;
};

// The current engine's behaviour (the SDK file already applied).
Behaviour& Simulation();

struct MobileAds {
    static void SetiOSAppPauseOnBackground(bool pause);
    static void SetRaiseAdEventsOnMainThread(bool onMainThread);
    static bool RaiseAdEventsOnMainThread();
    // `onComplete` gets the adapters' states, or none when the start-up failed.
    static void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete);
    static bool IsInitialized();
    // Ads loaded that were neither destroyed nor released: a unit that forgets to destroy its
    // ads shows here.
    static int LoadedAdCount();
    // Banner views created and not destroyed (nor released).
    static int BannerViewCount();
    // Native ads handed out and not destroyed: the SDK keeps each until its Destroy.
    static int LiveNativeAdCount();
};

// One loaded interstitial, rewarded or app-open ad. Handlers added to the events run from the
// main-thread queue, in the order they were added.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;

    // The answer comes after the behaviour's load time: an ad, or none with an error (or, from a
    // faulty SDK, neither).
    static void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);

    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    // Loaded, not shown yet, not destroyed.
    bool CanShowAd() const { return !shown_ && !destroyed_; }
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }
    // Shows the ad; `onReward` (rewarded only) runs when the reward is granted. An ad that cannot
    // be shown fails to show.
    void Show(std::function<void(Reward)> onReward = nullptr);
    // The ad hears nothing more.
    void Destroy();

    Event<std::optional<AdValue>> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;

private:
    struct Key {};

public:
    FullScreenAd(Key, AdFormat format, std::string adUnitId, ResponseInfo info);

private:
    void Raise(double seconds, std::function<void(FullScreenAd&)> step);
    void Record(const char* event) const;

    AdFormat format_;
    std::string adUnitId_;
    ResponseInfo responseInfo_;
    bool shown_ = false;
    bool covering_ = false;  // open on top of the game
    bool destroyed_ = false;
    std::shared_ptr<int> loaded_;
};

// --- banner views ------------------------------------------------------------------------------

// A banner size in dp.
struct AdSize {
    int width = 0;
    int height = 0;
    bool adaptive = false;

    static constexpr int FullWidth = -1;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize IABBanner() { return {468, 60, false}; }
    static AdSize Leaderboard() { return {728, 90, false}; }
    // The anchored adaptive size for the screen's current orientation: the given width (FullWidth:
    // the whole screen width) and a height of width x 50 / 320 rounded, kept within 50 to 90 dp,
    // and never above 15 % of the screen height (at least 50).
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp);
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);  // "Top", "Bottom", ..., "Center"

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
    // At x and y dp from the top left of the screen.
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, int xDp, int yDp);

    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Starts a load and answers its number; the answer (OnBannerAdLoaded or OnBannerAdLoadFailed)
    // names it. A destroyed view loads nothing and answers 0.
    std::uint64_t LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // The view hears and raises nothing more.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdFormat format() const { return format_; }
    AdSize size() const { return size_; }
    std::optional<AdPosition> anchor() const { return anchor_; }
    int xDp() const { return xDp_; }
    int yDp() const { return yDp_; }
    bool IsVisible() const { return visible_; }
    bool IsDestroyed() const { return destroyed_; }
    bool HasAd() const { return response_.has_value(); }
    const AdRequest& LastRequest() const { return lastRequest_; }
    // The response of the ad on show; none before the first fill.
    const ResponseInfo* GetResponseInfo() const { return response_ ? &*response_ : nullptr; }

    Event<std::uint64_t> OnBannerAdLoaded;
    Event<std::uint64_t, LoadAdError> OnBannerAdLoadFailed;
    Event<std::optional<AdValue>> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;

private:
    struct Key {};

public:
    BannerView(Key, std::string adUnitId, AdSize size, std::optional<AdPosition> anchor, int xDp, int yDp);

private:
    static std::shared_ptr<BannerView> Make(const std::string& adUnitId, AdSize size, std::optional<AdPosition> anchor,
                                            int xDp, int yDp);
    void Load(std::uint64_t number);
    void Raise(double seconds, std::function<void(BannerView&)> step);
    void Record(const char* kind, const char* name) const;
    void Impress();
    const FormatBehaviour& Behave() const;

    std::string adUnitId_;
    AdFormat format_;
    AdSize size_;
    std::optional<AdPosition> anchor_;
    int xDp_ = 0;
    int yDp_ = 0;
    bool visible_ = true;
    bool destroyed_ = false;
    bool impressed_ = false;  // the ad on show recorded its impression
    std::optional<ResponseInfo> response_;
    AdRequest lastRequest_;
    std::uint64_t loads_ = 0;
    std::uint64_t refreshRound_ = 0;
    std::shared_ptr<int> views_;
};

// --- native ads --------------------------------------------------------------------------------

enum class NativeAsset { Icon, Headline, Body, CallToAction, AdChoices, Advertiser };
const char* ToString(NativeAsset asset);  // "icon", "headline", "body", "cta", "adchoices", "advertiser"

class AdLoader;

// One loaded native ad: six assets, its response and its paid event. The images are textures the
// ad owns and frees at Destroy. A registration ties a scene object to an asset (the ad's
// clickable, reported parts); it fails on a destroyed ad, an empty object or a refusal of the
// behaviour.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
public:
    ~NativeAd();
    NativeAd(const NativeAd&) = delete;
    NativeAd& operator=(const NativeAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    // Empty refs when the ad has no such image (or was destroyed).
    Ref<Texture2D> GetIconTexture() const { return icon_; }
    Ref<Texture2D> GetAdChoicesLogoTexture() const { return adChoices_; }
    const std::string& GetHeadlineText() const { return headline_; }
    const std::string& GetBodyText() const { return body_; }
    const std::string& GetCallToActionText() const { return callToAction_; }
    const std::string& GetAdvertiserText() const { return advertiser_; }
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }

    bool RegisterIconImageGameObject(const Ref<GameObject>& object) { return Register(NativeAsset::Icon, object); }
    bool RegisterHeadlineTextGameObject(const Ref<GameObject>& object) { return Register(NativeAsset::Headline, object); }
    bool RegisterBodyTextGameObject(const Ref<GameObject>& object) { return Register(NativeAsset::Body, object); }
    bool RegisterCallToActionGameObject(const Ref<GameObject>& object) { return Register(NativeAsset::CallToAction, object); }
    bool RegisterAdChoicesLogoGameObject(const Ref<GameObject>& object) { return Register(NativeAsset::AdChoices, object); }
    bool RegisterAdvertiserTextGameObject(const Ref<GameObject>& object) { return Register(NativeAsset::Advertiser, object); }
    // The object registered for an asset, or an empty ref.
    Ref<GameObject> Registered(NativeAsset asset) const;

    bool IsDestroyed() const { return destroyed_; }
    // Frees the images; the ad hears and raises nothing more.
    void Destroy();

    Event<std::optional<AdValue>> OnPaidEvent;

private:
    struct Key {};
    friend class AdLoader;

public:
    NativeAd(Key, std::string adUnitId, ResponseInfo info, const FormatBehaviour& behaviour, std::weak_ptr<AdLoader> loader);

private:
    bool Register(NativeAsset asset, const Ref<GameObject>& object);
    void Impress();

    std::string adUnitId_;
    ResponseInfo responseInfo_;
    FormatBehaviour behaviour_;
    std::weak_ptr<AdLoader> loader_;
    Ref<Texture2D> icon_;
    Ref<Texture2D> adChoices_;
    std::string headline_;
    std::string body_;
    std::string callToAction_;
    std::string advertiser_;
    std::map<NativeAsset, Ref<GameObject>> registered_;
    bool impressed_ = false;
    bool destroyed_ = false;
};

// The native-ad loader of one unit id. Each LoadAd answers once, later, through OnNativeAdLoaded
// or OnAdFailedToLoad; the SDK keeps the loader alive until its requests are answered. Offline
// every load fails with the network error (code 2).
class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    static std::shared_ptr<AdLoader> Create(const std::string& adUnitId);

    AdLoader(const AdLoader&) = delete;
    AdLoader& operator=(const AdLoader&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    void LoadAd(const AdRequest& request);

    Event<std::shared_ptr<NativeAd>> OnNativeAdLoaded;
    Event<LoadAdError> OnAdFailedToLoad;
    Event<> OnNativeAdImpression;

private:
    struct Key {};

public:
    AdLoader(Key, std::string adUnitId);

private:
    std::string adUnitId_;
};

}  // namespace Platform::Sdk::Admob
