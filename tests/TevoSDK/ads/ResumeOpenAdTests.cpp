/*
 * Checks the app-open ad shown when the player returns to the app: when it may start, how long its
 * overlay waits, and how the banners and the full-screen stamp are left afterwards. The Resume
 * tests use adapters that record their calls and whose load state a test sets by hand, so each
 * rule can be tried alone. The last two fixtures put the real AdMob and AppLovin adapters behind
 * the same facade, with the SDK simulated. Each test calls Begin, leaves and returns with the
 * engine's background and foreground calls, then steps frames. The stamp of the last full-screen
 * show, kept in AdsManager, is the shared state that keeps one ad from starting over another.
 */
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/ApplovinManager.h"
#include "TevoSDK/ads/PlayLoading.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/ApplovinMax.h"
#include "platform/sdk/Ump.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Sim = Platform::Sdk::Admob;

constexpr const char* kOverlayPath = "Ads/PlayLoading";  // the shipped settings' template

// The overlay as the editor lays it out: a panel with the bar and the text.
void RegisterOverlay(PlayLoading::TypeTextLoading mode = PlayLoading::TypeTextLoading::Percent) {
    // The template only stores a function; the overlay is built when the facade makes it at its
    // Start. The mode is therefore captured by value, since this call has returned by then.
    Resources::Register(kOverlayPath, [mode] {
        auto root = GameObject::Create("PlayLoading");
        auto panel = GameObject::Create("Panel", root);
        auto bar = GameObject::Create("Bar", panel)->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        auto text = GameObject::Create("Text", panel)->AddComponent<Text>();
        auto overlay = root->AddComponent<PlayLoading>();
        overlay->progressSlider = bar;
        overlay->txtLoading = text;
        overlay->typeTextLoading = mode;
        return root;
    });
}

// Real time, not scaled game time, because the routine's waits and the full-screen stamp are both
// kept on this clock.
double Now() { return Time::realtimeSinceStartup(); }

class Resume : public Testing::AdsTest {
protected:
    // The facade with the overlay made at its Start, the app-open gate open as the loading screen
    // leaves it.
    void Begin(AdNetwork mediation, AdNetwork openAd, bool withOverlay = true) {
        // The order matters: the template has to exist before the facade's Start looks for it,
        // that Start runs in the single frame, and the calls are cleared last so that a test sees
        // only what its own steps cause.
        if (withOverlay) RegisterOverlay();
        StartAds(mediation, openAd);
        Frames(1);
        AdsManager::SetIsCanShowPopupOpenAd(true);
        admob->calls.clear();
        applovin->calls.clear();
    }
    void Away(double seconds) {
        engine().EnterBackground();
        // Time passes without a frame being stepped, as it does for a suspended app. The facade
        // decides on the return to the foreground, and the routine has already taken its first
        // step when this method ends, so tests can read the calls straight away.
        engine().AdvanceRealTime(seconds);
        engine().EnterForeground();
    }
    Ref<PlayLoading> Overlay() const { return ads->PlayLoadingOverlay(); }
    // The overlay may never have been made or may have been destroyed, so the ref is tested before
    // it is used.
    bool OverlayShown() const { return Overlay() && Overlay()->GetGameObject().activeInHierarchy(); }
    float Fill() const { return Overlay()->progressSlider->fillAmount; }
    // Any network other than AppLovin maps to the AdMob adapter's calls, including the values that
    // serve no app-open ad; tests for those should look at both lists.
    std::vector<std::string>& Calls(AdNetwork network) { return network == AdNetwork::Applovin ? applovin->calls : admob->calls; }
    int Count(AdNetwork network, const std::string& call) {
        const auto& calls = Calls(network);
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    bool& Loaded(AdNetwork network) { return network == AdNetwork::Applovin ? applovin->openAdLoaded : admob->openAdLoaded; }

    // Steps frames until `done` holds (at most `limit` seconds); answers the real time then.
    template <class F>
    std::optional<double> Until(F done, double limit = 20.0) {
        // The condition is tested before the first frame, so one that already holds returns at
        // once without moving time. An empty result means that the limit ran out.
        const double end = Now() + limit;
        while (Now() < end) {
            if (done()) return Now();
            Frames(1);
        }
        return std::nullopt;
    }
};

// --- the resume decision ------------------------------------------------------------------------

struct DecisionCase {
    const char* label;
    // Real seconds between leaving and returning. Below, an interval with no value means the
    // default of 15 s.
    double away;
    AdNetwork openAd = AdNetwork::Admob;
    std::optional<const char*> interval;   // stored remote "ad_openad_time_interval_show"
    bool gate = true;                      // AdsManager.IsCanShowPopupOpenAd
    bool formatOn = true;                  // remote "ad_openad_active"
    std::optional<double> showBeganBefore; // a full-screen show began this long before the pause
    bool starts = false;
};
// GoogleTest finds this by argument lookup and prints the label for a failing row instead of the
// raw bytes of the struct.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.label; }

class ResumeDecision : public Resume, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(ResumeDecision, StartsOnlyWhenEveryRuleHoldsAndClearsTheStampOfNoAdOnScreen) {
    const DecisionCase& c = GetParam();
    // Stored before Begin, so the values are already there when the services start. They are
    // texts, as stored remote values are, even for the number and the flag.
    if (c.interval) PlayerPrefs::SetString("tv_rc_ad_openad_time_interval_show", *c.interval);
    if (!c.formatOn) PlayerPrefs::SetString("tv_rc_ad_openad_active", "false");
    // Only AppLovin changes the mediation. For None and Ironsource the AdMob adapter is still
    // running, so those rows show that a live adapter is not used unless it is the app-open
    // network.
    const AdNetwork mediation = c.openAd == AdNetwork::Applovin ? AdNetwork::Applovin : AdNetwork::Admob;
    Begin(mediation, c.openAd);
    // Begin has opened the gate, so the row's own value has to be applied after it.
    AdsManager::SetIsCanShowPopupOpenAd(c.gate);
    Seconds(1);
    if (c.showBeganBefore) {
        // Moving the clock first makes the stamp a moment that has really passed. In the row with
        // 21 s, the stamp is 21 s old when the player leaves and 121 s old after 100 s away.
        engine().AdvanceRealTime(*c.showBeganBefore);  // the stamp, then the app left from inside the ad
        AdsManager::SetLastTimeCallShowFullScreenAd(static_cast<float>(Now() - *c.showBeganBefore));
    }

    Away(c.away);

    // Read without stepping a frame: the decision and the routine's first step belong to the
    // return itself.
    EXPECT_EQ(ads->IsResumeRoutineRunning(), c.starts);
    EXPECT_EQ(OverlayShown(), c.starts);
    if (c.showBeganBefore) {
        EXPECT_NE(AdsManager::LastTimeCallShowFullScreenAd(), AdsManager::kNever) << "the ad is still up: its stamp stays";
    } else {
        EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), AdsManager::kNever) << "cleared on every other return";
    }
    if (c.starts) {
        auto& calls = Calls(c.openAd);
        // At least two calls are expected, pausing the banners and then the first load request.
        // The pause has to come first, so that no banner shows over the overlay.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), "PauseBannerAllSize");
        EXPECT_EQ(Count(c.openAd, "LoadOpenAd(false)"), 1) << "the first check runs in the routine's first frame";
    } else {
        EXPECT_TRUE(admob->calls.empty());
        EXPECT_TRUE(applovin->calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resume, ResumeDecision,
    ::testing::Values(
        DecisionCase{"10 s away under the default 15 s", 10.0, AdNetwork::Admob, {}, true, true, {}, false},
        DecisionCase{"exactly the interval away", 15.0, AdNetwork::Admob, {}, true, true, {}, false},
        DecisionCase{"16 s away, AdMob", 16.0, AdNetwork::Admob, {}, true, true, {}, true},
        DecisionCase{"16 s away, AppLovin", 16.0, AdNetwork::Applovin, {}, true, true, {}, true},
        DecisionCase{"remote interval 30, 20 s away", 20.0, AdNetwork::Admob, "30", true, true, {}, false},
        DecisionCase{"remote interval 30, 31 s away", 31.0, AdNetwork::Admob, "30", true, true, {}, true},
        DecisionCase{"remote interval 2.5, 3 s away", 3.0, AdNetwork::Admob, "2.5", true, true, {}, true},
        DecisionCase{"gate closed (the loading screen)", 60.0, AdNetwork::Admob, {}, false, true, {}, false},
        DecisionCase{"app-open format switched off", 60.0, AdNetwork::Admob, {}, true, false, {}, false},
        DecisionCase{"left from inside an interstitial 100 s ago", 100.0, AdNetwork::Admob, {}, true, true, 0.0, false},
        DecisionCase{"a full-screen ad still up 121 s after its show began", 100.0, AdNetwork::Admob, {}, true, true, 21.0, false},
        DecisionCase{"no network serves the app-open ad", 60.0, AdNetwork::None, {}, true, true, {}, false},
        DecisionCase{"the ironSource slot serves nothing", 60.0, AdNetwork::Ironsource, {}, true, true, {}, false}));

// The player leaves from inside a long rewarded video, twice, and once for longer than 120 s:
// nothing starts over it, and after it closes the ordinary rules apply again.
class ResumeOverAnAd : public Resume, public ::testing::WithParamInterface<AdNetwork> {};

TEST_P(ResumeOverAnAd, NothingStartsWhileAnotherFullScreenAdIsUp) {
    const AdNetwork network = GetParam();
    Begin(network, network);
    AdsManager::SetLastTimeCallShowFullScreenAd(static_cast<float>(Now()));  // the rewarded show began
    const float stamp = AdsManager::LastTimeCallShowFullScreenAd();
    // All three absences are longer than the default 15 s, so the stamp alone holds the ad back.
    // The last one also takes the stamp's age far past 120 s: an old stamp still counts while the
    // ad has not closed.
    for (const double away : {20.0, 20.0, 130.0}) {
        Away(away);
        EXPECT_FALSE(ads->IsResumeRoutineRunning()) << away << " s away";
        EXPECT_FALSE(OverlayShown());
        EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), stamp) << "kept while the ad is up";
        Seconds(2);
    }
    // The stamp also guards a direct show, not only the resume routine; the facade logs the
    // refusal and does not reach the adapter.
    AdsManager::OpenAd::Show();
    EXPECT_EQ(Count(network, "ShowOpenAd"), 0) << "no app-open ad over it either";
    EXPECT_TRUE(Calls(network).empty());
    EXPECT_TRUE(engine().log().Contains("AdsManager: OpenAd not shown: another full-screen ad is on screen"));

    AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);  // the video closes
    Away(20);
    EXPECT_TRUE(ads->IsResumeRoutineRunning());
    AdsManager::OpenAd::Show();
    EXPECT_EQ(Count(network, "ShowOpenAd"), 1);
}

// The suite needs a name generator because test names may hold only letters, digits and
// underscores; this one turns each network into such a name.
INSTANTIATE_TEST_SUITE_P(Resume, ResumeOverAnAd, ::testing::Values(AdNetwork::Admob, AdNetwork::Applovin),
                         [](const auto& info) { return std::string(info.param == AdNetwork::Admob ? "Admob" : "Applovin"); });

TEST_F(Resume, WithoutAnOverlayTemplateNoResumeAdIsEverShown) {
    Begin(AdNetwork::Admob, AdNetwork::Admob, /*withOverlay=*/false);
    EXPECT_FALSE(Overlay());
    EXPECT_TRUE(engine().log().Contains("the overlay template \"Ads/PlayLoading\" does not exist; no resume ad will be shown"))
        << "a path that names nothing says so";
    // The gate is open and 60 s is past the interval, so the missing overlay is the only thing
    // that can stop the routine.
    Away(60);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    EXPECT_TRUE(admob->calls.empty());
}

TEST_F(Resume, TheOverlayIsMadeUnderTheFacadeAndWaitsInactive) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    ASSERT_TRUE(Overlay());
    EXPECT_EQ(Overlay()->GetGameObject().parent().Get(), &ads->GetGameObject());
    // It has to wait switched off: OverlayShown and the player would otherwise see it before any
    // return has called for it.
    EXPECT_FALSE(Overlay()->GetGameObject().activeSelf());
}

// --- the routine's bounded wait -----------------------------------------------------------------

TEST_F(Resume, AnAdFoundLoadedAboutTwoSecondsInIsShownAndTheOverlayGoes) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    Away(30);
    const double start = Now();
    // The routine checks for an ad in its first frame and then about once a second. Set loaded at
    // 1.5 s, the ad is missed by the check near 1 s and found by the one near 2 s.
    Seconds(1.5);
    EXPECT_LT(Fill(), 0.9f);
    EXPECT_EQ(Overlay()->txtLoading->text, std::to_string(static_cast<int>(Fill() * 100.f)));
    admob->openAdLoaded = true;

    // From here the steps are fixed: the bar jumps to 0.9 at about 2 s, the ad is shown 0.5 s
    // later, the bar is full 1 s after that, and the overlay goes after another 0.25 s, about 3.75
    // s in all.
    const auto jumped = Until([&] { return Fill() >= 0.9f; });
    ASSERT_TRUE(jumped);
    EXPECT_NEAR(*jumped - start, 2.0, 0.1) << "the second-by-second check sees it";
    EXPECT_EQ(Overlay()->txtLoading->text, "90");
    const auto shown = Until([&] { return Count(AdNetwork::Admob, "ShowOpenAd") > 0; });
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - *jumped, 0.5, 0.05);
    const auto full = Until([&] { return Fill() >= 1.f; });
    ASSERT_TRUE(full);
    EXPECT_NEAR(*full - *shown, 1.0, 0.05);
    const auto gone = Until([&] { return !OverlayShown(); });
    ASSERT_TRUE(gone);
    EXPECT_NEAR(*gone - *full, 0.25, 0.05);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    EXPECT_EQ(admob->calls.back(), "UnpauseBannerAllSize");
    EXPECT_EQ(Count(AdNetwork::Admob, "ShowOpenAd"), 1);
}

TEST_F(Resume, AnAdThatNeverLoadsEndsTheOverlayAfterEightSecondsAndItsClosingWaits) {
    Begin(AdNetwork::Applovin, AdNetwork::Applovin);
    Away(30);
    const double start = Now();
    std::vector<double> loads;
    float lastFill = 0.f;
    bool rising = true;
    while (OverlayShown() && Now() - start < 20.0) {
        // The count is read before each frame is stepped, so the request made during the return
        // itself is noted at exactly 0 and each later one at the frame in which it is first seen.
        if (Count(AdNetwork::Applovin, "LoadOpenAd(false)") > static_cast<int>(loads.size())) loads.push_back(Now() - start);
        // The bar may stand still but must never fall back, including at the jump to 0.9 when the
        // wait runs out.
        rising = rising && Fill() >= lastFill;
        lastFill = Fill();
        Frames(1);
    }
    const double gone = Now() - start;
    EXPECT_NEAR(gone, 8.0 + 0.5 + 0.25, 0.1) << "the 8 s bound, then 0.5 s at 0.9 and 0.25 s at 1";
    EXPECT_TRUE(rising);
    EXPECT_EQ(Fill(), 1.f);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.front(), 0.0) << "the first check is in the first frame";
    for (std::size_t i = 1; i < loads.size(); ++i) EXPECT_GT(loads[i] - loads[i - 1], 1.0) << "at most once a second";
    EXPECT_LT(loads.back(), 5.0) << "no load request after the first 5 s";
    EXPECT_EQ(Count(AdNetwork::Applovin, "ShowOpenAd"), 0);
    EXPECT_EQ(applovin->calls.back(), "UnpauseBannerAllSize");
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
}

TEST_F(Resume, ALoadAlreadyUnderWayIsNotRequestedAgain) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    admob->openAdLoading = true;
    Away(30);
    // Longer than the 8.75 s the whole routine takes without an ad, so it has ended and no check
    // in between asked for a second load.
    Seconds(10);
    EXPECT_EQ(Count(AdNetwork::Admob, "LoadOpenAd(false)"), 0);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
}

TEST_F(Resume, AnAdThatArrivesAfterTheOverlayWentIsNotShownBehindThePlayersBack) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    Away(30);
    // The routine has given up by now. An ad that loads later is left to the adapter; a show here
    // would surprise a player who is already back in the game.
    ASSERT_TRUE(Until([&] { return !OverlayShown(); }));
    admob->openAdLoaded = true;  // the late answer, and then the same answer again
    Seconds(3);
    admob->openAdLoaded = false;
    admob->openAdLoaded = true;
    Seconds(3);
    EXPECT_EQ(Count(AdNetwork::Admob, "ShowOpenAd"), 0);
    EXPECT_FALSE(OverlayShown());
    // One unpause for the one pause: the late answers must not run the routine's closing steps
    // again.
    EXPECT_EQ(Count(AdNetwork::Admob, "UnpauseBannerAllSize"), 1);
}

TEST_F(Resume, AReturnWhileTheRoutineRunsOrItsAdShowsStartsNoSecondOne) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    Away(30);
    admob->openAdLoaded = true;
    ASSERT_TRUE(Until([&] { return Count(AdNetwork::Admob, "ShowOpenAd") > 0; }));
    // The stamp is set by hand here because the test plays the adapter's part; with it in place,
    // the return below counts as coming from inside an ad.
    AdsManager::SetLastTimeCallShowFullScreenAd(static_cast<float>(Now()));  // the adapter's stamp

    Away(30);  // the player leaves from inside the ad and comes back
    // The routine started by the first return may still be closing its overlay. It has to finish
    // normally, and the counts of one that follow show that the second return neither restarted it
    // nor added a routine of its own.
    ASSERT_TRUE(Until([&] { return !ads->IsResumeRoutineRunning(); }));
    EXPECT_EQ(Count(AdNetwork::Admob, "PauseBannerAllSize"), 1);
    EXPECT_EQ(Count(AdNetwork::Admob, "ShowOpenAd"), 1);
    EXPECT_EQ(Count(AdNetwork::Admob, "UnpauseBannerAllSize"), 1);

    AdsManager::SetLastTimeCallShowFullScreenAd(AdsManager::kNever);  // the ad closes
    Away(30);  // once it is over, the next long return may show one again
    EXPECT_TRUE(ads->IsResumeRoutineRunning());
}

TEST_F(Resume, ARoutineCutShortRestoresTheBannersAndLetsTheNextReturnStartAgain) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    Away(30);
    Seconds(1);
    // Switching off the facade's object stops the routine midway. The clean-up has to happen
    // within this call, since no frame is stepped before the checks; otherwise the banners would
    // stay paused and the routine would count as running.
    ads->GetGameObject().SetActive(false);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    // activeSelf is asked for on purpose: the overlay's parent is off, so activeInHierarchy would
    // be false even if the overlay had been left on, and it would then reappear with the facade.
    EXPECT_FALSE(Overlay()->GetGameObject().activeSelf());
    EXPECT_EQ(admob->calls.back(), "UnpauseBannerAllSize");

    ads->GetGameObject().SetActive(true);
    Frames(1);
    Away(30);
    EXPECT_TRUE(ads->IsResumeRoutineRunning());
    EXPECT_TRUE(OverlayShown());
}

TEST_F(Resume, AnOverlayDestroyedMidwayStillLetsTheRoutineFinish) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    Away(30);
    Seconds(1);
    // The routine still has its waits and closing steps ahead and must get through them without
    // the bar and the text. If it stopped here, the banners would never be unpaused.
    Destroy(Overlay()->gameObject());
    Seconds(10);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    EXPECT_EQ(admob->calls.back(), "UnpauseBannerAllSize");
    Away(30);
    EXPECT_FALSE(ads->IsResumeRoutineRunning()) << "without an overlay no resume ad is shown";
}

TEST_F(Resume, TheTimeScaleDoesNotHoldTheOverlay) {
    Begin(AdNetwork::Admob, AdNetwork::Admob);
    // With game time at a standstill, a wait counted in it would never end. On real time the
    // routine without an ad is over after about 8.75 s, inside the 10 s limit.
    Time::SetTimeScale(0.f);  // the consent form holds the game
    Away(30);
    EXPECT_TRUE(Until([&] { return !ads->IsResumeRoutineRunning(); }, 10.0));
}

// --- the real AdMob adapter behind the facade -------------------------------------------------------

class ResumeWithAdmob : public Testing::ServicesTest {
protected:
    void Begin() {
        RegisterOverlay();
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        SdkSettings settings = *SdkSettings::Load();
        settings.MEDIATION = AdNetwork::Admob;
        settings.OPEN_AD_NETWORK = AdNetwork::Admob;
        AdUnitValue open;
        open.name = "app_open";
        open.adUnitId = "id-open";
        open.type = AdUnitType::OpenAd;
        open.isManualLoad = true;  // only the resume routine loads it
        settings.ADMOB_AD_UNIT = {open};
        StartServices(Testing::WithSettings(settings));
        auto go = sdk->gameObject();
        admob = go->AddComponent<AdmobManager>();
        ads = go->AddComponent<AdsManager>();
        ads->admobManager = admob;
        Seconds(3);
        // An ASSERT that fails in a helper returns from the helper only, so the test body would
        // still run on. Helpers that use one have to return void.
        ASSERT_TRUE(admob->IsInitialized());
        AdsManager::SetIsCanShowPopupOpenAd(true);
        Sdk::Recorder::Get().Clear();
    }
    int Records(const std::string& kind, const std::string& name) const {
        int n = 0;
        // Each comparison adds 0 or 1, so a record counts only when back end, kind and name all
        // match.
        for (const auto& r : Sdk::Recorder::Get().Records()) n += r.backend == "admob" && r.kind == kind && r.name == name;
        return n;
    }
    void Away(double seconds) {
        engine().EnterBackground();
        engine().AdvanceRealTime(seconds);
        engine().EnterForeground();
    }
    Ref<AdmobManager> admob;
    Ref<AdsManager> ads;
};

TEST_F(ResumeWithAdmob, TheAppOpenAdIsLoadedShownAndClosedBehindTheOverlay) {
    Begin();
    Away(30);
    Seconds(0.2);
    EXPECT_EQ(Records("load", "app_open"), 1);
    // The total is now 1.7 s since the return, and the show is expected at about 1.5 s.
    Seconds(1.5);  // the check about 1 s in sees it, and 0.5 s later it is shown
    EXPECT_EQ(Records("show", "app_open"), 1);
    EXPECT_GT(AdsManager::LastTimeCallShowFullScreenAd(), 0.f) << "stamped by the show";
    // The simulated ad has closed by itself within this time. The close clears the stamp, without
    // which the next return would still be taken for one from inside an ad.
    Seconds(3);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    EXPECT_FALSE(ads->PlayLoadingOverlay()->GetGameObject().activeSelf());
    EXPECT_EQ(Records("ad_event", "closed"), 1);
    EXPECT_EQ(AdsManager::LastTimeCallShowFullScreenAd(), AdsManager::kNever);
}

TEST_F(ResumeWithAdmob, AnAdLoadedAfterTheEightSecondsStaysHeldAndIsNotShown) {
    Begin();
    // Set before the player leaves, and the unit is a manual load, so the routine's own request is
    // the one that takes 10 s. The overlay is gone by 9 s, and the ad arrives before the last
    // check at 12 s.
    Sim::Simulation().formats[Sim::AdFormat::AppOpen].loadSeconds = 10.0;
    Away(30);
    Seconds(9);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    Seconds(3);
    EXPECT_EQ(Records("load_result", "loaded"), 1);
    EXPECT_EQ(Records("show", "app_open"), 0);
    EXPECT_TRUE(AdsManager::OpenAd::IsLoaded()) << "kept for a later show";
}

// --- the real AppLovin adapter behind the facade ----------------------------------------------------

class ResumeWithApplovin : public Testing::ServicesTest {
protected:
    // An app-open record that shows as soon as it loads, whose start-up load is still out.
    void Begin() {
        RegisterOverlay();
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        // Has to be set before the services start, because the start-up load that the test depends
        // on is sent while they do.
        Sdk::Max::Simulation().formats[Sdk::Max::AdFormat::AppOpen].loadSeconds = 30.0;
        SdkSettings settings = *SdkSettings::Load();
        settings.MEDIATION = AdNetwork::Applovin;
        settings.OPEN_AD_NETWORK = AdNetwork::Applovin;
        AdUnitValue open;
        open.name = "app_open";
        open.adUnitId = "O";
        open.type = AdUnitType::OpenAd;
        // Makes the adapter itself show the ad when it loads. The resume routine wants to show it
        // too, and the test checks that these two paths do not both go through.
        open.isShowAfterLoaded = true;
        settings.APPLOVIN_AD_UNIT = {open};
        StartServices(Testing::WithSettings(settings));
        auto go = GameObject::Create("AdsManager");
        applovin = go->AddComponent<ApplovinManager>();
        ads = go->AddComponent<AdsManager>();
        ads->applovinManager = applovin;
        Seconds(3);
        ASSERT_TRUE(applovin->IsInitialized());
        // Unlike the AdMob fixture, this one leaves the recorder uncleared, so the start-up load
        // counts as the first of the calls read by SdkCalls.
        AdsManager::SetIsCanShowPopupOpenAd(true);
    }
    int SdkCalls(const std::string& call) const {
        int n = 0;
        for (const auto& r : Sdk::Recorder::Get().Records()) n += r.backend == "max" && r.kind == "call" && r.name == call;
        return n;
    }
    Ref<ApplovinManager> applovin;
    Ref<AdsManager> ads;
};

TEST_F(ResumeWithApplovin, AnAutoShownAdArrivingDuringTheRoutineIsShownOnce) {
    Begin();
    ASSERT_EQ(SdkCalls("load_app_open_ad"), 1);
    engine().EnterBackground();
    engine().AdvanceRealTime(28);  // the start-up load answers two seconds into the routine
    engine().EnterForeground();
    ASSERT_TRUE(ads->IsResumeRoutineRunning());
    // Enough for the routine to end even if it ran its full wait, so a second show of the same ad
    // would have been recorded by now.
    Seconds(12);
    EXPECT_FALSE(ads->IsResumeRoutineRunning());
    // The first of the two is the start-up load. The routine asked for none while that one was
    // out, so the second request came only after it had been answered.
    EXPECT_EQ(SdkCalls("load_app_open_ad"), 2) << "none while the start-up load was out";
    EXPECT_EQ(SdkCalls("show_app_open_ad"), 1);
}

}  // namespace
