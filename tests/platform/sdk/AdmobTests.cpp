/*
 * Checks the simulated AdMob SDK as a game meets it: the start, full-screen ads that are loaded
 * and then shown once, and banner views that load, hide, show and refresh. Behaviour comes from
 * Simulation() or a JSON file, and a unit's entry takes the place of its format's. Full-screen
 * loads answer through a callback, while banner answers carry the number that LoadAd returned.
 * Events are gathered as short strings, so one comparison covers content, order and the absence of
 * extras, and the Recorder gives a second account of the same run.
 */
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Device.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Sdk;
using namespace Platform::Sdk::Admob;

namespace {

// Returns a pointer into the record itself, or null when the name is absent. The record has to
// outlive the pointer, so the tests pass one from a variable or list they hold.
const RecordValue* ParamOf(const BackendRecord& record, std::string_view name) {
    for (const auto& [key, value] : record.params) {
        if (key == name) return &value;
    }
    return nullptr;
}

class AdmobSim : public Testing::EngineFixture {
protected:
    void WriteSdkFile(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        std::ofstream(path) << json;
        SdkConfig::Get().file = path.string();
    }

    struct LoadAnswer {
        // Kept apart from the other two because an answer may bring neither an ad nor an error;
        // without it a null answer would look like no answer at all.
        bool answered = false;
        std::shared_ptr<FullScreenAd> ad;
        std::optional<LoadAdError> error;
    };
    // The callback shares ownership of the result, which in turn owns the ad. An ad counts as
    // loaded while a test holds on to it and has not destroyed it.
    std::shared_ptr<LoadAnswer> Load(AdFormat format, const std::string& id) {
        auto answer = std::make_shared<LoadAnswer>();
        FullScreenAd::Load(format, id, AdRequest{}, [answer](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error) {
            answer->answered = true;
            answer->ad = std::move(ad);
            answer->error = std::move(error);
        });
        return answer;
    }
    // The ad events one ad raised, in order.
    static std::vector<std::string> Listen(FullScreenAd& ad, std::vector<std::string>& out) {
        // The handlers write through a reference, so the vector must still exist whenever the ad
        // can raise an event.
        ad.OnAdFullScreenContentOpened.AddListener([&out] { out.push_back("opened"); });
        ad.OnAdImpressionRecorded.AddListener([&out] { out.push_back("impression"); });
        // An empty value is written as "paid none", which keeps a missing amount apart from an
        // event that never came.
        ad.OnAdPaid.AddListener([&out](std::optional<AdValue> v) {
            out.push_back(v ? "paid " + std::to_string(v->valueMicros) + " " + v->currencyCode : "paid none");
        });
        ad.OnAdClicked.AddListener([&out] { out.push_back("clicked"); });
        ad.OnAdFullScreenContentClosed.AddListener([&out] { out.push_back("closed"); });
        ad.OnAdFullScreenContentFailed.AddListener([&out](AdError e) { out.push_back("failed " + std::to_string(e.code)); });
        return out;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& r : Recorder::Get().Records()) {
            if (r.backend == "admob") out.push_back(r.kind + ":" + r.name);
        }
        return out;
    }
};

TEST_F(AdmobSim, InitAnswersFromTheQueueWithTheAdapterStatesOrWithNoneWhenItFails) {
    Simulation().adapters = {{"com.google.ads.mediation.applovin.AppLovinMediationAdapter", {AdapterState::NotReady, "", 0}},
                             {"com.google.android.gms.ads.MobileAds", {AdapterState::Ready, "", 0}}};
    // The outer optional tells whether the callback ran, the inner one whether it brought a
    // status. A failed start sets the outer and leaves the inner empty.
    std::optional<std::optional<InitializationStatus>> answer;
    MobileAds::Initialize([&](std::optional<InitializationStatus> s) { answer = s; });
    Frames(1);
    EXPECT_FALSE(answer) << "0.1 s by default";
    Seconds(0.2);
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->size(), 2u);
    EXPECT_EQ((*answer)->begin()->second.initializationState, AdapterState::NotReady);
    EXPECT_TRUE(MobileAds::IsInitialized());

    Restart();
    Simulation().initFails = true;
    answer.reset();
    MobileAds::Initialize([&](std::optional<InitializationStatus> s) { answer = s; });
    Seconds(0.3);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(MobileAds::IsInitialized());
}

// One table of load outcomes for every full-screen format.
struct LoadCase {
    const char* name;
    std::function<void(FormatBehaviour&)> set;
    bool offline;
    const char* result;  // "loaded", "failed <code>", "null", "never"
};

TEST_F(AdmobSim, LoadOutcomesPerFormat) {
    const std::vector<LoadCase> cases{
        {"fill", [](FormatBehaviour&) {}, false, "loaded"},
        {"no fill", [](FormatBehaviour& f) { f.fill = false; }, false, "failed 3"},
        {"error", [](FormatBehaviour& f) { f.loadError = AdError{0, "Internal error."}; }, false, "failed 0"},
        {"offline", [](FormatBehaviour&) {}, true, "failed 2"},
        {"null answer", [](FormatBehaviour& f) { f.loadAnswersNull = true; }, false, "null"},
        {"never", [](FormatBehaviour& f) { f.loadNeverAnswers = true; }, false, "never"},
    };
    for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ToString(format)) + ": " + c.name);
            Restart();
            c.set(Simulation().formats[format]);
            // Applied after the row's edit so that it holds for all rows; 1.9 s is just before it
            // and 2.1 s just after.
            Simulation().formats[format].loadSeconds = 2.0;
            Device::Get().reachability = c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
            const auto a = Load(format, "unit-1");
            Seconds(1.9);
            EXPECT_FALSE(a->answered) << "the answer waits for the load time";
            Seconds(0.2);
            // answered is asked first. For the null row it is true with ad and error both empty,
            // so the chain falls through to "null"; for the silent row it is false and the chain
            // stops at "never".
            std::string got = !a->answered ? "never" : a->ad ? "loaded" : a->error ? "failed " + std::to_string(a->error->code) : "null";
            EXPECT_EQ(got, c.result);
            EXPECT_EQ(MobileAds::LoadedAdCount(), a->ad ? 1 : 0);
            if (a->error) {
                ASSERT_TRUE(a->error->responseInfo);
                EXPECT_TRUE(a->error->responseInfo->mediationAdapterClassName.empty()) << "nothing filled";
            }
            if (a->ad) {
                EXPECT_EQ(a->ad->GetResponseInfo().loadedAdapterResponseInfo->adSourceName, "AdMob Network");
                EXPECT_TRUE(a->ad->CanShowAd());
            }
            EXPECT_EQ(Kinds().front(), std::string("load:") + ToString(format));
        }
    }
}

TEST_F(AdmobSim, AUnitEntryOverridesItsFormat) {
    Simulation().formats[AdFormat::Interstitial].fill = false;
    // An entry with default behaviour fills, so this unit escapes the fill = false of its format,
    // while "other" has no entry and fails.
    Simulation().units["good"] = FormatBehaviour{};
    const auto bad = Load(AdFormat::Interstitial, "other");
    const auto good = Load(AdFormat::Interstitial, "good");
    Seconds(0.3);
    EXPECT_TRUE(bad->error);
    EXPECT_TRUE(good->ad);
}

TEST_F(AdmobSim, ARewardedShowOpensRecordsImpressionAndPaidGrantsTheRewardAndCloses) {
    const auto a = Load(AdFormat::Rewarded, "r");
    Seconds(0.3);
    ASSERT_TRUE(a->ad);
    std::vector<std::string> events;
    Listen(*a->ad, events);
    std::vector<std::string> rewards;
    a->ad->Show([&](Reward r) { rewards.push_back(r.type + " " + std::to_string(static_cast<int>(r.amount))); });
    EXPECT_FALSE(a->ad->CanShowAd()) << "an ad shows once";
    EXPECT_TRUE(events.empty()) << "events come from the queue";
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500 USD"}));
    Seconds(0.6);
    // The reward reaches the Show callback and not an ad event, so it is missing from events; the
    // Recorder list below places it between the paid and closed entries.
    EXPECT_EQ(rewards, (std::vector<std::string>{"coin 1"}));
    Seconds(0.5);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"load:rewarded", "load_result:loaded", "show:rewarded", "ad_event:opened",
                                                 "ad_event:impression", "paid:rewarded", "ad_event:reward", "ad_event:closed"}));
}

TEST_F(AdmobSim, FaultyShowsFailThenCloseAndGrantTwice) {
    // A reference into the simulation, so the edits further down apply to the second load without
    // a Restart.
    auto& f = Simulation().formats[AdFormat::Rewarded];
    f.rewardTwice = true;
    auto a = Load(AdFormat::Rewarded, "r");
    Seconds(0.3);
    int rewards = 0;
    a->ad->Show([&](Reward) { ++rewards; });
    Seconds(1.2);
    EXPECT_EQ(rewards, 2);

    // rewardTwice is still set, so a show that did grant would lift the count from 2 to 4.
    f.showError = AdError{1, "Ad failed to show."};
    f.failThenClose = true;
    a = Load(AdFormat::Rewarded, "r");
    Seconds(0.3);
    std::vector<std::string> events;
    Listen(*a->ad, events);
    a->ad->Show([&](Reward) { ++rewards; });
    Seconds(1.2);
    EXPECT_EQ(events, (std::vector<std::string>{"failed 1", "closed"}));
    EXPECT_EQ(rewards, 2) << "a failed show grants nothing";
}

TEST_F(AdmobSim, ADestroyedAdHearsNothingMoreAndLeavesTheLiveCount) {
    const auto a = Load(AdFormat::Interstitial, "i");
    const auto b = Load(AdFormat::Interstitial, "i");
    Seconds(0.3);
    EXPECT_EQ(MobileAds::LoadedAdCount(), 2);
    std::vector<std::string> events;
    Listen(*a->ad, events);
    a->ad->Show();
    // No frame has run since Show, so its events are still waiting and Destroy has to drop them.
    // The 2 s below give any that were left ample time to appear.
    a->ad->Destroy();
    Seconds(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(MobileAds::LoadedAdCount(), 1);
    // This pointer is the last owner, so the ad goes without a Destroy call. Native ads differ:
    // there the SDK itself keeps them.
    b->ad.reset();
    EXPECT_EQ(MobileAds::LoadedAdCount(), 0) << "a released ad counts as gone";
}

TEST_F(AdmobSim, ShowingAnAdTwiceFailsTheSecondShow) {
    const auto a = Load(AdFormat::Interstitial, "i");
    Seconds(0.3);
    std::vector<std::string> events;
    Listen(*a->ad, events);
    a->ad->Show();
    Seconds(1.2);
    a->ad->Show();
    Frames(1);
    // Only the last event is compared, as the first show has already filled the list.
    EXPECT_EQ(events.back(), "failed 4");
}

TEST_F(AdmobSim, TheSdkFileSectionSetsTheBehaviourAndRefusesBadMembers) {
    // One file mixes good and bad members. A bad one is logged and its default stays, while its
    // neighbours still count: paid_micros -1 is refused, yet reward_twice and show_error in the
    // same entry apply.
    WriteSdkFile(R"({"admob": {"init_seconds": 2, "adapters": {"x.Adapter": "NotReady"},
                     "interstitial": {"fill": false, "load_seconds": 1},
                     "rewarded": {"reward_twice": true, "show_error": {"code": 1, "message": "m"}, "paid_micros": -1},
                     "units": {"u1": {"load_never_answers": true, "colour": 1}}}})");
    const Admob::Behaviour& b = Simulation();
    EXPECT_EQ(b.initSeconds, 2.0);
    EXPECT_EQ(b.adapters.at("x.Adapter").initializationState, AdapterState::NotReady);
    // No unit is called "any", so For falls back to the format's entry.
    EXPECT_FALSE(b.For(AdFormat::Interstitial, "any").fill);
    EXPECT_EQ(b.For(AdFormat::Interstitial, "any").loadSeconds, 1.0);
    EXPECT_TRUE(b.For(AdFormat::Rewarded, "any").rewardTwice);
    EXPECT_EQ(b.For(AdFormat::Rewarded, "any").showError->message, "m");
    EXPECT_EQ(b.For(AdFormat::Rewarded, "any").paidMicros, 1500) << "a negative value is refused";
    EXPECT_TRUE(b.For(AdFormat::Interstitial, "u1").loadNeverAnswers);
    EXPECT_TRUE(b.For(AdFormat::Interstitial, "u1").fill) << "a unit entry starts from the defaults";
    EXPECT_TRUE(engine().log().Contains("AdMob: rewarded.paid_micros in the SDK file must be a whole number"));
    EXPECT_TRUE(engine().log().Contains("colour"));
}

// --- banner views --------------------------------------------------------------------------------

// The answers one view raised, in order, with the load number they name.
void ListenView(BannerView& view, std::vector<std::string>& out) {
    // The number is the one LoadAd returned for that load, or 0 for an answer to the view's own
    // refresh. The vector is held by reference and must outlive the events.
    view.OnBannerAdLoaded.AddListener([&out](std::uint64_t n) { out.push_back("loaded " + std::to_string(n)); });
    view.OnBannerAdLoadFailed.AddListener(
        [&out](std::uint64_t n, LoadAdError e) { out.push_back("failed " + std::to_string(n) + " " + std::to_string(e.code)); });
    view.OnAdImpressionRecorded.AddListener([&out] { out.push_back("impression"); });
    view.OnAdPaid.AddListener([&out](std::optional<AdValue> v) {
        out.push_back(v ? "paid " + std::to_string(v->valueMicros) + " " + v->currencyCode : "paid none");
    });
    view.OnAdClicked.AddListener([&out] { out.push_back("clicked"); });
    view.OnAdFullScreenContentOpened.AddListener([&out] { out.push_back("opened"); });
    view.OnAdFullScreenContentClosed.AddListener([&out] { out.push_back("closed"); });
}

TEST_F(AdmobSim, BannerLoadOutcomesNameTheirLoad) {
    struct Case {
        const char* name;
        std::function<void(FormatBehaviour&)> set;
        bool offline;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"fill, visible", [](FormatBehaviour&) {}, false, {"loaded 1", "impression", "paid 1500 USD"}},
        {"no fill", [](FormatBehaviour& f) { f.fill = false; }, false, {"failed 1 3"}},
        {"error", [](FormatBehaviour& f) { f.loadError = AdError{0, "Internal error."}; }, false, {"failed 1 0"}},
        {"offline", [](FormatBehaviour&) {}, true, {"failed 1 2"}},
        {"no answer", [](FormatBehaviour& f) { f.loadNeverAnswers = true; }, false, {}},
        {"click", [](FormatBehaviour& f) { f.click = true; }, false,
         {"loaded 1", "impression", "paid 1500 USD", "clicked", "opened", "closed"}},
        {"paid missing", [](FormatBehaviour& f) { f.paidMissing = true; }, false, {"loaded 1", "impression", "paid none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.set(Simulation().formats[AdFormat::Banner]);
        // Only the offline row touches the network; the rows after it rely on Restart to bring it
        // back.
        if (c.offline) Device::Get().reachability = NetworkReachability::NotReachable;
        // A new view is visible without a call to Show, so a fill leads straight to the impression
        // and the paid event.
        const auto view = BannerView::Create("b1", AdSize::Banner(), AdPosition::Bottom);
        std::vector<std::string> heard;
        ListenView(*view, heard);
        EXPECT_EQ(view->LoadAd(AdRequest{}), 1u);
        Frames(1);
        EXPECT_TRUE(heard.empty()) << "0.2 s by default";
        Seconds(2);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(AdmobSim, AHiddenViewRecordsItsImpressionAtTheNextShowOncePerAd) {
    // The size decides the format: this one makes the view an MREC, with its own behaviour entry
    // and record names.
    const auto view = BannerView::Create("m1", AdSize::MediumRectangle(), 10, 20);
    EXPECT_EQ(view->format(), AdFormat::Mrec);
    std::vector<std::string> heard;
    ListenView(*view, heard);
    view->Hide();
    view->LoadAd(AdRequest{});
    Seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded 1"}));
    view->Show();
    view->Hide();
    view->Show();
    // No frame runs between the first Show and this check, so Show itself raises both events. The
    // second Show adds nothing, as the ad has had its impression.
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded 1", "impression", "paid 1500 USD"}));
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"banner_view:created", "hide:mrec", "load:mrec", "load_result:loaded",
                                                 "show:mrec", "ad_event:impression", "paid:mrec", "hide:mrec", "show:mrec"}));
    const auto created = Recorder::Get().Records().front();
    EXPECT_EQ(*ParamOf(created, "x_dp"), RecordValue(std::int64_t{10}));
    EXPECT_EQ(*ParamOf(created, "height_dp"), RecordValue(std::int64_t{250}));
}

TEST_F(AdmobSim, OverlappingLoadsAnswerInTheirOwnTimeAndTheRefreshAnswersZero) {
    auto& f = Simulation().formats[AdFormat::Banner];
    // Load 1 starts at 0 s with 5 s to go and is due at 5 s; load 2 starts at 1 s with 1 s to go
    // and is due at 2 s. The check at 6 s therefore finds 2 before 1. The later edit of
    // loadSeconds does not touch a load already under way.
    f.loadSeconds = 5;
    f.refreshSeconds = 30;
    const auto view = BannerView::Create("b1", AdSize::Banner(), AdPosition::Top);
    std::vector<std::string> heard;
    // Only loads are heard here, as impressions and paid events would break up the list.
    view->OnBannerAdLoaded.AddListener([&](std::uint64_t n) { heard.push_back("loaded " + std::to_string(n)); });
    EXPECT_EQ(view->LoadAd(AdRequest{}), 1u);
    Seconds(1);
    f.loadSeconds = 1;
    EXPECT_EQ(view->LoadAd(AdRequest{{{"collapsible", "bottom"}}}), 2u);
    Seconds(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded 2", "loaded 1"})) << "the older load answers last";
    // The clock then stands at 37 s. One refresh has answered by that time, which makes three
    // answers in all.
    Seconds(31);
    EXPECT_EQ(heard.back(), "loaded 0") << "the view refreshes itself once per fill round";
    EXPECT_EQ(heard.size(), 3u);
    const auto loads = Recorder::Get().Records();
    // Both LoadAd calls leave a load record, so the second is found by the parameter that only it
    // carries.
    const auto second = std::find_if(loads.begin(), loads.end(), [](const BackendRecord& r) { return r.kind == "load" && ParamOf(r, "collapsible"); });
    ASSERT_NE(second, loads.end());
    EXPECT_EQ(*ParamOf(*second, "collapsible"), RecordValue(std::string("bottom")));
}

TEST_F(AdmobSim, ADestroyedViewHearsNothingAndLeavesTheLiveCount) {
    // A short refresh gives the 5 s wait its point: a view that lived on would answer its load and
    // then refresh.
    Simulation().formats[AdFormat::Banner].refreshSeconds = 1;
    auto view = BannerView::Create("b1", AdSize::Banner(), AdPosition::Top);
    const auto other = BannerView::Create("b2", AdSize::Leaderboard(), AdPosition::Center);
    EXPECT_EQ(MobileAds::BannerViewCount(), 2);
    std::vector<std::string> heard;
    ListenView(*view, heard);
    view->LoadAd(AdRequest{});
    view->Destroy();
    view->Destroy();
    EXPECT_EQ(MobileAds::BannerViewCount(), 1);
    EXPECT_EQ(view->LoadAd(AdRequest{}), 0u);
    Seconds(5);
    EXPECT_TRUE(heard.empty());
    // The release after Destroy must not lower the count a second time; b2 has to remain.
    view.reset();
    EXPECT_EQ(MobileAds::BannerViewCount(), 1) << "a destroyed view is counted once";
}

TEST_F(AdmobSim, TheAdaptiveSizeTakesTheFullWidthWithinItsHeightLimits) {
    struct Case {
        int screenWidth, screenHeight;
        float dpi;
        int widthDp;
        AdSize expected;
    };
    // The density is dpi / 160. 1080 / 2.625 = 411.4 gives 411 dp, 2048 / 2 gives 1024, and 1920 /
    // 2.625 = 731.4 gives 731. The last height is 0.15 x 411.4 = 61.7, rounded to 62. In the first
    // row 15 % of 731 dp would be about 110, so that limit does not bind.
    const std::vector<Case> cases{
        {1080, 1920, 420.f, AdSize::FullWidth, {411, 64, true}},  // 1080 px at 2.625 px/dp
        {1080, 1920, 420.f, 200, {200, 50, true}},               // never below 50
        {2048, 2732, 320.f, AdSize::FullWidth, {1024, 90, true}}, // never above 90
        {1920, 1080, 420.f, AdSize::FullWidth, {731, 62, true}},  // landscape: 15 % of 411 dp
    };
    for (const auto& c : cases) {
        Restart();
        Device::Get().screenWidth = c.screenWidth;
        Device::Get().screenHeight = c.screenHeight;
        Device::Get().dpi = c.dpi;
        EXPECT_EQ(AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(c.widthDp), c.expected)
            << c.screenWidth << "x" << c.screenHeight << " " << c.widthDp;
    }
}

// Banner and MREC have separate entries, so the click set for one is read back under its own
// format. b9 is asked for as a banner, yet its unit entry is the one used.
TEST_F(AdmobSim, TheSdkFileSetsTheBannerAndMrecEntries) {
    WriteSdkFile(R"({"admob": {"banner": {"fill": false, "refresh_seconds": 45},
                     "mrec": {"click": true},
                     "units": {"b9": {"load_seconds": 3}}}})");
    const Admob::Behaviour& b = Simulation();
    EXPECT_FALSE(b.For(AdFormat::Banner, "any").fill);
    EXPECT_EQ(b.For(AdFormat::Banner, "any").refreshSeconds, 45.0);
    EXPECT_TRUE(b.For(AdFormat::Mrec, "any").click);
    EXPECT_EQ(b.For(AdFormat::Banner, "b9").loadSeconds, 3.0);
}

}  // namespace
