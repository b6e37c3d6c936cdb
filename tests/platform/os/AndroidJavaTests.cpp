/*
 * Exercises a simulated Java bridge: looking up a plugin class, calling a static method on it, and
 * the faults that either step can raise. The answer is computed by default and can be replaced, or
 * turned into a fault, through the "android_plugins" section of the JSON file or the simulation's
 * settings. Java objects are held by counted handles that scope releases, so the tests check the
 * live count after successes and failures alike.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/os/AndroidJava.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Os;
using Platform::Sdk::Recorder;

namespace {

class AndroidJavaTest : public Testing::EngineFixture {
protected:
    void UseFile(const std::string& json) {
        const auto file = dataDir() / "sdk.json";
        std::ofstream(file) << json;
        Sdk::SdkConfig::Get().file = file.string();
    }
    // Both handles are locals, so they are released whether the call returns or throws. The
    // activity is passed by address and has to outlive the call.
    static float Height(int widthDp) {
        const auto activity = AndroidJava::CurrentActivity();
        const AndroidJavaClass plugin(kTevoVortaPluginClass);
        return plugin.CallStaticFloat("getAdaptiveBannerHeight", {&activity, widthDp, true});
    }
};

TEST_F(AndroidJavaTest, ThePluginAnswersTheSimulatedAdaptiveHeightAndIsRecorded) {
    EXPECT_EQ(Height(411), 64.f);
    EXPECT_EQ(Height(320), 50.f);
    const auto& records = Recorder::Get().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].backend, "android");
    EXPECT_EQ(records[0].kind, "plugin_call");
    EXPECT_EQ(records[0].name, "com.tevo.plugin.vorta.TevoVortaPlugin.getAdaptiveBannerHeight");
    // The three arguments come first, then the result at index 3, stored as a double.
    ASSERT_EQ(records[0].params.size(), 4u);
    EXPECT_EQ(records[0].params[3].first, "result");
    EXPECT_EQ(std::get<double>(records[0].params[3].second), 64.0);
    EXPECT_EQ(AndroidJava::LiveHandles(), 0);
}

TEST_F(AndroidJavaTest, UnknownClassesAndMethodsThrowAndReleaseTheirHandles) {
    EXPECT_THROW(AndroidJavaClass("com.example.Missing"), AndroidJavaException);
    {
        const auto activity = AndroidJava::CurrentActivity();
        const AndroidJavaClass plugin(kTevoVortaPluginClass);
        EXPECT_EQ(AndroidJava::LiveHandles(), 2);
        EXPECT_THROW(plugin.CallStaticFloat("getBannerHeight", {&activity, 320, true}), AndroidJavaException);
        // Leaving out the final bool changes the signature, so no method matches although the name
        // is right.
        EXPECT_THROW(plugin.CallStaticFloat("getAdaptiveBannerHeight", {&activity, 320}), AndroidJavaException)
            << "the signature is part of the method";
    }
    EXPECT_EQ(AndroidJava::LiveHandles(), 0);
    const auto& records = Recorder::Get().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].params.back().first, "error");
}

TEST_F(AndroidJavaTest, TheSdkFileSetsTheAnswerAndTheFault) {
    UseFile(R"({"android_plugins": {"adaptive_banner_height": 72.5}})");
    // The file's value replaces the computed one, which for 320 is 50. 72.5 is exact in a float,
    // so comparing for equality works.
    EXPECT_EQ(Height(320), 72.5f);
    AndroidPluginSimulation().fault = PluginFault::Throws;
    EXPECT_THROW(Height(320), AndroidJavaException);
}

TEST_F(AndroidJavaTest, AFaultNamedInTheSdkFileTakesEffectAndABadOneIsLoggedAndIgnored) {
    UseFile(R"({"android_plugins": {"fault": "missing_class"}})");
    EXPECT_THROW(Height(320), AndroidJavaException);
    Restart();
    UseFile(R"({"android_plugins": {"fault": "sometimes", "height": 3}})");
    // 50 is the normal answer for 320, so neither the unknown fault name nor the unknown field
    // "height" had any effect beyond the log.
    EXPECT_EQ(Height(320), 50.f);
    EXPECT_TRUE(LogContains("fault"));
    EXPECT_TRUE(LogContains("height"));
}

}  // namespace
