/*
 * Tests the banner and MREC units of the AdMob adapter, mostly through the ads facade, against a
 * simulated SDK. A test starts the services, sets how the simulated banner behaves, shows, hides
 * or loads, lets time pass with Seconds or Frames, and then reads the outcome from the unit's
 * view, the recorded SDK calls and the log. Start empties the recorder and the log as its last
 * step, so the counts cover what happens after it. The placement tests need no services and check
 * only the arithmetic for one fixed screen.
 */
#include <functional>
#include <limits>
#include <stdexcept>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/ads/AdmobBanner.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Sim = Platform::Sdk::Admob;
using Texts = std::vector<std::string>;
using TextParams = std::vector<std::pair<std::string, std::string>>;
using Banner = AdmobManager::Banner;

AdUnitValue BannerRecord(std::string name, AdUnitSize size, AdUnitPosition position, bool manual = true) {
    AdUnitValue v;
    v.name = std::move(name);
    // "b" gets the id "id-b", which the revenue checks expect to find again.
    v.adUnitId = "id-" + v.name;
    v.type = AdUnitType::Banner;
    v.size = size;
    v.position = position;
    v.isManualLoad = manual;
    return v;
}

// A banner and an MREC, manual-load so nothing loads unless a test asks.
std::vector<AdUnitValue> ManualBanners() {
    return {BannerRecord("b", AdUnitSize::Banner, AdUnitPosition::Bottom),
            BannerRecord("m", AdUnitSize::MREC, AdUnitPosition::Center)};
}

// The services with the AdMob adapter behind the facade for every format, as the first scene
// would place them; the bootstrap starts ads once consent allows them.
class AdmobBannerTest : public Testing::ServicesTest {
protected:
    void Start(std::vector<AdUnitValue> units = ManualBanners(), bool lowAnalytics = false) {
        // Has to be set before StartServices, because ads wait for the consent.
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        SdkSettings settings = *SdkSettings::Load();
        settings.MEDIATION = AdNetwork::Admob;
        settings.OPEN_AD_NETWORK = AdNetwork::Admob;
        settings.ANALYTICS_LOW_MODE_ACTIVE = lowAnalytics;
        settings.ADMOB_AD_UNIT = std::move(units);
        StartServices(Testing::WithSettings(settings));
        auto go = sdk->gameObject();
        admob = go->AddComponent<AdmobManager>();
        ads = go->AddComponent<AdsManager>();
        ads->admobManager = admob;
        background = GameObject::Create("BannerBackground");
        // Inactive at first, so that a test can tell whether a show switched it on.
        background->SetActive(false);
        ads->bannerBackground = background->AddComponent<BannerBackground>();
        // Leaves time for the start-up to finish; the assertion after it stops here if the adapter
        // did not get ready, before other checks fail for that reason.
        Seconds(3);
        ASSERT_TRUE(admob->IsInitialized());
        AdsManager::SetIsCanShowBanner(true);
        // Drops what the start-up recorded and logged. Without this, the exact event lists and
        // load counts in the tests would include it.
        Sdk::Recorder::Get().Clear();
        engine().log().Clear();
    }

    Sim::FormatBehaviour& BannerSim() { return Sim::Simulation().formats[Sim::AdFormat::Banner]; }
    Banner& Unit(const std::string& name) {
        auto* unit = admob->GetBannerByNot(name, {});
        EXPECT_NE(unit, nullptr) << name;
        return *unit;
    }
    // Null while the unit has no view. The unit holds the view, so ask again after a step that may
    // destroy or replace it instead of keeping the pointer.
    const Sim::BannerView* ViewOf(const std::string& name) { return Unit(name).View().get(); }

    // Turns each parameter into text and keeps both events and parameters in their recorded order,
    // so a comparison with an expected list checks the order too.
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
    // The banner funnel's event names in order.
    Texts Funnel() const {
        Texts out;
        for (const auto& r : Received("firebase")) {
            // A prefix test: with start 0, rfind can match only at the beginning of the name.
            if (r.name.rfind("ad_banner_", 0) == 0) out.push_back(r.name);
        }
        return out;
    }
    // `at` counts from 0, so 1 is the second event of that name. A missing event or parameter
    // gives a marker text, so the failed comparison prints which of the two was absent.
    std::string Param(std::string_view event, std::string_view key, std::size_t at = 0) const {
        const auto events = Events(event);
        if (at >= events.size()) return "<no event>";
        for (const auto& [k, v] : events[at]) {
            if (k == key) return v;
        }
        return "<no param>";
    }
    // Counts the recorded load calls of all units together; tests that use it must keep other
    // units from loading.
    std::size_t Loads() const { return Received("admob", "load").size(); }

    Ref<AdmobManager> admob;
    Ref<AdsManager> ads;
    Ref<GameObject> background;
};

// --- placement ------------------------------------------------------------------------------------

// 1080 x 1920 px at 420 dpi: 2.625 px per dp. A banner is 131 px high, an MREC 656 px.
class BannerPlacement : public Testing::EngineFixture {
protected:
    void SetUp() override {
        auto& device = Device::Get();
        device.screenWidth = 1080;
        device.screenHeight = 1920;
        device.dpi = 420.f;
        // Covers the whole screen, so the notch clamp changes nothing until a case sets a smaller
        // area.
        device.safeArea = {0.f, 0.f, 1080.f, 1920.f};
    }
};

// Without an offset, a position that has an SDK anchor uses it; with one, the view is placed by
// its top left corner in dp. That corner is worked out in pixels and then rounded. For "Top moved
// back by x", -160 dp are 420 px, so the left edge is at 540 - 420 = 120 px, and 120 / 2.625 =
// 45.7 gives 46. Adaptive banners stay anchored even when the record has an offset.
TEST_F(BannerPlacement, AnchorsPositionsAndTheNotchClamp) {
    using P = Banner::Placement;
    using A = Sim::AdPosition;
    struct Case {
        const char* name;
        AdUnitSize size;
        AdUnitPosition position;
        int x, y;
        bool notch;
        Rect safeArea;
        P expected;
    };
    const Rect full{0.f, 0.f, 1080.f, 1920.f};
    const Rect cutOutTop{0.f, 0.f, 1080.f, 1840.f};  // ends 80 px below the top edge
    // LeftCenter has no anchor, so it goes by coordinates even at 0, 0: (1920 - 131) / 2 is about
    // 894 px, or 341 dp. In the xMax case, 500 dp are about 1312 px, beyond the safe area's right
    // edge at 980 px, so the left edge is pulled back to 980 / 2.625 = 373 dp. The last case has
    // 60 px cut off at the bottom: the top may be at most 1860 - 131 = 1729 px, which is 659 dp.
    const std::vector<Case> cases{
        {"MREC at the centre, no offset: anchored", AdUnitSize::MREC, AdUnitPosition::Center, 0, 0, false, full, {A::Center, 0, 0}},
        {"MREC at the centre, y 20: left edge at the middle", AdUnitSize::MREC, AdUnitPosition::Center, 0, 20, false, full,
         {std::nullopt, 206, 261}},  // left 540 px, top (1920 - 656) / 2 + 52 px
        {"adaptive at RightCenter: anchored at the bottom", AdUnitSize::Adaptive, AdUnitPosition::RightCenter, 30, 30, false,
         full, {A::Bottom, 0, 0}},
        {"adaptive at the top", AdUnitSize::Adaptive, AdUnitPosition::Top, 0, 0, false, full, {A::Top, 0, 0}},
        {"each anchor maps to its own", AdUnitSize::Banner, AdUnitPosition::BottomRight, 0, 0, false, full, {A::BottomRight, 0, 0}},
        {"Custom without offset: by coordinates", AdUnitSize::Banner, AdUnitPosition::Custom, 0, 0, false, full, {std::nullopt, 0, 0}},
        {"LeftCenter", AdUnitSize::Banner, AdUnitPosition::LeftCenter, 0, 0, false, full, {std::nullopt, 0, 341}},
        {"RightCenter moved back by x", AdUnitSize::MREC, AdUnitPosition::RightCenter, -300, 0, false, full,
         {std::nullopt, 111, 241}},
        {"Top moved back by x", AdUnitSize::Banner, AdUnitPosition::Top, -160, 0, false, full, {std::nullopt, 46, 0}},
        {"Bottom moved back by x", AdUnitSize::Banner, AdUnitPosition::Bottom, -160, 0, false, full, {std::nullopt, 46, 682}},
        {"TopRight", AdUnitSize::Banner, AdUnitPosition::TopRight, -100, 0, false, full, {std::nullopt, 312, 0}},
        {"BottomLeft raised", AdUnitSize::Banner, AdUnitPosition::BottomLeft, 0, -10, false, full, {std::nullopt, 0, 672}},
        {"BottomRight", AdUnitSize::Banner, AdUnitPosition::BottomRight, -320, 0, false, full, {std::nullopt, 91, 682}},
        {"notch: TopLeft x 10 goes below the cut-out", AdUnitSize::Banner, AdUnitPosition::TopLeft, 10, 0, true, cutOutTop,
         {std::nullopt, 10, 30}},  // top 80 px
        {"notch: TopLeft at 0, 0 is anchored and not clamped", AdUnitSize::Banner, AdUnitPosition::TopLeft, 0, 0, true,
         cutOutTop, {A::TopLeft, 0, 0}},
        {"no notch flag: no clamp", AdUnitSize::Banner, AdUnitPosition::TopLeft, 10, 0, false, cutOutTop, {std::nullopt, 10, 0}},
        {"notch: left below xMin", AdUnitSize::Banner, AdUnitPosition::Custom, 10, 5, true, {100.f, 0.f, 880.f, 1920.f},
         {std::nullopt, 38, 5}},
        {"notch: left above xMax", AdUnitSize::Banner, AdUnitPosition::Custom, 500, 5, true, {0.f, 0.f, 980.f, 1920.f},
         {std::nullopt, 373, 5}},
        {"notch: bottom inset lifts the banner", AdUnitSize::Banner, AdUnitPosition::BottomLeft, 10, 0, true,
         {0.f, 60.f, 1080.f, 1860.f}, {std::nullopt, 10, 659}},  // top 1860 - 131 px
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device::Get().safeArea = c.safeArea;
        AdUnitValue record = BannerRecord("p", c.size, c.position);
        record.x = c.x;
        record.y = c.y;
        record.isSupportNotch = c.notch;
        // No adapter is needed, as the unit serves only to work out the size.
        Banner unit(nullptr, &record);
        const P placed = Banner::PlaceView(record, unit.GetAdSize());
        EXPECT_EQ(placed, c.expected) << "anchor " << (placed.anchor ? Sim::ToString(*placed.anchor) : "none") << " at "
                                      << placed.xDp << ", " << placed.yDp;
    }
}

// Heights are dp times 2.625, rounded to the nearest pixel: 60 dp are 157.5 px and give 158. The
// adaptive width is the screen's own, 1080 / 2.625 = 411.4, cut to 411 dp. A record with size None
// is treated as a plain banner.
TEST_F(BannerPlacement, SizesAndHeightsInPixels) {
    struct Case {
        AdUnitSize size;
        Sim::AdSize expected;
        int heightPx;
    };
    const std::vector<Case> cases{
        {AdUnitSize::None, {320, 50, false}, 131},       {AdUnitSize::Banner, {320, 50, false}, 131},
        {AdUnitSize::MREC, {300, 250, false}, 656},      {AdUnitSize::IABBanner, {468, 60, false}, 158},
        {AdUnitSize::Leaderboard, {728, 90, false}, 236}, {AdUnitSize::Adaptive, {411, 64, true}, 168},
    };
    for (const auto& c : cases) {
        const AdUnitValue record = BannerRecord("s", c.size, AdUnitPosition::Bottom);
        const Banner unit(nullptr, &record);
        EXPECT_EQ(unit.GetAdSize(), c.expected) << ToString(c.size);
        EXPECT_EQ(unit.GetBannerHeightInPixel(), c.heightPx) << ToString(c.size);
    }
    // The width query needs no unit and answers 0, while a unit without a record cannot be built
    // at all.
    EXPECT_EQ(Banner::GetBannerWidthInPixel(), 0);
    EXPECT_THROW(Banner(nullptr, nullptr), std::invalid_argument);
}

// --- the answers ----------------------------------------------------------------------------------

TEST_F(AdmobBannerTest, EachAnswerEndsTheLoadWithItsEventAndDuration) {
    // `set` changes the simulated SDK, while `offline` changes the device, so the two are kept
    // apart. `funnel` lists all banner events expected for one show.
    struct Case {
        const char* name;
        std::function<void(Sim::FormatBehaviour&)> set;
        bool offline;
        Texts funnel;
        const char* message;  // of the failure
        const char* status;
    };
    const std::vector<Case> cases{
        {"fill", [](Sim::FormatBehaviour&) {}, false,
         {"ad_banner_load", "ad_banner_load_success", "ad_banner_show_success"}, "", "AdMob Network NA"},
        {"no fill", [](Sim::FormatBehaviour& f) { f.fill = false; }, false, {"ad_banner_load", "ad_banner_load_failed"},
         "[Error 3] No fill.", "[Wifi] [AdMob Network 3]"},
        {"error", [](Sim::FormatBehaviour& f) { f.loadError = Sim::AdError{0, "Internal error."}; }, false,
         {"ad_banner_load", "ad_banner_load_failed"}, "[Error 0] Internal error.", "[Wifi] [AdMob Network 0]"},
        {"offline", [](Sim::FormatBehaviour&) {}, true, {"ad_banner_load", "ad_banner_load_failed"}, "[Error 2] Network error.",
         "[NoConnection] [AdMob Network 2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets freshly started services, so the load counts below are 1 and then 2 every
        // time.
        Restart();
        Start();
        // Two and a half seconds, so that the expected "2" shows the duration is cut and not
        // rounded up.
        BannerSim().loadSeconds = 2.5;
        c.set(BannerSim());
        // Only after Start, so that the start-up itself still runs online.
        if (c.offline) Device::Get().reachability = NetworkReachability::NotReachable;
        AdsManager::Banner::Show("");
        Seconds(5);
        EXPECT_EQ(Funnel(), c.funnel);
        // The second event is the answer to the load in every case, success or failure, and
        // carries the duration and status checked below.
        const bool failed = c.funnel[1] == "ad_banner_load_failed";
        EXPECT_EQ(Param(c.funnel[1], "duration"), "2") << "whole seconds from this load's own start";
        EXPECT_EQ(Param(c.funnel[1], "status"), c.status);
        if (failed) {
            EXPECT_EQ(Param(c.funnel[1], "message"), c.message);
        }
        AdsManager::Banner::Show("");
        Frames(1);
        EXPECT_EQ(Loads(), 1u) << "the answer is in, but a show only shows the view: nothing retries";
        admob->LoadBanner("b");
        EXPECT_EQ(Loads(), 2u) << "an explicit load runs at once once the answer is in";
    }
}

// No answer ever ends this load, so only time can. At 59 s a second request is refused, and at 61
// s it goes through.
TEST_F(AdmobBannerTest, ALoadWithoutAnswerBlocksOthersForSixtySecondsOfWallClock) {
    Start();
    BannerSim().loadNeverAnswers = true;
    AdsManager::Banner::Show("");
    Seconds(59);
    admob->LoadBanner("b");
    EXPECT_EQ(Loads(), 1u);
    EXPECT_TRUE(Funnel() == Texts{"ad_banner_load"}) << "a refused load logs nothing";
    Seconds(2);
    admob->LoadBanner("b");
    EXPECT_EQ(Loads(), 2u);
    EXPECT_EQ(CountLine("AdmobManager:Banner:b: Creating banner view"), 1u) << "the same view loads again";
}

// A runs from 0 s to 70 s and B from 61 s to 91 s. The checks at 75 s see A answered and B
// pending; those at 95 s see both answered. If the unit kept one shared start time, A would report
// 9 s instead of 70.
TEST_F(AdmobBannerTest, AnOlderAnswerNeitherEndsNorTimesTheNewerLoad) {
    Start();
    BannerSim().loadSeconds = 70;
    AdsManager::Banner::Show("");  // load A at 0 s, answers at 70 s
    Seconds(61);
    // Changed between the two loads: A keeps the 70 s it started with, and only B takes 30 s.
    BannerSim().loadSeconds = 30;
    admob->LoadBanner("b");  // load B at 61 s, answers at 91 s
    Seconds(14);             // A answered at 70 s
    ASSERT_EQ(Events("ad_banner_load_success").size(), 1u);
    EXPECT_EQ(Param("ad_banner_load_success", "duration"), "70") << "A counts from its own start";
    admob->LoadBanner("b");
    EXPECT_EQ(Loads(), 2u) << "B is still in flight: A's answer did not end its busy window";
    Seconds(20);
    ASSERT_EQ(Events("ad_banner_load_success").size(), 2u);
    EXPECT_EQ(Param("ad_banner_load_success", "duration", 1), "30") << "B counts from its own start";
    admob->LoadBanner("b");
    // With B answered, nothing is in flight and the third load is accepted.
    EXPECT_EQ(Loads(), 3u);
}

// A refresh comes from the view itself, so it has no request to measure from and must not be taken
// for the answer to one. The test lets a refresh answer while an explicit load is still pending.
TEST_F(AdmobBannerTest, TheViewsOwnRefreshSendsDurationZeroAndLeavesALoadInFlightAlone) {
    Start();
    BannerSim().refreshSeconds = 30;
    BannerSim().loadSeconds = 1;
    AdsManager::Banner::Show("");  // fills at 1 s; the view refreshes at 31 s and 62 s
    Seconds(41);
    ASSERT_EQ(Events("ad_banner_load_success").size(), 2u);
    EXPECT_EQ(Param("ad_banner_load_success", "duration", 1), "0") << "nobody asked for the refresh";
    BannerSim().loadSeconds = 50;
    admob->LoadBanner("b");  // at 41 s, answers at 91 s
    // Set back at once. The load just started keeps its 50 s, while the refresh at 62 s is to
    // answer after one.
    BannerSim().loadSeconds = 1;
    Seconds(29);             // the refresh at 62 s answered at 63 s
    ASSERT_EQ(Events("ad_banner_load_success").size(), 3u);
    EXPECT_EQ(Param("ad_banner_load_success", "duration", 2), "0");
    admob->LoadBanner("b");
    EXPECT_EQ(Loads(), 2u) << "the refresh did not end the load in flight";
    Seconds(25);
    // It is now 95 s, and the load answered at 91 s. Its event is the fourth success, after the
    // first fill and two refreshes, hence index 3.
    EXPECT_EQ(Param("ad_banner_load_success", "duration", 3), "50");
}

// The answer would be due at 5 s, but the view is destroyed one frame after the show. The ten
// seconds that follow give it time to arrive, and neither an event nor a log line may come of it.
TEST_F(AdmobBannerTest, ADestroyedViewsLateAnswerTouchesNothing) {
    Start();
    BannerSim().loadSeconds = 5;
    AdsManager::Banner::Show("");
    Frames(1);
    Unit("b").DestroyAd();
    EXPECT_EQ(Sim::MobileAds::BannerViewCount(), 0);
    EXPECT_FALSE(Unit("b").IsShowing());
    Seconds(10);
    EXPECT_EQ(Funnel(), (Texts{"ad_banner_load"}));
    EXPECT_TRUE(LinesStartingWith("AdmobManager:Banner:b: Banner view loaded").empty());
    admob->LoadBanner("b");
    EXPECT_EQ(Loads(), 2u) << "the destroyed view's load ended with it";
    // The first view is gone, so this load had to create another one.
    EXPECT_EQ(CountLine("AdmobManager:Banner:b: Creating banner view"), 2u);

    // The adapter goes while a load is in flight: its views go with it.
    Platform::Destroy(Ref<Component>(admob.Get()));
    Seconds(10);
    EXPECT_EQ(Sim::MobileAds::BannerViewCount(), 0);
    // Still none in the whole test: neither the destroyed view's load nor the one cut off with the
    // adapter reports a success.
    EXPECT_EQ(Events("ad_banner_load_success").size(), 0u);
}

// --- shows and hides -------------------------------------------------------------------------------

TEST_F(AdmobBannerTest, AnAutoLoadedBannerStaysHiddenUntilTheGameShowsIt) {
    AdUnitValue record = BannerRecord("b", AdUnitSize::Banner, AdUnitPosition::Bottom, false);
    // Even with this flag set, the loaded banner is expected to stay hidden until Show.
    record.isShowAfterLoaded = true;
    Start({record});  // the units auto-load once remote configuration is ready
    Seconds(1);
    ASSERT_NE(ViewOf("b"), nullptr);
    EXPECT_TRUE(ViewOf("b")->HasAd());
    EXPECT_FALSE(ViewOf("b")->IsVisible());
    EXPECT_TRUE(Events("ad_banner_show_success").empty());
    AdsManager::Banner::Show("");
    // The ad is already loaded, so the show takes effect within the call; no time has to pass
    // before the view is visible and the event is sent.
    EXPECT_TRUE(ViewOf("b")->IsVisible());
    EXPECT_EQ(Events("ad_banner_show_success").size(), 1u);
}

// Show sets off the load itself and leaves the view visible for when the ad arrives. A hide before
// the answer is kept: the ad still loads, but into a hidden view.
TEST_F(AdmobBannerTest, AShowBeforeAnyLoadLoadsAndStaysVisibleUnlessHiddenMeanwhile) {
    Start();
    AdsManager::Banner::Show("");
    EXPECT_TRUE(background->activeSelf());
    Seconds(1);
    EXPECT_TRUE(ViewOf("b")->IsVisible());
    EXPECT_TRUE(Unit("b").IsShowing());

    AdsManager::MREC::Show("");
    AdsManager::MREC::Hide("");  // while its load is in flight
    Seconds(1);
    EXPECT_TRUE(ViewOf("m")->HasAd());
    EXPECT_FALSE(ViewOf("m")->IsVisible()) << "nothing shows it again when the ad arrives";
    // The one event belongs to banner "b", shown earlier in this test.
    EXPECT_TRUE(Events("ad_banner_show_success").size() == 1u) << "a hidden view records no impression";
}

TEST_F(AdmobBannerTest, BannersSwitchedOffLoadAndShowNothingButStillHide) {
    // Set before Start, so that the services find the value when they come up.
    Sdk::Firebase::Simulation().remoteValues["ad_banner_active"] = "false";
    Start();
    AdsManager::Banner::Show("");
    admob->LoadMREC("m", false);
    Seconds(1);
    EXPECT_EQ(ViewOf("b"), nullptr);
    EXPECT_EQ(ViewOf("m"), nullptr);
    EXPECT_FALSE(background->activeSelf());
    EXPECT_FALSE(Unit("b").IsShowing());
    EXPECT_TRUE(LinesStartingWith("AdmobManager:Banner:").empty()) << "nothing logged";
    EXPECT_TRUE(Funnel().empty());

    // Making the view directly gets round the switch, and it is visible from the start. This gives
    // the hide something to act on.
    Unit("b").CreateBannerView();  // a view from before the switch
    ASSERT_TRUE(ViewOf("b")->IsVisible());
    engine().log().Clear();
    AdsManager::Banner::Hide("");
    EXPECT_FALSE(ViewOf("b")->IsVisible());
    AdsManager::Banner::Show("");
    EXPECT_FALSE(ViewOf("b")->IsVisible());
    EXPECT_EQ(Loads(), 0u);
    // Only the hide leaves a line; the refused show after it leaves none.
    EXPECT_EQ(LinesStartingWith("AdmobManager:Banner:"), (Texts{"AdmobManager:Banner:b: Hide banner ad"}));
}

// Among these cases an MREC gets no extra even when marked collapsible. The top corners give
// "top"; BottomLeft and Custom give "bottom".
TEST_F(AdmobBannerTest, TheCollapsibleExtraFollowsThePosition) {
    struct Case {
        AdUnitSize size;
        AdUnitPosition position;
        const char* extra;  // none: no extra
    };
    const std::vector<Case> cases{
        {AdUnitSize::MREC, AdUnitPosition::Top, nullptr},
        {AdUnitSize::Banner, AdUnitPosition::BottomLeft, "bottom"},
        {AdUnitSize::Banner, AdUnitPosition::TopRight, "top"},
        {AdUnitSize::Adaptive, AdUnitPosition::TopLeft, "top"},
        {AdUnitSize::Adaptive, AdUnitPosition::Custom, "bottom"},
    };
    std::vector<AdUnitValue> records;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Names run from "c0" to "c4", in the order of the cases.
        records.push_back(BannerRecord("c" + std::to_string(i), cases[i].size, cases[i].position));
        records.back().isCollapsible = true;
    }
    // Not collapsible and placed after the cases, so its index lies beyond them and no extra is
    // expected.
    records.push_back(BannerRecord("plain", AdUnitSize::Banner, AdUnitPosition::Top));
    Start(records);
    for (const auto& r : records) Unit(r.name).LoadAd();
    const auto loads = Received("admob", "load");
    // One load for each record, made in the same order, which is what lets loads[i] be compared
    // with records[i].
    ASSERT_EQ(loads.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto extra = Testing::Param(loads[i], "collapsible");
        const char* expected = i < cases.size() ? cases[i].extra : nullptr;
        SCOPED_TRACE(records[i].name);
        if (!expected) {
            EXPECT_FALSE(extra);
        } else {
            ASSERT_TRUE(extra);
            EXPECT_EQ(Sdk::ToText(*extra), expected);
        }
    }
}

// --- the adapter's banner entry points ----------------------------------------------------------

TEST_F(AdmobBannerTest, BannerAndMrecNamesAreApart) {
    // The MREC stands first in the list, so a banner show with an empty name has to pass over it
    // to reach "b1".
    Start({BannerRecord("m1", AdUnitSize::MREC, AdUnitPosition::Center), BannerRecord("b1", AdUnitSize::Adaptive, AdUnitPosition::Bottom),
           BannerRecord("b2", AdUnitSize::Banner, AdUnitPosition::Top)});
    AdsManager::Banner::Show("");
    AdsManager::MREC::Show("");
    EXPECT_TRUE(Unit("b1").IsShowing()) << "the first banner that is not an MREC";
    EXPECT_TRUE(Unit("m1").IsShowing());
    EXPECT_FALSE(Unit("b2").IsShowing());
    engine().log().Clear();
    // Both units exist, but each is asked for through the entry points of the other kind, and
    // there the name counts as unknown.
    admob->ShowBanner("m1");
    admob->HideMREC("b2");
    EXPECT_EQ(TaggedLines(), (Texts{"AdmobManager:ShowBanner: Ad unit does not exist (m1)",
                              "AdmobManager:HideMREC: Ad unit does not exist (b2)"}));
    // Now two banners show at once, so HideAllBanner has to reach both of them and still leave the
    // MREC alone.
    AdsManager::Banner::Show("b2");
    admob->HideAllBanner();
    EXPECT_FALSE(Unit("b1").IsShowing());
    EXPECT_FALSE(Unit("b2").IsShowing());
    EXPECT_TRUE(Unit("m1").IsShowing());
    admob->HideAllMREC();
    EXPECT_FALSE(Unit("m1").IsShowing());
}

// A pause hides the views that show and keeps a list of what to bring back. Shows and hides during
// the pause change that list and not the screen, and the unpause then shows what is on it.
TEST_F(AdmobBannerTest, PauseHidesTheShowingAndUnpauseShowsWhatTheGameLastAskedFor) {
    Start();
    AdsManager::Banner::Show("");
    AdsManager::MREC::Show("");
    Seconds(1);
    AdsManager::BannerAllSize::PauseShowing();
    EXPECT_FALSE(ViewOf("b")->IsVisible());
    EXPECT_FALSE(ViewOf("m")->IsVisible());
    AdsManager::Banner::Hide("");  // the game leaves the screen with the banner while paused
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_FALSE(ViewOf("b")->IsVisible()) << "a hide during the pause holds";
    EXPECT_FALSE(Unit("b").IsShowing());
    EXPECT_TRUE(ViewOf("m")->IsVisible());

    AdsManager::BannerAllSize::PauseShowing();
    AdsManager::Banner::Show("");  // the next screen's banner, asked for under the overlay
    EXPECT_FALSE(ViewOf("b")->IsVisible()) << "nothing comes up over the overlay";
    // Takes the MREC off the list while it is already hidden by the pause, so the unpause must not
    // bring it up.
    admob->HideAllMREC();
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_TRUE(ViewOf("b")->IsVisible()) << "the show during the pause holds";
    EXPECT_FALSE(ViewOf("m")->IsVisible());
    AdsManager::Banner::Hide("");
    // An unpause without a pause before it. A list left over from the last one would bring the
    // banner back after the hide.
    AdsManager::BannerAllSize::UnpauseShowing();
    EXPECT_FALSE(ViewOf("b")->IsVisible()) << "the list was emptied";
    AdsManager::Banner::Show("");
    EXPECT_TRUE(ViewOf("b")->IsVisible()) << "after the unpause a show shows at once";
}

// The second Init comes while a five second load is in flight. Had it rebuilt the units, the
// answer would find no unit and the view would be lost or doubled.
TEST_F(AdmobBannerTest, ASecondInitKeepsTheBannerUnitsAndTheirViews) {
    Start();
    BannerSim().loadSeconds = 5;
    AdsManager::Banner::Show("");
    // The address is kept to show that the very same unit survives, not just one with the same
    // name.
    Banner* before = &Unit("b");
    AdsManager::Init();
    Seconds(10);
    EXPECT_EQ(&Unit("b"), before);
    EXPECT_EQ(Sim::MobileAds::BannerViewCount(), 1);
    EXPECT_EQ(Events("ad_banner_load_success").size(), 1u) << "the load in flight still reaches its unit";
    EXPECT_TRUE(ViewOf("b")->IsVisible());
}

// A width of -1 or NaN falls back to the width of the screen, which gives 64 dp, while 320 dp
// gives 50. NaN needs a check of its own, since every ordering comparison with it is false.
TEST_F(AdmobBannerTest, TheAdaptiveHeightComesFromTheSdk) {
    Start();
    EXPECT_EQ(admob->GetAdaptiveBannerHeight(-1), 64.f);  // 411 dp wide at 420 dpi
    EXPECT_EQ(admob->GetAdaptiveBannerHeight(320), 50.f);
    EXPECT_EQ(admob->GetAdaptiveBannerHeight(std::numeric_limits<float>::quiet_NaN()), 64.f) << "the screen width";
}

// --- exact events and lines ----------------------------------------------------------------------

TEST_F(AdmobBannerTest, TheFunnelSendsItsExactEventsAndLines) {
    Start();
    BannerSim().loadSeconds = 1.5;
    BannerSim().click = true;
    // An adapter that was tried before the AdMob network filled the request. In the expected
    // status it comes first, without the "com.google.ads.mediation." prefix and followed by its
    // error code, and the source that filled comes last with "NA".
    BannerSim().adapterResponses = {"com.google.ads.mediation.applovin.AppLovinMediationAdapter"};
    AdsManager::Banner::Show("");
    Seconds(5);
    using P = TextParams;
    EXPECT_EQ(Events("ad_banner_load"), (std::vector<P>{{{"name", "b"}, {"ad_platform", "AdmobMediation"}}}));
    // The 1.5 s load is reported as "1", in whole seconds. The parameter order is part of the
    // comparison.
    EXPECT_EQ(Events("ad_banner_load_success"), (std::vector<P>{{{"name", "b"},
                                                                 {"ad_source", "AdMob Network"},
                                                                 {"duration", "1"},
                                                                 {"status", "applovin.AppLovinMediationAdapter 3, AdMob Network NA"},
                                                                 {"ad_platform", "AdmobMediation"}}}));
    EXPECT_EQ(Events("ad_banner_show_success"),
              (std::vector<P>{{{"name", "b"}, {"ad_source", "AdMob Network"}, {"ad_platform", "AdmobMediation"}}}));
    const Texts lines = LinesStartingWith("AdmobManager:Banner:b:");
    // Four lines up to the request, one for the answer, and five for what the shown ad then
    // reports.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(Texts(lines.begin(), lines.begin() + 4),
              (Texts{"AdmobManager:Banner:b: Show banner ad", "AdmobManager:Banner:b: Creating banner view",
                     "AdmobManager:Banner:b: Banner view created", "AdmobManager:Banner:b: Loading banner ad"}));
    // Compared only up to the response id, as the rest of the line is the SDK's own response text.
    EXPECT_EQ(lines[4].rfind("AdmobManager:Banner:b: Banner view loaded an ad with response : {ResponseId: ", 0), 0u);
    EXPECT_EQ(Texts(lines.begin() + 5, lines.end()),
              (Texts{"AdmobManager:Banner:b: Banner view recorded an impression", "AdmobManager:Banner:b: Banner view paid 1500 USD",
                     "AdmobManager:Banner:b: Banner view was clicked", "AdmobManager:Banner:b: Banner view full screen content opened",
                     "AdmobManager:Banner:b: Banner view full screen content closed"}));
    const auto revenue = Received("appsflyer", "revenue");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(*Testing::Param(revenue[0], "ad_unit"), Sdk::RecordValue(std::string("id-b")));
    EXPECT_EQ(*Testing::Param(revenue[0], "ad_type"), Sdk::RecordValue(std::string("Banner")));
    EXPECT_EQ(DataSdkManager::UserPropAdInterstitial(), 0) << "banner impressions count nowhere";
}

// Loading without showing creates the view and hides it before the request goes out, so an ad that
// arrives quickly cannot appear by itself. A later show by name then makes the same unit visible.
TEST_F(AdmobBannerTest, AHiddenUnitThatLoadsLogsTheHideBeforeTheLoadAndTheOpenedPageShowsIt) {
    Start();
    BannerSim().click = true;
    admob->LoadMREC("m", false);
    EXPECT_EQ(LinesStartingWith("AdmobManager:Banner:m:"),
              (Texts{"AdmobManager:Banner:m: Creating banner view", "AdmobManager:Banner:m: Banner view created",
                     "AdmobManager:Banner:m: Hide banner ad", "AdmobManager:Banner:m: Loading banner ad"}));
    // MRECs have a simulated format of their own, so their click has to be set here.
    Sim::Simulation().formats[Sim::AdFormat::Mrec].click = true;
    AdsManager::MREC::Show("m");
    Seconds(1);
    EXPECT_EQ(CountLine("AdmobManager:Banner:m: Banner view full screen content opened"), 1u);
    // The page opened by the click leaves the unit marked as showing.
    EXPECT_TRUE(Unit("m").IsShowing());
}

// The first load fills and is shown, yet none of its funnel events is sent in low mode. The second
// finds no fill, and its failure is the only event left in the funnel.
TEST_F(AdmobBannerTest, LowAnalyticsSendsOnlyTheFailure) {
    Restart();
    Start(ManualBanners(), true);
    AdsManager::Banner::Show("");
    Seconds(1);
    BannerSim().fill = false;
    Seconds(61);
    admob->LoadBanner("b");
    Seconds(1);
    EXPECT_EQ(Funnel(), (Texts{"ad_banner_load_failed"}));
}

// The paid callback comes without a value. The unit logs "none", the revenue step logs its error
// with the unit's id and ad type, and no revenue record reaches AppsFlyer.
TEST_F(AdmobBannerTest, AMissingPaidValueLogsTheRevenueErrorAndSendsNothing) {
    Start();
    BannerSim().paidMissing = true;
    AdsManager::Banner::Show("");
    Seconds(1);
    EXPECT_EQ(CountLine("AdmobManager:Banner:b: Banner view paid none"), 1u);
    EXPECT_EQ(CountLine("AdmobManager:LogRevenue: AdValue is null - AdUnitId: id-b, AdType: Banner"), 1u);
    EXPECT_TRUE(Received("appsflyer", "revenue").empty());
}

}  // namespace
