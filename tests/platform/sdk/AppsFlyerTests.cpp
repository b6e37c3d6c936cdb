/*
 * Drives the simulated AppsFlyer SDK through its calls and checks what comes out in two places:
 * the entries left in the Recorder and the texts that reach the conversion listener. Tests that
 * wait for an answer script Simulation() first, then call InitSDK and StartSDK, then move the
 * fixture's time forward, because the listener is answered from a queue and not inside the call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdk/AppsFlyer.h"
#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Sdk;
namespace Af = Platform::Sdk::AppsFlyer;

namespace {

class AppsFlyerSim : public Testing::EngineFixture {
protected:
    std::vector<std::string> heard;
    // Each callback adds its own prefix before appending to the shared vector, so one comparison
    // shows which callback ran, with what text and in what order. The lambdas capture the fixture,
    // so they are valid only while the running test's object exists.
    Af::ConversionListener Listener() {
        return {[this](const std::string& d) { heard.push_back("success " + d); },
                [this](const std::string& d) { heard.push_back("fail " + d); },
                [this](const std::string& d) { heard.push_back("open " + d); },
                [this](const std::string& d) { heard.push_back("open fail " + d); }};
    }
};

TEST_F(AppsFlyerSim, RecordsInitStartTextEventsAndRevenueInOrder) {
    Af::SetIsDebug(true);
    Af::InitSDK("KEY", "app.id", Listener());
    Af::EnableTCFDataCollection(true);
    Af::StartSDK();
    Af::SendEvent("level_start", {{"level_id", "0003"}, {"total_num", "12"}});
    Af::LogAdRevenue({"admob_native", Af::MediationNetwork::GoogleAdMob, "USD", 0.002}, {{"ad_unit", "u"}, {"ad_type", "Banner"}});
    EXPECT_TRUE(Af::IsDebug());
    EXPECT_TRUE(Af::TCFDataCollection());
    EXPECT_TRUE(Af::IsStarted());
    EXPECT_EQ(Af::DevKey(), "KEY");

    const auto& r = Recorder::Get().Records();
    // Six calls leave four records: SetIsDebug and EnableTCFDataCollection change state that can
    // be read back, but record nothing.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, "init");
    EXPECT_EQ(r[0].params, (RecordParams{{"dev_key", std::string("KEY")}, {"app_id", std::string("app.id")}}));
    EXPECT_EQ(r[1].kind, "start");
    EXPECT_EQ(r[2].kind, "event");
    EXPECT_EQ(r[2].params, (RecordParams{{"level_id", std::string("0003")}, {"total_num", std::string("12")}}));
    EXPECT_EQ(r[3].kind, "revenue");
    // The four fields of the ad revenue come first, with the network enum written as its name and
    // the amount kept as a number; the caller's extra pairs follow in the order given.
    EXPECT_EQ(r[3].params, (RecordParams{{"monetization_network", std::string("admob_native")},
                                         {"mediation_network", std::string("GoogleAdMob")},
                                         {"currency", std::string("USD")},
                                         {"revenue", 0.002},
                                         {"ad_unit", std::string("u")},
                                         {"ad_type", std::string("Banner")}}));
    for (const auto& rec : r) EXPECT_EQ(rec.backend, "appsflyer");
}

TEST_F(AppsFlyerSim, TheFirstStartAnswersTheConversionListenerOnceFromTheQueue) {
    Af::Simulation().conversionSeconds = 1.0;
    Af::InitSDK("KEY", "app", Listener());
    Af::StartSDK();
    Af::StartSDK();
    // With the delay at 1.0, 0.9 seconds is still too early and the next 0.2 passes it. The later
    // 2 seconds would expose a second answer queued by the repeated StartSDK.
    Seconds(0.9);
    EXPECT_TRUE(heard.empty());
    Seconds(0.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"success " + Af::Behaviour{}.conversionData}));
    Seconds(2);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AppsFlyerSim, AScriptedConversionErrorAndAppOpenAttributionReachTheirCallbacks) {
    // A non-empty error sends the conversion answer to the failure callback in place of the
    // success one. The app-open answer is independent of it and arrives after it.
    Af::Simulation().conversionError = "network";
    Af::Simulation().appOpenAttribution = R"({"link":"x"})";
    Af::InitSDK("KEY", "app", Listener());
    Af::StartSDK();
    Seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"fail network", R"(open {"link":"x"})"}));
}

TEST_F(AppsFlyerSim, TheSdkLogLineIsWrittenOnlyInDebugMode) {
    Af::AFLog("didReceiveConversionData", "{}");
    EXPECT_FALSE(LogContains("didReceiveConversionData"));
    Af::SetIsDebug(true);
    Af::AFLog("didReceiveConversionData", "{}");
    EXPECT_TRUE(LogContains("AppsFlyer: didReceiveConversionData called with {}"));
}

}  // namespace
