/*
 * Tests the interstitial pacing gate, the rewarded and interstitial buttons, the native ad pool
 * and the drag handling of a native ad cell, with a scripted ad adapter and simulated analytics.
 * GameAds::Start puts the thresholds in place, starts the ads and creates the manager; the test
 * then asks for an ad and gives the ad's answer itself through admob. What the gate did is read
 * from the order of its continuation and the event names that reached the "firebase" back end.
 * Pool builds a home scene instead, and tests step frames by hand so that destruction and the
 * pool's own start take effect.
 */
#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "TevoSDK/Keys.h"
#include "game/ads/AdControllers.h"
#include "game/ads/GlobalManager.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/GameData.h"
#include "TevoSDK/ads/NativeAdView.h"
#include <algorithm>
#include <functional>
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Firebase.h"
#include "platform/store/PlayerPrefs.h"

namespace {

using namespace Platform;
using namespace Tevo;
using namespace Plumvale;
using Calls = std::vector<std::string>;

// Field order matters, because the cases fill this by position: {0, 30} is an interval of 30, and
// {0, 0, 0, 60, 120} is play 60 with first open 120. A threshold left at 0 holds nothing back.
struct Thresholds {
    std::int64_t step = 0, interval = 0, reduce = 0, play = 0, firstOpen = 0;
};

// Start is for tests of a running manager; those that need it absent, or build a scene of their
// own, call StartAds directly.
class GameAds : public Testing::AdsTest {
protected:
    // Thresholds as stored copies of remote values; `laterRun` makes this run not the first open.
    void Start(const Thresholds& t, bool laterRun = false) {
        // Fetched values win over anything stored.
        const auto store = [](const char* key, std::int64_t v) { Sdk::Firebase::Simulation().remoteValues[key] = std::to_string(v); };
        // The simulation holds remote values as text, hence the to_string. They are filled before
        // StartAds, so start-up can already fetch them.
        store("ad_inters_step", t.step);
        store("ad_inters_time_interval", t.interval);
        store("ad_inters_time_reduce_reward", t.reduce);
        store("ad_inters_time_play_to_show", t.play);
        store("ad_inters_time_first_open_to_show", t.firstOpen);
        if (laterRun) PlayerPrefs::SetString(Keys::Prefs::UserPropFirstOpenDate, "20260101");
        StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready, so events reach the back ends
        global = GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
        // With an ad ready the gate waits for AnswerInterstitial; with none it continues at once,
        // as a test below shows by setting this back to false.
        admob->interstitialLoaded = true;
    }
    // Runs the gate and returns what happened in order: "continue", and the event names.
    Calls Gate(const std::string& placement = "party_backhome") {
        // The events are read twice from the same mark: inside the continuation, to show what had
        // arrived by then, and after the "|", to show the final list. An event sent before the
        // continuation therefore appears on both sides, and one sent after it only on the right.
        Calls seen;
        const auto before = ReceivedNames("firebase").size();
        GlobalManager::ShowInterstitial(placement, "12", [&] {
            seen.push_back("continue");
            for (auto& n : NewEvents(before)) seen.push_back(n);
        });
        // An open gate holds the continuation until this answer. Without it the lambda above,
        // which refers to locals of this method, could still be pending when the method returns. A
        // closed gate has already continued by now.
        admob->AnswerInterstitial(AdShowStatus::ShowOK);
        Frames(1);
        seen.push_back("|");
        for (auto& n : NewEvents(before)) seen.push_back(n);
        return seen;
    }
    // The mark is clamped to the length of the list, so a list shorter than the mark gives no
    // events instead of an iterator past the end.
    Calls NewEvents(std::size_t from) const {
        const auto names = ReceivedNames("firebase");
        return Calls(names.begin() + static_cast<long>(std::min(from, names.size())), names.end());
    }
    // Set only by Start; it stays empty in tests that call StartAds themselves.
    Ref<GlobalManager> global;
};

// --- the pacing gate ------------------------------------------------------------------------

struct GateCase {
    const char* label;
    Thresholds t;
    // Seconds since the last interstitial and the last reward, handed to the scripted adapter
    // directly instead of playing an ad and waiting.
    float interElapsed;
    float rewardElapsed;
    double realtime;  // seconds since start-up when the gate runs
    bool laterRun;
    bool open;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes instead of its label.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.label; }

class PacingGate : public GameAds, public ::testing::WithParamInterface<GateCase> {};

TEST_P(PacingGate, EachThresholdHoldsAtItsBoundary) {
    const auto& c = GetParam();
    Start(c.t, c.laterRun);
    admob->interstitialElapsed = c.interElapsed;
    admob->rewardedElapsed = c.rewardElapsed;
    // Advances only by the time still missing, since Start has already used some. A case's
    // realtime must therefore lie beyond start-up's own second: for 60 the step is about 59 s, and
    // 2 is the smallest value in the table.
    engine().Step(c.realtime - Time::realtimeSinceStartup());
    const auto seen = Gate();
    if (c.open) {
        EXPECT_EQ(seen, (Calls{"continue", "show_interstitial", "|", "show_interstitial", "show_interstitial_success"}))
            << "the continuation runs once, after the show event and before the result event";
    } else {
        EXPECT_EQ(seen, (Calls{"continue", "|"})) << "closed: continuation only, no event";
    }
}

// The step test uses the counter minus lastNumWinShow: 0 - (-999) = 999 passes a step of 999 and
// fails 1000. Interval and reduce open at equality (30 of 30, 45 of 45), while play and first open
// need strictly more, so 60 at 60 s stays closed. A later run ignores first open. On a first open
// the larger of the two counts: 120 over 60, and 60 over 10, so 30 s is too early.
const GateCase kGateCases[] = {
    {"all thresholds 0: open", {}, kNoShow, kNoShow, 2.0, false, true},
    {"step 999 with lastNumWinShow -999: open", {999}, kNoShow, kNoShow, 2.0, false, true},
    {"step 1000: closed", {1000}, kNoShow, kNoShow, 2.0, false, false},
    {"interval 30, shown 20 s ago: closed", {0, 30}, 20.f, kNoShow, 2.0, false, false},
    {"interval 30, shown 30 s ago: open", {0, 30}, 30.f, kNoShow, 2.0, false, true},
    {"reduce 45, reward 30 s ago: closed", {0, 0, 45}, kNoShow, 30.f, 2.0, false, false},
    {"reduce 45, reward 45 s ago: open", {0, 0, 45}, kNoShow, 45.f, 2.0, false, true},
    {"play 60 at 60 s, later run: closed (strictly more)", {0, 0, 0, 60, 120}, kNoShow, kNoShow, 60.0, true, false},
    {"play 60 at 61 s, later run: open", {0, 0, 0, 60, 120}, kNoShow, kNoShow, 61.0, true, true},
    {"first open 120 at 61 s: closed", {0, 0, 0, 60, 120}, kNoShow, kNoShow, 61.0, false, false},
    {"first open 120 at 120 s: closed", {0, 0, 0, 60, 120}, kNoShow, kNoShow, 120.0, false, false},
    {"first open 120 at 121 s: open", {0, 0, 0, 60, 120}, kNoShow, kNoShow, 121.0, false, true},
    {"first open below play uses play", {0, 0, 0, 60, 10}, kNoShow, kNoShow, 30.0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Thresholds, PacingGate, ::testing::ValuesIn(kGateCases));

// A missing parameter becomes "?", so a comparison fails with readable text instead of reading an
// empty optional.
std::string Text(const std::optional<Sdk::RecordValue>& v) { return v ? Sdk::ToText(*v) : "?"; }

// 2147483647 - (-999) is 2147484646, exactly the threshold given here, and the step test opens at
// equality. The difference does not fit in 32 bits, so the subtraction needs a wider type.
TEST_F(GameAds, AStoredStepCounterAtTheTopOfIntStillPassesTheStepTest) {
    PlayerPrefs::SetInt("CountPlayerStep", INT_MAX);
    // The conversion comes before the addition, because INT_MAX + 999 in int would overflow.
    Start({std::int64_t{INT_MAX} + 999});
    EXPECT_EQ(Gate(), (Calls{"continue", "show_interstitial", "|", "show_interstitial", "show_interstitial_success"}))
        << "the counter minus the -999 of the manager does not wrap";
}

// Both shows happen in one run. With all thresholds at 0 the first does not hold back the second.
TEST_F(GameAds, TheResultEventCarriesLevelStatusAndPlacement) {
    Start({});
    std::vector<std::pair<std::string, std::string>> cases;
    for (const auto status : {AdShowStatus::ShowOK, AdShowStatus::ShowFailed}) {
        int continued = 0;
        GlobalManager::ShowInterstitial("home_play", "7", [&] { ++continued; });
        admob->AnswerInterstitial(status);
        Frames(1);
        EXPECT_EQ(continued, 1);
        const auto events = Received("firebase");
        // Guards the size() - 2 below, which would wrap around for an unsigned size under 2. The
        // result is the newest event, with the show event right before it.
        ASSERT_GE(events.size(), 2u) << ::testing::PrintToString(ReceivedNames("firebase"));
        const auto& result = events.back();
        cases.emplace_back(result.name, Text(Testing::Param(result, "status")));
        EXPECT_EQ(Text(Testing::Param(result, "level_id")), "7");
        EXPECT_EQ(Text(Testing::Param(result, "position")), "home_play");
        const auto& shown = events[events.size() - 2];
        EXPECT_EQ(shown.name, "show_interstitial");
        EXPECT_EQ(Text(Testing::Param(shown, "level_id")), "7");
        EXPECT_EQ(Text(Testing::Param(shown, "position")), "home_play");
    }
    EXPECT_EQ(cases, (std::vector<std::pair<std::string, std::string>>{{"show_interstitial_success", "ShowOK"},
                                                                       {"show_interstitial_failed", "ShowFailed"}}));
}

// No answer is given and no frame is stepped, so the continuation must have run before
// ShowInterstitial returns. The attempt still sends its show event ahead of the failure.
TEST_F(GameAds, WithNoInterstitialLoadedTheContinuationRunsAtOnceAndTheFailureSaysAdNotAvailable) {
    Start({});
    admob->interstitialLoaded = false;
    // Drops the calls made during start-up, so the loop at the end judges only what the gate
    // itself asked for.
    admob->calls.clear();
    Calls seen;
    GlobalManager::ShowInterstitial("p", "3", [&] { seen.push_back("continue"); });
    EXPECT_EQ(seen, Calls{"continue"});
    const auto events = Received("firebase");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].name, "show_interstitial");
    EXPECT_EQ(events.back().name, "show_interstitial_failed");
    EXPECT_EQ(Text(Testing::Param(events.back(), "status")), "AdNotAvailable");
    // rfind at position 0 is a starts-with test: npos means the call does not begin with "Load".
    for (const auto& call : admob->calls) EXPECT_EQ(call.rfind("Load", 0), std::string::npos) << "the gate requests no load";
}

// The thresholds are all 0 and an ad is ready, which would otherwise open the gate, so the closed
// result comes from the switch.
TEST_F(GameAds, InterstitialsSwitchedOffRemotelyOnlyContinue) {
    Sdk::Firebase::Simulation().remoteValues["ad_inters_active"] = "false";
    Start({});
    EXPECT_EQ(Gate(), (Calls{"continue", "|"}));
}

TEST_F(GameAds, AShowThatIsAnsweredTwiceContinuesOnceAndOneThatNeverAnswersHoldsTheContinuation) {
    Start({});
    // Lets the second answer below still reach the gate, so that continuing once is the gate's own
    // doing.
    admob->dropAfterAnswer = false;
    int continued = 0;
    GlobalManager::ShowInterstitial("p", "1", [&] { ++continued; });
    Frames(1);
    EXPECT_EQ(continued, 0) << "the ad has not answered";
    admob->AnswerInterstitial(AdShowStatus::ShowOK);
    admob->AnswerInterstitial(AdShowStatus::ShowOK);
    Frames(2);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(ReceivedNames("firebase").back(), "show_interstitial_success");
}

// Uses StartAds because Start would create the manager. The caller gets its continuation before
// the call returns, so play goes on even in a scene without a manager.
TEST_F(GameAds, WithoutTheManagerTheGateLogsAndContinues) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    int continued = 0;
    GlobalManager::ShowInterstitial("p", "1", [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(LogContains("GlobalManager: ShowInterstitial without a GlobalManager; no interstitial"));
}

// The duplicate is gone only after the next frame, hence the Frames(1) before its reference is
// tested. The first manager's -999 is the starting value that the step cases above count on.
TEST_F(GameAds, ASecondManagerDestroysItselfAndTheFirstKeepsItsStep) {
    Start({});
    auto second = GameObject::Create("GlobalManager (2)");
    second->AddComponent<GlobalManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GlobalManager::instance(), global);
    EXPECT_EQ(global->lastNumWinShow, -999);
    EXPECT_EQ(GlobalManager::CountPlayerStep(), 0);
}

// --- device and camera ----------------------------------------------------------------------

TEST_F(GameAds, LowConfigIsBelow2800MegabytesAndDecidedOnce) {
    for (const auto& [mb, low] : {std::pair{2799, true}, std::pair{2800, false}}) {
        // Clears the decision of the previous round; otherwise 2800 would get the answer kept for
        // 2799.
        Restart();
        Device::Get().systemMemoryMB = mb;
        EXPECT_EQ(GlobalManager::IsLowConfig(), low) << mb;
        // Moves the memory to the other side of 2800, so deciding a second time would flip the
        // result.
        Device::Get().systemMemoryMB = low ? 8000 : 100;
        EXPECT_EQ(GlobalManager::IsLowConfig(), low) << "kept for the run";
    }
}

TEST_F(GameAds, SwitchCameraNativeTogglesTheAdCanvasCameraAndIgnoresAMissingOne) {
    Start({});
    GlobalManager::SwitchCameraNative(false);
    EXPECT_FALSE(canvasCamera->activeSelf());
    GlobalManager::SwitchCameraNative(true);
    EXPECT_TRUE(canvasCamera->activeSelf());
    // Only the reference in ads is cleared. The test's own canvasCamera still holds the object, so
    // its unchanged state can be checked.
    ads->tevoCanvasCamera = nullptr;
    GlobalManager::SwitchCameraNative(false);
    EXPECT_TRUE(canvasCamera->activeSelf());
}

// --- rewarded button ------------------------------------------------------------------------

struct RewardCase {
    const char* label;
    bool online;
    std::function<void(ScriptedAdmobAdapter&)> answer;
    // The values the button's event should raise, in order. A list rather than one flag, so that a
    // second raise would show.
    std::vector<bool> raised;
    bool requestsNewVideo;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.label; }

class RewardButton : public GameAds, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardButton, RaisesOnceWithWhetherTheRewardCame) {
    const auto& c = GetParam();
    Start({});
    // Set after Start, so start-up runs the same way for the online and the offline cases.
    Device::Get().reachability = c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    auto button = GameObject::Create("BtnReward")->AddComponent<ShowRewardController>();
    std::vector<bool> raised;
    button->onRewardedAdDone.AddListener([&](bool v) { raised.push_back(v); });
    button->Show();
    // Cleared between the show and the answer, so only a load caused by the answer counts.
    admob->calls.clear();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.requestsNewVideo);
}

// A granted reward raises true, and the close after it adds no false. Closing without a reward, or
// failing, raises a single false. Only the failure with a network asks for a new video.
INSTANTIATE_TEST_SUITE_P(Answers, RewardButton, ::testing::Values(
    RewardCase{"reward then close", true, [](ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); }, {true}, false},
    RewardCase{"close only", true, [](ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, {false}, false},
    RewardCase{"failure online", true, [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); }, {false}, true},
    RewardCase{"failure offline", false, [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::NoInternet); }, {false}, false}));

TEST_F(GameAds, AButtonGoneBeforeTheAdAnswersRaisesNothing) {
    Start({});
    auto go = GameObject::Create("BtnInter");
    auto button = go->AddComponent<ShowInterstitialController>();
    int finished = 0;
    button->onFinished.AddListener([&] { ++finished; });
    button->Show();
    Destroy(go);
    // Lets the destruction take effect before the ad answers; after Destroy alone the button would
    // still be there for the rest of the frame.
    Frames(1);
    admob->AnswerInterstitial(AdShowStatus::ShowOK);
    Frames(1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ReceivedNames("firebase").back(), "show_interstitial_success") << "the gate still reports the result";
}

TEST_F(GameAds, TheInterstitialButtonPassesTheDoneLevelCount) {
    Start({});
    auto button = GameObject::Create("BtnInter")->AddComponent<ShowInterstitialController>();
    button->placement = "done_next";
    int finished = 0;
    button->onFinished.AddListener([&] { ++finished; });
    button->Show();
    admob->AnswerInterstitial(AdShowStatus::ShowOK);
    Frames(1);
    EXPECT_EQ(finished, 1);
    const auto result = Received("firebase").back();
    // Compared with GameData itself rather than a literal, so this checks where the level comes
    // from and not a particular number.
    EXPECT_EQ(Text(Testing::Param(result, "level_id")), GameData::DoneLevelCountString());
    EXPECT_EQ(Text(Testing::Param(result, "position")), "done_next");
}

// --- native ad pool -------------------------------------------------------------------------

struct ProbeView : Behaviour, INativeAdView {
    // Set by LoadAd alone, which tells a view the pool has filled in from one made on demand.
    bool loading = false;
    void LoadAd() override { loading = true; }
};

class Pool : public GameAds {
protected:
    // A home scene: the pool (with its container and templates) and the home controller, built
    // as the editor would; both wake when the build ends, the pool starts next frame.
    void LoadHome() {
        StartAds(AdNetwork::Admob, AdNetwork::Admob);
        // Lives until LoadHome returns, so the container and both templates are assigned before
        // either component wakes and the home controller's fill can use them.
        Engine::BuildScope scope;
        auto go = GameObject::Create("NativeAdsPreload");
        container = GameObject::Create("ContainNative", go);
        pool = go->AddComponent<NativeAdsPreload>();
        pool->ContainNative = container->transformRef();
        pool->prefNativeCharacter = View("char");
        pool->prefNativeFood = View("food");
        GameObject::Create("HomeController")->AddComponent<HomeController>();
    }
    // The builder runs long after this call, so it captures kind by value. The counter is shared
    // by both kinds, which keeps the names unique: a "char 1" is never followed by a "food 1".
    Template View(std::string kind) {
        return Template(kind, [this, kind] {
            auto go = GameObject::Create(kind + " " + std::to_string(++made));
            go->AddComponent<ProbeView>();
            return go;
        });
    }
    // An empty reference also reads as not loading, so a test expecting false must first check
    // that the view exists.
    static bool Loading(const Ref<GameObject>& view) { return view && view->GetComponent<ProbeView>()->loading; }

    Ref<NativeAdsPreload> pool;
    Ref<GameObject> container;
    int made = 0;
};

// Before the first frame only the home controller has filled: 3 and 3. The pool's own start then
// adds up to 3 more to each list, which leaves the monsters at their cap of 3 and takes the food
// from 3 to 6.
TEST_F(Pool, HomeAndPoolStartGiveTwoFillsUpToTheCaps) {
    LoadHome();
    // The lists do not exist before the first fill, so this must hold before they are
    // dereferenced.
    ASSERT_TRUE(pool->listNativeChar && pool->listNativeFood);
    EXPECT_EQ(pool->listNativeChar->size(), 3u) << "the home controller's fill";
    EXPECT_EQ(pool->listNativeFood->size(), 3u);
    Frames(1);
    EXPECT_EQ(pool->listNativeChar->size(), 3u) << "the monster list stops at 3";
    EXPECT_EQ(pool->listNativeFood->size(), 6u) << "the food tabs take 3 more, up to 6";
    for (const auto& view : *pool->listNativeFood) {
        EXPECT_TRUE(Loading(view));
        EXPECT_EQ(view->parent(), container);
    }
}

TEST_F(Pool, TakesComeLastFirstThenFreshUnloadedViewsAndTheNextFillAddsThreeAgain) {
    LoadHome();
    Frames(1);
    // A copy, because each take below shortens the pool's own list.
    const auto pooled = *pool->listNativeChar;
    EXPECT_EQ(pool->GetNativeAdsChar(), pooled[2]);
    EXPECT_EQ(pool->GetNativeAdsChar(), pooled[1]);
    EXPECT_EQ(pool->GetNativeAdsChar(), pooled[0]);
    const auto fresh = pool->GetNativeAdsChar();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(Loading(fresh)) << "a view made on demand has not started loading";
    EXPECT_EQ(fresh->parent(), container);
    EXPECT_TRUE(pool->listNativeChar->empty());
    // The emptied monster list goes from 0 back to 3, while the food list already stands at its
    // cap of 6.
    pool->Initialized();
    EXPECT_EQ(pool->listNativeChar->size(), 3u);
    EXPECT_EQ(pool->listNativeFood->size(), 6u) << "a full pool takes no more";
}

TEST_F(Pool, ATakeBeforeAnyFillMakesAViewAndAZeroAmountAddsNothing) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    auto go = GameObject::Create("NativeAdsPreload");
    pool = go->AddComponent<NativeAdsPreload>();
    pool->prefNativeFood = View("food");
    // No frame has passed since the component was added, so the pool's own start has not filled
    // anything yet.
    EXPECT_FALSE(pool->listNativeFood) << "the lists are created on first fill";
    EXPECT_TRUE(pool->GetNativeAdsFood());
    // The monster template is set as well, so the empty list comes from the amount of 0 and not
    // from a missing template.
    pool->amountChar = 0;
    pool->prefNativeCharacter = View("char");
    pool->Initialized();
    EXPECT_TRUE(pool->listNativeChar->empty());
}

// The fill still creates the list, only empty, and a take gives an empty reference, so callers
// must be ready for no view.
TEST_F(Pool, AMissingTemplateIsLoggedAndGivesNoView) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    pool = GameObject::Create("NativeAdsPreload")->AddComponent<NativeAdsPreload>();
    pool->Initialized();
    EXPECT_TRUE(pool->listNativeChar->empty());
    EXPECT_FALSE(pool->GetNativeAdsChar());
    EXPECT_TRUE(LogContains("NativeAdsPreload: no character native ad template"));
}

// --- native ad cell ---------------------------------------------------------------------------

struct Collider : Behaviour {};

TEST_F(GameAds, ADraggedNativeCellIgnoresTapsUntilATenthOfASecondAfterTheDrag) {
    StartAds(AdNetwork::None, AdNetwork::None);
    auto go = GameObject::Create("NativeCell");
    auto collider = go->AddComponent<Collider>();
    auto handler = go->AddComponent<NativeAdHandler>();
    handler->_collider = collider;
    handler->OnBeginDrag({});
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(LogContains("OnBeginDrag"));
    handler->OnDrag({});
    handler->OnEndDrag({});
    EXPECT_TRUE(LogContains("OnEndDrag"));
    // Halfway through the delay the collider is still off; after 0.1 s more, 0.15 s in total, it
    // is back on. Checking both sides keeps the test clear of the exact frame of the switch.
    Seconds(0.05);
    EXPECT_FALSE(collider->enabled());
    Seconds(0.1);
    EXPECT_TRUE(collider->enabled());

    handler->_collider = nullptr;
    handler->OnBeginDrag({});
    handler->OnEndDrag({});
    Seconds(0.2);  // no collider: nothing to switch
}

}  // namespace
