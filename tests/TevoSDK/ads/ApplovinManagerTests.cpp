/*
 * Drives the real AppLovin adapter through the ad facade against a simulated SDK and checks what
 * callers hear, what the SDK is asked and what is logged or sent to analytics. A test sets the
 * simulation, starts the services, makes its calls and then moves simulated time forward with
 * Seconds, which is what lets loads, shows and time-outs finish. Callbacks append to one shared
 * list, so the order of entries is the order of answers. The SDK calls are counted from a shared
 * recorder. Simulation values that affect start-up must be set before the services start.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/ApplovinManager.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/ApplovinMax.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Max = Platform::Sdk::Max;
using Sdk::BackendRecord;
using Sdk::RecordParams;
using Texts = std::vector<std::string>;

// Unit ids of the built-in settings asset's AppLovin list.
constexpr const char* kOpenAdId = "0000000000000001";
constexpr const char* kBannerId = "0000000000000002";
constexpr const char* kMRecId = "0000000000000003";
constexpr const char* kInterId = "0000000000000004";
constexpr const char* kInterOpenId = "0000000000000005";
constexpr const char* kRewardId = "0000000000000006";

// The defaults describe a unit that loads by itself at start-up, has no size, sits at the top and
// does not show after loading. Tests that need a quiet start pass manual as true, so that the
// first load is the one they ask for.
AdUnitValue Unit(std::string name, std::string id, AdUnitType type, AdUnitSize size = AdUnitSize::None,
                 AdUnitPosition position = AdUnitPosition::Top, bool manual = false, bool showAfterLoaded = false) {
    AdUnitValue v;
    v.name = std::move(name);
    v.adUnitId = std::move(id);
    v.type = type;
    v.size = size;
    v.position = position;
    v.isManualLoad = manual;
    v.isShowAfterLoaded = showAfterLoaded;
    return v;
}

// The services with MEDIATION and OPEN_AD_NETWORK Applovin, and the facade with the real AppLovin
// adapter behind it, as the first scene holds them. The bootstrap starts ads once consent allows.
class ApplovinTest : public Testing::ServicesTest {
protected:
    // Set before Start, because the bootstrap reads consent on its way to starting ads.
    void SetUp() override { Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained; }
    // The facade drops a second answer with a warning; the adapter must never give one.
    void TearDown() override { EXPECT_FALSE(LogContains("answered more than once")); }

    // Without units the built-in list stays; a given list replaces it whole. Returns before the
    // SDK is ready, so a test can still act during initialization or the first loads.
    void Start(std::optional<std::vector<AdUnitValue>> units = std::nullopt, bool lowMode = false) {
        SdkSettings settings = *SdkSettings::Load();
        settings.MEDIATION = AdNetwork::Applovin;
        settings.OPEN_AD_NETWORK = AdNetwork::Applovin;
        settings.ANALYTICS_LOW_MODE_ACTIVE = lowMode;
        if (units) settings.APPLOVIN_AD_UNIT = *units;
        StartServices(Testing::WithSettings(settings));
        auto go = GameObject::Create("AdsManager");
        applovin = go->AddComponent<ApplovinManager>();
        ads = go->AddComponent<AdsManager>();
        // Wired before the test advances time, so the adapter is in place when the SDK reports
        // ready.
        ads->applovinManager = applovin;
    }
    // Until the SDK has reported ready and its first loads have answered.
    void StartReady(std::optional<std::vector<AdUnitValue>> units = std::nullopt, bool lowMode = false) {
        // Three seconds cover the default initialization and load times. A unit given a longer
        // load time beforehand is still loading when this returns.
        Start(std::move(units), lowMode);
        Seconds(3);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks may fail as well.
        ASSERT_TRUE(applovin->IsInitialized());
        ASSERT_TRUE(AdsManager::IsInitialized());
    }

    // What the callers heard, as "Status" or "Status+label:amount".
    Texts heard;
    // The tag goes in front of the status, so two callers of the same ad can be told apart: tag "a
    // " and ShowOK give "a ShowOK". The callback holds this fixture, whose list must outlive it.
    AdShowCallback Inter(std::string tag = {}) {
        return [this, tag](AdShowStatus s) { heard.push_back(tag + ToString(s)); };
    }
    // The reward part is added only when a reward came with the answer: type coins and amount 1
    // give "ShowOK+coins:1", while a show closed too early gives plain "ShowOK". The amount is cut
    // to a whole number.
    AdRewardCallback Video(std::string tag = {}) {
        return [this, tag](AdShowStatus s, std::optional<AdRewarded> r) {
            heard.push_back(tag + ToString(s) + (r ? "+" + r->Type + ":" + std::to_string(static_cast<int>(r->Amount)) : ""));
        };
    }

    // What the AppLovin SDK was asked, by call name, for one unit (or all).
    std::size_t SdkCalls(const std::string& call, const std::string& unitId = {}) const {
        // Counts since the last ClearRecords. A unit id is compared with the first parameter of
        // the record, so the count for one unit depends on the SDK calls recording their unit id
        // first; a record without parameters counts only when no id is given.
        std::size_t n = 0;
        for (const auto& r : Sdk::Recorder::Get().Records()) {
            if (r.backend != "max" || r.kind != "call" || r.name != call) continue;
            if (unitId.empty() || (r.params.size() > 0 && Sdk::ToText(r.params[0].second) == unitId)) ++n;
        }
        return n;
    }
    // Ad funnel events the analytics back end received ("ad_" but not the impression).
    std::vector<BackendRecord> AdEvents() const {
        // rfind with position 0 matches at the start of the name only, which makes it a prefix
        // test. The impression is left out because it reports revenue and not a step of loading or
        // showing.
        std::vector<BackendRecord> out;
        for (const auto& r : Received("firebase")) {
            if (r.name.rfind("ad_", 0) == 0 && r.name != "ad_impression") out.push_back(r);
        }
        return out;
    }
    Texts AdEventNames() const {
        Texts out;
        for (const auto& r : AdEvents()) out.push_back(r.name);
        return out;
    }
    std::optional<BackendRecord> LastAdEvent(const std::string& name) const {
        // Each match replaces the one before, so the newest event remains; empty when none was
        // sent.
        std::optional<BackendRecord> found;
        for (const auto& r : AdEvents()) {
            if (r.name == name) found = r;
        }
        return found;
    }
    // Returns a reference into the simulation, so a test can change one field in place, and a
    // later change affects later loads and shows.
    static Max::AdBehaviour& Behave(const std::string& unitId) { return Max::Simulation().units[unitId]; }
    // Also sets the counts of SdkCalls back to zero, since they are read from the same recorder.
    void ClearRecords() { Sdk::Recorder::Get().Clear(); }

    Ref<ApplovinManager> applovin;
    Ref<AdsManager> ads;
};

std::string Text(const BackendRecord& r, const char* name) { return Testing::ParamText(r, name); }

// Keeps the order in which the parameters were sent, so a comparison checks order as well as
// presence.
Texts ParamNames(const BackendRecord& r) {
    Texts out;
    for (const auto& p : r.params) out.push_back(p.first);
    return out;
}

// --- start-up and units ---------------------------------------------------------------------

TEST_F(ApplovinTest, TheReadyEventStartsTheFacadeAndLoadsTheUnitsThatLoadByThemselves) {
    Start();
    // Start has run no simulated time yet, so the SDK cannot have reported ready.
    EXPECT_FALSE(applovin->IsInitialized());
    Seconds(3);
    EXPECT_TRUE(applovin->IsInitialized());
    EXPECT_TRUE(AdsManager::APPLOVIN_INIT());
    EXPECT_TRUE(HasLine("ApplovinManager: Initializing"));
    EXPECT_TRUE(HasLine("AdsManager: Initialized"));
    // Exactly one request for each unit that loads by itself: a zero would mean the ready event
    // missed it, a two that it was handled twice.
    EXPECT_EQ(SdkCalls("load_app_open_ad", kOpenAdId), 1u);
    EXPECT_EQ(SdkCalls("create_banner", kBannerId), 1u);
    EXPECT_EQ(SdkCalls("create_mrec", kMRecId), 1u);
    EXPECT_EQ(SdkCalls("load_interstitial", kInterId), 1u);
    EXPECT_EQ(SdkCalls("load_interstitial", kInterOpenId), 0u);  // manual
    EXPECT_EQ(SdkCalls("load_rewarded_ad", kRewardId), 1u);
    EXPECT_TRUE(AdsManager::Interstitial::IsLoaded());
    EXPECT_TRUE(AdsManager::VideoReward::IsLoaded());
    EXPECT_TRUE(AdsManager::OpenAd::IsLoaded());
    // Banners of this asset do not show after loading.
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible(kBannerId));
}

TEST_F(ApplovinTest, ASecondInitStartsNothingAgainAndLeavesRequestsInFlightToFinish) {
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true),
                                        Unit("v", "V", AdUnitType::Video),
                                        Unit("b", "B", AdUnitType::Banner, AdUnitSize::Banner)});
    // The load is made slow so that it is still in flight when the second Init comes at 1 s. It
    // ends at about 5 s and the default show lasts 3 s, so the caller's answer falls well within
    // the 10 s waited afterwards.
    Behave("I").loadSeconds = 5;
    AdsManager::Interstitial::LoadAndShow(20, Inter());
    Seconds(1);
    AdsManager::Init();
    EXPECT_TRUE(AdsManager::IsInitialized());  // the second start reports at once
    Seconds(10);
    EXPECT_EQ(heard, Texts{"ShowOK"});
    // The counts cover both starts together. The unit that loads by itself and the banner were
    // requested by the first start, and a second round would raise these to 2.
    EXPECT_EQ(SdkCalls("initialize_sdk"), 1u);
    EXPECT_EQ(SdkCalls("load_interstitial", "I"), 1u);
    EXPECT_EQ(SdkCalls("load_rewarded_ad", "V"), 1u);
    EXPECT_EQ(SdkCalls("create_banner", "B"), 1u);
    // Handlers are subscribed once: one event per SDK answer.
    const Texts names = AdEventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ad_inters_load_success"), 1);
    EXPECT_EQ(applovin->GetInterByName("i").use_count(), 2);  // the same unit, not a rebuilt one
}

TEST_F(ApplovinTest, UnitsAreBuiltFromTheSettingsLastOpenAdWinsAndMrecSizeMakesAnMrec) {
    StartReady(std::vector<AdUnitValue>{Unit("o1", "O1", AdUnitType::OpenAd), Unit("o2", "O2", AdUnitType::OpenAd),
                                        Unit("b", "B", AdUnitType::Banner, AdUnitSize::Adaptive, AdUnitPosition::Center),
                                        Unit("m", "M", AdUnitType::Banner, AdUnitSize::MREC, AdUnitPosition::Center),
                                        Unit("n", "N", AdUnitType::NativeCustom)});
    ASSERT_TRUE(applovin->GetOpenAd());
    // The adapter keeps a single app-open unit, so the later entry replaces the earlier one, and
    // the replaced one is never loaded.
    EXPECT_EQ(applovin->GetOpenAd()->AdUnitId(), "O2");
    EXPECT_EQ(SdkCalls("load_app_open_ad", "O1"), 0u);
    EXPECT_NE(applovin->GetMRecByName("m"), nullptr);
    EXPECT_EQ(applovin->GetBannerByName("m"), nullptr);
    // An empty name picks a default banner. The MREC has the type Banner in the settings as well,
    // but its size moves it to the other list, so it cannot be found here.
    EXPECT_EQ(applovin->GetBannerByName("")->AdName(), "b");
    // No interstitial unit is configured, so the elapsed time is the largest float and a
    // minimum-interval check made with it passes.
    EXPECT_EQ(applovin->GetInterstitialShowTimeElapsed(), std::numeric_limits<float>::max());
    const auto calls = Received("max", "call");
    RecordParams banner, mrec;
    for (const auto& r : calls) {
        if (r.name == "create_banner") banner = r.params;
        if (r.name == "create_mrec") mrec = r.params;
    }
    // Both units ask for the position Center, but the results differ: a plain banner falls back to
    // the bottom centre, while an MREC is really centred.
    EXPECT_EQ(banner, (RecordParams{{"ad_unit_id", std::string("B")}, {"position", std::string("BottomCenter")}}));
    EXPECT_EQ(mrec, (RecordParams{{"ad_unit_id", std::string("M")}, {"position", std::string("Centered")}}));
    EXPECT_EQ(SdkCalls("set_banner_extra_parameter", "B"), 1u);
    EXPECT_EQ(SdkCalls("set_banner_background_color", "B"), 1u);
    // The background colour belongs to plain banners; an MREC gets none.
    EXPECT_EQ(SdkCalls("set_banner_background_color", "M"), 0u);
}

TEST_F(ApplovinTest, AUnitRecordOfNoneIsRefused) {
    // The constructors throw at once, so a unit object cannot exist without its settings record.
    EXPECT_THROW(ApplovinManager::Interstitial(nullptr), std::invalid_argument);
    EXPECT_THROW(ApplovinManager::Banner(nullptr), std::invalid_argument);
    EXPECT_THROW(ApplovinManager::OpenAd(nullptr), std::invalid_argument);
}

// --- refusals -----------------------------------------------------------------------------------

TEST_F(ApplovinTest, CallsBeforeTheSdkIsReadyOrForAMissingUnitAreRefusedWithOneLineAndAnAnswer) {
    // Initialization is stretched so that the calls made at 1 s all come too early. The later wait
    // of 100 s brings the clock to 101 s, just past it.
    Max::Simulation().initSeconds = 100;
    Start();
    Seconds(1);
    applovin->ShowRewardedVideo("", Video());
    applovin->LoadInterstitial("", true, 0, Inter());
    applovin->ShowBannerMRec("", false);
    applovin->LoadOpenAd(false);
    EXPECT_FALSE(applovin->IsInterstitialLoaded(""));
    // Only two of the calls above carry a callback, hence two answers; the others can be seen only
    // in the log. The answers are there without any time passing, so a refusal calls back inside
    // the call itself.
    EXPECT_EQ(heard, (Texts{"SDKNotInit", "SDKNotInit"}));
    EXPECT_TRUE(HasLine("ApplovinManager:ShowRewardedVideo: Not initialized"));
    EXPECT_TRUE(HasLine("ApplovinManager:LoadInterstitial: Not initialized"));
    EXPECT_TRUE(HasLine("ApplovinManager:ShowBanner: Not initialized"));
    EXPECT_TRUE(HasLine("ApplovinManager:LoadOpenAd: Not initialized"));
    EXPECT_TRUE(HasLine("ApplovinManager:IsInterstitialLoaded: Not initialized"));

    Seconds(100);
    // Emptied so that the early refusals do not mix with those for the unknown name.
    heard.clear();
    applovin->ShowInterstitial("nope", Inter());
    applovin->LoadRewardedVideo("nope", false, 0, Video());
    applovin->HideBannerMRec("nope", true);
    // Again the hide takes no callback and leaves just its log line. A name that is not found is
    // refused; it does not fall back to the default unit as an empty name does.
    EXPECT_EQ(heard, (Texts{"AdUnitNotExists", "AdUnitNotExists"}));
    EXPECT_TRUE(HasLine("ApplovinManager:ShowInterstitial: Ad unit does not exist (nope)"));
    EXPECT_TRUE(HasLine("ApplovinManager:LoadRewardedVideo: Ad unit does not exist (nope)"));
    EXPECT_TRUE(HasLine("ApplovinManager:HideBanner: Ad unit does not exist (nope)"));
}

TEST_F(ApplovinTest, AnAppOpenCallWithoutAnAppOpenUnitLogsWithoutAName) {
    // The list has no app-open unit, so both calls end in the adapter. There is only one such unit
    // at most, so the line has no name in brackets to print.
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial)});
    AdsManager::OpenAd::Load(true);
    AdsManager::OpenAd::Show();
    EXPECT_TRUE(HasLine("ApplovinManager:LoadOpenAd: Ad unit does not exist"));
    EXPECT_TRUE(HasLine("ApplovinManager:ShowOpenAd: Ad unit does not exist"));
    EXPECT_FALSE(AdsManager::OpenAd::IsLoaded());
}

// --- full-screen answers --------------------------------------------------------------------------

// One request through the facade under each SDK behaviour, for both formats: what the caller heard.
struct AnswerCase {
    const char* what;
    // Applied to the interstitial and the video unit alike, so one row describes the same SDK
    // behaviour for both; only the expected answers differ.
    std::function<void(Max::AdBehaviour&)> behave;
    bool offline;
    int timeOut;
    Texts inter;
    Texts video;
};

TEST_F(ApplovinTest, LoadAndShowAnswersEachCallerOnceAsTheSdkBehaves) {
    // The time-out rows compare load time with time-out: 8 s against 5 s gives LoadTimeOut at 5 s
    // and the late ad stays unshown, 2 s against 5 s shows it. A reward due at 10 s never comes in
    // a 3 s show, yet the caller still hears ShowOK, only without a reward. Two rewards in one
    // show still make one answer.
    const std::vector<AnswerCase> cases = {
        {"fill", [](auto&) {}, false, 0, {"ShowOK"}, {"ShowOK+coins:1"}},
        {"no fill", [](auto& b) { b.fill = false; }, false, 0, {"LoadFailed"}, {"LoadFailed"}},
        {"error", [](auto& b) { b.error = Max::ErrorInfo{Max::ErrorCode::NetworkError, "down", 0, std::nullopt}; }, false, 0,
         {"LoadFailed"}, {"LoadFailed"}},
        {"offline", [](auto&) {}, true, 0, {"LoadFailed"}, {"LoadFailed"}},
        {"no answer, time-out", [](auto& b) { b.answers = false; }, false, 5, {"LoadTimeOut"}, {"LoadTimeOut"}},
        {"late answer", [](auto& b) { b.loadSeconds = 8; }, false, 5, {"LoadTimeOut"}, {"LoadTimeOut"}},
        {"answer before the time-out", [](auto& b) { b.loadSeconds = 2; }, false, 5, {"ShowOK"}, {"ShowOK+coins:1"}},
        {"closed before the reward", [](auto& b) { b.rewardSeconds = 10; }, false, 0, {"ShowOK"}, {"ShowOK"}},
        {"reward twice", [](auto& b) { b.rewards = 2; }, false, 0, {"ShowOK"}, {"ShowOK+coins:1"}},
        // The network grants the reward after the hidden event (the show lasts 3 s).
        {"reward just after the hide",
         [](auto& b) {
             // 0.4 s after the hide at 3 s. The adapter must hold its answer back for a moment
             // after the hide, or this caller would lose the reward.
             b.rewardSeconds = 3.4;
             b.lateReward = true;
         },
         false, 0, {"ShowOK"}, {"ShowOK+coins:1"}},
        {"reward long after the hide",
         [](auto& b) {
             // 5 s after the hide, which is longer than the adapter waits. The caller has been
             // answered without a reward by then, and the reward that follows must not cause a
             // second answer.
             b.rewardSeconds = 8;
             b.lateReward = true;
         },
         false, 0, {"ShowOK"}, {"ShowOK"}},
        {"display failure then hide",
         [](auto& b) {
             // The SDK reports the failure and then a hide for the same show. The failure is the
             // answer, and the hide must not add ShowOK behind it.
             b.displayError = Max::ErrorInfo{Max::ErrorCode::AdDisplayFailed, "broken", 0, std::nullopt};
             b.hideAfterDisplayFailure = true;
         },
         false, 0, {"ShowFailed"}, {"ShowFailed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row begins with a new run, so the behaviours, the lost connection and the call
        // counts of one row do not reach the next. The counts below rely on this, as they expect
        // at most one show per row.
        Restart();
        heard.clear();
        // Manual units, so nothing is loaded before the request.
        StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true),
                                            Unit("v", "V", AdUnitType::Video, AdUnitSize::None, AdUnitPosition::Top, true)});
        c.behave(Behave("I"));
        c.behave(Behave("V"));
        // Cut after start-up, so the SDK is ready and it is the load itself that meets the missing
        // connection.
        if (c.offline) engine().device().reachability = NetworkReachability::NotReachable;
        AdsManager::Interstitial::LoadAndShow(c.timeOut, Inter());
        // Longer than any row needs, so a wrong second answer would also have arrived before the
        // comparison. It also lets the interstitial finish before the video is asked for.
        Seconds(20);
        EXPECT_EQ(heard, c.inter);
        heard.clear();
        AdsManager::VideoReward::LoadAndShow(c.timeOut, Video());
        Seconds(20);
        EXPECT_EQ(heard, c.video);
        // A late ad whose caller already heard the time-out is not shown.
        EXPECT_EQ(SdkCalls("show_interstitial"), c.inter[0] == "ShowOK" || c.inter[0] == "ShowFailed" ? 1u : 0u);
        // Checked in the loop as well as at the end, so the trace names the row that broke the
        // rule.
        EXPECT_FALSE(LogContains("answered more than once"));
    }
}

TEST_F(ApplovinTest, TheResultTableOfPlainShowsAndLoads) {
    StartReady();
    // Set after the first load has succeeded: the ad in hand can still be shown, and only the
    // following load stays open.
    Behave(kInterId).answers = false;  // the reload after the close never answers
    AdsManager::Interstitial::Show(Inter());
    AdsManager::VideoReward::Show(Video());
    Seconds(1);
    EXPECT_EQ(heard, Texts{"ShowFailed"});  // the SDK shows one full-screen ad at a time
    // The interstitial closes about 3 s after it opened, so its answer comes after the video's
    // failure although it was asked for first.
    Seconds(5);
    EXPECT_EQ(heard, (Texts{"ShowFailed", "ShowOK"}));
    heard.clear();

    // Nothing ready: AdNotAvailable at once, with its line.
    Seconds(30);
    AdsManager::Interstitial::Show(Inter());
    EXPECT_EQ(heard, Texts{"AdNotAvailable"});
    EXPECT_TRUE(HasLine("ApplovinManager:Interstitial:interstitial: Interstitial ad is not ready yet"));
    heard.clear();

    // Within the load window: AdBusyLoading.
    applovin->LoadInterstitial("", false, 0, Inter());
    EXPECT_EQ(heard, Texts{"AdBusyLoading"});
}

TEST_F(ApplovinTest, ALoadWithinTheShowWindowIsRefusedAsBusyShowing) {
    StartReady();
    AdsManager::Interstitial::Show(Inter());
    // One second into a 3 s show, so the ad is still up and its own answer is outstanding. The
    // refusal comes at once and is therefore the sole entry.
    Seconds(1);
    applovin->LoadInterstitial("", true, 0, Inter("load "));
    EXPECT_EQ(heard, Texts{"load AdBusyShowing"});
    // The brackets hold the name as the caller gave it, here empty, and not the name of the unit
    // it led to.
    EXPECT_TRUE(HasLine("ApplovinManager:LoadInterstitial: Ad unit busy showing another inter ()"));
}

TEST_F(ApplovinTest, SwitchedOffInterstitialsAnswerRemoveAdAndAPlainLoadIsDropped) {
    // Set before the start, so the value is there when the remote configuration is fetched.
    Sdk::Firebase::Simulation().remoteValues = {{"ad_inters_active", "false"}};
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true)});
    AdsManager::Interstitial::Show(Inter());
    applovin->LoadInterstitial("", false, 0, Inter());
    applovin->LoadInterstitial("", true, 0, Inter());
    // Three calls but two answers: the show and the load that would show hear RemoveAd, while the
    // plain load ends without a word to its caller. None of them reaches the SDK.
    EXPECT_EQ(heard, (Texts{"RemoveAd", "RemoveAd"}));
    EXPECT_EQ(SdkCalls("load_interstitial"), 0u);
}

// --- exactly one answer per show ------------------------------------------------------------------

TEST_F(ApplovinTest, ASecondShowWhileTheFirstIsPendingIsRefusedAndTheFirstAnsweredOnce) {
    StartReady();
    Behave(kInterId).showSeconds = 20;
    Behave(kRewardId).showSeconds = 40;
    Behave(kRewardId).rewardSeconds = 35;
    // At 10 s the interstitial's 6 s show window is over but the 20 s display is not, so the
    // second refusal must rest on the ad being on screen and not on the window alone.
    for (const double wait : {0.0, 10.0}) {  // before the ad is on screen, and well into its display
        SCOPED_TRACE(wait);
        heard.clear();
        AdsManager::Interstitial::Show(Inter("a "));
        Seconds(wait);
        AdsManager::Interstitial::Show(Inter("b "));
        EXPECT_EQ(heard, Texts{"b AdBusyShowing"});
        // Long enough for the 20 s display to end and for the reload after it, which the next
        // round needs to have an ad in hand.
        Seconds(30);
        EXPECT_EQ(heard, (Texts{"b AdBusyShowing", "a ShowOK"}));
    }
    heard.clear();
    AdsManager::VideoReward::Show(Video("a "));
    // Past the 30 s window and before the close at 40 s. The reward comes at 35 s, so the first
    // caller still gets it, and the further 20 s take the clock to 52 s.
    Seconds(32);  // past the rewarded show window, but still on screen
    AdsManager::VideoReward::Show(Video("b "));
    Seconds(20);
    EXPECT_EQ(heard, (Texts{"b AdBusyShowing", "a ShowOK+coins:1"}));
}

TEST_F(ApplovinTest, AShowTheSdkNeverAnswersIsAnsweredShowFailedWhenItsWindowEnds) {
    StartReady();
    // The ads are loaded already; from here on the SDK accepts a show and sends no event for it.
    // Without the window, both callers would wait for ever and both units would stay busy.
    Behave(kInterId).showAnswers = false;
    Behave(kRewardId).showAnswers = false;
    AdsManager::Interstitial::Show(Inter("a "));
    AdsManager::VideoReward::Show(Video("a "));
    Seconds(3);
    AdsManager::Interstitial::Show(Inter("early "));
    EXPECT_EQ(heard, Texts{"early AdBusyShowing"});  // still within its window
    heard.clear();
    // Brings the clock to 6.5 s. The early request at 3 s must not have restarted the window, or
    // the first caller would not have been answered yet.
    Seconds(3.5);  // the interstitial's 6 s are over: its caller hears it failed, with a line
    EXPECT_EQ(heard, Texts{"a ShowFailed"});
    EXPECT_TRUE(engine().log().Contains(": the SDK did not answer the show within 6 s; it failed"));
    // Now at 30.5 s, counted from the same start. Each format has its own window, so the
    // interstitial's failure did not end the video's.
    Seconds(24);  // and the video's 30 s
    EXPECT_EQ(heard, (Texts{"a ShowFailed", "a ShowFailed"}));
    EXPECT_TRUE(engine().log().Contains(": the SDK did not answer the show within 30 s; it failed"));
    EXPECT_FALSE(AdsManager::IsFullScreenAdOnScreen()) << "no lost show blocks the resume ad";

    Behave(kInterId).showAnswers = true;
    Behave(kRewardId).showAnswers = true;
    // Asks the SDK directly, past the adapter's own checks, so that an ad is in hand for the next
    // show.
    Max::MaxSdk::LoadInterstitial(kInterId);
    Max::MaxSdk::LoadRewardedAd(kRewardId);
    Seconds(1);
    heard.clear();
    AdsManager::Interstitial::Show(Inter("b "));
    // The interstitial has to close before the video opens, since the SDK refuses a second
    // full-screen ad.
    Seconds(5);
    AdsManager::VideoReward::Show(Video("b "));
    Seconds(5);
    EXPECT_EQ(heard, (Texts{"b ShowOK", "b ShowOK+coins:1"})) << "each answered once, the lost ones not again";
}

// A show the SDK displays within its window is not cut short, however long it stays on screen.
TEST_F(ApplovinTest, ADisplayedShowOutlivesItsWindow) {
    StartReady();
    // 50 s on screen against a window of 30 s. At 40 s the caller must have heard nothing, and by
    // 55 s the reward of 45 s and the close have made one answer.
    Behave(kRewardId).showSeconds = 50;
    Behave(kRewardId).rewardSeconds = 45;
    AdsManager::VideoReward::Show(Video("a "));
    Seconds(40);
    EXPECT_TRUE(heard.empty());
    Seconds(15);
    EXPECT_EQ(heard, Texts{"a ShowOK+coins:1"});
}

// --- the time-out race ------------------------------------------------------------------------------

TEST_F(ApplovinTest, EachLoadHasItsOwnTimeOutSoAnOlderTimerNeverAnswersANewerRequest) {
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true),
                                        Unit("v", "V", AdUnitType::Video, AdUnitSize::None, AdUnitPosition::Top, true)});
    // A: a long time-out and an SDK that never answers it.
    Behave("I").answers = false;
    // Both formats run through the same race, because each keeps its own pending request and
    // timer.
    Behave("V").answers = false;
    applovin->LoadInterstitial("i", true, 100, Inter("A "));
    applovin->LoadRewardedVideo("v", true, 100, Video("A "));
    // Past the load window, so a new request is taken instead of refused as busy, but well before
    // the 100 s time-out of the first.
    Seconds(61);
    EXPECT_TRUE(heard.empty());
    // B, once the load window is over: its own time-out, and an answer at 44 s, after A's timer would fire.
    Behave("I") = Max::AdBehaviour{};
    Behave("I").loadSeconds = 44;
    // Fresh behaviour, so the SDK answers again; the flag that kept the first request open is
    // gone.
    Behave("V") = Max::AdBehaviour{};
    // The new requests start at 61 s. The old timers would fire at 100 s, the video loads at 101 s
    // and the interstitial at 105 s, and the new time-outs are due at 111 s. An old timer left
    // running would therefore answer the new callers before their ads arrive.
    Behave("V").loadSeconds = 40;
    applovin->LoadInterstitial("i", true, 50, Inter("B "));
    applovin->LoadRewardedVideo("v", true, 50, Video("B "));
    // Taking a new request first closes the old one with LoadTimeOut, in the order of the two
    // calls, so no earlier caller is left waiting.
    EXPECT_EQ(heard, (Texts{"A LoadTimeOut", "A LoadTimeOut"}));  // A ends here, once
    Seconds(60);
    // The video was loaded 4 s before the interstitial and its show lasts 3 s, so it is closed
    // before the other opens. That is why its answer comes first and the two do not collide.
    EXPECT_EQ(heard, (Texts{"A LoadTimeOut", "A LoadTimeOut", "B ShowOK+coins:1", "B ShowOK"}));
}

TEST_F(ApplovinTest, AResultAfterTheTimeOutAnsweredIsSilentAndAResultFirstStopsTheTimeOut) {
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true)});
    Behave("I").loadSeconds = 100;
    // The load takes 100 s against a time-out of 5 s, so the time-out is sure to come first.
    applovin->LoadInterstitial("i", true, 5, Inter());
    Seconds(5.5);
    EXPECT_EQ(heard, Texts{"LoadTimeOut"});
    // The SDK's (faulty, early) result after the time-out answered: nothing more, and the ad waits.
    Max::MaxSdk::Interstitial().OnAdLoadFailed.Raise("I", Max::ErrorInfo{Max::ErrorCode::NoFill, "x", 5500, std::nullopt});
    // Raised by hand while the SDK's own load is still running. The request has been answered, so
    // neither the failure nor the success may reach the caller, and the ad must not open by
    // itself.
    Max::MaxSdk::Interstitial().OnAdLoaded.Raise("I", Max::AdInfo{"I", "INTER", "AppLovin", "", 0.0, 5500});
    Seconds(1);
    EXPECT_EQ(heard, Texts{"LoadTimeOut"});
    EXPECT_EQ(SdkCalls("show_interstitial"), 0u);
    // A result that comes first stops the time-out (held here by time scale 0): it never answers.
    heard.clear();
    Seconds(100);
    Max::MaxSdk::ShowInterstitial("I");  // the late ad goes, so the next request loads
    Seconds(5);
    // With the time scale at 0 the time-out stands still while the simulated SDK goes on. The ad
    // loads at 1 s and closes at about 4 s, all before the 3 s time-out has moved.
    Behave("I").loadSeconds = 1;
    Time::SetTimeScale(0);
    applovin->LoadInterstitial("i", true, 3, Inter());
    Seconds(5);
    EXPECT_EQ(heard, Texts{"ShowOK"});
    Time::SetTimeScale(1);
    // Scaled time runs again for longer than the 3 s time-out, so a timer that was only held and
    // not stopped would answer now.
    Seconds(10);
    EXPECT_EQ(heard, Texts{"ShowOK"});
}

TEST_F(ApplovinTest, ATimeOutAndAResultDueTogetherAnswerTheCallerOnce) {
    // Just before, exactly at and just after the time-out of 5 s. Which of the two wins is left
    // open; the rule under test is that the loser stays silent.
    for (const double load : {4.99, 5.0, 5.01}) {
        SCOPED_TRACE(load);
        Restart();
        heard.clear();
        StartReady(std::vector<AdUnitValue>{Unit("v", "V", AdUnitType::Video, AdUnitSize::None, AdUnitPosition::Top, true)});
        Behave("V").fill = false;
        Behave("V").loadSeconds = load;
        applovin->LoadRewardedVideo("v", true, 5, Video());
        Seconds(30);
        // An ASSERT, since the next line reads the first entry and would be out of range with an
        // empty list.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_TRUE(heard[0] == "LoadTimeOut" || heard[0] == "LoadFailed") << heard[0];
    }
}

// --- funnel events and log lines --------------------------------------------------------------------

TEST_F(ApplovinTest, FunnelEventsCarryTheirParametersInOrderWithTheMediationLast) {
    // The three waterfall entries cover the three ways a result is written: a known code by its
    // name, a missing one as NA and a value outside the enum as its number.
    Max::ErrorInfo error{Max::ErrorCode::NoFill, "No Fill", 0,
                         Max::WaterfallInfo{"W", {{"AdMob", Max::ErrorCode::NoFill}, {"Meta", std::nullopt}, {"Unity", static_cast<Max::ErrorCode>(7)}}}};
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true),
                                        Unit("b", "B", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Bottom, true)});
    // Not a whole number of seconds, to show that the duration is cut and not rounded: 2.7 becomes
    // 2, and the banner's 1.2 becomes 1.
    Behave("I").loadSeconds = 2.7;
    AdsManager::Interstitial::LoadAndShow(0, Inter());
    Seconds(10);
    Behave("B").error = error;
    Behave("B").loadSeconds = 1.2;
    AdsManager::Banner::Load("b");
    Seconds(2);

    const auto load = LastAdEvent("ad_inters_load");
    ASSERT_TRUE(load);
    // At the request no network has been chosen yet, so the event has neither a source nor a
    // duration. Both appear once the load has succeeded.
    EXPECT_EQ(load->params, (RecordParams{{"name", std::string("i")}, {"ad_platform", std::string("MaxMediation")}}));
    const auto success = LastAdEvent("ad_inters_load_success");
    ASSERT_TRUE(success);
    EXPECT_EQ(ParamNames(*success), (Texts{"name", "duration", "ad_source", "ad_platform"}));
    EXPECT_EQ(Text(*success, "duration"), "2");
    EXPECT_EQ(Text(*success, "ad_source"), "AppLovin");
    EXPECT_EQ(ParamNames(*LastAdEvent("ad_inters_show")), (Texts{"name", "ad_platform"}));
    EXPECT_EQ(ParamNames(*LastAdEvent("ad_inters_show_success")), (Texts{"name", "ad_source", "ad_platform"}));

    const auto failed = LastAdEvent("ad_banner_load_failed");
    ASSERT_TRUE(failed);
    // A failed load has no source network to name. What is known about the networks tried goes
    // into the status instead.
    EXPECT_EQ(ParamNames(*failed), (Texts{"name", "message", "duration", "status", "ad_platform"}));
    EXPECT_EQ(Text(*failed, "name"), "b");
    EXPECT_EQ(Text(*failed, "message"), "[Error NoFill] No Fill");
    EXPECT_EQ(Text(*failed, "duration"), "1");
    // The kind of connection comes first, then the waterfall in the order it was tried.
    EXPECT_EQ(Text(*failed, "status"), "[Wifi] [AdMob NoFill,Meta NA,Unity 7]");
    EXPECT_TRUE(HasLine("ApplovinManager:Interstitial:i: Loading interstitial ad"));
    EXPECT_TRUE(HasLine("ApplovinManager:Interstitial:i: Showing interstitial ad"));
    EXPECT_TRUE(HasLine("ApplovinManager:LoadBanner:(b): Loading Banner"));
}

TEST_F(ApplovinTest, InLowModeOnlyFailureEventsAreSent) {
    // Set before the start, as these units load by themselves and fail during StartReady. The
    // video may load and fails only when it is shown.
    Behave(kInterId).fill = false;
    Behave(kBannerId).fill = false;
    Behave(kOpenAdId).fill = false;
    Behave(kRewardId).displayError = Max::ErrorInfo{Max::ErrorCode::AdDisplayFailed, "bad", 0, std::nullopt};
    StartReady(std::nullopt, true);
    AdsManager::VideoReward::Show(Video());
    Seconds(2);
    EXPECT_EQ(heard, Texts{"ShowFailed"});
    const Texts names = AdEventNames();
    const Texts expected = {"ad_banner_load_failed", "ad_inters_load_failed", "ad_reward_show_failed"};
    // The two loops test both directions, so the sets of names must be equal while repeats and
    // order do not matter. The app-open unit failed too, and its absence from the list shows that
    // this failure sends no event starting with "ad_".
    for (const auto& n : names) EXPECT_NE(std::find(expected.begin(), expected.end(), n), expected.end()) << n;
    for (const auto& n : expected) EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    const auto show = LastAdEvent("ad_reward_show_failed");
    // A failed show does name the source, unlike a failed load, because an ad had been loaded from
    // a known network.
    EXPECT_EQ(ParamNames(*show), (Texts{"name", "message", "ad_source", "ad_platform"}));
    EXPECT_EQ(Text(*show, "message"), "[Error AdDisplayFailed] bad");
}

TEST_F(ApplovinTest, ADurationBeyondTheIntegerRangeSaturates) {
    StartReady(std::vector<AdUnitValue>{Unit("i", "I", AdUnitType::Interstitial, AdUnitSize::None, AdUnitPosition::Top, true)});
    // 2 to the power of 50 is far beyond a 32-bit integer even after division by a thousand, so
    // the event carries the largest one, 2147483647. The negative time in the next line becomes 0.
    Max::MaxSdk::Interstitial().OnAdLoaded.Raise("I", Max::AdInfo{"I", "INTER", "AppLovin", "", 0.0, std::int64_t{1} << 50});
    Max::MaxSdk::Interstitial().OnAdLoadFailed.Raise("I", Max::ErrorInfo{Max::ErrorCode::NoFill, "x", -5000, std::nullopt});
    EXPECT_EQ(Text(*LastAdEvent("ad_inters_load_success"), "duration"), "2147483647");
    EXPECT_EQ(Text(*LastAdEvent("ad_inters_load_failed"), "duration"), "0");
}

// --- revenue ----------------------------------------------------------------------------------------

TEST_F(ApplovinTest, RevenueGoesToBothBackEndsWithTheCountryCodeAndBadValuesAreRefused) {
    // Country and revenue are both set before the start, so they are in place for the SDK
    // configuration and for the first loaded ad.
    Max::Simulation().countryCode = "VN";
    Behave(kInterId).revenue = 0.0125;
    StartReady();
    // Drops what start-up recorded, such as revenue from units loaded then, so that the single
    // entry expected below belongs to this show.
    ClearRecords();
    AdsManager::Interstitial::Show(Inter());
    Seconds(5);
    const auto impressions = Received("firebase");
    bool found = false;
    for (const auto& r : impressions) {
        if (r.name != "ad_impression") continue;
        found = true;
        // The revenue event names the platform Applovin, while the funnel events call it
        // MaxMediation; reports that join the two must allow for that.
        EXPECT_EQ(Text(r, "ad_platform"), "Applovin");
        EXPECT_EQ(Text(r, "ad_unit_name"), kInterId);
        EXPECT_EQ(Text(r, "ad_format"), "INTER");
        EXPECT_EQ(Text(r, "value"), "0.0125");
    }
    EXPECT_TRUE(found);
    const auto revenue = Received("appsflyer", "revenue");
    // The other back end receives the same payment once, and the country is sent along with it.
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(Text(revenue[0], "country"), "VN") << Testing::Param(revenue[0], "country").has_value();

    ClearRecords();
    // A negative value and one that is not a number are each logged and sent nowhere. Zero is a
    // valid payment and still goes through, so a check for "not positive" would be wrong.
    for (const double bad : {-1.0, std::nan("")}) {
        Max::MaxSdk::Rewarded().OnAdRevenuePaid.Raise(kRewardId, Max::AdInfo{kRewardId, "REWARDED", "AppLovin", "", bad, 0});
    }
    Max::MaxSdk::Rewarded().OnAdRevenuePaid.Raise(kRewardId, Max::AdInfo{kRewardId, "REWARDED", "AppLovin", "", 0.0, 0});
    EXPECT_EQ(Received("appsflyer", "revenue").size(), 1u);  // only the zero
    EXPECT_EQ(LinesStartingWith("ApplovinManager:LogRevenue: The value of Revenue is error").size(), 2u);
    EXPECT_TRUE(HasLine("ApplovinManager:LogRevenue: The value of Revenue is error -1 [AdUnitId: 0000000000000006, AdType: REWARDED]"));
    // The unit id is passed separately, so the line can name the unit even when there is no ad
    // record.
    ApplovinManager::LogRevenue(nullptr, "X");
    EXPECT_TRUE(HasLine("ApplovinManager:LogRevenue: AdValue is null - AdUnitId: X"));
}

// --- app-open ad --------------------------------------------------------------------------------------

TEST_F(ApplovinTest, AnAppOpenAdShownAfterLoadingReloadsWhenClosedAndWaitsForAnExplicitShow) {
    // Loads by itself and shows after loading, so the test can follow an ad that opens without any
    // call to Show.
    auto openAd = Unit("open", "O", AdUnitType::OpenAd, AdUnitSize::None, AdUnitPosition::Top, false, true);
    Start(std::vector<AdUnitValue>{openAd});
    // StartReady would wait 3 s and miss the moment when the first load is still under way.
    Seconds(0.5);  // ready, and its first load under way
    AdsManager::OpenAd::Load(false);  // busy: the first request keeps its auto-show
    EXPECT_EQ(SdkCalls("load_app_open_ad"), 1u);
    Seconds(1);
    EXPECT_EQ(SdkCalls("show_app_open_ad"), 1u);  // shown on its own, without the facade's gate
    Seconds(5);  // closed; reloaded at once without auto-show
    EXPECT_EQ(SdkCalls("load_app_open_ad"), 2u);
    EXPECT_EQ(SdkCalls("show_app_open_ad"), 1u);
    EXPECT_TRUE(AdsManager::OpenAd::IsLoaded());
    // The show above was started by the adapter, so the facade has noted no time for it. The time
    // is stamped only by the explicit Show that follows.
    EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), AdsManager::kNever);
    AdsManager::OpenAd::Show();
    EXPECT_GT(AdsManager::LastTimeCallShowFullScreenAd(), 0.f);
    EXPECT_EQ(Received("firebase", "user_property").empty(), false);
}

TEST_F(ApplovinTest, AnAppOpenLoadWithinTheWindowKeepsTheFirstRequestsChoice) {
    // Set before the start, since the unit loads by itself. StartReady takes 3 s, so after the
    // next 30 s the load is still open.
    Behave("O").loadSeconds = 40;
    StartReady(std::vector<AdUnitValue>{Unit("open", "O", AdUnitType::OpenAd)});
    Seconds(30);
    EXPECT_TRUE(AdsManager::OpenAd::IsLoading());
    // Asks for a show after loading but is dropped as busy. Were its flag taken over, the ad would
    // open when it arrives, within the 15 s that follow.
    AdsManager::OpenAd::Load(true);
    Seconds(15);
    EXPECT_EQ(SdkCalls("load_app_open_ad"), 1u);
    EXPECT_TRUE(AdsManager::OpenAd::IsLoaded());
    EXPECT_EQ(SdkCalls("show_app_open_ad"), 0u);
    EXPECT_FALSE(AdsManager::OpenAd::IsLoading());
}

// --- banners and MRECs ------------------------------------------------------------------------------

TEST_F(ApplovinTest, ABannerShownBeforeItsViewExistsAppearsWhenLoadedAndAHideBeforeThatKeepsItHidden) {
    StartReady(std::vector<AdUnitValue>{Unit("b", "B", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Bottom, true),
                                        Unit("m", "M", AdUnitType::Banner, AdUnitSize::MREC, AdUnitPosition::Top, true)});
    // The units are manual and nobody loaded them, so Show itself starts the load and keeps the
    // wish to show until the view exists.
    AdsManager::Banner::Show();
    AdsManager::MREC::Show();
    // Takes back the wish but not the load. The MREC still arrives, and must then stay hidden.
    AdsManager::MREC::Hide();
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B"));
    Seconds(1);
    EXPECT_TRUE(Max::MaxSdk::IsBannerVisible("B"));
    EXPECT_FALSE(Max::MaxSdk::IsMRecVisible("M"));
    EXPECT_TRUE(HasLine("ApplovinManager:ShowBanner:b: Show banner ad"));
    EXPECT_TRUE(HasLine("ApplovinManager:Banner:m: Hide banner ad"));
}

TEST_F(ApplovinTest, ABannerThatShowsAfterLoadingIgnoresTheFacadesGate) {
    Start(std::vector<AdUnitValue>{Unit("b", "B", AdUnitType::Banner, AdUnitSize::Adaptive, AdUnitPosition::Bottom, false, true)});
    // Shut before the unit has loaded, which shows that the automatic show does not ask this gate.
    AdsManager::SetIsCanShowBanner(false);
    Seconds(3);
    EXPECT_TRUE(Max::MaxSdk::IsBannerVisible("B"));
    AdsManager::Banner::Show();  // the gate is shut: nothing at all
    // One call from the automatic show; the explicit one was stopped in the facade before reaching
    // the adapter.
    EXPECT_EQ(SdkCalls("show_banner"), 1u);
}

TEST_F(ApplovinTest, PauseHidesTheShowingUnitsAndUnpauseBringsBackOnlyThose) {
    StartReady(std::vector<AdUnitValue>{Unit("b1", "B1", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Bottom, false, true),
                                        Unit("b2", "B2", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Top, false, false),
                                        Unit("m", "M", AdUnitType::Banner, AdUnitSize::MREC, AdUnitPosition::Top, false, true)});
    EXPECT_TRUE(Max::MaxSdk::IsBannerVisible("B1"));
    EXPECT_TRUE(Max::MaxSdk::IsMRecVisible("M"));
    AdsManager::BannerAllSize::PauseShowing();
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B1"));
    EXPECT_FALSE(Max::MaxSdk::IsMRecVisible("M"));
    // Each pause replaces the remembered set with what is visible at that moment. The first pause
    // has hidden both units, so the second remembers an empty set and the unpause has nothing to
    // bring back.
    AdsManager::BannerAllSize::PauseShowing();  // a second pause remembers nothing showing
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B1"));

    AdsManager::Banner::Show("b1");
    AdsManager::BannerAllSize::PauseShowing();
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_TRUE(Max::MaxSdk::IsBannerVisible("B1"));
    // The second banner is loaded and ready but was never showing, so a round of pause and unpause
    // must not make it appear.
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B2"));
}

TEST_F(ApplovinTest, AHideOrShowTheGameAsksForDuringThePauseIsWhatTheUnpauseLeaves) {
    StartReady(std::vector<AdUnitValue>{Unit("b", "B", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Bottom, false, false),
                                        Unit("m", "M", AdUnitType::Banner, AdUnitSize::MREC, AdUnitPosition::Top, false, true)});
    ASSERT_TRUE(Max::MaxSdk::IsMRecVisible("M"));
    AdsManager::BannerAllSize::PauseShowing();
    // During a pause, show and hide change what the unpause will do and leave the screen alone.
    // The hide takes the MREC out of the remembered units, and the show below adds the banner to
    // them.
    AdsManager::MREC::Hide();  // home's MREC goes with the scene change under the overlay
    AdsManager::Banner::Show();  // and the level's banner is asked for
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B")) << "nothing comes up over the overlay";
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_FALSE(Max::MaxSdk::IsMRecVisible("M")) << "the hide holds";
    EXPECT_TRUE(Max::MaxSdk::IsBannerVisible("B")) << "the show holds";

    AdsManager::BannerAllSize::PauseShowing();
    // The banner was visible when the pause began and is remembered; hiding all must clear that
    // too, or the unpause would bring it back.
    AdsManager::Banner::HideAll();
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B"));
    AdsManager::MREC::Show();
    EXPECT_TRUE(Max::MaxSdk::IsMRecVisible("M")) << "after the unpause a show shows at once";
}

TEST_F(ApplovinTest, AManualUnitNobodyLoadedIsNotShownByTheUnpause) {
    // Manual, yet marked to show after loading. The mark counts only once a load has been asked
    // for, and a pause followed by an unpause is no such request.
    StartReady(std::vector<AdUnitValue>{Unit("b", "B", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Bottom, true, true),
                                        Unit("m", "M", AdUnitType::Banner, AdUnitSize::MREC, AdUnitPosition::Top, true, true)});
    AdsManager::BannerAllSize::PauseShowing();
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B"));
    EXPECT_FALSE(Max::MaxSdk::IsMRecVisible("M"));
    EXPECT_EQ(SdkCalls("show_banner"), 0u);
    EXPECT_EQ(SdkCalls("show_mrec"), 0u);
    // Not even the view was created, so the unpause did not start a load either.
    EXPECT_EQ(SdkCalls("create_banner"), 0u);
}

TEST_F(ApplovinTest, SwitchedOffBannersHideAShowingUnitInsteadOfShowingIt) {
    // The switch must be known before the unit loads, because it is the arrival of the ad that
    // decides between show and hide.
    Sdk::Firebase::Simulation().remoteValues = {{"ad_banner_active", "false"}};
    StartReady(std::vector<AdUnitValue>{Unit("b", "B", AdUnitType::Banner, AdUnitSize::Banner, AdUnitPosition::Bottom, false, true)});
    EXPECT_FALSE(Max::MaxSdk::IsBannerVisible("B"));
    // The unit still loads, and the automatic show turns into a hide, so a banner already on
    // screen would go as well.
    EXPECT_TRUE(HasLine("ApplovinManager:Banner:b: Hide banner ad"));
    EXPECT_EQ(SdkCalls("show_banner"), 0u);
}

TEST_F(ApplovinTest, TheAdaptiveBannerHeightIsTheSdksAndShowTimesCountFromTheLastShow) {
    Max::Simulation().adaptiveBannerHeight = 62;
    StartReady();
    // The simulated SDK's 62 comes back unchanged, with no scaling by the adapter.
    EXPECT_EQ(applovin->GetAdaptiveBannerHeight(-1), 62.f);
    const float now = ApplovinManager::RealNow();
    // A unit that has not been shown starts from a last show time of -99999, so the elapsed time
    // is now plus 99999. Without any interstitial unit it would be the largest float instead.
    EXPECT_NEAR(AdsManager::Interstitial::GetShowTimeElapsed(), now + 99999.f, 1.f);
    AdsManager::Interstitial::Show(Inter());
    Seconds(10);
    // The show takes about 3.1 s from the call to the close, so 10 s after the call some 6.9 s
    // have passed since the ad went away.
    EXPECT_NEAR(AdsManager::Interstitial::GetShowTimeElapsed(), 10.f - 3.1f, 0.2f);  // from the close
}

}  // namespace
