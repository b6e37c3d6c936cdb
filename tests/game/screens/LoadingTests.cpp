/*
 * Drives the start-up screen on a simulated clock and checks the bar, the label, the start ad and
 * the logged events, and when each changes. A test calls Begin to set the remote values, start the
 * ads and build the screen, then steps frames through RunUntil, which samples the bar and stamps
 * new AdMob calls with the time; TimeOf and CountOf read that record. The end of start-up is seen
 * as `root` turning false. Expected times are real seconds from `created` or from the moment Home
 * becomes active, so changing the length of one phase shifts the figures of those after it.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/screens/Loading.h"
#include "game/screens/PrivacyScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Tevo;
using namespace Plumvale;
using Remote = std::map<std::string, std::string>;

// The first scene as the editor lays it out: the services, the ad facade with a scripted AdMob
// behind it, and the loading screen with its age question; "Home" is build index 1.
class StartUp : public Testing::AdsTest {
protected:
    // `answeredBefore`: a returning player. `adsReady`: the ad services report ready before the
    // loading screen starts; otherwise they never do.
    void Begin(const Remote& remote, bool answeredBefore, bool adsReady = true) {
        // Remote values go in before StartAds so that the second of frames below can bring them
        // in. When `answeredBefore` is false the saved preference is left alone rather than
        // cleared, so an answer kept from an earlier run still counts.
        for (const auto& [key, value] : remote) Sdk::Firebase::Simulation().remoteValues[key] = value;
        if (answeredBefore) PlayerPrefs::SetInt("IsShownPrivacyScreen", 1);
        StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
        engine().buildList.push_back({"Home", [] { GameObject::Create("HomeRoot"); }});
        Seconds(1);  // analytics and remote values are in
        // With `adsReady` false AdMob does not finish its initialisation, which is how a test
        // reaches the end of the services wait. The extra frame lets the finished initialisation
        // take effect before the screen is built.
        if (adsReady) {
            AdsManager::Init();
            admob->FinishInit();
            Frames(1);
        }
        BuildLoading();
    }

    void BuildLoading() {
        Engine::BuildScope scope;
        root = GameObject::Create("Loading");
        bar = GameObject::Create("Process", root)->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        // Starting half full lets the later check for 0 prove that the screen itself empties the
        // bar.
        bar->fillAmount = 0.5f;
        label = GameObject::Create("Text", root)->AddComponent<Text>();
        version = GameObject::Create("Version", root)->AddComponent<Text>();
        auto screen = GameObject::Create("PrivacyScreen", root);
        submit = GameObject::Create("BtnSubmit", screen)->AddComponent<Button>();
        next = GameObject::Create("BtnNext", screen)->AddComponent<Button>();
        privacy = screen->AddComponent<PrivacyScreen>();
        privacy->_buttonSubmit = submit;
        privacy->_buttonNext = next;
        screen->SetActive(false);
        loading = root->AddComponent<Loading>();
        loading->text = label;
        loading->processLoading = bar;
        loading->txtVersion = version;
        loading->privacyScreen = privacy;
        // Zero point of the timing checks, taken before a frame has run with the screen. With the
        // ads ready and no start ad, Home is due at about 1.0 s and the end at about 4.5 s.
        created = Now();
    }

    // Real time keeps running at time scale 0, so frozen stretches show up in the measured
    // durations.
    static double Now() { return Time::realtimeSinceStartup(); }
    static bool HomeActive() { return SceneManager::GetActiveScene().name == "Home"; }

    // Frames until `done` holds; the real time then, or -1 after `limit` seconds. Fills and the
    // times of new AdMob calls are recorded on the way.
    double RunUntil(const std::function<bool()>& done, double limit = 120.0) {
        // Each pass runs a frame and records it before asking `done`, so a condition may itself
        // use TimeOf or CountOf. A call gets the time at the end of the frame in which it was
        // noticed; calls made while Seconds or Frames ran are entered by the next RunUntil, with
        // that later time.
        const double end = Now() + limit;
        while (Now() < end) {
            Frames(1);
            // The bar is destroyed along with the screen, so the reference has to be tested before
            // it is sampled.
            if (bar) fills.push_back(bar->fillAmount);
            for (; seenCalls < admob->calls.size(); ++seenCalls) callTimes.emplace_back(admob->calls[seenCalls], Now());
            if (done()) return Now();
        }
        return -1.0;
    }
    // The reference turns false once the root object is destroyed. A result of -1 means the screen
    // was still there after 120 s, which is why callers compare the result with 0 or with an
    // earlier time.
    double RunToEnd() { return RunUntil([this] { return !root; }); }
    void RunFor(double seconds) {
        const double end = Now() + seconds;
        // The microsecond of slack keeps rounding in the summed frame times from costing one more
        // frame. Unlike Seconds, this records the calls with their own times.
        RunUntil([end] { return Now() >= end - 1e-6; });
    }

    // Real time of the first AdMob call named `call` from `from` on; -1 when none.
    double TimeOf(const std::string& call, double from = 0.0) const {
        for (const auto& [name, t] : callTimes) {
            // Entries are in time order, so the first match is the earliest; `from` skips matches
            // that belong to an earlier stage of the run.
            if (name == call && t >= from) return t;
        }
        return -1.0;
    }
    int CountOf(const std::string& call) const {
        return static_cast<int>(std::count_if(callTimes.begin(), callTimes.end(), [&](const auto& c) { return c.first == call; }));
    }
    std::vector<Sdk::BackendRecord> Events(const std::string& name, const std::string& backend = "firebase") const {
        std::vector<Sdk::BackendRecord> out;
        for (auto& r : Received(backend)) {
            if (r.name == name) out.push_back(r);
        }
        return out;
    }

    Ref<GameObject> root;
    Ref<Image> bar;
    Ref<Text> label, version;
    Ref<Button> submit, next;
    Ref<PrivacyScreen> privacy;
    Ref<Loading> loading;
    double created = 0.0;
    std::vector<float> fills;
    std::vector<std::pair<std::string, double>> callTimes;
    // Index of the first entry of `admob->calls` not yet copied to `callTimes`. Both have to be
    // reset together when a test starts a second run, or the new calls would be skipped or mixed
    // with the old ones.
    std::size_t seenCalls = 0;
};

// --- the start-ad choice ----------------------------------------------------------------------

struct ChoiceCase {
    const char* label;
    bool answeredBefore;
    Remote remote;
    // `show` and `type` are checked separately, because switching an ad off does not reset its
    // type: type 1 with ad_app_open_active "false" gives false and 1.
    bool show;
    int type;
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to describe a failing
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }

class StartAdChoiceTable : public StartUp, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(StartAdChoiceTable, RemoteValuesAndSwitchesDecideTheStartAd) {
    const ChoiceCase& c = GetParam();
    Begin(c.remote, c.answeredBefore);
    // Asked directly, with no frame run since the screen was built, so the answer comes from what
    // Begin set up and not from the screen's progress.
    const StartAdChoice choice = Loading::ChooseStartAd();
    EXPECT_EQ(choice.isShowAppOpenAd, c.show);
    EXPECT_EQ(choice.typeAppOpenAd, c.type);
}

// For a returning player ad_app_open_type picks the ad and ad_app_open_active can switch it off;
// on a first open ad_first_open_active does both. Either way the chosen kind must also be allowed:
// type 0 needs ad_inters_active and ad_inters_open_active, while types 1 and 2 need
// ad_openad_active. The rows change these keys one or two at a time to show which of them counts.
INSTANTIATE_TEST_SUITE_P(
    Loading, StartAdChoiceTable,
    ::testing::Values(
        ChoiceCase{"returning player, nothing remote: interstitial", true, {}, true, 0},
        ChoiceCase{"returning player, app-open type 1 active", true, {{"ad_app_open_type", "1"}, {"ad_app_open_active", "true"}}, true, 1},
        ChoiceCase{"returning player, app-open switched off", true, {{"ad_app_open_type", "1"}, {"ad_app_open_active", "false"}}, false, 1},
        ChoiceCase{"returning player, app-open ads removed", true, {{"ad_app_open_type", "2"}, {"ad_openad_active", "false"}}, false, 2},
        ChoiceCase{"returning player, interstitials removed", true, {{"ad_inters_active", "false"}}, false, 0},
        ChoiceCase{"returning player, start interstitial off", true, {{"ad_inters_open_active", "false"}}, false, 0},
        ChoiceCase{"returning player ignores the first-open key", true, {{"ad_first_open_active", "0"}}, true, 0},
        ChoiceCase{"first open, \"1\": app-open ad", false, {{"ad_first_open_active", "1"}}, true, 1},
        ChoiceCase{"first open, \"true\": interstitial", false, {{"ad_first_open_active", "true"}}, true, 0},
        ChoiceCase{"first open, \"false\": none", false, {{"ad_first_open_active", "false"}}, false, 0},
        ChoiceCase{"first open, \"0\": none", false, {{"ad_first_open_active", "0"}}, false, 0},
        ChoiceCase{"first open, \"1\" but app-open ads removed", false, {{"ad_first_open_active", "1"}, {"ad_openad_active", "false"}}, false, 1},
        ChoiceCase{"first open, \"true\" but interstitials removed", false, {{"ad_first_open_active", "true"}, {"ad_inters_active", "false"}}, false, 0},
        ChoiceCase{"first open, \"true\" but start interstitial off", false, {{"ad_first_open_active", "true"}, {"ad_inters_open_active", "false"}}, false, 0},
        ChoiceCase{"first open, the type key of returning players does not count", false, {{"ad_first_open_active", "true"}, {"ad_app_open_type", "1"}}, true, 0},
        // The remote defaults ship the key as 0, which is read before the first-open switch.
        ChoiceCase{"first open, nothing remote: the shipped 0 shows none", false, {{"ad_openad_show_in_first_open", "true"}}, false, 0}));

// The choice reaches the ad calls: which ad a first open shows for each value of the one key.
struct FirstOpenCase {
    const char* value;
    const char* shown;  // the AdMob call that shows it; empty for none
};
void PrintTo(const FirstOpenCase& c, std::ostream* os) { *os << "ad_first_open_active=" << c.value; }

class FirstOpenStartAd : public StartUp, public ::testing::WithParamInterface<FirstOpenCase> {};

TEST_P(FirstOpenStartAd, ShowsTheAdTheKeyNamesAfterTheAgeQuestion) {
    const FirstOpenCase& c = GetParam();
    Begin({{"ad_first_open_active", c.value}}, /*answeredBefore=*/false);
    // Both kinds of ad are ready, so which one appears depends on the key and not on what happened
    // to load.
    admob->openAdLoaded = true;
    admob->interstitialLoaded = true;

    // The question opens after the loading phases, with the bar already at 1. Comparing with 0
    // also catches the -1 of a question that did not open in time.
    ASSERT_GT(RunUntil([this] { return privacy->GetGameObject().activeSelf(); }), 0);
    const double asked = Now();
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
    Seconds(5);  // the question holds start-up for as long as it is open
    EXPECT_TRUE(root);
    EXPECT_EQ(CountOf("ShowOpenAd") + CountOf("ShowInterstitial(inter open)"), 0);
    next->Press();
    submit->Press();
    const double end = RunToEnd();
    ASSERT_GT(end, asked);
    EXPECT_TRUE(GameData::IsShownPrivacyScreen());

    // Held as a std::string so that the comparison below is by content; two `const char*` values
    // would be compared by address. For the key "1" the loop expects one ShowOpenAd and no
    // ShowInterstitial.
    const std::string shown = c.shown;
    for (const char* call : {"ShowOpenAd", "ShowInterstitial(inter open)"}) {
        EXPECT_EQ(CountOf(call), shown == call ? 1 : 0) << call;
    }
    const auto ageSubmit = Events("age_submit");
    ASSERT_EQ(ageSubmit.size(), 1u);
    EXPECT_EQ(Testing::Param(ageSubmit[0], "status"), Sdk::RecordValue{std::string("21")});
}

INSTANTIATE_TEST_SUITE_P(Loading, FirstOpenStartAd,
                         ::testing::Values(FirstOpenCase{"1", "ShowOpenAd"}, FirstOpenCase{"true", "ShowInterstitial(inter open)"},
                                           FirstOpenCase{"false", ""}, FirstOpenCase{"0", ""}));

TEST_F(StartUp, ANextRunDoesNotAskTheAgeQuestionAgain) {
    Begin({}, /*answeredBefore=*/false);
    ASSERT_GT(RunUntil([this] { return privacy->GetGameObject().activeSelf(); }), 0);
    next->Press();
    submit->Press();
    ASSERT_GT(RunToEnd(), 0);

    fills.clear();
    // Restart begins a new run but keeps the saved preferences. Begin is again told
    // `answeredBefore` is false, so it is the answer stored by the first run that must suppress
    // the question.
    Restart();
    Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
    callTimes.clear();
    seenCalls = 0;
    Begin({}, /*answeredBefore=*/false);
    bool asked = false;
    ASSERT_GT(RunUntil([&] {
                  // Latched on each frame, since a question that opened and closed again would be
                  // missed by one look at the end. `privacy` is tested first because the last call
                  // comes after the screen has been destroyed.
                  asked = asked || (privacy && privacy->GetGameObject().activeSelf());
                  return !root;
              }),
              0);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Events("age_submit").empty());
}

// --- phases on the scripted clock ---------------------------------------------------------------

TEST_F(StartUp, TheBarEndsItsPhasesAtTheirBudgetsAndJumpsToOneWithoutAStartAd) {
    Begin({{"ad_app_open_active", "false"}}, /*answeredBefore=*/true);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);  // enabled with an empty bar
    EXPECT_EQ(label->text, "Loading");
    EXPECT_EQ(version->text, "v1.0.5");

    const double home = RunUntil(HomeActive);
    ASSERT_GT(home, 0);
    EXPECT_NEAR(home - created, 1.0, 0.15);  // the 1 s start, then services already ready
    // The services phase ends at 0.05 and the scene phase adds 0.60, so the bar stands at 0.65
    // when Home takes over.
    EXPECT_NEAR(bar->fillAmount, 0.65f, 1e-4);
    // The scene phase starts from the services budget.
    EXPECT_NE(std::find_if(fills.begin(), fills.end(), [](float f) { return std::abs(f - 0.05f) < 1e-4; }), fills.end());
    EXPECT_TRUE(root);
    EXPECT_TRUE(HomeActive());

    // Dropping the earlier samples leaves the stretch from Home to the end: the pause, then the
    // jump to 1.
    fills.clear();
    ASSERT_GT(RunToEnd(), 0);
    const auto one = std::find(fills.begin(), fills.end(), 1.f);
    ASSERT_NE(one, fills.end());
    // The sample before the jump is read next, so the jump must not be the first one.
    ASSERT_NE(one, fills.begin());
    // The pause takes the bar from 0.65 to 0.95 in 3 s, or 0.1 a second, so the tolerance of 0.006
    // allows about 60 ms.
    EXPECT_NEAR(*(one - 1), 0.95f, 0.006f);  // the pause ends at 0.95, the ad wait adds nothing
    EXPECT_TRUE(std::is_sorted(fills.begin(), one));
}

TEST_F(StartUp, TheLabelCountsDotsWhileLoading) {
    Begin({}, /*answeredBefore=*/true);
    std::vector<std::string> seen;
    RunUntil([&] {
        // A text is stored when it differs from the last one, so `seen` holds the changes and not
        // one entry per frame.
        if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
        return Now() - created > 3.2;
    });
    const std::vector<std::string> cycle{"Loading", "Loading.", "Loading..", "Loading..."};
    // Five entries mean four changes within 3.2 s, and the fifth must be "Loading" again (4 % 4 is
    // 0), which shows that the dots wrap round.
    ASSERT_GE(seen.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i], cycle[i % 4]) << i;
}

struct ServicesCase {
    const char* label;
    double frozenSeconds;  // real seconds at time scale 0 during the services wait
};
void PrintTo(const ServicesCase& c, std::ostream* os) { *os << c.label; }

class ServicesNeverReady : public StartUp, public ::testing::WithParamInterface<ServicesCase> {};

TEST_P(ServicesNeverReady, StartUpGoesOnAfterThirtySecondsOfGameTimeWithoutAStartAd) {
    const double frozen = GetParam().frozenSeconds;
    Begin({{"ad_app_open_type", "1"}}, /*answeredBefore=*/true, /*adsReady=*/false);
    Seconds(5);
    // The freeze falls inside the services wait, five seconds after the screen was built.
    Time::SetTimeScale(0.f);
    Seconds(frozen);
    EXPECT_FALSE(HomeActive());
    Time::SetTimeScale(1.f);

    const double home = RunUntil(HomeActive);
    ASSERT_GT(home, 0);
    // The 1 s start and the 30 s wait make 31. The wait counts game time, so ten frozen seconds
    // move Home to 41.
    EXPECT_NEAR(home - created, 31.0 + frozen, 0.15);
    EXPECT_GT(bar->fillAmount, 0.6f);

    const double end = RunToEnd();
    EXPECT_NEAR(end - home, 3.5, 0.1);  // the pause and the half second; no ad wait
    for (const char* call : {"LoadOpenAd(false)", "ShowOpenAd", "HideMREC()"}) EXPECT_EQ(CountOf(call), 0) << call;
    EXPECT_LE(CountOf("OpenAdLoaded"), 1);  // only the last look before the finish
    const auto ends = Events("loading_end");
    ASSERT_EQ(ends.size(), 1u);
    // The logged duration is in real time, cut to whole seconds: 31 + 3.5 is 34.5 and gives "34",
    // and with ten frozen seconds "44".
    EXPECT_EQ(Testing::Param(ends[0], "duration"), Sdk::RecordValue{std::to_string(34 + static_cast<int>(frozen))});
}

INSTANTIATE_TEST_SUITE_P(Loading, ServicesNeverReady,
                         ::testing::Values(ServicesCase{"running clock", 0.0}, ServicesCase{"ten seconds at time scale 0", 10.0}));

TEST_F(StartUp, TimeScaleZeroHoldsEveryPhase) {
    Begin({{"ad_app_open_active", "false"}}, /*answeredBefore=*/true);
    const double home = RunUntil(HomeActive);
    ASSERT_GT(home, 0);
    // The freeze is set one second into the 3 s pause, with the bar between 0.65 and 0.95, so
    // movement in either direction would show.
    Seconds(1);
    const float before = bar->fillAmount;
    Time::SetTimeScale(0.f);  // the consent form is up
    Seconds(20);
    EXPECT_FLOAT_EQ(bar->fillAmount, before);
    EXPECT_TRUE(root);
    Time::SetTimeScale(1.f);
    EXPECT_NEAR(RunToEnd() - home, 20.0 + 3.5, 0.1);
}

TEST_F(StartUp, TheAppOpenAdIsRequestedAtOnceQueriedEachSecondAndShownHalfASecondAfterTheMrecGoes) {
    Begin({{"ad_app_open_type", "1"}, {"ad_app_open_active", "true"}}, /*answeredBefore=*/true);
    const double home = RunUntil(HomeActive);
    ASSERT_GT(home, 0);
    // Both gates stay closed while the screen is up, so neither a banner nor the popup open ad can
    // appear over it; the finish opens them.
    EXPECT_FALSE(AdsManager::IsCanShowBanner());
    EXPECT_FALSE(AdsManager::IsCanShowPopupOpenAd());

    const double requested = RunUntil([this] { return TimeOf("LoadOpenAd(false)") > 0; });
    EXPECT_NEAR(requested - home, 3.0, 0.05);
    // The scripted AdMob does not change these flags when a load is requested, so the test plays
    // its part: loading for 3.6 s, then loaded.
    admob->openAdLoading = true;
    RunFor(3.6);
    EXPECT_EQ(CountOf("LoadOpenAd(false)"), 1);  // a load in progress is not asked for again
    admob->openAdLoading = false;
    admob->openAdLoaded = true;
    const double loadedAt = Now();
    const double end = RunToEnd();
    ASSERT_GT(end, 0);

    // Queried about once a second while waiting.
    std::vector<double> queries;
    for (const auto& [name, t] : callTimes) {
        // Limited to the wait itself: queries up to the request and after the load are left out.
        // The 3.6 s leave room for at least three of them.
        if (name == "OpenAdLoaded" && t > requested && t <= loadedAt) queries.push_back(t);
    }
    ASSERT_GE(queries.size(), 3u);
    for (std::size_t i = 1; i < queries.size(); ++i) EXPECT_LE(queries[i] - queries[i - 1], 1.1) << i;

    // Searched from the load onwards, so an earlier hide cannot be taken for the one that makes
    // room for the ad.
    const double hidden = TimeOf("HideMREC()", loadedAt);
    ASSERT_GT(hidden, 0);
    EXPECT_LE(hidden - loadedAt, 1.1);
    EXPECT_NEAR(TimeOf("ShowOpenAd") - hidden, 0.5, 0.03);
    EXPECT_EQ(CountOf("ShowOpenAd"), 1);
    const auto ends = Events("loading_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].t - TimeOf("ShowOpenAd"), 1.5, 0.03);
}

TEST_F(StartUp, AnAdThatDoesNotLoadInEightSecondsIsNotShown) {
    Begin({}, /*answeredBefore=*/true);  // interstitial "inter open"
    const double home = RunUntil(HomeActive);
    const double end = RunToEnd();
    const double first = TimeOf("LoadInterstitial(inter open)");
    ASSERT_GT(first, home);
    // Eight seconds of waiting from the first request and the closing half second. Requests about
    // 2 s apart fall at 0, 2, 4 and 6 s, which gives the three or four calls allowed below.
    EXPECT_NEAR(end - first, 8.5, 0.1);
    EXPECT_GE(CountOf("LoadInterstitial(inter open)"), 3);  // asked again about every 2 s
    EXPECT_LE(CountOf("LoadInterstitial(inter open)"), 4);
    EXPECT_EQ(CountOf("ShowInterstitial(inter open)"), 0);
    // The MREC is taken down to make room for an ad that will be shown, so giving up leaves it
    // alone.
    EXPECT_EQ(CountOf("HideMREC()"), 0);
}

struct PauseCase {
    const char* label;
    int memoryMB;
    bool startAd;
    double pause;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.label; }

class PauseLength : public StartUp, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseLength, AWeakDeviceWithoutAStartAdPausesLonger) {
    const PauseCase& c = GetParam();
    // Set before Begin, so that the screen finds the memory size in place when it starts.
    engine().device().systemMemoryMB = c.memoryMB;
    Begin({{"ad_app_open_active", c.startAd ? "true" : "false"}}, /*answeredBefore=*/true);
    const double home = RunUntil(HomeActive);
    // The pause ends when the bar reaches 0.95; the slightly lower limit absorbs float rounding.
    // Even in the 6 s pause the bar moves 0.05 a second, so 0.0001 is worth just 2 ms.
    const double paused = RunUntil([this] { return bar->fillAmount >= 0.9499f; });
    EXPECT_NEAR(paused - home, c.pause, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Loading, PauseLength,
                         ::testing::Values(PauseCase{"low memory, no start ad", 2048, false, 6.0},
                                           PauseCase{"low memory, start ad", 2048, true, 3.0},
                                           PauseCase{"enough memory, no start ad", 2800, false, 3.0}));

TEST_F(StartUp, TheFinishOpensTheGatesLogsTheDurationAndRemovesTheScreen) {
    Begin({{"ad_app_open_active", "false"}}, /*answeredBefore=*/true);
    const double end = RunToEnd();
    ASSERT_GT(end, 0);
    EXPECT_TRUE(HomeActive());
    EXPECT_TRUE(AdsManager::IsCanShowBanner());
    EXPECT_TRUE(AdsManager::IsCanShowPopupOpenAd());
    EXPECT_EQ(CountOf("ShowMREC()"), 1);  // shown once the gate is open
    EXPECT_TRUE(GameManager::Instance()->IsCanShowRating());
    // These objects are children of the screen's root, so their references turn false when it is
    // destroyed.
    EXPECT_FALSE(label);
    EXPECT_FALSE(privacy);

    // The event must reach both backends once, with the duration as its single parameter.
    for (const char* backend : {"firebase", "appsflyer"}) {
        const auto ends = Events("loading_end", backend);
        ASSERT_EQ(ends.size(), 1u) << backend;
        ASSERT_EQ(ends[0].params.size(), 1u) << backend;
        // 1 s start, the scene's frames, the 3 s pause and the half second: 4 whole seconds,
        // sent as text like every parameter of the default routing.
        EXPECT_EQ(Testing::Param(ends[0], "duration"), Sdk::RecordValue{std::string("4")}) << backend;
    }
}

}  // namespace
