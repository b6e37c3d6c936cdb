/*
 * Drives the static AdsManager operations against recording ad adapters and compares what the
 * adapters received, what the game's callbacks were told and what was logged. A test normally
 * begins with StartAds, which takes the mediation network and the open-ad network; after that each
 * adapter's `calls` list holds the requests that reached it. The adapter's side of the
 * conversation is played by hand with FinishInit, AnswerInterstitial, GrantReward, CloseRewarded
 * and FailRewarded. Some results are posted to the main thread, so they show up only after Frames
 * or Seconds has run, and several tests check both sides of that moment.
 */
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "TevoSDK/DataSdkManager.h"
#include "platform/engine/Engine.h"
#include "platform/store/PlayerPrefs.h"

namespace {

using namespace Platform;
using namespace Tevo;
using Calls = std::vector<std::string>;

// Admob and Applovin are served by a recording adapter; None and Ironsource must leave both of
// those adapters silent.
const AdNetwork kNetworks[] = {AdNetwork::None, AdNetwork::Admob, AdNetwork::Applovin, AdNetwork::Ironsource};

// Flattens a result into text so that a whole sequence can be compared at once: ShowOK with 5
// coins gives "ShowOK+coin:5", and without a reward just "ShowOK". The amount is cut to an int, so
// a wrong fraction would go unnoticed.
std::string Answer(AdShowStatus status, const std::optional<AdRewarded>& reward = std::nullopt) {
    std::string text = ToString(status);
    if (reward) text += "+" + reward->Type + ":" + std::to_string(static_cast<int>(reward->Amount));
    return text;
}

// --- routing --------------------------------------------------------------------------------

// Which setting routes an operation: MEDIATION, OPEN_AD_NETWORK, MEDIATION but AdMob only, or
// always AdMob.
enum class Router { M, O, MAdmobOnly, AlwaysAdmob };

// One row of the routing table. The expected lists are ordered and complete, and an empty list
// means that the adapter must receive nothing at all, even when its network is the one selected.
struct Route {
    const char* op;
    Router router;
    // The table is built once and shared by all network pairs, so a call must not capture anything
    // that belongs to a single test.
    std::function<void()> call;
    Calls admob;     // what the AdMob adapter receives when it serves the format
    Calls applovin;  // what the AppLovin adapter receives when it serves the format
};

// The rows also pin down how the facade translates a call. AppLovin serves banners and MRECs
// through the same methods, told apart by the last flag: Banner.Show("top") becomes
// ShowBannerMRec(top,false) and MREC.Show("m") becomes ShowBannerMRec(m,true). On AdMob each
// format has methods of its own.
const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = [] {
        // These stubs are locals of the building lambda, so the rows capture them by copy; a
        // reference would dangle once the table is returned.
        const auto none = [](AdShowStatus) {};
        const auto noneR = [](AdShowStatus, std::optional<AdRewarded>) {};
        // Load rows list two calls because the facade first asks whether the unit is loaded and
        // requests it only if not. For AppLovin, LoadAndShow is a load with the show flag set:
        // LoadAndShow(5, ...) arrives as LoadInterstitial(,true,5,callback), while a plain Load
        // arrives as LoadInterstitial(,false,0,none). Interstitial.CheckIsLoading has an empty
        // AdMob list, so no adapter call is expected there even with AdMob selected.
        return std::vector<Route>{
            {"OpenAd.IsLoading", Router::O, [] { AdsManager::OpenAd::IsLoading(); }, {"OpenAdLoading"}, {"OpenAdLoading"}},
            {"OpenAd.IsLoaded", Router::O, [] { AdsManager::OpenAd::IsLoaded(); }, {"OpenAdLoaded"}, {"OpenAdLoaded"}},
            {"OpenAd.Load", Router::O, [] { AdsManager::OpenAd::Load(false); }, {"LoadOpenAd(false)"}, {"LoadOpenAd(false)"}},
            {"OpenAd.Show", Router::O, [] { AdsManager::OpenAd::Show(); }, {"ShowOpenAd"}, {"ShowOpenAd"}},
            {"Banner.Load", Router::M, [] { AdsManager::Banner::Load(); }, {"LoadBanner()"}, {"LoadBannerMRec(,false)"}},
            {"Banner.Show", Router::M, [] { AdsManager::Banner::Show("top"); }, {"ShowBanner(top)"}, {"ShowBannerMRec(top,false)"}},
            {"Banner.Hide", Router::M, [] { AdsManager::Banner::Hide("top"); }, {"HideBanner(top)"}, {"HideBannerMRec(top,false)"}},
            {"Banner.HideAll", Router::M, [] { AdsManager::Banner::HideAll(); }, {"HideAllBanner"}, {"HideAllBannerMRec(false)"}},
            {"MREC.Load", Router::M, [] { AdsManager::MREC::Load(); }, {"LoadMREC(,false)"}, {"LoadBannerMRec(,true)"}},
            {"MREC.Show", Router::M, [] { AdsManager::MREC::Show("m"); }, {"ShowMREC(m)"}, {"ShowBannerMRec(m,true)"}},
            {"MREC.Hide", Router::M, [] { AdsManager::MREC::Hide("m"); }, {"HideMREC(m)"}, {"HideBannerMRec(m,true)"}},
            {"MREC.HideAll", Router::M, [] { AdsManager::MREC::HideAll(); }, {"HideAllMREC"}, {"HideAllBannerMRec(true)"}},
            {"BannerAllSize.PauseShowing", Router::M, [] { AdsManager::BannerAllSize::PauseShowing(); }, {"PauseBannerAllSize"},
             {"PauseBannerAllSize"}},
            {"BannerAllSize.UnpauseShowing", Router::M, [] { AdsManager::BannerAllSize::UnpauseShowing(); },
             {"UnpauseBannerAllSize"}, {"UnpauseBannerAllSize"}},
            {"Interstitial.CheckIsLoaded", Router::M, [] { AdsManager::Interstitial::CheckIsLoaded("x"); },
             {"IsInterstitialLoaded(x)"}, {"IsInterstitialLoaded(x)"}},
            {"Interstitial.CheckIsLoading", Router::M, [] { AdsManager::Interstitial::CheckIsLoading("x"); }, {},
             {"IsInterstitialLoading(x)"}},
            {"Interstitial.Load", Router::M, [] { AdsManager::Interstitial::Load(); }, {"IsInterstitialLoaded()", "LoadInterstitial()"},
             {"IsInterstitialLoaded()", "LoadInterstitial(,false,0,none)"}},
            {"Interstitial.Show", Router::M, [none] { AdsManager::Interstitial::Show(none); }, {"ShowInterstitial()"},
             {"ShowInterstitial()"}},
            {"Interstitial.LoadAndShow", Router::M, [none] { AdsManager::Interstitial::LoadAndShow(5, none); },
             {"LoadAndShowInterstitial(,5)"}, {"LoadInterstitial(,true,5,callback)"}},
            {"Interstitial.GetShowTimeElapsed", Router::M, [] { AdsManager::Interstitial::GetShowTimeElapsed(); },
             {"GetInterstitialShowTimeElapsed"}, {"GetInterstitialShowTimeElapsed"}},
            {"VideoReward.CheckIsLoaded", Router::M, [] { AdsManager::VideoReward::CheckIsLoaded("v"); },
             {"IsRewardedVideoLoaded(v)"}, {"IsRewardedVideoLoaded(v)"}},
            {"VideoReward.Load", Router::M, [] { AdsManager::VideoReward::Load(); }, {"IsRewardedVideoLoaded()", "LoadRewardedVideo()"},
             {"IsRewardedVideoLoaded()", "LoadRewardedVideo(,false,0,none)"}},
            {"VideoReward.Show", Router::M, [noneR] { AdsManager::VideoReward::Show(noneR); }, {"ShowRewardedVideo()"},
             {"ShowRewardedVideo()"}},
            {"VideoReward.LoadAndShow", Router::M, [noneR] { AdsManager::VideoReward::LoadAndShow(7, noneR); },
             {"LoadAndShowRewardedVideo(,7)"}, {"LoadRewardedVideo(,true,7,callback)"}},
            {"VideoReward.GetShowTimeElapsed", Router::M, [] { AdsManager::VideoReward::GetShowTimeElapsed(); },
             {"GetRewardedVideoShowTimeElapsed"}, {"GetRewardedVideoShowTimeElapsed"}},
            {"Native.Load", Router::MAdmobOnly, [] { AdsManager::Native::Load(); }, {"LoadNative(,false)"}, {}},
            {"Native.Show", Router::MAdmobOnly, [] { AdsManager::Native::Show("n"); }, {"ShowNative(n)"}, {}},
            {"Native.Hide", Router::MAdmobOnly, [] { AdsManager::Native::Hide("n"); }, {"HideNative(n)"}, {}},
            {"Native.HideAll", Router::MAdmobOnly, [] { AdsManager::Native::HideAll(); }, {"HideAllNative"}, {}},
            {"Native.RegisterNativeAdmobCustom", Router::AlwaysAdmob,
             [] { AdsManager::Native::RegisterNativeAdmobCustom(GameObject::Create("View")->transformRef()); },
             {"RegisterNativeAdCustom(View)"}, {}},
            {"Native.UnregisterNativeAdmobCustom", Router::AlwaysAdmob,
             [] { AdsManager::Native::UnregisterNativeAdmobCustom(GameObject::Create("View")->transformRef()); },
             {"UnregisterNativeAdCustom(View)"}, {}},
        };
    }();
    return routes;
}

struct Networks {
    AdNetwork mediation;
    AdNetwork openAd;
};
// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter in failures, so it has to stay in the same namespace as Networks.
void PrintTo(const Networks& n, std::ostream* os) { *os << "M " << ToString(n.mediation) << ", O " << ToString(n.openAd); }

// Four by four gives 16 pairs. The mixed ones matter most: with Admob for mediation and Applovin
// for open ads, a format that reads the wrong setting reaches the wrong adapter, which an equal
// pair could not show.
std::vector<Networks> AllPairs() {
    std::vector<Networks> out;
    for (auto m : kNetworks) {
        for (auto o : kNetworks) out.push_back({m, o});
    }
    return out;
}

class Routing : public Testing::AdsTest, public ::testing::WithParamInterface<Networks> {};

// All routes run in turn on one started facade, so a new row must not leave behind state that
// changes what a later row sends.
TEST_P(Routing, EachOperationReachesTheAdapterItsSettingNamesAndNoOther) {
    const auto [m, o] = GetParam();
    StartAds(m, o);
    for (const auto& route : Routes()) {
        // Drops whatever the start and the earlier routes recorded, so that the comparison sees
        // this operation alone.
        admob->calls.clear();
        applovin->calls.clear();
        route.call();
        // With None or Ironsource selected, neither comparison below matches its network, and both
        // lists are then required to be empty.
        AdNetwork serving = AdNetwork::None;
        switch (route.router) {
            case Router::M: serving = m; break;
            case Router::O: serving = o; break;
            // With Applovin as mediation this yields None, not Applovin: native calls must then
            // reach nobody.
            case Router::MAdmobOnly: serving = m == AdNetwork::Admob ? m : AdNetwork::None; break;
            case Router::AlwaysAdmob: serving = AdNetwork::Admob; break;
        }
        // Both adapters are checked for every route, so a call that goes to the right one and also
        // leaks to the other still fails. The operation name is streamed because one test covers
        // the whole table.
        EXPECT_EQ(admob->calls, serving == AdNetwork::Admob ? route.admob : Calls{}) << route.op;
        EXPECT_EQ(applovin->calls, serving == AdNetwork::Applovin ? route.applovin : Calls{}) << route.op;
    }
}

INSTANTIATE_TEST_SUITE_P(AllNetworkPairs, Routing, ::testing::ValuesIn(AllPairs()));

class NoNetwork : public Testing::AdsTest, public ::testing::WithParamInterface<AdNetwork> {};

TEST_P(NoNetwork, FormatsNoNetworkServesGetTheFacadesOwnAnswers) {
    // Both settings get the same value, so the open-ad format is left without a network as well.
    StartAds(GetParam(), GetParam());
    Calls answers;
    AdsManager::Interstitial::Show([&](AdShowStatus s) { answers.push_back("inter " + Answer(s)); });
    AdsManager::VideoReward::Show([&](AdShowStatus s, std::optional<AdRewarded> r) { answers.push_back("reward " + Answer(s, r)); });
    AdsManager::VideoReward::LoadAndShow(5, [&](AdShowStatus s, std::optional<AdRewarded> r) {
        answers.push_back("reward load-show " + Answer(s, r));
    });
    AdsManager::Interstitial::LoadAndShow(5, [&](AdShowStatus s) { answers.push_back("inter load-show " + Answer(s)); });
    EXPECT_EQ(answers, (Calls{"inter NoMediation", "reward NoMediation", "reward load-show NoMediation"}))
        << "at once, except the interstitial LoadAndShow, which is posted";
    // One frame delivers the posted fourth answer; the size check after it shows that none of the
    // earlier three was repeated.
    Frames(1);
    EXPECT_EQ(answers.back(), "inter load-show NoMediation");
    EXPECT_EQ(answers.size(), 4u);

    // With no adapter to ask, the elapsed time is the largest float, so a minimum-interval check
    // against any finite limit passes.
    EXPECT_EQ(AdsManager::Interstitial::GetShowTimeElapsed(), std::numeric_limits<float>::max());
    EXPECT_EQ(AdsManager::VideoReward::GetShowTimeElapsed(), std::numeric_limits<float>::max());
    EXPECT_FALSE(AdsManager::Interstitial::IsLoaded());
    EXPECT_FALSE(AdsManager::Interstitial::IsLoading());
    EXPECT_FALSE(AdsManager::VideoReward::IsLoaded());
    EXPECT_FALSE(AdsManager::OpenAd::IsLoaded());
    EXPECT_FALSE(AdsManager::OpenAd::IsLoading());
    AdsManager::OpenAd::Load(true);
    AdsManager::OpenAd::Show();
    // One line comes from Load and one from Show. The IsLoaded and IsLoading queries just before
    // them ran as well, so a count of 2 also shows that queries stay quiet.
    EXPECT_EQ(CountLine("AdsManager: OpenAd AdNetwork has not been set up"), 2u);
    EXPECT_TRUE(admob->calls.empty());
    EXPECT_TRUE(applovin->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(NoneAndIronsource, NoNetwork, ::testing::Values(AdNetwork::None, AdNetwork::Ironsource));

using Facade = Testing::AdsTest;

// Only the services are started here and StartAds is not called, so the static operations have to
// cope without an instance.
TEST_F(Facade, WithoutAFacadeEveryCallGetsTheNoNetworkAnswer) {
    StartServices(Testing::Manual());
    // Starts empty, so a callback that never ran is told apart from one that answered NoMediation.
    std::optional<AdShowStatus> answer;
    AdsManager::Interstitial::Show([&](AdShowStatus s) { answer = s; });
    EXPECT_EQ(answer, AdShowStatus::NoMediation);
    // Banner.Show has no callback to check; the test only needs it to return normally.
    AdsManager::Banner::Show();
    // Readiness counts as reached here, so code that waits for ads before going on is not held up.
    EXPECT_TRUE(AdsManager::IsInitialized());
}

TEST_F(Facade, ASecondFacadeDestroysItsOwnObject) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    auto second = GameObject::Create("AdsManager (2)");
    second->AddComponent<AdsManager>();
    // The destruction is checked only after a frame has run; by then the handle must read as
    // false.
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::Instance(), ads);
    EXPECT_EQ(ads->gameObject()->SceneHandle(), 0) << "the first survives scene loads";
}

// --- readiness ------------------------------------------------------------------------------

TEST_F(Facade, WithNoNetworkInUseReadinessHoldsFromCreationAndInitAnswersItsCallback) {
    StartAds(AdNetwork::None, AdNetwork::None);
    EXPECT_TRUE(AdsManager::IsInitialized());
    int fired = 0;
    AdsManager::Init([&] { ++fired; });
    // No frame has run since Init, so the callback was called inside Init itself.
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(HasLine("AdsManager: Initializing"));
    EXPECT_TRUE(HasLine("AdsManager: Initialized"));
}

TEST_F(Facade, ReadinessWaitsForBothNetworksAndFiresOnceEvenWhenANetworkReportsTwice) {
    // Two different networks are used so that one of them can be finished while the other is still
    // pending.
    StartAds(AdNetwork::Admob, AdNetwork::Applovin);
    EXPECT_FALSE(AdsManager::IsInitialized());
    int fired = 0;
    // Listeners can be registered on their own or passed to Init. Both ways are used here, before
    // readiness, and share one counter.
    AdsManager::AddOnInitialized([&] { ++fired; });
    AdsManager::Init([&] { ++fired; });
    EXPECT_EQ(admob->calls.front(), "Init");
    EXPECT_EQ(applovin->calls.front(), "Init");

    admob->dropAfterAnswer = false;  // a misbehaving SDK that reports its start twice
    admob->FinishInit();
    // If readiness merely counted answers, this repeat would pass for AppLovin's. The checks below
    // require the facade to remain unready until AppLovin itself has reported.
    admob->FinishInit();
    EXPECT_TRUE(AdsManager::ADMOB_INIT());
    EXPECT_FALSE(AdsManager::IsInitialized());
    EXPECT_EQ(fired, 0);
    applovin->FinishInit();
    EXPECT_TRUE(AdsManager::IsInitialized());
    EXPECT_EQ(fired, 2) << "both listeners, once each";
    EXPECT_EQ(CountLine("AdsManager: Initialized"), 1u);
    EXPECT_EQ(CountLine("AdsManager: Admob start answered more than once; the extra answer is ignored"), 1u);
}

TEST_F(Facade, AdmobWaitsForRemoteConfigurationBeforeLoadingItsUnits) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    AdsManager::Init();
    admob->FinishInit();
    // This is the precondition of the test: with remote configuration already there, the wait
    // would not be exercised.
    ASSERT_FALSE(RemoteConfig::IsInitialized());
    // The expected wait is taken from the setting instead of being written out, so the test
    // follows a changed value. The method name is spelled exactly as the adapter records it.
    EXPECT_EQ(admob->calls, (Calls{"Init", "WatingBeforeAutoLoadAdUnit(" +
                                               std::to_string(DataSdkManager::WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT()) + ")"}));
    // Readiness follows the SDK start only; it does not wait for remote configuration.
    EXPECT_TRUE(AdsManager::IsInitialized());
}

TEST_F(Facade, TheIronsourceSlotStartsAtOnceAndServesNothing) {
    StartAds(AdNetwork::Ironsource, AdNetwork::None);
    // Ironsource in a single slot is enough to make readiness wait for Init, unlike the None/None
    // start, which is ready from creation.
    EXPECT_FALSE(AdsManager::IsInitialized());
    AdsManager::Init();
    EXPECT_TRUE(HasLine("IronsourceManager: Initializing"));
    // No FinishInit is needed for this slot: Init alone sets the facade's flag, while the manager
    // object's own IsInitialized, checked below, remains false. The two must not be taken for the
    // same state.
    EXPECT_TRUE(AdsManager::IRONSOURCE_INT());
    EXPECT_TRUE(AdsManager::IsInitialized());
    EXPECT_FALSE(ironsource->IsInitialized());
}

TEST_F(Facade, TheBootstrapStartsTheFacadeOnceConsentAllowsAds) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
    // The test never calls Init; this time lets the bootstrap get there by itself.
    Seconds(2);
    EXPECT_EQ(CountLine("AdsManager: Initializing"), 1u);
    // An assertion and not an expectation, because front() on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(admob->calls.empty());
    EXPECT_EQ(admob->calls.front(), "Init");
    EXPECT_EQ(adsStarts, 0) << "the facade replaced the test's starter";
}

// --- gates ----------------------------------------------------------------------------------

TEST_F(Facade, AShutBannerGateMakesBannerAndMrecShowsDoNothing) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    // Both starting states are needed: with the background off at first, a gate that wrongly
    // switched it off would look the same as one that did nothing.
    for (const bool backgroundWasActive : {false, true}) {
        bannerBackground->SetActive(backgroundWasActive);
        AdsManager::SetIsCanShowBanner(false);
        AdsManager::Banner::Show();
        AdsManager::MREC::Show();
        EXPECT_TRUE(admob->calls.empty());
        EXPECT_EQ(bannerBackground->activeSelf(), backgroundWasActive);
    }
    AdsManager::SetIsCanShowBanner(true);
    AdsManager::Banner::Show();
    // Exactly one call is recorded, so the shows made while the gate was shut were dropped and not
    // kept for later.
    EXPECT_EQ(admob->calls, Calls{"ShowBanner()"});
    EXPECT_TRUE(bannerBackground->activeSelf());
}

TEST_F(Facade, BannersSwitchedOffRemotelyLeaveTheBackgroundOffButStillReachTheAdapter) {
    // Written before the start, so that the value is already in place when the facade is created.
    PlayerPrefs::SetString("tv_rc_ad_banner_active", "false");
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    AdsManager::Banner::Show();
    EXPECT_FALSE(bannerBackground->activeSelf());
    EXPECT_EQ(admob->calls, Calls{"ShowBanner()"});
}

TEST_F(Facade, OnTheApplovinRouteBannerShowLeavesTheBackgroundAloneAndHideSwitchesItOff) {
    StartAds(AdNetwork::Applovin, AdNetwork::Applovin);
    AdsManager::Banner::Show();
    // The first show finds the background off and leaves it off, the second finds it on and leaves
    // it on. Only the two together prove that Show does not touch it on this route.
    EXPECT_FALSE(bannerBackground->activeSelf());
    bannerBackground->SetActive(true);
    AdsManager::Banner::Show();
    EXPECT_TRUE(bannerBackground->activeSelf());
    AdsManager::Banner::Hide();
    EXPECT_FALSE(bannerBackground->activeSelf());
}

TEST_F(Facade, CreationSetsTheGatesAndTheFullScreenStamp) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    // Compared with the configured default and not with a literal, so the test holds whichever
    // default is set.
    EXPECT_EQ(AdsManager::IsCanShowBanner(), DataSdkManager::IS_CAN_SHOW_BANNER_DEFAULT());
    EXPECT_FALSE(AdsManager::IsCanShowPopupOpenAd());
    EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), -99999.f);
}

TEST_F(Facade, LoadRequestsNothingWhenTheUnitIsAlreadyLoaded) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    admob->interstitialLoaded = true;
    admob->rewardedLoaded = true;
    AdsManager::Interstitial::Load();
    AdsManager::VideoReward::Load();
    // Only the queries appear. In the routing table, where the units are not loaded, the same two
    // calls go on to LoadInterstitial() and LoadRewardedVideo().
    EXPECT_EQ(admob->calls, (Calls{"IsInterstitialLoaded()", "IsRewardedVideoLoaded()"}));
}

// --- posted results and the exactly-once rule -----------------------------------------------

TEST_F(Facade, AdmobResultsArriveOnlyWhenTheMainThreadQueueRuns) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    Calls answers;
    AdsManager::Interstitial::Show([&](AdShowStatus s) { answers.push_back(Answer(s)); });
    AdsManager::VideoReward::Show([&](AdShowStatus s, std::optional<AdRewarded> r) { answers.push_back(Answer(s, r)); });
    admob->AnswerInterstitial(AdShowStatus::ShowOK);
    admob->GrantReward({"coin", 1});
    // Both adapters' answers have been given by now, yet the game must not see them before a frame
    // runs. They then arrive in the order in which they were given.
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers, (Calls{"ShowOK", "ShowOK+coin:1"}));
}

TEST_F(Facade, ApplovinResultsArriveDirectlyExceptTheInterstitialLoadAndShow) {
    StartAds(AdNetwork::Applovin, AdNetwork::Applovin);
    Calls answers;
    AdsManager::Interstitial::Show([&](AdShowStatus s) { answers.push_back("show " + Answer(s)); });
    applovin->AnswerInterstitial(AdShowStatus::ShowFailed);
    AdsManager::VideoReward::LoadAndShow(3, [&](AdShowStatus s, std::optional<AdRewarded> r) {
        answers.push_back("reward " + Answer(s, r));
    });
    applovin->FailRewarded(AdShowStatus::LoadTimeOut);
    // No frame has run yet, so both answers came straight from the adapter's call.
    EXPECT_EQ(answers, (Calls{"show ShowFailed", "reward LoadTimeOut"}));
    AdsManager::Interstitial::LoadAndShow(3, [&](AdShowStatus s) { answers.push_back("load-show " + Answer(s)); });
    applovin->AnswerInterstitial(AdShowStatus::ShowOK);
    // The third answer has been given but is still queued, so the count stays at 2 until the next
    // frame.
    EXPECT_EQ(answers.size(), 2u);
    Frames(1);
    EXPECT_EQ(answers.back(), "load-show ShowOK");
}

struct RewardScript {
    // More than a display name: the test chooses its actions from how this text begins, so
    // rewording a label can change what the script does.
    const char* label;
    AdNetwork network;
    bool wellBehaved;  // false: the adapter keeps the callback after answering
    Calls expected;
};
void PrintTo(const RewardScript& s, std::ostream* os) { *os << s.label << " via " << ToString(s.network); }

class RewardContract : public Testing::AdsTest, public ::testing::WithParamInterface<RewardScript> {};

std::vector<RewardScript> RewardScripts() {
    std::vector<RewardScript> out;
    for (auto network : {AdNetwork::Admob, AdNetwork::Applovin}) {
        // The grant itself answers the callback, with the reward attached, and the close that
        // follows adds nothing.
        out.push_back({"reward then close", network, true,
{"ShowOK+coin:5"}});
        // Closing without a grant still answers ShowOK, only without a reward. The game therefore
        // has to look at the reward, not the status, to know whether one was earned.
        out.push_back({"close only", network, true, {"ShowOK"}});
        out.push_back({"failure", network, true, {"ShowFailed"}});
        out.push_back({"reward twice and close (misbehaving SDK)", network, false, {"ShowOK+coin:5"}});
        out.push_back({"close then failure (misbehaving SDK)", network, false, {"ShowOK"}});
        // When the adapter stays silent the caller hears nothing: the facade makes up no answer in
        // the frames that the test runs.
        out.push_back({"never answers", network, true, {}});
    }
    return out;
}

TEST_P(RewardContract, TheGamesCallbackIsAnsweredExactlyOnce) {
    const auto& script = GetParam();
    StartAds(script.network, script.network);
    Calls answers;
    AdsManager::VideoReward::Show([&](AdShowStatus s, std::optional<AdRewarded> r) { answers.push_back(Answer(s, r)); });
    const std::string label = script.label;
    // A generic lambda, so the same steps can run on both adapters, which only need to share the
    // method names.
    const auto act = [&](auto& adapter) {
        // Has to be set before the first answer, since it decides whether the adapter still holds
        // the callback for a second one.
        adapter.dropAfterAnswer = script.wellBehaved;
        // rfind with position 0 tests for a prefix, so "reward then close" and "reward twice and
        // close (misbehaving SDK)" both land here. A label that matches no branch, such as "never
        // answers", performs no action.
        if (label.rfind("reward", 0) == 0) {
            adapter.GrantReward({"coin", 5});
            if (!script.wellBehaved) adapter.GrantReward({"coin", 5});
            adapter.CloseRewarded();
        } else if (label.rfind("close", 0) == 0) {
            adapter.CloseRewarded();
            if (!script.wellBehaved) adapter.FailRewarded(AdShowStatus::ShowFailed);
        } else if (label == "failure") {
            adapter.FailRewarded(AdShowStatus::ShowFailed);
            adapter.CloseRewarded();
        }
    };
    if (script.network == AdNetwork::Admob) act(*admob);
    else act(*applovin);
    // AdMob answers are posted and need a frame to arrive; the second frame gives a late duplicate
    // the chance to show up.
    Frames(2);
    EXPECT_EQ(answers, script.expected);
    // The line is demanded only of the misbehaving scripts, because a well-behaved adapter has
    // dropped the callback before a second answer could be made.
    if (!script.wellBehaved) {
        EXPECT_TRUE(HasLine("AdsManager: VideoReward.Show answered more than once; the extra answer is ignored"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothRoutes, RewardContract, ::testing::ValuesIn(RewardScripts()));

TEST_F(Facade, AnInterstitialAnsweredTwiceReachesTheCallerOnce) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    admob->dropAfterAnswer = false;
    int answers = 0;
    AdsManager::Interstitial::Show([&](AdShowStatus) { ++answers; });
    admob->AnswerInterstitial(AdShowStatus::ShowOK);
    // Given before any frame has run, so the duplicate comes while the first answer is still
    // undelivered on this posted route.
    admob->AnswerInterstitial(AdShowStatus::ShowFailed);
    Frames(2);
    EXPECT_EQ(answers, 1);
}

// --- counters -------------------------------------------------------------------------------

TEST_F(Facade, ImpressionCountersAreStoredAndSentAsUserProperties) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
    Seconds(2);
    ASSERT_TRUE(AnalyticsManager::IsInitialized());
    // Properties may already have been sent during the start, so only those from this index on are
    // compared.
    const auto before = Received("firebase", "user_property").size();
    AdsManager::OnFullAdShowSuccess();
    AdsManager::OnRewardAdShowSuccess();
    AdsManager::OnFullAdShowSuccess();
    EXPECT_EQ(DataSdkManager::UserPropAdInterstitial(), 2);
    EXPECT_EQ(DataSdkManager::UserPropAdReward(), 1);
    EXPECT_EQ(DataSdkManager::UserPropAdTotal(), 3);
    Calls sent;
    const auto props = Received("firebase", "user_property");
    for (std::size_t i = before; i < props.size(); ++i) {
        // A property without a value is written as "?", so it fails the comparison visibly instead
        // of being skipped.
        const auto value = Testing::Param(props[i], "value");
        sent.push_back(props[i].name + "=" + (value ? Sdk::ToText(*value) : "?"));
    }
    // Each impression sends its own counter and then the total, so three impressions give six
    // properties: interstitial 1, total 1, reward 1, total 2, interstitial 2, total 3.
    EXPECT_EQ(sent, (Calls{"ad_interstitial=1", "ad_total=1", "ad_reward=1", "ad_total=2", "ad_interstitial=2", "ad_total=3"}));

    Restart();
    EXPECT_EQ(DataSdkManager::UserPropAdTotal(), 3) << "the counters survive a restart";
}

TEST_F(Facade, ImpressionCountersStopAtTheTopOfInt) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
    Seconds(2);
    ASSERT_TRUE(AnalyticsManager::IsInitialized());
    constexpr int top = std::numeric_limits<int>::max();
    // The interstitial counter starts at the top, the other two one below it. The reward counter
    // then takes one step and stands still, and so does the total over three impressions. Adding
    // past the top would be signed overflow, which is undefined.
    DataSdkManager::SetUserPropAdInterstitial(top);
    DataSdkManager::SetUserPropAdReward(top - 1);
    DataSdkManager::SetUserPropAdTotal(top - 1);
    // Taken after the setters, so that anything they might send does not count as the result of an
    // impression.
    const auto before = Received("firebase", "user_property").size();
    AdsManager::OnFullAdShowSuccess();
    AdsManager::OnRewardAdShowSuccess();
    AdsManager::OnRewardAdShowSuccess();
    EXPECT_EQ(DataSdkManager::UserPropAdInterstitial(), top);
    EXPECT_EQ(DataSdkManager::UserPropAdReward(), top);
    EXPECT_EQ(DataSdkManager::UserPropAdTotal(), top);
    const std::string t = std::to_string(top);
    Calls sent;
    const auto props = Received("firebase", "user_property");
    for (std::size_t i = before; i < props.size(); ++i) {
        const auto value = Testing::Param(props[i], "value");
        sent.push_back(props[i].name + "=" + (value ? Sdk::ToText(*value) : "?"));
    }
    // A counter that can no longer grow is still sent each time, so the three impressions again
    // give six properties.
    EXPECT_EQ(sent, (Calls{"ad_interstitial=" + t, "ad_total=" + t, "ad_reward=" + t, "ad_total=" + t,
                           "ad_reward=" + t, "ad_total=" + t}));
}

}  // namespace
