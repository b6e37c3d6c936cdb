/*
 * Plays the part of the AdMob SDK: it answers load, show and register calls with outcomes read
 * from a FormatBehaviour, and records the requests and events under one back end name. A call
 * picks its behaviour by ad unit or format, fixes the outcome, and hands the rest to
 * detail::Deliver, so answers and events come later from the queue. Settings, counters and the
 * list of live native ads sit in one State per engine, reached through S(). Full-screen ads and
 * banners queue their steps through Raise, which drops a step once its object is gone or
 * destroyed. Event handlers may destroy the object that calls them, so the banner and native paths
 * check destroyed_ again between events.
 */
#include "platform/sdk/Admob.h"

#include <algorithm>
#include <stdexcept>
#include <cmath>

#include "Simulation.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Sdk::Admob {

namespace {

constexpr const char* kSdk = "AdMob";
constexpr const char* kBackend = "admob";
constexpr const char* kAdMobAdapter = "com.google.ads.mediation.admob.AdMobAdapter";

// One instance belongs to each engine, so a new engine starts with fresh settings and counts. The
// pointers below are shared because ads and views keep their own handle on the counters and may
// touch them in their destructors.
struct State {
    bool configured = false;
    Behaviour behaviour;
    bool pauseOnBackground = false;
    bool mainThreadEvents = false;
    bool initialized = false;
    // Shared with every ad, which may outlive the engine's statics at shutdown.
    std::shared_ptr<int> loaded = std::make_shared<int>(0);
    std::shared_ptr<int> views = std::make_shared<int>(0);
    // The native ads handed out and not destroyed; an ad reaches it through a weak handle.
    std::shared_ptr<std::vector<std::shared_ptr<NativeAd>>> natives = std::make_shared<std::vector<std::shared_ptr<NativeAd>>>();
    // Counts every waterfall built, for failed loads too, and supplies the number in the response
    // id.
    std::uint64_t responses = 0;
};

// The match is exact and case sensitive. An unknown name gives nullopt, so the reader can tell a
// bad value from a real state.
std::optional<AdapterState> ParseAdapterState(std::string_view name) {
    if (name == "Ready") return AdapterState::Ready;
    if (name == "NotReady") return AdapterState::NotReady;
    return std::nullopt;
}

// An error is {"code": whole number, "message": text}; anything else is refused whole.
void ReadError(const SdkSection& section, const char* key, std::optional<AdError>& out) {
    // An absent key leaves the current value of out alone, so the setting made before the file was
    // read still stands.
    const auto error = section.Object(key);
    if (!error) return;
    if (!error->Has("code") || !error->Has("message")) {
        section.Reject(key, "must be {\"code\": whole number, \"message\": text}");
        return;
    }
    AdError value;
    // Both fields must read properly before out is touched, so an error with a good code and a bad
    // message changes nothing.
    if (error->Integer("code", value.code) && error->Text("message", value.message)) out = value;
}

// Serves both the format sections and the per-unit sections, so the two accept the same keys.
void ReadFormat(const SdkSection& s, FormatBehaviour& f) {
    // Keep this list in step with the reads below: a key that is read there but not named here
    // would be reported as unknown.
    s.RejectUnknown({"fill", "load_seconds", "load_error", "load_never_answers", "load_answers_null", "show_seconds",
                     "show_error", "fail_then_close", "reward", "reward_seconds", "reward_twice", "reward_type",
                     "reward_amount", "click", "paid_micros", "currency", "paid_missing", "ad_source",
                     "adapter_responses", "refresh_seconds", "icon", "headline", "body", "cta", "adchoices", "advertiser",
                     "register_fails", "register_throws"});
    s.Bool("fill", f.fill);
    s.Seconds("load_seconds", f.loadSeconds);
    ReadError(s, "load_error", f.loadError);
    s.Bool("load_never_answers", f.loadNeverAnswers);
    s.Bool("load_answers_null", f.loadAnswersNull);
    s.Seconds("show_seconds", f.showSeconds);
    ReadError(s, "show_error", f.showError);
    s.Bool("fail_then_close", f.failThenClose);
    s.Bool("reward", f.reward);
    s.Seconds("reward_seconds", f.rewardSeconds);
    s.Bool("reward_twice", f.rewardTwice);
    s.Text("reward_type", f.rewardType);
    s.Number("reward_amount", f.rewardAmount);
    s.Bool("click", f.click);
    s.Integer("paid_micros", f.paidMicros, std::int64_t{0});
    s.Text("currency", f.currency);
    s.Bool("paid_missing", f.paidMissing);
    s.Text("ad_source", f.adSource);
    s.TextList("adapter_responses", f.adapterResponses);
    s.Seconds("refresh_seconds", f.refreshSeconds);
    s.Text("icon", f.icon);
    s.Text("headline", f.headline);
    s.Text("body", f.body);
    s.Text("cta", f.callToAction);
    s.Text("adchoices", f.adChoices);
    s.Text("advertiser", f.advertiser);
    // The list is read into a local first and taken only whole. For example, ["icon", "logo"] is
    // rejected and registerFails keeps its old value, icon included in the refusal. The names must
    // match ToString(NativeAsset), because NativeAd::Register compares against that text.
    std::vector<std::string> fails;
    if (s.TextList("register_fails", fails)) {
        const std::vector<std::string> known{"icon", "headline", "body", "cta", "adchoices", "advertiser"};
        const bool ok = std::all_of(fails.begin(), fails.end(),
                                    [&](const std::string& n) { return std::find(known.begin(), known.end(), n) != known.end(); });
        if (ok) {
            f.registerFails = std::move(fails);
        } else {
            s.Reject("register_fails", "must list only icon, headline, body, cta, adchoices, advertiser");
        }
    }
    // Same whole-or-nothing rule as register_fails. An asset may stand in both lists; Register
    // looks at the throwing list first.
    std::vector<std::string> throws;
    if (s.TextList("register_throws", throws)) {
        const std::vector<std::string> known{"icon", "headline", "body", "cta", "adchoices", "advertiser"};
        const bool ok = std::all_of(throws.begin(), throws.end(),
                                    [&](const std::string& n) { return std::find(known.begin(), known.end(), n) != known.end(); });
        if (ok) {
            f.registerThrows = std::move(throws);
        } else {
            s.Reject("register_throws", "must list only icon, headline, body, cta, adchoices, advertiser");
        }
    }
}

// Lays the file's "admob" section over the defaults already in b. Without such a section b stays
// as it is.
void ApplyFile(Behaviour& b) {
    const auto section = SdkConfig::Get().Reader("admob", kSdk);
    if (!section) return;
    section->RejectUnknown({"init_seconds", "init_fails", "adapters", "interstitial", "rewarded", "app_open", "banner", "mrec",
                             "native", "units"});
    section->Seconds("init_seconds", b.initSeconds);
    section->Bool("init_fails", b.initFails);
    if (const auto adapters = section->Object("adapters")) {
        // The adapter map is built aside and replaces the default one only if every entry is
        // valid. After the first bad state, ok stays false and the && skips reading the remaining
        // entries. An empty object is valid and leaves no adapters.
        InitializationStatus read;
        bool ok = true;
        for (const auto& [name, value] : adapters->json().items()) {
            AdapterState state{};
            ok = ok && adapters->Enum(name, state, ParseAdapterState, "Ready, NotReady");
            if (ok) read[name] = AdapterStatus{state, ToString(state), 0};
        }
        if (ok) b.adapters = std::move(read);
    }
    for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::Banner, AdFormat::Mrec,
                                   AdFormat::Native}) {
        // ToString(format) is the section's key here and also the name used in the records, so
        // changing that text changes the file format too.
        if (const auto f = section->Object(ToString(format))) ReadFormat(*f, b.formats[format]);
    }
    if (const auto units = section->Object("units")) {
        for (const auto& [id, value] : units->json().items()) {
            // A unit's entry is filled from its own section and takes nothing from the section of
            // its format. If "interstitial" sets load_seconds to 5 and a unit sets only fill, that
            // unit loads with the default delay, not 5.
            if (const auto unit = units->Object(id)) ReadFormat(*unit, b.units[id]);
        }
    }
}

// The single way to the state. The file is applied on first use in an engine and not again, so
// changes a test makes through Simulation() are not overwritten by later calls.
State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        // Set before the file is read, so a call that came back here during the read would not
        // start a second one.
        s.configured = true;
        ApplyFile(s.behaviour);
    }
    return s;
}

AdapterResponseInfo Answered(const std::string& name, std::optional<AdError> error) {
    AdapterResponseInfo info;
    info.adapterClassName = name;
    info.adSourceName = name;
    info.adError = std::move(error);
    return info;
}

// The waterfall: the configured adapters that did not fill, then the AdMob adapter with the
// outcome of this load.
ResponseInfo Response(const FormatBehaviour& f, bool filled, const std::optional<AdError>& error) {
    ResponseInfo info;
    // The increment comes first, so the ids of an engine run sim-response-1, sim-response-2 and so
    // on.
    info.responseId = "sim-response-" + std::to_string(++S().responses);
    for (const auto& name : f.adapterResponses) info.adapterResponses.push_back(Answered(name, AdError{3, "No fill.", "com.google.android.gms.ads"}));
    // With adapter_responses of ["A", "B"] and a fill, the list holds three entries: A and B with
    // code 3, then AdMob with no error. On a failed load the AdMob entry carries that load's error
    // instead.
    AdapterResponseInfo admob = Answered(kAdMobAdapter, filled ? std::nullopt : error);
    admob.adSourceName = f.adSource;
    admob.adSourceInstanceName = f.adSource + " (default)";
    info.adapterResponses.push_back(admob);
    // Only a filled load names a winning adapter. After a failure the class name and the loaded
    // adapter entry keep their default values, while the waterfall above is still filled in.
    if (filled) {
        info.mediationAdapterClassName = kAdMobAdapter;
        info.loadedAdapterResponseInfo = admob;
    }
    return info;
}

// Records a load's failure and gives the error its caller hears, with the waterfall.
LoadAdError FailedLoad(RecordParams params, const AdError& error, const FormatBehaviour& f) {
    params.emplace_back("code", std::int64_t{error.code});
    params.emplace_back("message", error.message);
    Recorder::Get().Add(kBackend, "load_result", "failed", std::move(params));
    LoadAdError loadError;
    // Assigns only the AdError part of the derived object (code, message, domain); the waterfall
    // is added separately on the next line.
    static_cast<AdError&>(loadError) = error;
    loadError.responseInfo = Response(f, false, error);
    return loadError;
}

// The error a load meets before looking at fill: the configured one, else offline.
std::optional<AdError> LoadErrorOf(const FormatBehaviour& f) {
    // The order decides which error wins. With no configured error, a device that is offline and
    // also set to no fill gets code 2, not 3.
    std::optional<AdError> error = f.loadError;
    if (!error && Engine::Current().device().reachability == NetworkReachability::NotReachable) {
        error = AdError{2, "Network error."};
    }
    if (!error && !f.fill) error = AdError{3, "No fill."};
    return error;
}

// Rounds instead of cutting off, because 1.005 * 1000.0 falls just below 1005 in a double and a
// plain cast would give 1004. The durations recorded with it are the configured delays, not
// measured times.
std::int64_t Millis(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1000.0)); }

}  // namespace

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "app_open";
        case AdFormat::Banner: return "banner";
        case AdFormat::Mrec: return "mrec";
        case AdFormat::Native: return "native";
    }
    return "interstitial";
}

const char* ToString(AdapterState state) { return state == AdapterState::Ready ? "Ready" : "NotReady"; }

std::string ToString(const AdError& error) {
    return "Code: " + std::to_string(error.code) + ", Message: " + error.message + ", Domain: " + error.domain;
}

// One failed and one filled adapter read as "AdapterResponses: [A 3,
// com.google.ads.mediation.admob.AdMobAdapter NA]"; NA stands where an adapter has no error.
std::string ToString(const ResponseInfo& info) {
    std::string out = "{ResponseId: " + info.responseId + ", MediationAdapterClassName: " + info.mediationAdapterClassName +
                      ", AdapterResponses: [";
    for (std::size_t i = 0; i < info.adapterResponses.size(); ++i) {
        const auto& r = info.adapterResponses[i];
        if (i > 0) out += ", ";
        out += r.adapterClassName + " " + (r.adError ? std::to_string(r.adError->code) : std::string("NA"));
    }
    return out + "]}";
}

// An entry for the ad unit wins over the one for its format, and the two are not merged. The
// result is a reference into the maps or to a shared constant, so callers that need the values
// later, inside a queued step, take a copy.
const FormatBehaviour& Behaviour::For(AdFormat format, const std::string& adUnitId) const {
    if (const auto it = units.find(adUnitId); it != units.end()) return it->second;
    if (const auto it = formats.find(format); it != formats.end()) return it->second;
    static const FormatBehaviour kDefaults;
    return kDefaults;
}

Behaviour& Simulation() { return S().behaviour; }

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { S().pauseOnBackground = pause; }
void MobileAds::SetRaiseAdEventsOnMainThread(bool onMainThread) { S().mainThreadEvents = onMainThread; }
bool MobileAds::RaiseAdEventsOnMainThread() { return S().mainThreadEvents; }
bool MobileAds::IsInitialized() { return S().initialized; }
int MobileAds::LoadedAdCount() { return *S().loaded; }
int MobileAds::BannerViewCount() { return *S().views; }
int MobileAds::LiveNativeAdCount() { return static_cast<int>(S().natives->size()); }

// The outcome and the adapter list are fixed at the call, so changing the behaviour while the
// answer is pending has no effect on it. A failed start is reported as nullopt.
void MobileAds::Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) {
    State& s = S();
    Recorder::Get().Add(kBackend, "init", "initialize");
    const bool fails = s.behaviour.initFails;
    const InitializationStatus adapters = s.behaviour.adapters;
    detail::Deliver(s.behaviour.initSeconds, [fails, adapters, onComplete = std::move(onComplete)] {
        // Set before the callback runs, so code in the callback already sees IsInitialized()
        // return true. It is set even when no callback was given.
        if (!fails) S().initialized = true;
        if (!onComplete) return;
        if (fails) {
            onComplete(std::nullopt);
        } else {
            onComplete(adapters);
        }
    });
}

// --- full-screen ads -----------------------------------------------------------------------------

FullScreenAd::FullScreenAd(Key, AdFormat format, std::string adUnitId, ResponseInfo info)
    : format_(format), adUnitId_(std::move(adUnitId)), responseInfo_(std::move(info)), loaded_(S().loaded) {
    // Counts the ad as loaded. Destroy and the destructor share the matching decrement through
    // destroyed_, so it happens once per ad.
    ++*loaded_;
}

FullScreenAd::~FullScreenAd() {
    // An ad released while it covers the screen has to uncover it here: its queued closing step
    // can no longer lock the ad and will not run.
    detail::CoverScreen(covering_, false);
    if (!destroyed_) --*loaded_;
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // From here on Raise skips the steps still in the queue, so a destroyed ad sends no further
    // events from them, the closing event included.
    destroyed_ = true;
    detail::CoverScreen(covering_, false);
    --*loaded_;
}

// The outcome is settled now and delivered after loadSeconds. Going offline between the call and
// the answer therefore does not turn a successful load into a failure.
void FullScreenAd::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) {
    (void)request;
    const FormatBehaviour& f = S().behaviour.For(format, adUnitId);
    Recorder::Get().Add(kBackend, "load", ToString(format), {{"ad_unit_id", adUnitId}});
    // The request has been recorded by now, so this case shows up as a "load" with no
    // "load_result" after it, and the callback is never called.
    if (f.loadNeverAnswers) return;

    std::optional<AdError> error = f.loadError;
    if (!error && Engine::Current().device().reachability == NetworkReachability::NotReachable) {
        error = AdError{2, "Network error."};
    }
    if (!error && !f.fill) error = AdError{3, "No fill."};
    // An error takes precedence over the null answer. The null case gives the callback neither an
    // ad nor an error, which callers have to cope with separately.
    const bool answersNull = f.loadAnswersNull && !error;
    const double seconds = f.loadSeconds;
    const FormatBehaviour copy = f;
    detail::Deliver(seconds, [format, adUnitId, error, answersNull, seconds, copy, onLoaded = std::move(onLoaded)] {
        RecordParams params{{"format", std::string(ToString(format))}, {"ad_unit_id", adUnitId}, {"duration_ms", Millis(seconds)}};
        if (answersNull) {
            Recorder::Get().Add(kBackend, "load_result", "null", std::move(params));
            if (onLoaded) onLoaded(nullptr, std::nullopt);
            return;
        }
        if (error) {
            const LoadAdError loadError = FailedLoad(std::move(params), *error, copy);
            if (onLoaded) onLoaded(nullptr, loadError);
            return;
        }
        Recorder::Get().Add(kBackend, "load_result", "loaded", std::move(params));
        // The ad must be owned by a shared_ptr, since Raise relies on weak_from_this to find it
        // again.
        auto ad = std::make_shared<FullScreenAd>(Key{}, format, adUnitId, Response(copy, true, std::nullopt));
        if (onLoaded) {
            onLoaded(std::move(ad), std::nullopt);
        } else {
            // With no callback there is nobody to own the ad, so the loaded count goes up and
            // straight back down.
            ad->Destroy();
        }
    });
}

void FullScreenAd::Record(const char* event) const {
    Recorder::Get().Add(kBackend, "ad_event", event, {{"format", std::string(ToString(format_))}, {"ad_unit_id", adUnitId_}});
}

// Each step runs later from the queue, and only while the ad is alive and not destroyed.
void FullScreenAd::Raise(double seconds, std::function<void(FullScreenAd&)> step) {
    // Holds only a weak handle, so queued steps do not keep an ad alive after its owner lets go.
    detail::Deliver(seconds, [weak = weak_from_this(), step = std::move(step)] {
        const auto self = weak.lock();
        if (self && !self->destroyed_) step(*self);
    });
}

// Queues the whole life of a showing at once: opening with impression and paid value, then reward
// and closing. Each delay counts from this call, not from the step before. With reward_seconds 5
// and show_seconds 3 the reward therefore arrives after the ad has closed.
void FullScreenAd::Show(std::function<void(Reward)> onReward) {
    Recorder::Get().Add(kBackend, "show", ToString(format_), {{"ad_unit_id", adUnitId_}});
    // A copy, because the queued steps below use these values after this call has returned.
    const FormatBehaviour f = S().behaviour.For(format_, adUnitId_);
    std::optional<AdError> error = f.showError;
    if (!error && !CanShowAd()) error = AdError{4, "The ad has already been shown or destroyed."};
    // Set after the CanShowAd check and before anything is queued, so a second Show made before
    // the first has opened is already refused. A showing that fails through show_error uses up the
    // ad as well.
    shown_ = true;
    if (error) {
        // Failures also arrive from the queue, never inside Show. With fail_then_close set, the
        // failure is followed by a closed event for an ad that never opened. An ad already
        // destroyed hears nothing, since Raise drops the step.
        Raise(0.0, [error = *error, close = f.failThenClose](FullScreenAd& ad) {
            ad.Record("show_failed");
            ad.OnAdFullScreenContentFailed.Invoke(error);
            if (close) {
                ad.Record("closed");
                detail::CoverScreen(ad.covering_, false);
                ad.OnAdFullScreenContentClosed.Invoke();
            }
        });
        return;
    }
    Raise(0.0, [f](FullScreenAd& ad) {
        ad.Record("opened");
        detail::CoverScreen(ad.covering_, true);
        ad.OnAdFullScreenContentOpened.Invoke();
        ad.Record("impression");
        ad.OnAdImpressionRecorded.Invoke();
        std::optional<AdValue> value;
        // With paid_missing the handler receives nullopt, while the record still gets an entry
        // with zero micros, an empty currency and precision 0.
        if (!f.paidMissing) value = AdValue{f.paidMicros, f.currency, 3};
        Recorder::Get().Add(kBackend, "paid", ToString(ad.format_),
                            {{"ad_unit_id", ad.adUnitId_},
                             {"value_micros", value ? value->valueMicros : std::int64_t{0}},
                             {"currency", value ? value->currencyCode : std::string()},
                             {"precision", std::int64_t{value ? value->precision : 0}}});
        ad.OnAdPaid.Invoke(value);
        if (f.click) {
            ad.Record("clicked");
            ad.OnAdClicked.Invoke();
        }
    });
    // Only the rewarded format pays out, whatever the other formats have configured. With
    // reward_twice the same step is queued two times, so the callback and the record both see two
    // rewards.
    if (format_ == AdFormat::Rewarded && f.reward) {
        const Reward reward{f.rewardType, f.rewardAmount};
        for (int i = 0; i < (f.rewardTwice ? 2 : 1); ++i) {
            Raise(f.rewardSeconds, [reward, onReward](FullScreenAd& ad) {
                ad.Record("reward");
                if (onReward) onReward(reward);
            });
        }
    }
    Raise(f.showSeconds, [](FullScreenAd& ad) {
        ad.Record("closed");
        detail::CoverScreen(ad.covering_, false);
        ad.OnAdFullScreenContentClosed.Invoke();
    });
}

// --- banner views ------------------------------------------------------------------------------

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) {
    const auto& device = Engine::Current().device();
    // Pixels are turned into dp against a base of 160 dpi, which is also assumed when the device
    // reports no dpi. A 420 dpi screen has density 2.625, so 1080 pixels become 411 dp.
    const double density = (device.dpi > 0.f ? device.dpi : 160.f) / 160.0;
    const int width = widthDp == FullWidth ? static_cast<int>(std::lround(device.screenWidth / density)) : widthDp;
    long height = std::lround(width * 50.0 / 320.0);
    // Height follows the 320 by 50 shape within 50 to 90 dp, then may not pass 15 percent of the
    // screen height. At 420 dpi, a 1080 by 2400 screen gives 411 wide and 64 high. Turned
    // sideways, 914 wide would give 143, is clamped to 90, and the cap of 62 wins. The cap itself
    // is never below 50.
    height = std::clamp(height, 50L, 90L);
    const long cap = std::max(50L, std::lround(device.screenHeight / density * 0.15));
    return {width, static_cast<int>(std::min(height, cap)), true};
}

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "Top";
}

BannerView::BannerView(Key, std::string adUnitId, AdSize size, std::optional<AdPosition> anchor, int xDp, int yDp)
    : adUnitId_(std::move(adUnitId)),
      format_(size == AdSize::MediumRectangle() ? AdFormat::Mrec : AdFormat::Banner),
      size_(size),
      anchor_(anchor),
      xDp_(xDp),
      yDp_(yDp),
      views_(S().views) {
    // Counts views that exist, loaded or not. Destroy and the destructor share the one decrement
    // through destroyed_.
    ++*views_;
}

BannerView::~BannerView() {
    if (!destroyed_) --*views_;
}

// Both Create overloads end here. Without an anchor the view is placed by its dp offsets, and the
// record then holds x_dp and y_dp in place of a position.
std::shared_ptr<BannerView> BannerView::Make(const std::string& adUnitId, AdSize size, std::optional<AdPosition> anchor,
                                             int xDp, int yDp) {
    auto view = std::make_shared<BannerView>(Key{}, adUnitId, size, anchor, xDp, yDp);
    RecordParams params{{"format", std::string(ToString(view->format_))}, {"ad_unit_id", adUnitId}};
    if (anchor) {
        params.emplace_back("position", std::string(ToString(*anchor)));
    } else {
        params.emplace_back("x_dp", std::int64_t{xDp});
        params.emplace_back("y_dp", std::int64_t{yDp});
    }
    params.emplace_back("width_dp", std::int64_t{size.width});
    params.emplace_back("height_dp", std::int64_t{size.height});
    Recorder::Get().Add(kBackend, "banner_view", "created", std::move(params));
    return view;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, AdPosition position) {
    return Make(adUnitId, size, position, 0, 0);
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, int xDp, int yDp) {
    return Make(adUnitId, size, std::nullopt, xDp, yDp);
}

// Looks the behaviour up afresh on each call, so a change made between two loads applies to the
// next one, refreshes included.
const FormatBehaviour& BannerView::Behave() const { return S().behaviour.For(format_, adUnitId_); }

void BannerView::Record(const char* kind, const char* name) const {
    Recorder::Get().Add(kBackend, kind, name, {{"format", std::string(ToString(format_))}, {"ad_unit_id", adUnitId_}});
}

void BannerView::Raise(double seconds, std::function<void(BannerView&)> step) {
    detail::Deliver(seconds, [weak = weak_from_this(), step = std::move(step)] {
        const auto self = weak.lock();
        if (self && !self->destroyed_) step(*self);
    });
}

// The returned number is the one the loaded or failed event will carry, which lets a caller match
// answers to requests. A destroyed view returns 0 and records nothing.
std::uint64_t BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) return 0;
    lastRequest_ = request;
    RecordParams params{{"ad_unit_id", adUnitId_}};
    for (const auto& [key, value] : request.extras) {
        if (key == "collapsible") params.emplace_back("collapsible", value);
    }
    Recorder::Get().Add(kBackend, "load", ToString(format_), std::move(params));
    const std::uint64_t number = ++loads_;
    Load(number);
    return number;
}

// One load, asked by the caller (its number) or by the view's own refresh (0).
void BannerView::Load(std::uint64_t number) {
    const FormatBehaviour& f = Behave();
    if (f.loadNeverAnswers) return;
    const std::optional<AdError> error = LoadErrorOf(f);
    const double seconds = f.loadSeconds;
    const FormatBehaviour copy = f;
    Raise(seconds, [number, error, seconds, copy](BannerView& view) {
        RecordParams params{{"format", std::string(ToString(view.format_))},
                            {"ad_unit_id", view.adUnitId_},
                            {"duration_ms", Millis(seconds)}};
        // A failure leaves the previous ad, its impression flag and its refresh round untouched.
        // It also queues no refresh, so after a failed refresh the cycle rests until another load
        // succeeds.
        if (error) {
            params.emplace_back("code", std::int64_t{error->code});
            params.emplace_back("message", error->message);
            Recorder::Get().Add(kBackend, "load_result", "failed", std::move(params));
            LoadAdError loadError;
            static_cast<AdError&>(loadError) = *error;
            loadError.responseInfo = Response(copy, false, error);
            view.OnBannerAdLoadFailed.Invoke(number, loadError);
            return;
        }
        Recorder::Get().Add(kBackend, "load_result", "loaded", std::move(params));
        view.response_ = Response(copy, true, std::nullopt);
        // Cleared before the loaded event, so a handler that calls Show at once gets the new ad's
        // impression. The Impress call further down then finds it already counted and does
        // nothing.
        view.impressed_ = false;
        const std::uint64_t round = ++view.refreshRound_;
        view.OnBannerAdLoaded.Invoke(number);
        // The handler may have destroyed the view; going on would report an impression for it.
        if (view.destroyed_) return;
        if (view.visible_) view.Impress();
        if (copy.refreshSeconds > 0) {
            view.Raise(copy.refreshSeconds, [round](BannerView& v) {
                // Keeps a single refresh cycle going. If round 1 has a timer pending and a new
                // load succeeds, the round becomes 2; the old timer then finds 1 != 2 and does
                // nothing, leaving only the timer of round 2.
                if (v.refreshRound_ == round) v.Load(0);
            });
        }
    });
}

// The ad on show is seen: its impression and paid value, once per ad; a configured click opens
// the landing page over the game for show_seconds.
void BannerView::Impress() {
    // Show may come before any ad has loaded. Nothing is counted then, and Load calls this again
    // when the ad arrives, because visible_ is already set.
    if (impressed_ || !response_) return;
    impressed_ = true;
    const FormatBehaviour f = Behave();
    Record("ad_event", "impression");
    OnAdImpressionRecorded.Invoke();
    // Each event below is followed by the same check, since any handler may destroy the view and
    // end the sequence.
    if (destroyed_) return;
    std::optional<AdValue> value;
    if (!f.paidMissing) value = AdValue{f.paidMicros, f.currency, 3};
    Recorder::Get().Add(kBackend, "paid", ToString(format_),
                        {{"ad_unit_id", adUnitId_},
                         {"value_micros", value ? value->valueMicros : std::int64_t{0}},
                         {"currency", value ? value->currencyCode : std::string()},
                         {"precision", std::int64_t{value ? value->precision : 0}}});
    OnAdPaid.Invoke(value);
    if (destroyed_ || !f.click) return;
    Record("ad_event", "clicked");
    OnAdClicked.Invoke();
    if (destroyed_) return;
    Record("ad_event", "opened");
    OnAdFullScreenContentOpened.Invoke();
    // The landing page closes through Raise, so destroying the view in the meantime also cancels
    // the closed event.
    Raise(f.showSeconds, [](BannerView& v) {
        v.Record("ad_event", "closed");
        v.OnAdFullScreenContentClosed.Invoke();
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    Record("show", ToString(format_));
    visible_ = true;
    Impress();
}

void BannerView::Hide() {
    if (destroyed_) return;
    Record("hide", ToString(format_));
    // Only the visibility changes; loads and refreshes go on. An ad that arrives while the view is
    // hidden gets its impression at the next Show.
    visible_ = false;
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    --*views_;
    Record("banner_view", "destroyed");
}

// --- native ads ----------------------------------------------------------------------------------

namespace {

// A tiny image of the given name, as the SDK downloads the ad's assets before it answers.
Ref<Texture2D> Image(const std::string& name) {
    // An empty name means the ad comes without this image, and the caller gets an empty handle.
    if (name.empty()) return {};
    return Texture2D::LoadImage(std::string("\x89PNG\r\n\x1a\n", 8) + name, name);
}

void RecordPaid(const char* format, const std::string& adUnitId, const std::optional<AdValue>& value) {
    Recorder::Get().Add(kBackend, "paid", format,
                        {{"ad_unit_id", adUnitId},
                         {"value_micros", value ? value->valueMicros : std::int64_t{0}},
                         {"currency", value ? value->currencyCode : std::string()},
                         {"precision", std::int64_t{value ? value->precision : 0}}});
}

}  // namespace

const char* ToString(NativeAsset asset) {
    switch (asset) {
        case NativeAsset::Icon: return "icon";
        case NativeAsset::Headline: return "headline";
        case NativeAsset::Body: return "body";
        case NativeAsset::CallToAction: return "cta";
        case NativeAsset::AdChoices: return "adchoices";
        case NativeAsset::Advertiser: return "advertiser";
    }
    return "icon";
}

NativeAd::NativeAd(Key, std::string adUnitId, ResponseInfo info, const FormatBehaviour& behaviour, std::weak_ptr<AdLoader> loader)
    : adUnitId_(std::move(adUnitId)),
      responseInfo_(std::move(info)),
      behaviour_(behaviour),
      loader_(std::move(loader)),
      icon_(Image(behaviour.icon)),
      adChoices_(Image(behaviour.adChoices)),
      headline_(behaviour.headline),
      body_(behaviour.body),
      callToAction_(behaviour.callToAction),
      advertiser_(behaviour.advertiser) {}

// The textures go with the engine; only Destroy frees them early.
NativeAd::~NativeAd() = default;

// Frees the images, forgets the registered objects and takes the ad off the live list. A second
// call does nothing.
void NativeAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    registered_.clear();
    Texture2D::Destroy(icon_);
    Texture2D::Destroy(adChoices_);
    icon_ = {};
    adChoices_ = {};
    Recorder::Get().Add(kBackend, "native_ad", "destroyed", {{"ad_unit_id", adUnitId_}});
    // Last: the list may hold the only other handle on this ad.
    const auto keep = shared_from_this();
    // The handle taken just above keeps the ad alive until this function returns. Erasing the
    // list's entry could otherwise release the last one while the comparison is still using this.
    auto& live = *S().natives;
    std::erase_if(live, [this](const std::shared_ptr<NativeAd>& ad) { return ad.get() == this; });
}

Ref<GameObject> NativeAd::Registered(NativeAsset asset) const {
    const auto it = registered_.find(asset);
    // Gives an empty handle for an asset that was not registered, and for all assets after
    // Destroy.
    return it == registered_.end() ? Ref<GameObject>() : it->second;
}

// Ends in one of three ways: a throw, a refusal, or the object being stored. A destroyed ad or an
// empty object is refused, even for an asset that is set to throw. Registering an asset again
// replaces its object.
bool NativeAd::Register(NativeAsset asset, const Ref<GameObject>& object) {
    const char* name = ToString(asset);
    const auto& fails = behaviour_.registerFails;
    const auto& throws = behaviour_.registerThrows;
    if (!destroyed_ && object && std::find(throws.begin(), throws.end(), name) != throws.end()) {
        // The SDK's view binding raising, as the real module does when the view cannot take the asset.
        Recorder::Get().Add(kBackend, "native_register", name, {{"ad_unit_id", adUnitId_}, {"result", std::string("threw")}});
        throw std::runtime_error(std::string("the ") + name + " view cannot be registered");
    }
    const bool ok = !destroyed_ && object && std::find(fails.begin(), fails.end(), name) == fails.end();
    Recorder::Get().Add(kBackend, "native_register", name,
                        {{"ad_unit_id", adUnitId_}, {"result", std::string(ok ? "ok" : "refused")}});
    if (!ok) return false;
    registered_[asset] = object;
    // The first successful registration counts as the ad being seen. The flag is set when the step
    // is queued, not when it runs, so registering several assets in a row still gives one
    // impression.
    if (!impressed_) {
        impressed_ = true;
        detail::Deliver(0.0, [weak = weak_from_this()] {
            if (const auto self = weak.lock(); self && !self->destroyed_) self->Impress();
        });
    }
    return true;
}

void NativeAd::Impress() {
    Recorder::Get().Add(kBackend, "ad_event", "impression", {{"format", std::string("native")}, {"ad_unit_id", adUnitId_}});
    // The impression event belongs to the loader, which may be gone by now. The event is then
    // skipped, but the paid value below is still reported on the ad itself.
    if (const auto loader = loader_.lock()) loader->OnNativeAdImpression.Invoke();
    if (destroyed_) return;
    std::optional<AdValue> value;
    if (!behaviour_.paidMissing) value = AdValue{behaviour_.paidMicros, behaviour_.currency, 3};
    RecordPaid("native", adUnitId_, value);
    OnPaidEvent.Invoke(value);
}

AdLoader::AdLoader(Key, std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

std::shared_ptr<AdLoader> AdLoader::Create(const std::string& adUnitId) { return std::make_shared<AdLoader>(Key{}, adUnitId); }

// Answers through the loader's events rather than a callback, so handlers should be attached
// before the answer is delivered. Every call that gets filled creates a separate ad.
void AdLoader::LoadAd(const AdRequest& request) {
    (void)request;
    const FormatBehaviour& f = S().behaviour.For(AdFormat::Native, adUnitId_);
    Recorder::Get().Add(kBackend, "load", "native", {{"ad_unit_id", adUnitId_}});
    if (f.loadNeverAnswers) return;
    const std::optional<AdError> error = LoadErrorOf(f);
    const double seconds = f.loadSeconds;
    // The SDK holds the loader until it has answered.
    detail::Deliver(seconds, [self = shared_from_this(), error, seconds, copy = f] {
        RecordParams params{{"format", std::string("native")}, {"ad_unit_id", self->adUnitId_}, {"duration_ms", Millis(seconds)}};
        if (error) {
            self->OnAdFailedToLoad.Invoke(FailedLoad(std::move(params), *error, copy));
            return;
        }
        Recorder::Get().Add(kBackend, "load_result", "loaded", std::move(params));
        auto ad = std::make_shared<NativeAd>(NativeAd::Key{}, self->adUnitId_, Response(copy, true, std::nullopt), copy,
                                             std::weak_ptr<AdLoader>(self));
        // The list owns the ad until NativeAd::Destroy, so an ad whose handle is dropped without
        // Destroy still counts in LiveNativeAdCount. It is added before the event, so a handler
        // that destroys the ad at once finds it there to remove.
        S().natives->push_back(ad);
        self->OnNativeAdLoaded.Invoke(std::move(ad));
    });
}

}  // namespace Platform::Sdk::Admob
