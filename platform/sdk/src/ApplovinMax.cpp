/*
 * Simulates the MAX ad SDK inside the process: a public call is recorded, and its answer comes
 * later through detail::Deliver, recorded as a callback just before the matching event is raised.
 * A Behaviour, read from the SDK file on first use, decides whether, when and how a request is
 * answered. Full-screen ads run from load to a ready flag, then to show, display, revenue, reward
 * and hide, one at a time; banners and MRECs live as views that pay once they are both loaded and
 * shown. Everything shares one State held by the current engine, which delayed answers fetch again
 * through S() when they run.
 */
#include "platform/sdk/ApplovinMax.h"

#include <cmath>

#include "Simulation.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Sdk::Max {

namespace {

constexpr const char* kSdk = "AppLovin";
constexpr const char* kBackend = "max";
// A shown ad is displayed this long after the show request; its later events count from there.
constexpr double kDisplaySeconds = 0.1;

// ApplyFile walks this list to read the per-format sections, so a format left out here would have
// its section ignored.
constexpr AdFormat kFormats[] = {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec};

// One banner or MREC, keyed by its unit id in State::views. The loaded and shown flags move
// independently, because a view may be shown before its load has answered.
struct View {
    bool isMRec = false;
    bool loaded = false;
    bool shown = false;
    bool paid = false;  // the loaded ad's revenue was paid: once, when it first shows
    AdInfo info;        // the loaded ad's
    AdViewPosition position = AdViewPosition::BottomCenter;
    std::uint64_t generation = 0;  // each creation loads anew; an older load's answer is dropped
};

// The three full-screen formats share one ready map and one showing id, both keyed by the unit id
// alone, while their events are kept apart by format.
struct State {
    bool configured = false;
    Behaviour behaviour;
    // Set by the first InitializeSdk and kept even when no answer is configured; initialized turns
    // true only when the answer is delivered.
    bool initRequested = false;
    bool initialized = false;
    Event<SdkConfiguration> onInitialized;
    FullscreenEvents appOpen, interstitial, rewarded;
    AdViewEvents banner, mrec;
    std::map<std::string, bool> ready;  // full-screen unit id -> an ad is loaded and not yet shown
    std::map<std::string, View> views;
    // The unit id of the full-screen ad that holds the screen, from its accepted show request
    // until it is hidden; empty when there is none.
    std::string showing;
    bool covering = false;  // the shown ad is on top of the game
};

void ApplyFile(Behaviour& b);

// The file is applied on the first access in an engine, so changes made through Simulation() land
// on top of it and are not overwritten. The flag is set before the read, so the file is applied at
// most once even if reading throws.
State& S() {
    State& s = Engine::Current().Static<State>();
    if (!s.configured) {
        s.configured = true;
        ApplyFile(s.behaviour);
    }
    return s;
}

void Call(std::string name, RecordParams params = {}) { Recorder::Get().Add(kBackend, "call", std::move(name), std::move(params)); }
void Callback(std::string name, RecordParams params) { Recorder::Get().Add(kBackend, "callback", std::move(name), std::move(params)); }

RecordParams Unit(const std::string& id) { return {{"ad_unit_id", id}}; }

// --- the SDK file -------------------------------------------------------------------------------

constexpr ErrorCode kNamedCodes[] = {ErrorCode::Unspecified, ErrorCode::NoFill, ErrorCode::AdLoadFailed, ErrorCode::AdDisplayFailed,
                                     ErrorCode::NetworkError, ErrorCode::NetworkTimeout, ErrorCode::NoNetwork,
                                     ErrorCode::FullscreenAdAlreadyShowing, ErrorCode::FullscreenAdNotReady};

// Compares against ToString, so the names accepted in the file are exactly the names written to
// the records. The match is case-sensitive.
std::optional<ErrorCode> ParseCode(std::string_view name) {
    for (const ErrorCode c : kNamedCodes) {
        if (ToString(c) == name) return c;
    }
    return std::nullopt;
}

// A code by its name ("NoFill") or by any whole number.
bool ReadCode(const SdkSection& section, const char* key, ErrorCode& out) {
    const nlohmann::json* v = section.Member(key);
    if (v && v->is_string()) {
        return section.Enum(key, out, ParseCode,
                            "Unspecified, NoFill, AdLoadFailed, AdDisplayFailed, NetworkError, NetworkTimeout, NoNetwork, "
                            "FullscreenAdAlreadyShowing, FullscreenAdNotReady, or a number");
    }
    // A value that is not text goes through here as a number and is cast unchecked, so a code with
    // no name in the enum is kept and later printed as its digits.
    int code = static_cast<int>(out);
    if (!section.Integer(key, code)) return false;
    out = static_cast<ErrorCode>(code);
    return true;
}

// Builds the error in a local and assigns it only when every part was read, so a malformed section
// leaves the error that `out` already held, for instance one inherited from the ads section. A
// good section replaces that error whole; the two are not merged.
void ReadError(const SdkSection& section, const char* key, std::optional<ErrorInfo>& out) {
    const auto error = section.Object(key);
    if (!error) return;
    ErrorInfo info;
    bool ok = ReadCode(*error, "code", info.code) && error->Text("message", info.message);
    if (const nlohmann::json* waterfall = error->Member("waterfall"); ok && waterfall) {
        if (!waterfall->is_array()) {
            error->Reject("waterfall", "must be an array of {\"network\": text, \"code\": whole number}");
            ok = false;
        } else {
            WaterfallInfo w{"Default", {}};
            for (const auto& item : *waterfall) {
                if (!item.is_object() || !item.contains("network") || !item["network"].is_string()) {
                    error->Reject("waterfall", "must be an array of {\"network\": text, \"code\": whole number}");
                    ok = false;
                    break;
                }
                const SdkSection response(item, section.sdk(), error->path() + "waterfall.");
                NetworkResponse r{item["network"].get<std::string>(), std::nullopt};
                ErrorCode responseCode = ErrorCode::Unspecified;
                // An entry without a code keeps an empty error, which stays distinct from an entry
                // whose code is Unspecified.
                if (response.Has("code")) {
                    if (!ReadCode(response, "code", responseCode)) {
                        ok = false;
                        break;
                    }
                    r.error = responseCode;
                }
                w.networkResponses.push_back(std::move(r));
            }
            // One bad entry drops the whole error, not just its own line of the waterfall.
            if (ok) info.waterfall = std::move(w);
        }
    }
    if (ok) out = std::move(info);
}

// Reads a section over the values `b` already holds: the built-in defaults for the ads section, or
// a copy of the ads result for a single format or unit.
void ReadAd(const SdkSection& a, AdBehaviour& b) {
    a.RejectUnknown({"fill", "load_seconds", "answers", "error", "show_seconds", "show_answers", "display_error", "hide_after_display_failure",
                     "reward_seconds", "rewards", "reward_label", "reward_amount", "revenue", "network_name"});
    a.Bool("fill", b.fill);
    a.Seconds("load_seconds", b.loadSeconds);
    std::string answers;
    // Without the Has check an absent key could reach the Reject below with an empty text.
    if (a.Text("answers", answers) && a.Has("answers")) {
        if (answers == "once" || answers == "never") {
            b.answers = answers == "once";
        } else {
            a.Reject("answers", "has no value \"" + answers + "\" (one of once, never)");
        }
    }
    ReadError(a, "error", b.error);
    a.Seconds("show_seconds", b.showSeconds);
    a.Bool("show_answers", b.showAnswers);
    ReadError(a, "display_error", b.displayError);
    a.Bool("hide_after_display_failure", b.hideAfterDisplayFailure);
    a.Seconds("reward_seconds", b.rewardSeconds);
    a.Bool("late_reward", b.lateReward);
    // With 0 a rewarded ad plays through and grants nothing; with 2 or more the reward event is
    // raised that many times for one show.
    a.Integer("rewards", b.rewards, 0, 10);
    a.Text("reward_label", b.rewardLabel);
    a.Integer("reward_amount", b.rewardAmount);
    // Any number, a negative one included: the adapter must cope with what a network reports.
    a.Number("revenue", b.revenue);
    a.Text("network_name", b.networkName);
}

void ApplyFile(Behaviour& b) {
    const auto section = SdkConfig::Get().Reader("max", kSdk);
    if (!section) return;
    section->RejectUnknown({"init_seconds", "init_answers", "country_code", "adaptive_banner_height", "ads", "formats", "units"});
    section->Seconds("init_seconds", b.initSeconds);
    section->Bool("init_answers", b.initAnswers);
    section->Text("country_code", b.countryCode);
    section->Number("adaptive_banner_height", b.adaptiveBannerHeight);
    // Must be read before formats and units, since each of their entries starts as a copy of
    // b.ads.
    if (const auto ads = section->Object("ads")) ReadAd(*ads, b.ads);
    if (const auto formats = section->Object("formats")) {
        formats->RejectUnknown({"app_open", "interstitial", "rewarded", "banner", "mrec"});
        for (const AdFormat f : kFormats) {
            if (const auto one = formats->Object(Key(f))) {
                AdBehaviour ad = b.ads;
                ReadAd(*one, ad);
                b.formats[f] = ad;
            }
        }
    }
    if (const auto units = section->Object("units")) {
        for (const auto& [id, value] : units->json().items()) {
            if (const auto one = units->Object(id)) {
                // Starts from the ads section and not from the unit's format, because For returns
                // a unit's entry alone. If formats turns fill off for rewarded, a rewarded unit
                // with its own entry that sets only load_seconds still follows the fill of ads.
                AdBehaviour ad = b.ads;
                ReadAd(*one, ad);
                b.units[id] = ad;
            }
        }
    }
}

// --- answers --------------------------------------------------------------------------------------

bool Offline() { return Engine::Current().device().reachability == NetworkReachability::NotReachable; }

// Rounds to the nearest millisecond, so a product that lands just under a whole number is not cut
// to the one below: 1.5 seconds gives 1500.
std::int64_t Millis(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1000.0)); }

// The latency is the configured load time, not a measured one. Full-screen ads build this anew at
// the show request to carry the placement, while a view keeps the info built when its load landed.
AdInfo Info(AdFormat format, const std::string& id, const AdBehaviour& b, const std::string& placement = {}) {
    return AdInfo{id, Label(format), b.networkName, placement, b.revenue, Millis(b.loadSeconds)};
}

RecordParams InfoParams(const AdInfo& info) {
    return {{"ad_unit_id", info.adUnitIdentifier}, {"network_name", info.networkName}, {"latency_millis", info.latencyMillis}};
}

RecordParams ErrorParams(const std::string& id, const ErrorInfo& e) {
    return {{"ad_unit_id", id}, {"code", ToString(e.code)}, {"message", e.message}, {"latency_millis", e.latencyMillis}};
}

// Picks the reason by priority: no network first, then the configured error, then no fill, which
// names the configured network in a waterfall of one entry. Callers come here only when one of the
// three holds.
ErrorInfo LoadError(const AdBehaviour& b, bool offline) {
    ErrorInfo e;
    if (offline) {
        e = ErrorInfo{ErrorCode::NoNetwork, "No network connection", 0, std::nullopt};
    } else if (b.error) {
        e = *b.error;
    } else {
        e = ErrorInfo{ErrorCode::NoFill, "No Fill", 0, WaterfallInfo{"Default", {{b.networkName, ErrorCode::NoFill}}}};
    }
    // Applied last so that it covers all three cases, replacing any latency the chosen error
    // carried.
    e.latencyMillis = Millis(b.loadSeconds);
    return e;
}

// Callers pass only the three full-screen formats, so the default case stands for rewarded.
FullscreenEvents& Fullscreen(AdFormat format) {
    State& s = S();
    switch (format) {
        case AdFormat::AppOpen: return s.appOpen;
        case AdFormat::Interstitial: return s.interstitial;
        default: return s.rewarded;
    }
}

// The prefix carries its own underscore and is joined to the event's name, as in "banner_" +
// "loaded" for "banner_loaded".
std::string Prefix(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return "app_open_";
        case AdFormat::Interstitial: return "interstitial_";
        case AdFormat::Rewarded: return "rewarded_";
        case AdFormat::Banner: return "banner_";
        case AdFormat::MRec: return "mrec_";
    }
    return "";
}

// Loads for the three full-screen formats. The behaviour and the network state are taken at the
// request and carried by copy, so a change made while the load is waiting affects only later
// requests.
void LoadFullscreen(AdFormat format, const std::string& id, const char* call) {
    Call(call, Unit(id));
    const AdBehaviour b = S().behaviour.For(format, id);
    const bool offline = Offline();
    // An unanswered load leaves the ready flag as it was and raises nothing, so the caller sees
    // neither success nor failure.
    if (!b.answers) return;
    detail::Deliver(b.loadSeconds, [format, id, b, offline] {
        State& s = S();
        if (offline || !b.fill || b.error) {
            const ErrorInfo e = LoadError(b, offline);
            // A failed load also clears the flag of an ad that an earlier load had made ready.
            s.ready[id] = false;
            Callback(Prefix(format) + "load_failed", ErrorParams(id, e));
            Fullscreen(format).OnAdLoadFailed.Raise(id, e);
            return;
        }
        // Set before the event is raised, so a listener that shows the ad from inside OnAdLoaded
        // finds it ready.
        s.ready[id] = true;
        const AdInfo info = Info(format, id, b);
        Callback(Prefix(format) + "loaded", InfoParams(info));
        Fullscreen(format).OnAdLoaded.Raise(id, info);
    });
}

// Looks the id up without inserting it, so asking about a unit that was never loaded gives false
// and adds no entry.
bool Ready(const std::string& id) {
    const auto& ready = S().ready;
    const auto it = ready.find(id);
    return it != ready.end() && it->second;
}

// Leaves the showing id and the ready flags alone, because it also reports refused requests made
// while another ad is on screen.
void DisplayFailed(AdFormat format, const std::string& id, ErrorInfo e, AdInfo info, double after) {
    detail::Deliver(after, [format, id, e = std::move(e), info = std::move(info)] {
        Callback(Prefix(format) + "display_failed", ErrorParams(id, e));
        Fullscreen(format).OnAdDisplayFailed.Raise(id, e, info);
    });
}

void Hidden(AdFormat format, const std::string& id, AdInfo info, double after) {
    detail::Deliver(after, [format, id, info = std::move(info)] {
        State& s = S();
        // A failed display can be followed by a hide too, without its ad ever having become the
        // showing one. The comparison keeps such a hide from ending another ad's show.
        if (s.showing == id) {
            // Cleared before the event, so a listener can show the next ready ad from inside
            // OnAdHidden.
            s.showing.clear();
            detail::CoverScreen(s.covering, false);
        }
        Callback(Prefix(format) + "hidden", InfoParams(info));
        Fullscreen(format).OnAdHidden.Raise(id, info);
    });
}

// Checks readiness before the screen, so a unit that is not loaded reports not ready even while
// another ad is showing. Both refusals come back as delayed events, never during the call itself,
// and neither uses up a loaded ad.
void ShowFullscreen(AdFormat format, const std::string& id, const std::string& placement, const char* call) {
    Call(call, {{"ad_unit_id", id}, {"placement", placement}});
    State& s = S();
    const AdBehaviour b = s.behaviour.For(format, id);
    const AdInfo info = Info(format, id, b, placement);
    if (!Ready(id)) {
        DisplayFailed(format, id, ErrorInfo{ErrorCode::FullscreenAdNotReady, "Ad not ready", 0, std::nullopt}, info, kDisplaySeconds);
        return;
    }
    if (!s.showing.empty()) {
        DisplayFailed(format, id, ErrorInfo{ErrorCode::FullscreenAdAlreadyShowing, "Another ad is showing", 0, std::nullopt}, info,
                      kDisplaySeconds);
        return;
    }
    // From here the loaded ad is spent, whether or not it is displayed; showing the unit again
    // needs a new load.
    s.ready[id] = false;
    // The showing id is not set yet at this point, so a show that never answers does not block
    // other units.
    if (!b.showAnswers) return;
    if (b.displayError) {
        DisplayFailed(format, id, *b.displayError, info, kDisplaySeconds);
        // With a display time of 0.1 seconds, the failure comes at 0.1 and the hide at 0.2.
        if (b.hideAfterDisplayFailure) Hidden(format, id, info, 2 * kDisplaySeconds);
        return;
    }
    // Claimed at the request rather than when the ad is displayed, so a second show made within
    // the first 0.1 seconds is already refused.
    s.showing = id;
    // Revenue is reported in the same delivery, right after the displayed event, so listeners see
    // the two in that order.
    detail::Deliver(kDisplaySeconds, [format, id, info] {
        detail::CoverScreen(S().covering, true);
        Callback(Prefix(format) + "displayed", InfoParams(info));
        Fullscreen(format).OnAdDisplayed.Raise(id, info);
        RecordParams revenue = InfoParams(info);
        revenue.emplace_back("revenue", info.revenue);
        Callback(Prefix(format) + "revenue_paid", std::move(revenue));
        Fullscreen(format).OnAdRevenuePaid.Raise(id, info);
    });
    // The reward is normally earned only if it falls before the ad closes. With show_seconds 5 and
    // a reward at 3, it comes at 3.1 and the hide at 5.1; with a reward at 6 it is given only
    // under lateReward, at 6.1, after the hide.
    if (format == AdFormat::Rewarded && (b.rewardSeconds < b.showSeconds || b.lateReward)) {
        const Reward reward{b.rewardLabel, b.rewardAmount};
        for (int i = 0; i < b.rewards; ++i) {
            detail::Deliver(kDisplaySeconds + b.rewardSeconds, [id, reward, info] {
                Callback("rewarded_received_reward", {{"ad_unit_id", id}, {"label", reward.label}, {"amount", std::int64_t{reward.amount}}});
                S().rewarded.OnAdReceivedReward.Raise(id, reward, info);
            });
        }
    }
    Hidden(format, id, info, kDisplaySeconds + b.showSeconds);
}

void PayIfDisplayed(const std::string& id);

// Creating an id again reuses its view: position and kind are replaced and the loaded ad is
// dropped, but shown is kept, so a view that was on screen appears again once the new load lands.
void CreateView(const std::string& id, AdViewPosition position, bool isMRec) {
    Call(isMRec ? "create_mrec" : "create_banner", {{"ad_unit_id", id}, {"position", std::string(ToString(position))}});
    State& s = S();
    View& view = s.views[id];
    view.isMRec = isMRec;
    view.position = position;
    view.loaded = false;
    // Kept by the delayed answer to recognise its own load. If a unit is created twice before the
    // first load lands, the first answer carries 1, finds 2 in the view and returns without an
    // event.
    const std::uint64_t generation = ++view.generation;
    const AdFormat format = isMRec ? AdFormat::MRec : AdFormat::Banner;
    const AdBehaviour b = s.behaviour.For(format, id);
    const bool offline = Offline();
    if (!b.answers) return;
    detail::Deliver(b.loadSeconds, [id, generation, format, b, offline] {
        State& st = S();
        auto it = st.views.find(id);
        if (it == st.views.end() || it->second.generation != generation) return;
        AdViewEvents& events = format == AdFormat::MRec ? st.mrec : st.banner;
        if (offline || !b.fill || b.error) {
            const ErrorInfo e = LoadError(b, offline);
            Callback(Prefix(format) + "load_failed", ErrorParams(id, e));
            events.OnAdLoadFailed.Raise(id, e);
            return;
        }
        it->second.loaded = true;
        // Payment belongs to the ad and not to the view, so each newly loaded ad may pay once.
        it->second.paid = false;
        it->second.info = Info(format, id, b);
        // A copy for the listeners, which may create the view again and so change the stored one.
        const AdInfo info = it->second.info;
        Callback(Prefix(format) + "loaded", InfoParams(info));
        events.OnAdLoaded.Raise(id, info);
        // Covers a view shown before its ad arrived. It comes after the loaded event and looks the
        // view up again, so a listener that has just shown the view is not paid a second time.
        PayIfDisplayed(id);
    });
}

// A view's ad earns when it is on screen, as the real SDK's impression-level revenue does: a
// loaded view nobody shows pays nothing.
void PayIfDisplayed(const std::string& id) {
    State& s = S();
    auto it = s.views.find(id);
    // Reached both when a load lands and when a view is shown; whichever comes last pays. Hiding
    // and showing the same ad again pays nothing more.
    if (it == s.views.end() || !it->second.loaded || !it->second.shown || it->second.paid) return;
    // Set before the event, so a listener that shows the view again from inside it does not
    // trigger another payment.
    it->second.paid = true;
    const AdInfo info = it->second.info;
    const bool isMRec = it->second.isMRec;
    RecordParams revenue = InfoParams(info);
    revenue.emplace_back("revenue", info.revenue);
    Callback(Prefix(isMRec ? AdFormat::MRec : AdFormat::Banner) + "revenue_paid", std::move(revenue));
    (isMRec ? s.mrec : s.banner).OnAdRevenuePaid.Raise(id, info);
}

void SetShown(const std::string& id, bool shown, const char* call) {
    Call(call, Unit(id));
    State& s = S();
    // A show for an id that was not created is recorded but not remembered, so a view created
    // afterwards starts out hidden.
    if (auto it = s.views.find(id); it != s.views.end()) it->second.shown = shown;
    if (shown) PayIfDisplayed(id);
}

// The kind must match as well, so an MREC's id asked about as a banner gives false.
bool Visible(const std::string& id, bool isMRec) {
    const State& s = S();
    const auto it = s.views.find(id);
    return it != s.views.end() && it->second.isMRec == isMRec && it->second.loaded && it->second.shown;
}

}  // namespace

std::string ToString(ErrorCode code) {
    switch (code) {
        case ErrorCode::Unspecified: return "Unspecified";
        case ErrorCode::NoFill: return "NoFill";
        case ErrorCode::AdLoadFailed: return "AdLoadFailed";
        case ErrorCode::AdDisplayFailed: return "AdDisplayFailed";
        case ErrorCode::NetworkError: return "NetworkError";
        case ErrorCode::NetworkTimeout: return "NetworkTimeout";
        case ErrorCode::NoNetwork: return "NoNetwork";
        case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
        case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    }
    // Reached by codes the file gave as plain numbers outside the names above.
    return std::to_string(static_cast<int>(code));
}

// The format's text inside AdInfo; Key gives the spelling used in the SDK file.
const char* Label(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return "APPOPEN";
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
        case AdFormat::MRec: return "MREC";
    }
    return "";
}

// These spellings must agree with the list ApplyFile accepts under formats, or a format's section
// would be rejected or never found.
const char* Key(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return "app_open";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::MRec: return "mrec";
    }
    return "";
}

const char* ToString(AdViewPosition position) {
    switch (position) {
        case AdViewPosition::TopLeft: return "TopLeft";
        case AdViewPosition::TopCenter: return "TopCenter";
        case AdViewPosition::TopRight: return "TopRight";
        case AdViewPosition::Centered: return "Centered";
        case AdViewPosition::CenterLeft: return "CenterLeft";
        case AdViewPosition::CenterRight: return "CenterRight";
        case AdViewPosition::BottomLeft: return "BottomLeft";
        case AdViewPosition::BottomCenter: return "BottomCenter";
        case AdViewPosition::BottomRight: return "BottomRight";
    }
    return "";
}

// The most specific entry wins whole: unit, then format, then ads. The reference points into this
// object, so callers copy the result before handing it to a delayed answer.
const AdBehaviour& Behaviour::For(AdFormat format, const std::string& adUnitId) const {
    if (const auto it = units.find(adUnitId); it != units.end()) return it->second;
    if (const auto it = formats.find(format); it != formats.end()) return it->second;
    return ads;
}

// Gives the live settings. Ad requests already waiting hold their own copies, so an edit here
// reaches only the ones made afterwards.
Behaviour& Simulation() { return S().behaviour; }

Event<SdkConfiguration>& MaxSdk::OnSdkInitializedEvent() { return S().onInitialized; }

// Every call is recorded, but only the first one starts initialization, so the event is delivered
// at most once per state.
void MaxSdk::InitializeSdk() {
    Call("initialize_sdk");
    State& s = S();
    if (s.initRequested) return;
    s.initRequested = true;
    if (!s.behaviour.initAnswers) return;
    detail::Deliver(s.behaviour.initSeconds, [] {
        State& st = S();
        // Must come before GetSdkConfiguration, which leaves the country code empty until this
        // flag is set.
        st.initialized = true;
        const SdkConfiguration config = GetSdkConfiguration();
        Callback("sdk_initialized", {{"country_code", config.countryCode}});
        st.onInitialized.Raise(config);
    });
}

bool MaxSdk::IsInitialized() { return S().initialized; }

SdkConfiguration MaxSdk::GetSdkConfiguration() {
    const State& s = S();
    return SdkConfiguration{s.initialized, s.initialized ? s.behaviour.countryCode : std::string()};
}

FullscreenEvents& MaxSdk::AppOpen() { return S().appOpen; }
FullscreenEvents& MaxSdk::Interstitial() { return S().interstitial; }
FullscreenEvents& MaxSdk::Rewarded() { return S().rewarded; }
AdViewEvents& MaxSdk::Banner() { return S().banner; }
AdViewEvents& MaxSdk::MRec() { return S().mrec; }

void MaxSdk::LoadAppOpenAd(const std::string& id) { LoadFullscreen(AdFormat::AppOpen, id, "load_app_open_ad"); }
bool MaxSdk::IsAppOpenAdReady(const std::string& id) { return Ready(id); }
void MaxSdk::ShowAppOpenAd(const std::string& id, const std::string& placement, const std::string&) {
    ShowFullscreen(AdFormat::AppOpen, id, placement, "show_app_open_ad");
}
void MaxSdk::LoadInterstitial(const std::string& id) { LoadFullscreen(AdFormat::Interstitial, id, "load_interstitial"); }
bool MaxSdk::IsInterstitialReady(const std::string& id) { return Ready(id); }
void MaxSdk::ShowInterstitial(const std::string& id, const std::string& placement, const std::string&) {
    ShowFullscreen(AdFormat::Interstitial, id, placement, "show_interstitial");
}
void MaxSdk::LoadRewardedAd(const std::string& id) { LoadFullscreen(AdFormat::Rewarded, id, "load_rewarded_ad"); }
bool MaxSdk::IsRewardedAdReady(const std::string& id) { return Ready(id); }
void MaxSdk::ShowRewardedAd(const std::string& id, const std::string& placement, const std::string&) {
    ShowFullscreen(AdFormat::Rewarded, id, placement, "show_rewarded_ad");
}

// Banners and MRECs share one map, so creating an MREC under a banner's id turns that same view
// into an MREC.
void MaxSdk::CreateBanner(const std::string& id, AdViewPosition position) { CreateView(id, position, false); }
void MaxSdk::CreateMRec(const std::string& id, AdViewPosition position) { CreateView(id, position, true); }

// Only recorded; it changes nothing in how the banner behaves.
void MaxSdk::SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) {
    Call("set_banner_extra_parameter", {{"ad_unit_id", id}, {"key", key}, {"value", value}});
}

void MaxSdk::SetBannerBackgroundColor(const std::string& id, ViewColor color) {
    // The channels are widened to double, the type a record holds for numbers that are not whole.
    Call("set_banner_background_color",
         {{"ad_unit_id", id}, {"r", double{color.r}}, {"g", double{color.g}}, {"b", double{color.b}}, {"a", double{color.a}}});
}

void MaxSdk::ShowBanner(const std::string& id) { SetShown(id, true, "show_banner"); }
void MaxSdk::HideBanner(const std::string& id) { SetShown(id, false, "hide_banner"); }
void MaxSdk::ShowMRec(const std::string& id) { SetShown(id, true, "show_mrec"); }
void MaxSdk::HideMRec(const std::string& id) { SetShown(id, false, "hide_mrec"); }

// The width passed in is ignored, so every width gets the configured height.
float MaxSdk::GetAdaptiveBannerHeight(float) { return static_cast<float>(S().behaviour.adaptiveBannerHeight); }

bool MaxSdk::IsBannerVisible(const std::string& id) { return Visible(id, false); }
bool MaxSdk::IsMRecVisible(const std::string& id) { return Visible(id, true); }
// Already names the ad during the 0.1 seconds between the show request and its displayed event.
std::string MaxSdk::FullscreenShowing() { return S().showing; }

}  // namespace Platform::Sdk::Max
