#pragma once
// Simulated AppLovin MAX, the ad-mediation SDK: start-up with its ready event and country code,
// app-open, interstitial and rewarded ads, banner and MREC views. Every answer is an event raised
// from the main-thread queue after a simulated real-time delay, one per request (a load answers
// loaded or load failed; a show answers displayed then hidden, or display failed), unless the
// behaviour says otherwise. Every call is recorded under the back end "max" as kind "call",
// every event raised as kind "callback", in order.
//
// Behaviour: offline defaults (everything fills quickly), then the "max" section of the SDK
// file, then a test through Simulation():
//   {"max": {"init_seconds": 0.3, "init_answers": true, "country_code": "US",
//                 "adaptive_banner_height": 50,
//                 "ads": {<ad>}, "formats": {"app_open"|"interstitial"|"rewarded"|"banner"|"mrec": {<ad>}},
//                 "units": {"<ad unit id>": {<ad>}}}}
//   <ad>: {"fill": true, "load_seconds": 0.5, "answers": "once"|"never",
//          "error": {"code": "NoFill", "message": "...", "waterfall": [{"network": "X", "code": 204}, {"network": "Y"}]},
//          "show_seconds": 3, "show_answers": true, "display_error": {"code": -4205, "message": "..."},
//          "hide_after_display_failure": false, "reward_seconds": 2, "late_reward": false, "rewards": 1,
//          "reward_label": "coins", "reward_amount": 1, "revenue": 0.001, "network_name": "AppLovin"}
// An error code is its name below or any number. "ads" applies to every format; a format's object and a unit's object each apply on top of "ads"
// (a unit's replaces its format's). A load that does not fill fails with "error", or NoFill when none is given. A late
// answer is a "load_seconds" beyond the caller's own time-out. While the device is offline every
// load fails with NoNetwork.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Sdk::Max {

// The SDK's error codes. A code given by number that has no name here keeps its number.
enum class ErrorCode : int {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};
// The code's name ("NoFill"), or its number as text when it has none.
std::string ToString(ErrorCode code);

enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner, MRec };
// The SDK's format label carried by ad information: "APPOPEN", "INTER", "REWARDED", "BANNER", "MREC".
const char* Label(AdFormat format);
// The SDK file's key of a format: "app_open", "interstitial", "rewarded", "banner", "mrec".
const char* Key(AdFormat format);

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string placement;
    double revenue = 0.0;  // USD
    std::int64_t latencyMillis = 0;
};

struct NetworkResponse {
    std::string mediatedNetwork;
    std::optional<ErrorCode> error;  // none: that network answered without an error
};

struct WaterfallInfo {
    std::string name;
    std::vector<NetworkResponse> networkResponses;
};

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string message;
    std::int64_t latencyMillis = 0;
    std::optional<WaterfallInfo> waterfall;  // none: the SDK gave no waterfall
};

struct Reward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

// Subscribers of one SDK event; handlers run in the order they were added.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    std::uint64_t Add(Handler handler) {
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Remove(std::uint64_t id) { std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }); }
    std::size_t Count() const { return handlers_.size(); }
    void Raise(const Args&... args) const {
        const auto copy = handlers_;  // a handler may subscribe another
        for (const auto& h : copy) {
            if (h.second) h.second(args...);
        }
    }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastId_ = 0;
};

// The events of one full-screen format; ReceivedReward is raised for rewarded ads only.
struct FullscreenEvents {
    Event<std::string, AdInfo> OnAdLoaded;
    Event<std::string, ErrorInfo> OnAdLoadFailed;
    Event<std::string, AdInfo> OnAdDisplayed;
    Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailed;
    Event<std::string, AdInfo> OnAdHidden;
    Event<std::string, AdInfo> OnAdClicked;
    Event<std::string, AdInfo> OnAdRevenuePaid;
    Event<std::string, Reward, AdInfo> OnAdReceivedReward;
};

struct AdViewEvents {
    Event<std::string, AdInfo> OnAdLoaded;
    Event<std::string, ErrorInfo> OnAdLoadFailed;
    Event<std::string, AdInfo> OnAdClicked;
    Event<std::string, AdInfo> OnAdRevenuePaid;
    Event<std::string, AdInfo> OnAdExpanded;
    Event<std::string, AdInfo> OnAdCollapsed;
};

enum class AdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
const char* ToString(AdViewPosition position);  // "TopCenter", ...

struct ViewColor {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
};

// What the SDK answers for one ad format or unit.
struct AdBehaviour {
    bool fill = true;
    double loadSeconds = 0.5;  // real seconds from the load request to its answer
    bool answers = true;       // false: the load request is never answered
    std::optional<ErrorInfo> error;  // the load fails with it (its latency is the load's own)
    double showSeconds = 3.0;        // real seconds from the show to the hidden event
    bool showAnswers = true;         // false: a show takes the ad and raises nothing at all
    std::optional<ErrorInfo> displayError;
    bool hideAfterDisplayFailure = false;  // a faulty SDK that also raises hidden after a display failure
    double rewardSeconds = 2.0;            // rewarded: after the display; beyond showSeconds: no reward
    bool lateReward = false;               // a network that grants the reward even after the hidden event
    int rewards = 1;                       // how many times the reward event is raised
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
    double revenue = 0.001;
    std::string networkName = "AppLovin";
};

struct Behaviour {
    double initSeconds = 0.3;
    bool initAnswers = true;  // false: the ready event never comes
    std::string countryCode = "US";
    double adaptiveBannerHeight = 50.0;  // dp
    AdBehaviour ads;
    std::map<AdFormat, AdBehaviour> formats;     // replaces `ads` for that format
    std::map<std::string, AdBehaviour> units;    // replaces the format's behaviour for that unit id

    const AdBehaviour& For(AdFormat format, const std::string& adUnitId) const;
};

// The current engine's behaviour (the SDK file already applied).
Behaviour& Simulation();

struct MaxSdk {
    static Event<SdkConfiguration>& OnSdkInitializedEvent();
    // Starts the SDK; the ready event comes once, however often this is called.
    static void InitializeSdk();
    static bool IsInitialized();
    static SdkConfiguration GetSdkConfiguration();

    static FullscreenEvents& AppOpen();
    static FullscreenEvents& Interstitial();
    static FullscreenEvents& Rewarded();
    static AdViewEvents& Banner();
    static AdViewEvents& MRec();

    static void LoadAppOpenAd(const std::string& adUnitId);
    static bool IsAppOpenAdReady(const std::string& adUnitId);
    static void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});

    // Creating a view starts its load; creating it again loads it again.
    static void CreateBanner(const std::string& adUnitId, AdViewPosition position);
    static void CreateMRec(const std::string& adUnitId, AdViewPosition position);
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    static void SetBannerBackgroundColor(const std::string& adUnitId, ViewColor color);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void ShowMRec(const std::string& adUnitId);
    static void HideMRec(const std::string& adUnitId);
    // The adaptive banner height in dp for a width in dp (-1: the full screen width).
    static float GetAdaptiveBannerHeight(float width);

    // What a user would see, for tests and the host: a view that is created, loaded and shown.
    static bool IsBannerVisible(const std::string& adUnitId);
    static bool IsMRecVisible(const std::string& adUnitId);
    // The full-screen ad on screen, or the empty text.
    static std::string FullscreenShowing();
};

}  // namespace Platform::Sdk::Max
