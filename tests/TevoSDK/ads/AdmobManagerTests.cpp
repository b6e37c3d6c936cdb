/*
 * Drives the AdMob adapter through the ads facade against a simulated SDK, and checks the answers,
 * log lines, analytics events and revenue records that come out. The fixture starts the services
 * with consent already granted, attaches adapter and facade to the services object, and lets
 * simulated time run until both are initialized. A test then changes the simulated format's
 * behaviour, makes a request, advances time and compares the collected answers. Start-up has to
 * come before those changes, because the start helper clears the recorder so that later counts
 * cover the test's own requests. Two small groups check the duration and response-text helpers
 * without the fixture.
 */
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/AdmobUnits.h"
#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Sim = Platform::Sdk::Admob;
using Texts = std::vector<std::string>;
using TextParams = std::vector<std::pair<std::string, std::string>>;

// The name is the key callers pass to the facade, while the id is what the SDK receives and what
// the load and show records contain. Tests ask for "i" but expect "id-inter" in the records.
AdUnitValue Record(std::string name, std::string id, AdUnitType type, bool manual) {
    AdUnitValue v;
    v.name = std::move(name);
    v.adUnitId = std::move(id);
    v.type = type;
    v.isManualLoad = manual;
    return v;
}

// Manual-load units, so nothing loads unless a test asks.
std::vector<AdUnitValue> ManualUnits() {
    // One unit per full-screen format, with names and ids that the tests repeat literally.
    // Changing one here breaks the expected texts further down.
    return {Record("open", "id-open", AdUnitType::OpenAd, true), Record("i", "id-inter", AdUnitType::Interstitial, true),
            Record("r", "id-reward", AdUnitType::Video, true)};
}

// Joins status and reward type into one text so that a whole answer compares as a string: ShowOK
// with a coin reward gives "ShowOK+coin", and without a reward just "ShowOK".
std::string Answer(AdShowStatus status, const std::optional<AdRewarded>& reward = std::nullopt) {
    std::string text = ToString(status);
    if (reward) text += "+" + reward->Type;
    return text;
}

// The services with the AdMob adapter on the services object behind the facade, as the first
// scene places them; the bootstrap starts ads once consent allows them.
class AdmobTest : public Testing::ServicesTest {
protected:
    // Consent and settings are put in place before StartServices, since the bootstrap works from
    // them. The settings are edited on a copy, so the loaded object keeps its own values from one
    // start to the next. The facade must be handed the adapter through admobManager before time
    // advances, because the tests reach AdMob through it.
    void Start(std::vector<AdUnitValue> units = ManualUnits(), bool lowAnalytics = false) {
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        SdkSettings settings = *SdkSettings::Load();
        settings.MEDIATION = AdNetwork::Admob;
        settings.OPEN_AD_NETWORK = AdNetwork::Admob;
        settings.ANALYTICS_LOW_MODE_ACTIVE = lowAnalytics;
        settings.ADMOB_AD_UNIT = std::move(units);
        settings.WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT = waitRemote_;
        StartServices(Testing::WithSettings(settings));
        auto go = sdk->gameObject();
        admob = go->AddComponent<AdmobManager>();
        ads = go->AddComponent<AdsManager>();
        ads->admobManager = admob;
    }
    // Stores the wait before calling Start, which copies it into the settings; setting it
    // afterwards would have no effect on services already started.
    void StartWaiting(std::vector<AdUnitValue> units, unsigned waitRemote) {
        waitRemote_ = waitRemote;
        Start(std::move(units));
    }
    // Three seconds let the start-up finish. Clearing the recorder then drops the start-up records
    // but not the log, so HasLine and CountLine still see start-up lines. A failed ASSERT here
    // returns from this helper and marks the test failed, but the calling test body carries on.
    void StartReady(std::vector<AdUnitValue> units = ManualUnits(), bool lowAnalytics = false) {
        Start(std::move(units), lowAnalytics);
        Seconds(3);
        ASSERT_TRUE(admob->IsInitialized());
        ASSERT_TRUE(AdsManager::IsInitialized());
        Sdk::Recorder::Get().Clear();
    }

    // These return references into the simulation, so assignments through them change what the
    // simulated SDK does for that format from then on.
    Sim::FormatBehaviour& Inter() { return Sim::Simulation().formats[Sim::AdFormat::Interstitial]; }
    Sim::FormatBehaviour& Reward() { return Sim::Simulation().formats[Sim::AdFormat::Rewarded]; }
    Sim::FormatBehaviour& Open() { return Sim::Simulation().formats[Sim::AdFormat::AppOpen]; }

    // The callback keeps a reference to the vector, so the vector must outlive each request that
    // may still answer. A size above one in the vector reveals a caller answered twice.
    AdShowCallback Collect(Texts& out) {
        return [&out](AdShowStatus s) { out.push_back(Answer(s)); };
    }
    AdRewardCallback CollectR(Texts& out) {
        return [&out](AdShowStatus s, std::optional<AdRewarded> r) { out.push_back(Answer(s, r)); };
    }

    // The analytics events with this name, each as its parameters in order (values as text).
    std::vector<TextParams> Events(std::string_view name) const {
        std::vector<TextParams> out;
        for (const auto& r : Received("firebase")) {
            if (r.name != name) continue;
            TextParams p;
            for (const auto& [k, v] : r.params) p.emplace_back(k, Sdk::ToText(v));
            out.push_back(std::move(p));
        }
        return out;
    }
    // Builds entries such as "interstitial id-inter", that is, format and unit id, for records of
    // one kind ("load" or "show"). A record of that kind must carry an ad_unit_id parameter,
    // because the lookup result is dereferenced directly.
    Texts AdmobRecords(std::string_view kind) const {
        Texts out;
        for (const auto& r : Received("admob", kind)) out.push_back(r.name + " " + Sdk::ToText(*Testing::Param(r, "ad_unit_id")));
        return out;
    }

    Ref<AdmobManager> admob;
    Ref<AdsManager> ads;
    unsigned waitRemote_ = 60;
};

// --- start-up ----------------------------------------------------------------------------------

TEST_F(AdmobTest, StartUpLogsTheAdaptersBuildsTheUnitsAndAutoLoadsThoseNotManual) {
    Sim::Simulation().adapters = {{"com.google.ads.mediation.applovin.AppLovinMediationAdapter", {Sim::AdapterState::NotReady, "", 0}},
                                  {"com.google.android.gms.ads.MobileAds", {Sim::AdapterState::Ready, "", 0}}};
    Start(SdkSettings::Load()->ADMOB_AD_UNIT);  // the built-in records: "inter open" is manual
    Seconds(3);
    EXPECT_TRUE(HasLine("AdmobManager: Initializing"));
    EXPECT_EQ(LinesStartingWith("AdmobManager: Adapter"),
              (Texts{"AdmobManager: Adapter com.google.ads.mediation.applovin.AppLovinMediationAdapter is NotReady",
                     "AdmobManager: Adapter com.google.android.gms.ads.MobileAds is Ready"}));
    EXPECT_TRUE(HasLine("AdmobManager: Initialization complete"));
    EXPECT_TRUE(HasLine("AdmobManager: AdUnit start load"));
    EXPECT_TRUE(AdsManager::ADMOB_INIT());
    EXPECT_EQ(AdmobRecords("load"), (Texts{"app_open ca-app-pub-0000000000000000/0000000001",
                                           "banner ca-app-pub-0000000000000000/0000000002",
                                           "mrec ca-app-pub-0000000000000000/0000000003",
                                           "interstitial ca-app-pub-0000000000000000/0000000004",
                                           "rewarded ca-app-pub-0000000000000000/0000000006"}));
    EXPECT_TRUE(AdsManager::Interstitial::CheckIsLoaded("interstitial"));
    EXPECT_FALSE(AdsManager::Interstitial::CheckIsLoaded("inter open"));
    EXPECT_TRUE(AdsManager::VideoReward::IsLoaded());
    EXPECT_TRUE(AdsManager::OpenAd::IsLoaded());

    admob->AutoLoadAdUnit();
    EXPECT_TRUE(HasLine("AdmobManager: AdUnit already load"));
    EXPECT_EQ(AdmobRecords("load").size(), 5u) << "units load once";
}

// The fetch takes 20 s and the permitted wait is 5 s. At 4 s nothing has loaded, by 7 s the
// time-out has loaded the unit, and by 27 s the configuration has arrived. That arrival triggers
// the automatic load again, which must find it done, so the count stays at one.
TEST_F(AdmobTest, WithRemoteConfigurationLateTheUnitsLoadWhenTheWaitEndsAndOnlyOnce) {
    Sdk::Firebase::Simulation().fetchSeconds = 20;
    const auto automatic = std::vector<AdUnitValue>{Record("i", "id-inter", AdUnitType::Interstitial, false)};
    StartWaiting(automatic, 5);
    Seconds(4);
    EXPECT_TRUE(AdmobRecords("load").empty()) << "waiting for remote configuration";
    Seconds(3);
    EXPECT_TRUE(HasLine("AdmobManager: AdUnit has been automatically load after the timeout period"));
    EXPECT_EQ(AdmobRecords("load"), (Texts{"interstitial id-inter"}));
    Seconds(20);
    EXPECT_TRUE(RemoteConfig::IsInitialized());
    EXPECT_TRUE(HasLine("AdmobManager: AdUnit already load"));
    EXPECT_EQ(AdmobRecords("load").size(), 1u);
}

// A failed AdMob start must still let the facade finish its own initialization, or code waiting on
// the facade would hang. Requests are then answered with AdUnitNotInit and no load reaches the
// SDK.
TEST_F(AdmobTest, AFailedStartStillAnswersTheFacadeAndEveryEntryPointRefuses) {
    Sim::Simulation().initFails = true;
    Start();
    Seconds(3);
    EXPECT_TRUE(HasLine("AdmobManager: Initialization failed"));
    EXPECT_TRUE(AdsManager::IsInitialized()) << "the facade does not wait for AdMob for ever";
    Texts answers;
    AdsManager::Interstitial::Show("i", Collect(answers));
    AdsManager::VideoReward::LoadAndShow("r", 5, CollectR(answers));
    // Answers are posted to a later frame, so the vector is still empty straight after the calls.
    // Code that expects an answer before the call returns would break on this.
    EXPECT_TRUE(answers.empty()) << "the facade posts AdMob answers";
    Frames(1);
    EXPECT_EQ(answers, (Texts{"AdUnitNotInit", "AdUnitNotInit"}));
    AdsManager::Interstitial::Load("i");
    AdsManager::OpenAd::Load(false);
    EXPECT_TRUE(HasLine("AdmobManager:IsInterstitialLoaded: Not initialized"));
    EXPECT_TRUE(HasLine("AdmobManager:LoadInterstitial: Not initialized"));
    EXPECT_TRUE(HasLine("AdmobManager:LoadOpenAd: Not initialized"));
    EXPECT_TRUE(AdmobRecords("load").empty());
}

TEST_F(AdmobTest, UnknownNamesAreRefusedWithTheirName) {
    StartReady();
    Texts answers;
    AdsManager::Interstitial::Show("nope", Collect(answers));
    AdsManager::VideoReward::Show("nope", CollectR(answers));
    Frames(1);
    EXPECT_EQ(answers, (Texts{"AdUnitNotExists", "AdUnitNotExists"}));
    EXPECT_TRUE(HasLine("AdmobManager:ShowInterstitial: Ad unit does not exist (nope)"));
    EXPECT_TRUE(HasLine("AdmobManager:ShowRewardedVideo: Ad unit does not exist (nope)"));
}

// The second Init lands while a 2 s load is in flight. Rebuilding the units would lose the pending
// callback or issue a second load; instead the caller gets ShowOK and there is a single load
// record. The completion line counts two because the one from start-up is still in the log.
TEST_F(AdmobTest, ASecondInitKeepsTheUnitsAndTheirRequestsInFlight) {
    StartReady();
    Inter().loadSeconds = 2;
    Texts answers;
    AdsManager::Interstitial::LoadAndShow("i", 0, Collect(answers));
    Frames(1);
    AdsManager::Init();  // the facade starts AdMob again
    Seconds(5);
    EXPECT_EQ(answers, (Texts{"ShowOK"})) << "the first unit still shows what it loaded";
    EXPECT_EQ(CountLine("AdmobManager: Initialization complete"), 2u);
    EXPECT_EQ(AdmobRecords("load"), (Texts{"interstitial id-inter"}));
}

// --- answer tables --------------------------------------------------------------------------------

struct AnswerCase {
    const char* name;
    std::function<void(Sim::FormatBehaviour&)> set;
    int timeOut;
    bool offline;
    const char* interstitial;
    const char* rewarded;
};

// Built once on first use and shared by both passes. Rows that touch rewards expect a plain
// "ShowOK" for interstitials, since their callback carries no reward. The two late-reward rows
// bracket the grace period after a close: a grant at 1.4 s, 0.4 s after the close, still counts,
// while one at 4 s, 3 s after it, comes too late and the caller has already been told ShowOK
// without a reward.
const std::vector<AnswerCase>& AnswerCases() {
    static const std::vector<AnswerCase> cases{
        {"fill", [](Sim::FormatBehaviour&) {}, 0, false, "ShowOK", "ShowOK+coin"},
        {"fill within the time-out", [](Sim::FormatBehaviour&) {}, 5, false, "ShowOK", "ShowOK+coin"},
        {"no fill", [](Sim::FormatBehaviour& f) { f.fill = false; }, 0, false, "LoadFailed", "LoadFailed"},
        {"error", [](Sim::FormatBehaviour& f) { f.loadError = Sim::AdError{0, "Internal error."}; }, 5, false, "LoadFailed",
         "LoadFailed"},
        {"null answer", [](Sim::FormatBehaviour& f) { f.loadAnswersNull = true; }, 0, false, "LoadFailed", "LoadFailed"},
        {"late answer", [](Sim::FormatBehaviour& f) { f.loadSeconds = 8; }, 5, false, "AdNotAvailable", "AdNotAvailable"},
        {"no answer at all", [](Sim::FormatBehaviour& f) { f.loadNeverAnswers = true; }, 5, false, "AdNotAvailable",
         "AdNotAvailable"},
        {"show error", [](Sim::FormatBehaviour& f) { f.showError = Sim::AdError{1, "Ad failed to show."}; }, 0, false,
         "ShowFailed", "ShowFailed"},
        {"failure then close",
         [](Sim::FormatBehaviour& f) {
             f.showError = Sim::AdError{1, "Ad failed to show."};
             f.failThenClose = true;
         },
         0, false, "ShowFailed", "ShowFailed"},
        {"closed before the reward", [](Sim::FormatBehaviour& f) { f.reward = false; }, 0, false, "ShowOK", "ShowOK"},
        {"reward twice", [](Sim::FormatBehaviour& f) { f.rewardTwice = true; }, 0, false, "ShowOK", "ShowOK+coin"},
        // The SDK grants the reward after the close (the show lasts 1 s).
        {"reward just after the close", [](Sim::FormatBehaviour& f) { f.rewardSeconds = 1.4; }, 0, false, "ShowOK", "ShowOK+coin"},
        {"reward long after the close", [](Sim::FormatBehaviour& f) { f.rewardSeconds = 4; }, 0, false, "ShowOK", "ShowOK"},
        {"offline", [](Sim::FormatBehaviour&) {}, 5, true, "NoInternet", "NoInternet"},
    };
    return cases;
}

// Runs each row for both formats. Comparing against a one-element list catches a missing answer as
// well as a second one, for instance when a show error is followed by a close, or a reward is
// granted twice.
TEST_F(AdmobTest, LoadAndShowAnswersEachCallerExactlyOnce) {
    for (const bool rewarded : {false, true}) {
        for (const auto& c : AnswerCases()) {
            SCOPED_TRACE(std::string(rewarded ? "rewarded: " : "interstitial: ") + c.name);
            // Fresh services for each row, so that a held ad, a busy window or a pending timer
            // from the previous row cannot change this one.
            Restart();
            StartReady();
            // Behaviour and reachability change after the start-up, so that even the offline row
            // starts normally and fails at the request itself.
            c.set(rewarded ? Reward() : Inter());
            Device::Get().reachability = c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
            Texts answers;
            if (rewarded) {
                AdsManager::VideoReward::LoadAndShow("r", c.timeOut, CollectR(answers));
            } else {
                AdsManager::Interstitial::LoadAndShow("i", c.timeOut, Collect(answers));
            }
            // Long enough for the slowest row: the 5 s time-out, the load that answers at 8 s, and
            // the reward that comes 4 s into its show.
            Seconds(20);
            EXPECT_EQ(answers, (Texts{rewarded ? c.rewarded : c.interstitial}));
            // One ad may remain legitimately, for example the one that arrives at 8 s after its
            // caller was answered at 5 s. More than one would mean that an ad was replaced or used
            // up without being destroyed.
            EXPECT_LE(Sim::MobileAds::LoadedAdCount(), 1) << "no ad is left behind undestroyed";
            EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), AdsManager::kNever) << "every show ended";
        }
    }
}

// The time-out ends the caller's wait but not the load. The answer comes at 5 s; the ad arrives at
// 8 s and is kept without being shown, since its caller has already moved on. A later Show uses it
// without a new load.
TEST_F(AdmobTest, ALateAdStaysHeldForALaterShow) {
    StartReady();
    Inter().loadSeconds = 8;
    Texts answers;
    AdsManager::Interstitial::LoadAndShow("i", 5, Collect(answers));
    Seconds(5.1);
    EXPECT_EQ(answers, (Texts{"AdNotAvailable"}));
    Seconds(3);
    EXPECT_TRUE(AdsManager::Interstitial::CheckIsLoaded("i")) << "held, not shown";
    EXPECT_TRUE(AdmobRecords("show").empty());
    AdsManager::Interstitial::Show("i", Collect(answers));
    Seconds(2);
    EXPECT_EQ(answers, (Texts{"AdNotAvailable", "ShowOK"}));
}

// With the time scale at 0 the 5 s time-out makes no progress while the load still completes at 8
// s. A timer on real time would have answered AdNotAvailable at 5 s and kept the ad from showing.
TEST_F(AdmobTest, TheTimeOutCountsGameTime) {
    StartReady();
    Inter().loadSeconds = 8;
    Texts answers;
    AdsManager::Interstitial::LoadAndShow("i", 5, Collect(answers));
    Time::SetTimeScale(0);
    Seconds(8.5);
    EXPECT_EQ(AdmobRecords("show"), (Texts{"interstitial id-inter"})) << "with time standing still the result answers alone";
    EXPECT_TRUE(answers.empty());
    Time::SetTimeScale(1);
    Seconds(2);
    EXPECT_EQ(answers, (Texts{"ShowOK"}));
    // Game time now runs well past 5 s, so a time-out still armed after the result would add a
    // second answer here.
    Seconds(10);
    EXPECT_EQ(answers, (Texts{"ShowOK"})) << "the stopped time-out never answers";
}

// Both ads are loaded before the network goes away, so the difference comes from the show path:
// rewarded tests reachability first, interstitial goes straight to the loaded ad.
TEST_F(AdmobTest, ARewardedShowOfflineAnswersNoInternetEvenWhenLoaded) {
    StartReady();
    AdsManager::VideoReward::Load("r");
    AdsManager::Interstitial::Load("i");
    Seconds(1);
    Device::Get().reachability = NetworkReachability::NotReachable;
    Texts answers;
    AdsManager::VideoReward::Show("r", CollectR(answers));
    AdsManager::Interstitial::Show("i", Collect(answers));
    Seconds(2);
    EXPECT_EQ(answers, (Texts{"NoInternet", "ShowOK"})) << "an interstitial show does not test the network";
}

// --- overlapping requests ---------------------------------------------------------------------

// A load whose answer never comes opens the busy window for 90 s; a later request then carries its
// own time-out, which the earlier request's overdue timer must leave alone.
TEST_F(AdmobTest, AnOverdueEarlierTimeOutLeavesTheNewerRequestsTimeOutAlone) {
    StartReady();
    Inter().loadNeverAnswers = true;
    Texts first, second;
    AdsManager::Interstitial::LoadAndShow("i", 100, Collect(first));
    Seconds(10);
    AdsManager::Interstitial::LoadAndShow("i", 5, Collect(second));
    Frames(1);
    EXPECT_EQ(second, (Texts{"AdBusyLoading"})) << "inside the 90 s window";
    second.clear();
    Seconds(81);
    // The pending first load stays unanswered; the new settings serve the request that follows,
    // made after the 90 s window has ended.
    Inter().loadNeverAnswers = false;
    Inter().loadSeconds = 15;
    AdsManager::Interstitial::LoadAndShow("i", 20, Collect(second));  // at 91 s: armed until 111 s
    Seconds(9.5);  // 100 s: the first request's time-out fires
    EXPECT_EQ(first, (Texts{"AdNotAvailable"}));
    EXPECT_TRUE(second.empty());
    Seconds(8);  // 108 s: the second load came at 106 s and was shown
    // Runs on to about 118 s, past the second time-out at 111 s, to show that the result at 106 s
    // disarmed it and no AdNotAvailable follows the ShowOK.
    Seconds(10);
    EXPECT_EQ(second, (Texts{"ShowOK"}));
    EXPECT_EQ(first, (Texts{"AdNotAvailable"}));
}

// The first load takes 100 s and so outlasts the 90 s busy window, which lets a second start at 91
// s. Each result must then stay with its own request: callback, busy window and start time are
// kept per request, not taken from whichever came last.
TEST_F(AdmobTest, AnOlderResultNeitherSettlesNorTimesTheNewerRequest) {
    StartReady();
    Inter().loadSeconds = 100;
    Texts first, second;
    AdsManager::Interstitial::LoadAndShow("i", 0, Collect(first));
    Seconds(91);
    Inter().loadSeconds = 15;
    AdsManager::Interstitial::LoadAndShow("i", 20, Collect(second));  // at 91 s, answers at 106 s
    Seconds(9.5);  // the first result: it shows and answers its own caller
    Seconds(2);
    EXPECT_EQ(first, (Texts{"ShowOK"}));
    EXPECT_TRUE(second.empty());
    Texts busy;
    // At about 102 s the first ad has shown and closed while the second load is due at 106 s. If
    // the older result had reset the shared busy state, this request would start a third load
    // instead of being refused.
    AdsManager::Interstitial::LoadAndShow("i", 0, Collect(busy));
    Frames(1);
    EXPECT_EQ(busy, (Texts{"AdBusyLoading"})) << "the older result left the newer load's busy window open";
    Seconds(10);
    EXPECT_EQ(second, (Texts{"ShowOK"}));
    const auto success = Events("ad_inters_load_success");
    ASSERT_EQ(success.size(), 2u);
    // Index 1 is the duration, which follows the name. Had the start time been overwritten by the
    // second request at 91 s, the first would report about 9 instead of 100.
    EXPECT_EQ(success[0][1], (std::pair<std::string, std::string>{"duration", "100"}));
    EXPECT_EQ(success[1][1], (std::pair<std::string, std::string>{"duration", "15"})) << "measured from its own request";
}

// Elapsed seconds are cut to whole numbers, so 2.9 gives 2. The distance to the earliest or latest
// date does not fit 32 bits, and converting such a value directly is undefined in C++, so it is
// clamped to the limit on its side: a far past gives the maximum, a far future the minimum.
TEST(AdmobDuration, DurationsSaturateInsteadOfOverflowing) {
    Engine engine{EngineOptions{}};
    EXPECT_EQ(AdmobDetail::DurationSince(DateTime::MinValue()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(AdmobDetail::DurationSince(WallClock::Now().AddSeconds(-2.9)), 2);
    EXPECT_EQ(AdmobDetail::DurationSince(DateTime::MaxValue()), std::numeric_limits<std::int32_t>::min());
}

// --- overlapping shows ------------------------------------------------------------------------

TEST_F(AdmobTest, AnInterstitialShowWhileAnotherRunsIsRefusedAndTheFirstKeepsItsAnswer) {
    StartReady();
    Inter().showSeconds = 5;
    AdsManager::Interstitial::Load("i");
    Seconds(0.5);
    Texts first, second;
    AdsManager::Interstitial::Show("i", Collect(first));
    Seconds(0.2);
    AdsManager::Interstitial::Load("i");  // a new ad arrives while the first still shows
    Seconds(0.5);
    ASSERT_TRUE(AdsManager::Interstitial::CheckIsLoaded("i"));
    AdsManager::Interstitial::Show("i", Collect(second));
    Frames(1);
    EXPECT_EQ(second, (Texts{"AdBusyShowing"}));
    EXPECT_TRUE(HasLine("AdmobManager:Interstitial:i: Interstitial ad is showing previously"));
    Seconds(5);
    EXPECT_EQ(first, (Texts{"ShowOK"}));

    second.clear();
    AdsManager::Interstitial::Show("i", Collect(second));  // after the first closed: shows
    Seconds(6);
    EXPECT_EQ(second, (Texts{"ShowOK"}));
    EXPECT_EQ(first, (Texts{"ShowOK"}));
}

// The show window is shorter than the show: it is open 1 s into the 60 s show and over at 46 s. A
// second show can therefore begin at 46.5 s while the first still runs, and each close has to
// reach the callback of its own show. Rewards are off so that the answers are plain ShowOK.
TEST_F(AdmobTest, ARewardedShowInsideTheWindowIsRefusedAndOneOutlivingItStillAnswersItsCaller) {
    StartReady();
    Reward().showSeconds = 60;
    Reward().reward = false;
    AdsManager::VideoReward::Load("r");
    Seconds(0.5);
    Texts first, second;
    AdsManager::VideoReward::Show("r", CollectR(first));
    Seconds(1);
    EXPECT_TRUE(LinesStartingWith("AdmobManager:Video:r: Video showing previously").empty());
    Texts load;
    // Calls the unit directly, past the facade's posting, so the refusal is there as soon as the
    // call returns and no frame has to run.
    admob->GetRewardedVideoBy("r")->LoadAd(false, 0, CollectR(load));
    EXPECT_EQ(load, (Texts{"AdBusyShowing"})) << "no load inside the show window";
    Seconds(45);  // the window is over, the first show still runs
    AdsManager::VideoReward::Load("r");
    Seconds(0.5);
    AdsManager::VideoReward::Show("r", CollectR(second));
    Seconds(20);
    EXPECT_EQ(first, (Texts{"ShowOK"})) << "the first show closed at 60 s and answered its own caller";
    EXPECT_TRUE(second.empty());
    Seconds(45);
    EXPECT_EQ(second, (Texts{"ShowOK"}));
    EXPECT_EQ(first, (Texts{"ShowOK"}));
}

// Two loads overlap when the first outlives its 120 s busy window: its ad shows, and the second
// ad arrives while the first show's window is open.
TEST_F(AdmobTest, ARewardedShowInsideTheWindowLogsBothLinesAndAnswersBusy) {
    StartReady();
    Reward().loadSeconds = 130;
    Reward().showSeconds = 30;
    Reward().reward = false;
    auto* unit = admob->GetRewardedVideoBy("r");
    // Passing false keeps the ad held once loaded instead of showing it, so the test decides when
    // each show starts.
    unit->LoadAd(false, 0, nullptr);
    Seconds(121);
    Reward().loadSeconds = 10;
    unit->LoadAd(false, 0, nullptr);  // arrives at 131 s
    Seconds(9.2);                     // the first ad came at 130 s
    Texts first, second;
    AdsManager::VideoReward::Show("r", CollectR(first));
    // From 130.2 s to 131.7 s, which takes in the second ad's arrival at 131 s. The following
    // ASSERT matters: without a loaded ad the second show would be refused for a different reason
    // than the window.
    Seconds(1.5);
    ASSERT_TRUE(unit->IsLoaded());
    AdsManager::VideoReward::Show("r", CollectR(second));
    Frames(1);
    EXPECT_EQ(second, (Texts{"AdBusyShowing"}));
    const Texts lines = LinesStartingWith("AdmobManager:Video:r: ");
    // The show line is logged before the window is tested, so a refused show leaves both lines.
    // Its presence alone does not prove that an ad was displayed.
    EXPECT_EQ(Texts(lines.end() - 2, lines.end()),
              (Texts{"AdmobManager:Video:r: Showing rewarded ad", "AdmobManager:Video:r: Video showing previously"}));
    Seconds(30);
    EXPECT_EQ(first, (Texts{"ShowOK"})) << "the running show still answers its own caller";
    EXPECT_EQ(second, (Texts{"AdBusyShowing"}));
}

// --- funnel events, logs and revenue ---------------------------------------------------------

TEST_F(AdmobTest, TheInterstitialFunnelSendsItsExactEventsAndLines) {
    StartReady();
    Inter().loadSeconds = 2.5;
    Inter().adapterResponses = {"com.google.ads.mediation.applovin.AppLovinMediationAdapter"};
    Texts answers;
    AdsManager::Interstitial::LoadAndShow("i", 0, Collect(answers));
    Seconds(5);
    ASSERT_EQ(answers, (Texts{"ShowOK"}));
    using P = TextParams;
    EXPECT_EQ(Events("ad_inters_load"), (std::vector<P>{{{"name", "i"}, {"ad_platform", "AdmobMediation"}}}));
    EXPECT_EQ(Events("ad_inters_load_success"),
              (std::vector<P>{{{"name", "i"},
                               {"duration", "2"},
                               {"ad_source", "AdMob Network"},
                               {"status", "applovin.AppLovinMediationAdapter 3, AdMob Network NA"},
                               {"ad_platform", "AdmobMediation"}}}));
    EXPECT_EQ(Events("ad_inters_show"), (std::vector<P>{{{"name", "i"}, {"ad_platform", "AdmobMediation"}}}));
    EXPECT_EQ(Events("ad_inters_show_success"),
              (std::vector<P>{{{"name", "i"}, {"ad_source", "AdMob Network"}, {"ad_platform", "AdmobMediation"}}}));
    const Texts lines = LinesStartingWith("AdmobManager:Interstitial:i:");
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "AdmobManager:Interstitial:i: Loading interstitial ad");
    // Finding the prefix at position 0 amounts to a starts-with test; the rest of the line holds
    // response details that are not compared.
    EXPECT_EQ(lines[1].rfind("AdmobManager:Interstitial:i: Interstitial ad loaded with response : {ResponseId: ", 0), 0u);
    EXPECT_EQ(Texts(lines.begin() + 2, lines.end()),
              (Texts{"AdmobManager:Interstitial:i: Showing interstitial ad",
                     "AdmobManager:Interstitial:i: Interstitial ad full screen content opened",
                     "AdmobManager:Interstitial:i: Interstitial ad recorded an impression",
                     "AdmobManager:Interstitial:i: Interstitial ad paid 1500 USD",
                     "AdmobManager:Interstitial:i: Interstitial ad full screen content closed"}));
    const auto revenue = Received("appsflyer", "revenue");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(*Testing::Param(revenue[0], "revenue"), Sdk::RecordValue(0.0015)) << "1500 micros / 1000000";
    EXPECT_EQ(*Testing::Param(revenue[0], "monetization_network"), Sdk::RecordValue(std::string("AdMob Network")));
    EXPECT_EQ(*Testing::Param(revenue[0], "ad_unit"), Sdk::RecordValue(std::string("id-inter")));
    EXPECT_EQ(*Testing::Param(revenue[0], "ad_type"), Sdk::RecordValue(std::string("Interstitial")));
    EXPECT_TRUE(Events("ad_impression").empty()) << "AdMob revenue goes to the attribution back end only";
    EXPECT_EQ(DataSdkManager::UserPropAdInterstitial(), 1);
}

// Low analytics mode drops the load and load-success events but keeps both failure events. The
// first request fails to load and the second loads but fails to show, so high mode counts two
// loads and one success.
TEST_F(AdmobTest, FailureEventsCarryTheMessageAndTheNetworkStatusInBothModes) {
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low ? "low analytics" : "high analytics");
        Restart();
        StartReady(ManualUnits(), low);
        Reward().fill = false;
        // Set from the beginning but without effect on the first request, which gets no ad and so
        // never reaches the show.
        Reward().showError = Sim::AdError{1, "Ad failed to show."};
        Texts answers;
        AdsManager::VideoReward::LoadAndShow("r", 0, CollectR(answers));
        Seconds(1);
        Reward().fill = true;
        AdsManager::VideoReward::LoadAndShow("r", 0, CollectR(answers));
        Seconds(1);
        EXPECT_EQ(answers, (Texts{"LoadFailed", "ShowFailed"}));
        using P = TextParams;
        EXPECT_EQ(Events("ad_reward_load_failed"), (std::vector<P>{{{"name", "r"},
                                                                    {"message", "[Error 3] No fill."},
                                                                    {"duration", "0"},
                                                                    {"ad_source", "Not Detected"},
                                                                    {"status", "[Wifi] [AdMob Network 3]"},
                                                                    {"ad_platform", "AdmobMediation"}}}));
        EXPECT_EQ(Events("ad_reward_show_failed"), (std::vector<P>{{{"name", "r"},
                                                                    {"message", "[Error 1] Ad failed to show."},
                                                                    {"ad_source", "AdMob Network"},
                                                                    {"ad_platform", "AdmobMediation"}}}));
        EXPECT_EQ(Events("ad_reward_load").size(), low ? 0u : 2u);
        EXPECT_EQ(Events("ad_reward_load_success").size(), low ? 0u : 1u);
    }
}

TEST_F(AdmobTest, ARewardedShowLogsTheGrantAndThePaidLineWithoutTheTag) {
    StartReady();
    Texts answers;
    AdsManager::VideoReward::LoadAndShow("r", 0, CollectR(answers));
    Seconds(3);
    EXPECT_EQ(answers, (Texts{"ShowOK+coin"}));
    EXPECT_TRUE(HasLine("AdmobManager:Video:r: Rewarded ad granted a reward: 1 coin"));
    EXPECT_TRUE(engine().log().Contains("AdmobManager:Video:r: Rewarded ad paid 1500 USD"));
    EXPECT_FALSE(HasLine("AdmobManager:Video:r: Rewarded ad paid 1500 USD")) << "written without the tag";
    EXPECT_EQ(Events("ad_reward_show_success").size(), 1u);
    EXPECT_EQ(DataSdkManager::UserPropAdReward(), 1);
}

// The remote value is set before the start because configuration is fetched during it. With a
// divisor of 1000 the 1500 paid units become 1.5, where the default of 1000000 gives 0.0015.
TEST_F(AdmobTest, TheRemoteDivisorScalesTheRevenue) {
    Sdk::Firebase::Simulation().remoteValues["ad_admob_value_divide"] = "1000";
    StartReady();
    AdsManager::Interstitial::LoadAndShow("i", 0, nullptr);
    Seconds(3);
    const auto revenue = Received("appsflyer", "revenue");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(*Testing::Param(revenue[0], "revenue"), Sdk::RecordValue(1.5));
}

// A paid callback without a value is logged as an error with unit id and type, and skipped.
// Sending zero instead would put a false entry into the revenue data.
TEST_F(AdmobTest, AMissingPaidValueLogsAnErrorAndSendsNoRevenue) {
    StartReady();
    Inter().paidMissing = true;
    Texts answers;
    AdsManager::Interstitial::LoadAndShow("i", 0, Collect(answers));
    Seconds(3);
    EXPECT_TRUE(HasLine("AdmobManager:LogRevenue: AdValue is null - AdUnitId: id-inter, AdType: Interstitial"));
    EXPECT_TRUE(Received("appsflyer", "revenue").empty());
}

// Checks the order of choice for the source name. A null response gives the caller's fallback and
// no response text, and an adapter's instance name, such as "Pangle (bidding)", is preferred to
// its class name. An empty adapter list gives no text at all rather than an empty one.
TEST(AdmobLoadInfo, SourcesAndResponsesFromTheNetworkResponse) {
    Sim::ResponseInfo r;
    EXPECT_EQ(AdmobManager::GetLoadAdInfo(nullptr, true, true, "Not Detected").adSource, "Not Detected");
    EXPECT_FALSE(AdmobManager::GetLoadAdInfo(nullptr, true, true, "Not Detected").responses);
    r.mediationAdapterClassName = "com.google.ads.mediation.unity.UnityAdapter";
    auto info = AdmobManager::GetLoadAdInfo(&r, false, true, "Not Detected");
    EXPECT_EQ(info.adSource, "unity.UnityAdapter");
    EXPECT_FALSE(info.responses) << "no adapter responses: none";
    Sim::AdapterResponseInfo a;
    a.adapterClassName = "com.google.ads.mediation.unity.UnityAdapter";
    Sim::AdapterResponseInfo b;
    b.adSourceInstanceName = "Pangle (bidding)";
    b.adError = Sim::AdError{3, "No fill."};
    r.adapterResponses = {a, b};
    r.loadedAdapterResponseInfo = a;
    info = AdmobManager::GetLoadAdInfo(&r, true, true, "Not Detected");
    EXPECT_EQ(info.adSource, "unity.UnityAdapter") << "the loaded adapter's class name when it has no source names";
    EXPECT_EQ(info.responses, std::optional<std::string>("unity.UnityAdapter NA, Pangle (bidding) 3"));
    EXPECT_EQ(AdmobManager::GetAdSource(&r, ""), "unity.UnityAdapter");
}

// --- app-open and the show time ---------------------------------------------------------------

TEST_F(AdmobTest, AnAppOpenAdExpiresAfterFourHoursAndALoadInFlightIgnoresAnother) {
    StartReady();
    Open().loadSeconds = 1;
    AdsManager::OpenAd::Load(false);
    // The second call comes while the first load is in flight and is dropped, which the single
    // load record confirms.
    AdsManager::OpenAd::Load(false);
    EXPECT_TRUE(AdsManager::OpenAd::IsLoading());
    Seconds(1.5);
    EXPECT_EQ(AdmobRecords("load"), (Texts{"app_open id-open"}));
    EXPECT_TRUE(AdsManager::OpenAd::IsLoaded());
    // Expiry follows the wall clock, so moving it by 14401 s, one second over four hours, ages the
    // ad without running the engine. An expired ad counts as not loaded, and Show stops before it
    // reaches the SDK.
    WallClock::SetLocal(WallClock::Now().AddSeconds(4 * 3600 + 1));
    EXPECT_FALSE(AdsManager::OpenAd::IsLoaded());
    AdsManager::OpenAd::Show();
    EXPECT_TRUE(HasLine("AdmobManager:OpenAds: App open ad is not ready yet"));
    EXPECT_TRUE(AdmobRecords("show").empty());
}

TEST_F(AdmobTest, AnAppOpenShowStampsTheFacadeAndAManualRecordIsNotReloaded) {
    StartReady();
    // Passing true shows the ad as soon as it has loaded. By 0.4 s the show is running and has
    // stamped the facade's time; after the close the stamp returns to kNever, which otherwise
    // would suggest a full-screen ad still open.
    AdsManager::OpenAd::Load(true);
    Seconds(0.4);
    EXPECT_GT(AdsManager::LastTimeCallShowFullScreenAd(), 0.f);
    Seconds(1.5);
    EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), AdsManager::kNever);
    EXPECT_EQ(AdmobRecords("load"), (Texts{"app_open id-open"})) << "manual-load: no reload after the close";
    EXPECT_EQ(Events("ad_openad_show_success").size(), 1u);
    EXPECT_TRUE(HasLine("AdmobManager:OpenAds: App open ad full screen content closed"));
}

// Without a unit the answer is the largest float; a unit that has not shown yet counts from 99999
// s before start, so minimum-gap checks pass in both cases. After a show the count begins at its
// close: 3 s less about 1.2 s gives 1.8 s.
TEST_F(AdmobTest, ShowTimeElapsedCountsFromTheLatestShow) {
    StartReady({Record("i", "id-inter", AdUnitType::Interstitial, true)});
    EXPECT_EQ(AdsManager::VideoReward::GetShowTimeElapsed(), std::numeric_limits<float>::max()) << "no rewarded unit";
    EXPECT_FLOAT_EQ(AdsManager::Interstitial::GetShowTimeElapsed(), static_cast<float>(Time::realtimeSinceStartup()) + 99999.f);
    AdsManager::Interstitial::LoadAndShow("i", 0, nullptr);
    Seconds(3);  // closed at about 1.2 s after the request
    EXPECT_NEAR(AdsManager::Interstitial::GetShowTimeElapsed(), 1.8f, 0.1f);
}

TEST_F(AdmobTest, AnAutoLoadRecordReloadsAfterItsShow) {
    StartReady({Record("i", "id-inter", AdUnitType::Interstitial, false)});
    Seconds(1);
    // Cleared a second time so that the unit's automatic first load is not counted. The one load
    // recorded afterwards is then the reload that follows the close.
    Sdk::Recorder::Get().Clear();
    AdsManager::Interstitial::Show("i", nullptr);
    Seconds(2);
    EXPECT_EQ(AdmobRecords("load"), (Texts{"interstitial id-inter"}));
    EXPECT_TRUE(AdsManager::Interstitial::CheckIsLoaded("i"));
}

}  // namespace
