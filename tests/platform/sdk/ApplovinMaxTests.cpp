/*
 * Runs the simulated ad SDK behind MaxSdk and checks which events it raises, in what order and
 * after how long. A test first describes the behaviour in Simulation(), for a format, for a single
 * unit or through the SDK file, then makes the calls and moves time on with Seconds. Events are
 * collected as text lines in one list, while the Recorder keeps the names of the calls made and
 * the callbacks sent. The behaviour has to be set before the load it is meant to shape.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/sdk/ApplovinMax.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Sdk;
using namespace Platform::Sdk::Max;

namespace {

// Subscribes to every event of every format and writes what arrives as "<event> <unit> ...".
class MaxSim : public Testing::EngineFixture {
protected:
    // One list for all formats, in order of arrival, so a test can also check the order between
    // formats. Tests clear it after loading when only the show matters.
    std::vector<std::string> heard;

    // The label is captured by copy: the parameter refers to a temporary string made from the
    // literal in ListenAll, which is gone long before an event arrives.
    void Listen(FullscreenEvents& e, const std::string& f) {
        e.OnAdLoaded.Add([this, f](const std::string& id, const AdInfo& i) {
            heard.push_back(f + " loaded " + id + " " + i.networkName + " " + std::to_string(i.latencyMillis));
        });
        e.OnAdLoadFailed.Add([this, f](const std::string& id, const ErrorInfo& err) {
            heard.push_back(f + " load_failed " + id + " " + ToString(err.code) + " " + err.message);
        });
        e.OnAdDisplayed.Add([this, f](const std::string& id, const AdInfo&) { heard.push_back(f + " displayed " + id); });
        e.OnAdDisplayFailed.Add([this, f](const std::string& id, const ErrorInfo& err, const AdInfo&) {
            heard.push_back(f + " display_failed " + id + " " + ToString(err.code));
        });
        e.OnAdHidden.Add([this, f](const std::string& id, const AdInfo&) { heard.push_back(f + " hidden " + id); });
        // Five characters are enough for three decimals: 0.012 prints as "0.012000" and is cut to
        // "0.012".
        e.OnAdRevenuePaid.Add([this, f](const std::string& id, const AdInfo& i) {
            heard.push_back(f + " revenue " + id + " " + std::to_string(i.revenue).substr(0, 5) + " " + i.adFormat);
        });
        e.OnAdReceivedReward.Add([this, f](const std::string& id, const Reward& r, const AdInfo&) {
            heard.push_back(f + " reward " + id + " " + r.label + ":" + std::to_string(r.amount));
        });
    }
    void ListenAll() {
        Listen(MaxSdk::AppOpen(), "app_open");
        Listen(MaxSdk::Interstitial(), "inter");
        Listen(MaxSdk::Rewarded(), "rewarded");
        // The two view formats have no display, hide or reward lines to collect. They are told
        // apart by address, which works because each accessor gives the same object every time.
        for (auto* v : {&MaxSdk::Banner(), &MaxSdk::MRec()}) {
            const std::string f = v == &MaxSdk::Banner() ? "banner" : "mrec";
            v->OnAdLoaded.Add([this, f](const std::string& id, const AdInfo&) { heard.push_back(f + " loaded " + id); });
            v->OnAdLoadFailed.Add([this, f](const std::string& id, const ErrorInfo& err) {
                heard.push_back(f + " load_failed " + id + " " + ToString(err.code));
            });
            v->OnAdRevenuePaid.Add([this, f](const std::string& id, const AdInfo&) { heard.push_back(f + " revenue " + id); });
        }
    }
    // Kind "call" gives what the app asked for and "callback" what the SDK sent back, each in
    // order.
    std::vector<std::string> Names(const char* kind) const {
        std::vector<std::string> out;
        for (const auto& r : Recorder::Get().Records()) {
            if (r.backend == "max" && r.kind == kind) out.push_back(r.name);
        }
        return out;
    }
};

TEST_F(MaxSim, TheReadyEventComesOnceAfterTheStartDelayWithTheCountryCode) {
    // Set before the start call, since the delay and the country code belong to the start that
    // follows.
    Simulation().initSeconds = 1.0;
    Simulation().countryCode = "VN";
    std::vector<std::string> ready;
    MaxSdk::OnSdkInitializedEvent().Add([&](const SdkConfiguration& c) { ready.push_back(c.countryCode); });
    MaxSdk::InitializeSdk();
    // A second start is recorded as a call but must not lead to a second ready event.
    MaxSdk::InitializeSdk();
    // The checks stand on both sides of the 1 s delay, at 0.9 s and at 1.1 s. Until then the
    // configuration can be asked for, but its country code is empty.
    Seconds(0.9);
    EXPECT_TRUE(ready.empty());
    EXPECT_FALSE(MaxSdk::IsInitialized());
    EXPECT_EQ(MaxSdk::GetSdkConfiguration().countryCode, "");
    Seconds(0.2);
    EXPECT_EQ(ready, (std::vector<std::string>{"VN"}));
    EXPECT_TRUE(MaxSdk::IsInitialized());
    EXPECT_EQ(MaxSdk::GetSdkConfiguration().countryCode, "VN");
    EXPECT_EQ(Names("call"), (std::vector<std::string>{"initialize_sdk", "initialize_sdk"}));
    EXPECT_EQ(Names("callback"), (std::vector<std::string>{"sdk_initialized"}));
}

TEST_F(MaxSim, AStartThatNeverAnswersLeavesTheSdkNotReady) {
    Simulation().initAnswers = false;
    int ready = 0;
    MaxSdk::OnSdkInitializedEvent().Add([&](const SdkConfiguration&) { ++ready; });
    MaxSdk::InitializeSdk();
    // The default start delay is 0.3 s, so 30 s is ample time for an answer that should not come.
    Seconds(30);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(MaxSdk::IsInitialized());
}

// One load per full-screen format under each behaviour: what arrives, and when.
struct LoadCase {
    const char* what;
    AdFormat format;
    AdBehaviour behaviour;
    bool offline;
    // The complete list of lines, so an empty one means that no event may arrive at all.
    std::vector<std::string> expected;
};

// There is no error text here, so the failure lines show the simulation's own message, "No Fill".
AdBehaviour NoFill() {
    AdBehaviour b;
    b.fill = false;
    return b;
}
// Of the two networks in the waterfall one carries an error code and the other has none, so both
// forms travel with the failure.
AdBehaviour Failing() {
    AdBehaviour b;
    b.error = ErrorInfo{ErrorCode::NetworkTimeout, "Timed out", 0, WaterfallInfo{"W", {{"AdMob", ErrorCode::NoFill}, {"Meta", std::nullopt}}}};
    return b;
}
// Differs from a failed load in that nothing is raised, neither loaded nor failed, so an app
// waiting on such a load gets no signal.
AdBehaviour Silent() {
    AdBehaviour b;
    b.answers = false;
    return b;
}

TEST_F(MaxSim, AFullScreenLoadAnswersOnceAsItsBehaviourSays) {
    // The 500 is the latency in milliseconds, the default load time of half a second.
    const std::vector<LoadCase> cases = {
        {"fill", AdFormat::Interstitial, AdBehaviour{}, false, {"inter loaded u AppLovin 500"}},
        {"fill", AdFormat::Rewarded, AdBehaviour{}, false, {"rewarded loaded u AppLovin 500"}},
        {"fill", AdFormat::AppOpen, AdBehaviour{}, false, {"app_open loaded u AppLovin 500"}},
        {"no fill", AdFormat::Interstitial, NoFill(), false, {"inter load_failed u NoFill No Fill"}},
        {"no fill", AdFormat::Rewarded, NoFill(), false, {"rewarded load_failed u NoFill No Fill"}},
        {"error", AdFormat::AppOpen, Failing(), false, {"app_open load_failed u NetworkTimeout Timed out"}},
        {"no answer", AdFormat::Interstitial, Silent(), false, {}},
        {"offline", AdFormat::Rewarded, AdBehaviour{}, true, {"rewarded load_failed u NoNetwork No network connection"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + Key(c.format));
        // Subscribing comes after the restart, which has to drop the listeners of the round
        // before. If they stayed, each event would be written twice.
        Restart();
        heard.clear();
        ListenAll();
        Simulation().formats[c.format] = c.behaviour;
        // Set in both directions in every round, so an offline case cannot leave the device
        // offline for the next one.
        engine().device().reachability =
            c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
        if (c.format == AdFormat::Interstitial) MaxSdk::LoadInterstitial("u");
        if (c.format == AdFormat::Rewarded) MaxSdk::LoadRewardedAd("u");
        if (c.format == AdFormat::AppOpen) MaxSdk::LoadAppOpenAd("u");
        // Just short of the 0.5 s load time: no outcome may arrive early, the offline failure
        // included.
        Seconds(0.4);
        EXPECT_TRUE(heard.empty());
        // Waiting this long lets a second answer to the same load show itself, as the comparison
        // is with the whole list.
        Seconds(60);
        EXPECT_EQ(heard, c.expected);
        // The interstitial query serves all three formats here: a unit whose load succeeded counts
        // as ready whichever format loaded it.
        const bool ready = MaxSdk::IsInterstitialReady("u");
        EXPECT_EQ(ready, c.expected.size() == 1 && c.expected[0].find(" loaded ") != std::string::npos);
    }
}

TEST_F(MaxSim, AUnitsOwnBehaviourWinsOverItsFormats) {
    ListenAll();
    Simulation().formats[AdFormat::Interstitial] = NoFill();
    AdBehaviour slow;
    slow.loadSeconds = 8;
    // The format says no fill, but the unit's entry is used in its place as a whole, so "late"
    // fills after 8 s while "other" follows the format and fails.
    Simulation().units["late"] = slow;
    MaxSdk::LoadInterstitial("late");
    MaxSdk::LoadInterstitial("other");
    Seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter load_failed other NoFill No Fill"}));
    // Nine seconds in all, past the 8 s load, which is reported as a latency of 8000.
    Seconds(8);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "inter loaded late AppLovin 8000");
}

TEST_F(MaxSim, AShownRewardedAdDisplaysPaysRewardsAndHides) {
    ListenAll();
    AdBehaviour twice;
    // Two rewards mean two separate reward events of the default one coin each, not one event with
    // the amount doubled.
    twice.rewards = 2;
    twice.revenue = 0.012;
    Simulation().formats[AdFormat::Rewarded] = twice;
    MaxSdk::LoadRewardedAd("v");
    Seconds(1);
    heard.clear();
    MaxSdk::ShowRewardedAd("v");
    // Showing uses the ad up at once, before any time passes, so the app has to load again before
    // it can show another.
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("v"));
    Seconds(0.2);
    EXPECT_EQ(MaxSdk::FullscreenShowing(), "v");
    // Long enough for the ad to run its course and hide, after which no unit is reported as
    // showing.
    Seconds(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded displayed v", "rewarded revenue v 0.012 REWARDED", "rewarded reward v coins:1",
                                               "rewarded reward v coins:1", "rewarded hidden v"}));
    EXPECT_EQ(MaxSdk::FullscreenShowing(), "");
}

TEST_F(MaxSim, AShowWithoutAnAdOrOverAnotherFailsToDisplay) {
    ListenAll();
    // Nothing was loaded for this unit yet. The failure arrives as an event a little later.
    MaxSdk::ShowInterstitial("i");
    Seconds(0.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter display_failed i FullscreenAdNotReady"}));
    MaxSdk::LoadInterstitial("i");
    MaxSdk::LoadRewardedAd("v");
    Seconds(1);
    heard.clear();
    MaxSdk::ShowInterstitial("i");
    // The interstitial is still on screen after half a second, so the rewarded ad below is refused
    // because of it and not for lack of an ad.
    Seconds(0.5);
    MaxSdk::ShowRewardedAd("v");
    Seconds(0.2);
    // Only the last line matters, as the interstitial has added its own lines before it.
    EXPECT_EQ(heard.back(), "rewarded display_failed v FullscreenAdAlreadyShowing");
    // A refused show does not use up the loaded ad, which can be shown once the screen is free.
    EXPECT_TRUE(MaxSdk::IsRewardedAdReady("v"));
}

TEST_F(MaxSim, ADisplayFailureMayBeFollowedByAHide) {
    ListenAll();
    AdBehaviour b;
    b.displayError = ErrorInfo{ErrorCode::AdDisplayFailed, "Broken", 0, std::nullopt};
    // An app that tidies up on both events would do so twice in this case, so its handlers have to
    // stand a hide after a failure.
    b.hideAfterDisplayFailure = true;
    Simulation().formats[AdFormat::Interstitial] = b;
    MaxSdk::LoadInterstitial("i");
    Seconds(1);
    heard.clear();
    MaxSdk::ShowInterstitial("i");
    Seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter display_failed i AdDisplayFailed", "inter hidden i"}));
}

TEST_F(MaxSim, ViewsLoadWhenCreatedAndAreVisibleOnlyLoadedAndShown) {
    ListenAll();
    MaxSdk::CreateBanner("b", AdViewPosition::BottomCenter);
    MaxSdk::SetBannerExtraParameter("b", "adaptive_banner", "true");
    MaxSdk::SetBannerBackgroundColor("b", {0.5f, 0.25f, 0.125f, 1.f});
    // Asking to show before the ad has loaded is remembered: nothing is visible yet, and the
    // banner appears by itself once the load is done.
    MaxSdk::ShowBanner("b");
    EXPECT_FALSE(MaxSdk::IsBannerVisible("b"));
    Seconds(1);
    EXPECT_TRUE(MaxSdk::IsBannerVisible("b"));
    // Banners and the other views are kept apart, so the same unit id says nothing about the other
    // kind.
    EXPECT_FALSE(MaxSdk::IsMRecVisible("b"));
    MaxSdk::HideBanner("b");
    EXPECT_FALSE(MaxSdk::IsBannerVisible("b"));

    Simulation().formats[AdFormat::MRec] = NoFill();
    // Asked to show but never filled, so it stays invisible; being visible takes both the request
    // and a loaded ad.
    MaxSdk::CreateMRec("m", AdViewPosition::Centered);
    MaxSdk::ShowMRec("m");
    Seconds(1);
    EXPECT_FALSE(MaxSdk::IsMRecVisible("m"));
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded b", "banner revenue b", "mrec load_failed m NoFill"}));
    // There is no separate load call for a view: creating it starts the load.
    EXPECT_EQ(Names("call"), (std::vector<std::string>{"create_banner", "set_banner_extra_parameter", "set_banner_background_color",
                                                       "show_banner", "hide_banner", "create_mrec", "show_mrec"}));
    EXPECT_EQ(MaxSdk::GetAdaptiveBannerHeight(-1), 50.f);
}

TEST_F(MaxSim, RecreatingAViewDropsTheOlderLoadsAnswer) {
    ListenAll();
    AdBehaviour slow;
    slow.loadSeconds = 5;
    Simulation().units["b"] = slow;
    MaxSdk::CreateBanner("b", AdViewPosition::TopCenter);
    Seconds(1);
    // Changes the load time for the next creation only; the first load keeps its 5 s and would
    // answer at 5 s.
    Simulation().units["b"].loadSeconds = 1;
    MaxSdk::CreateBanner("b", AdViewPosition::TopCenter);
    MaxSdk::ShowBanner("b");
    // The second view, made at 1 s, loads at 2 s. Waiting until 7 s passes the moment of the first
    // answer, which must not appear as a second "loaded" line.
    Seconds(6);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded b", "banner revenue b"}));
}

// A view's ad pays when it is on screen, once per loaded ad: a loaded view nobody shows books
// nothing.
TEST_F(MaxSim, AViewPaysItsRevenueWhenItFirstShowsNotWhenItLoads) {
    ListenAll();
    MaxSdk::CreateBanner("b", AdViewPosition::BottomCenter);
    MaxSdk::CreateMRec("m", AdViewPosition::Centered);
    Seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded b", "mrec loaded m"}));
    // No time passes between these three calls and the check, so the revenue is raised within the
    // first show itself, and hiding and showing again adds nothing.
    MaxSdk::ShowMRec("m");
    MaxSdk::HideMRec("m");
    MaxSdk::ShowMRec("m");
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded b", "mrec loaded m", "mrec revenue m"})) << "once per ad";
    MaxSdk::CreateMRec("m", AdViewPosition::Centered);  // a new ad, while the view is meant to show
    Seconds(1);
    // The new ad pays as soon as it loads, without another show call, because the earlier request
    // to show still stands.
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded b", "mrec loaded m", "mrec revenue m", "mrec loaded m",
                                               "mrec revenue m"}));
    EXPECT_EQ(Names("callback"), (std::vector<std::string>{"banner_loaded", "mrec_loaded", "mrec_revenue_paid", "mrec_loaded",
                                                           "mrec_revenue_paid"}));
}

class MaxFile : public MaxSim {
protected:
    // Call this before the first use of Simulation() in a test, so that the section is in place
    // when the behaviour is taken from the SDK file.
    void Write(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        std::ofstream(path) << json;
        SdkConfig::Get().file = path.string();
    }
};

TEST_F(MaxFile, TheSectionSetsStartFormatsAndUnits) {
    // Values are layered: "ads" is the base for everything, a format adds its own on top and a
    // unit on top of that. An error code may be given as a number or by name.
    Write(R"({"max": {"init_seconds": 2, "country_code": "DE", "adaptive_banner_height": 90,
              "ads": {"load_seconds": 1.5, "revenue": 0.02},
              "formats": {"rewarded": {"rewards": 2, "reward_label": "gold", "reward_amount": 5, "answers": "never"}},
              "units": {"u1": {"error": {"code": 204, "message": "none", "waterfall": [{"network": "AdMob", "code": "AdLoadFailed"}, {"network": "Meta"}, {"network": "Unity", "code": 7}]}}}}})");
    const Max::Behaviour& b = Simulation();
    EXPECT_EQ(b.initSeconds, 2);
    EXPECT_EQ(b.countryCode, "DE");
    EXPECT_EQ(b.adaptiveBannerHeight, 90);
    // Banners have no entry of their own, so the 1.5 s comes from "ads". The rewarded format
    // likewise keeps the base revenue of 0.02 next to its own reward settings.
    EXPECT_EQ(b.For(AdFormat::Banner, "x").loadSeconds, 1.5);
    const AdBehaviour& r = b.For(AdFormat::Rewarded, "x");
    EXPECT_EQ(r.rewards, 2);
    EXPECT_EQ(r.rewardLabel, "gold");
    EXPECT_EQ(r.rewardAmount, 5);
    EXPECT_FALSE(r.answers);
    EXPECT_EQ(r.revenue, 0.02);
    const AdBehaviour& u = b.For(AdFormat::Interstitial, "u1");
    ASSERT_TRUE(u.error);
    // The number 204 in the file is the code of NoFill, so giving the number or the name leads to
    // the same error.
    EXPECT_EQ(u.error->code, ErrorCode::NoFill);
    ASSERT_TRUE(u.error->waterfall);
    ASSERT_EQ(u.error->waterfall->networkResponses.size(), 3u);
    EXPECT_EQ(u.error->waterfall->networkResponses[0].error, ErrorCode::AdLoadFailed);
    // A network listed without a code has no error, which differs from having an unknown one.
    EXPECT_FALSE(u.error->waterfall->networkResponses[1].error);
    // 7 is not among the named codes, but it is kept as it is and printed as a number, so
    // unfamiliar codes are not lost.
    EXPECT_EQ(u.error->waterfall->networkResponses[2].error, static_cast<ErrorCode>(7));
    EXPECT_EQ(ToString(static_cast<ErrorCode>(7)), "7");
    EXPECT_EQ(u.loadSeconds, 1.5);
}

TEST_F(MaxFile, BadMembersAreLoggedAndKeepTheirDefaults) {
    // The mistakes sit at every level: the section itself, a format, an unknown format name and
    // two units. Each is logged with its full path, and the rest of the section is still read.
    Write(R"({"max": {"init_seconds": -1, "formats": {"banner": {"answers": "sometimes", "fill": "no"}, "popup": {}},
              "units": {"u": {"error": {"code": 1, "message": "m", "waterfall": "AdMob"}},
                        "w": {"error": {"code": "Nope", "message": "m"}}}}})");
    const Max::Behaviour& b = Simulation();
    // -1 is refused and not raised to 0, so the start delay is the default 0.3 s.
    EXPECT_EQ(b.initSeconds, 0.3);
    EXPECT_TRUE(b.For(AdFormat::Banner, "x").answers);
    EXPECT_TRUE(b.For(AdFormat::Banner, "x").fill);
    // The code and message of this error are valid, but a bad waterfall drops the whole error, so
    // the unit loads normally instead of failing with half a description.
    EXPECT_FALSE(b.For(AdFormat::Interstitial, "u").error);
    EXPECT_TRUE(LogContains("AppLovin: init_seconds in the SDK file must be a number of seconds from 0"));
    EXPECT_TRUE(LogContains("AppLovin: formats.banner.answers in the SDK file has no value \"sometimes\""));
    EXPECT_TRUE(LogContains("AppLovin: formats.popup in the SDK file is not a known field"));
    EXPECT_TRUE(LogContains("AppLovin: units.u.error.waterfall in the SDK file must be an array"));
    EXPECT_TRUE(LogContains("AppLovin: units.w.error.code in the SDK file has no value \"Nope\""));
    EXPECT_FALSE(b.For(AdFormat::Interstitial, "w").error);
}

TEST_F(MaxSim, WithoutASectionEverythingFillsQuickly) {
    const AdBehaviour& b = Simulation().For(AdFormat::Interstitial, "any");
    EXPECT_TRUE(b.fill);
    EXPECT_TRUE(b.answers);
    EXPECT_FALSE(b.error);
    // Many tests wait one second for a load that has no settings, so a slower default would break
    // them.
    EXPECT_LE(b.loadSeconds, 1.0);
    EXPECT_FALSE(b.displayError);
}

}  // namespace
