/*
 * Checks how the "settings" section of a JSON file is laid over the built-in settings asset. Each
 * test writes the file first, then loads the settings, either through StartServices or by calling
 * SdkSettings::Load itself, and compares the fields with the error lines in the current engine's
 * log. A refused field costs one error line and keeps its built-in value, while the valid fields
 * beside it still apply. A section that is not an object is dropped whole.
 */
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/SdkConfig.h"

namespace {

using namespace Platform;
using namespace Tevo;

// The "settings" section of the simulated SDKs' file over the built-in "TevoSdkSettings".
class SettingsOverride : public Testing::ServicesTest {
protected:
    // Puts the JSON into the test's data folder and points SdkConfig at it. Call it before
    // StartServices or SdkSettings::Load, because the section is applied where the asset is
    // loaded.
    void WriteSdkFile(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before anything can load it.
        std::ofstream(path) << json;
        Sdk::SdkConfig::Get().file = path.string();
    }
    // Reads the log of whichever engine is current at the call and keeps the error level only, so
    // warnings and plain lines from starting the services cannot upset the exact comparisons.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& line : Engine::Current().log().Lines()) {
            if (line.level == LogLevel::Error) out.push_back(line.text);
        }
        return out;
    }
};

TEST_F(SettingsOverride, TheSectionOverridesTheFieldsItNamesWhereTheGameLoadsTheAsset) {
    // The values differ from the built-in ones, so a skipped override would show: the mediation is
    // Admob without the file, the session timeout 1800 and the remote wait 60. NATIVE_AD_NETWORK
    // and the AdMob units are left out on purpose, to be checked as untouched.
    WriteSdkFile(R"({"settings": {
        "MEDIATION": "Applovin", "OPEN_AD_NETWORK": "None", "IS_CAN_SHOW_BANNER_DEFAULT": false,
        "IS_OPENAD_SHOW_IN_FIRST_OPEN": true, "SESSION_TIME_OUT": 60, "WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT": 5,
        "CMP_DEBUG_GEO": "EEA", "CMP_TEST_DEVICES": [], "PLAY_LOADING_TEMPLATE": "",
        "INTERS_SHOW_EDITOR_STATUS": "AdNotAvailable",
        "APPLOVIN_AD_UNIT": [{"name": "interstitial", "adUnitId": "max-1", "type": "Interstitial"},
                             {"name": "reward", "adUnitId": "max-2", "type": "Video", "isManualLoad": true}]}})");
    // Manual() leaves the bootstrap unstarted. The managers still wake at once, which is enough
    // for the DataSdkManager getters below to answer.
    StartServices(Testing::Manual());

    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(DataSdkManager::MEDIATION(), AdNetwork::Applovin);
    EXPECT_EQ(DataSdkManager::OPEN_AD_NETWORK(), AdNetwork::None);
    EXPECT_EQ(DataSdkManager::NATIVE_AD_NETWORK(), AdNetwork::Admob) << "a field left out keeps the built-in value";
    EXPECT_FALSE(DataSdkManager::IS_CAN_SHOW_BANNER_DEFAULT());
    EXPECT_TRUE(DataSdkManager::IS_OPENAD_SHOW_IN_FIRST_OPEN());
    EXPECT_EQ(DataSdkManager::SESSION_TIME_OUT(), 60);
    EXPECT_EQ(DataSdkManager::WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT(), 5);
    EXPECT_EQ(DataSdkManager::CMP_DEBUG_GEO(), GoogleCmpDebugGeography::EEA);
    EXPECT_TRUE(DataSdkManager::CMP_TEST_DEVICES().empty());
    EXPECT_FALSE(DataSdkManager::PLAY_LOADING_TEMPLATE());
    EXPECT_EQ(DataSdkManager::INTERS_SHOW_EDITOR_STATUS(), AdShowStatus::AdNotAvailable);

    const auto units = DataSdkManager::APPLOVIN_AD_UNITS();
    // An ASSERT, since the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(units.size(), 2u) << "a unit list replaces the whole list";
    EXPECT_EQ(units[0].adUnitId, "max-1");
    EXPECT_EQ(units[0].type, AdUnitType::Interstitial);
    EXPECT_TRUE(units[0].isShowAfterLoaded) << "members left out take a new record's values";
    EXPECT_TRUE(units[1].isManualLoad);
    EXPECT_EQ(DataSdkManager::ADMOB_INTERS_UNIT().size(), 2u) << "the other list keeps the built-in units";
}

// One row of the table of refused fields. `keeps` is asked whether the loaded settings still hold
// the built-in value; rows with no value to compare just return true.
struct BadOverride {
    const char* label;
    const char* fields;  // members of the section besides a valid "MEDIATION": "Applovin"
    std::function<bool(const SdkSettings&)> keeps;
    // The complete text of the error line, compared for equality and not as a part.
    const char* line;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const BadOverride& c, std::ostream* os) { *os << c.label; }

// SettingsOverride already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BadOverrides : public SettingsOverride, public ::testing::WithParamInterface<BadOverride> {};

TEST_P(BadOverrides, AWrongFieldGetsOneLineAndTheBuiltInValueWhileTheOthersApply) {
    const auto& c = GetParam();
    // `fields` is pasted in after a comma, so it must be one or more complete JSON members with no
    // comma at the end. The row "wait_negative" gives {"settings": {"MEDIATION": "Applovin",
    // "WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT": -1}}.
    WriteSdkFile(std::string(R"({"settings": {"MEDIATION": "Applovin", )") + c.fields + "}}");
    const auto settings = SdkSettings::Load();
    EXPECT_EQ(settings->MEDIATION, AdNetwork::Applovin);
    EXPECT_TRUE(c.keeps(*settings));
    // Comparing the whole list also fails when a second error line appears.
    EXPECT_EQ(Errors(), std::vector<std::string>{c.line});
}

// The built-in lists: twelve AdMob units starting with the app-open one, six AppLovin units.
bool BuiltInAdmobUnits(const SdkSettings& s) { return s.ADMOB_AD_UNIT.size() == 12 && s.ADMOB_AD_UNIT[0].name == "app_open"; }
bool BuiltInApplovinUnits(const SdkSettings& s) {
    return s.APPLOVIN_AD_UNIT.size() == 6 && s.APPLOVIN_AD_UNIT[0].name == "app_open";
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores. One bad member refuses a whole unit list: in "unit_bad_member" record 0 is
// valid, yet the type of record 1 leaves all twelve built-in units in place. "timeout_beyond_int"
// uses 3000000000, which is above the int limit of 2147483647 and must be refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOverrides,
    ::testing::Values(
        BadOverride{"unknown_field", R"("MEDIATON": "Admob")", [](const SdkSettings&) { return true; },
                    "TevoSdkSettings: MEDIATON in the SDK file is not a known field; it is ignored"},
        BadOverride{"enum_by_number", R"("OPEN_AD_NETWORK": 3)",
                    [](const SdkSettings& s) { return s.OPEN_AD_NETWORK == AdNetwork::Admob; },
                    "TevoSdkSettings: OPEN_AD_NETWORK in the SDK file must be a name (one of None, Admob, Ironsource, "
                    "Applovin); it is ignored"},
        BadOverride{"enum_case", R"("NATIVE_AD_NETWORK": "admob")",
                    [](const SdkSettings& s) { return s.NATIVE_AD_NETWORK == AdNetwork::Admob; },
                    "TevoSdkSettings: NATIVE_AD_NETWORK in the SDK file has no value \"admob\" (one of None, Admob, "
                    "Ironsource, Applovin); it is ignored"},
        BadOverride{"switch_as_text", R"("IS_CAN_SHOW_BANNER_DEFAULT": "false")",
                    [](const SdkSettings& s) { return s.IS_CAN_SHOW_BANNER_DEFAULT; },
                    "TevoSdkSettings: IS_CAN_SHOW_BANNER_DEFAULT in the SDK file must be true or false; it is ignored"},
        BadOverride{"wait_negative", R"("WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT": -1)",
                    [](const SdkSettings& s) { return s.WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT == 60; },
                    "TevoSdkSettings: WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT in the SDK file must be a whole number from 0 to "
                    "2147483647; it is ignored"},
        BadOverride{"timeout_beyond_int", R"("SESSION_TIME_OUT": 3000000000)",
                    [](const SdkSettings& s) { return s.SESSION_TIME_OUT == 1800; },
                    "TevoSdkSettings: SESSION_TIME_OUT in the SDK file must be a whole number from -2147483648 to "
                    "2147483647; it is ignored"},
        BadOverride{"privacy_button", R"("CMP_PRIVACY_BUTTON": "Canvas/Privacy")", [](const SdkSettings&) { return true; },
                    "TevoSdkSettings: CMP_PRIVACY_BUTTON in the SDK file cannot be set: it is a button of a scene; it is ignored"},
        BadOverride{"unit_list_not_array", R"("ADMOB_AD_UNIT": {"name": "banner"})",
                    BuiltInAdmobUnits,
                    "TevoSdkSettings: ADMOB_AD_UNIT in the SDK file must be an array of ad unit records; it is ignored"},
        BadOverride{"unit_bad_member", R"("ADMOB_AD_UNIT": [{"name": "a", "type": "Banner"}, {"name": "b", "type": "Rewarded"}])",
                    BuiltInAdmobUnits,
                    "TevoSdkSettings: ADMOB_AD_UNIT[1].type in the SDK file has no value \"Rewarded\" (one of Banner, "
                    "Interstitial, Video, Native, OpenAd, NativeCustom); ADMOB_AD_UNIT keeps its built-in list"},
        BadOverride{"unit_unknown_member", R"("APPLOVIN_AD_UNIT": [{"name": "a", "unitId": "x"}])",
                    BuiltInApplovinUnits,
                    "TevoSdkSettings: APPLOVIN_AD_UNIT[0].unitId in the SDK file is not a known field; APPLOVIN_AD_UNIT "
                    "keeps its built-in list"},
        BadOverride{"unit_not_record", R"("APPLOVIN_AD_UNIT": ["interstitial"])",
                    BuiltInApplovinUnits,
                    "TevoSdkSettings: APPLOVIN_AD_UNIT[0] in the SDK file must be an ad unit record; APPLOVIN_AD_UNIT keeps "
                    "its built-in list"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsOverride, ADeeplyNestedOverrideIsRefusedWholeAndASectionThatIsNoObjectIsIgnored) {
    std::string deep;
    // 100,000 levels are far beyond the limit of 64, and deep enough that code recursing once per
    // level could run out of stack.
    for (int i = 0; i < 100'000; ++i) deep += "[";
    for (int i = 0; i < 100'000; ++i) deep += "]";
    WriteSdkFile(R"({"settings": {"MEDIATION": "Applovin", "CMP_TEST_DEVICES": )" + deep + "}}");
    auto settings = SdkSettings::Load();
    EXPECT_EQ(settings->MEDIATION, AdNetwork::Applovin);
    EXPECT_EQ(settings->CMP_TEST_DEVICES, std::vector<std::string>{"00000000000000000000000000000001"});
    EXPECT_EQ(Errors(), std::vector<std::string>{"TevoSdkSettings: CMP_TEST_DEVICES in the SDK file nests deeper than 64 levels; it is ignored"});

    // Starts on a new engine with an empty error list; otherwise the nesting line from above would
    // still be in Errors() and break the exact comparison below.
    Restart();
    WriteSdkFile(R"({"settings": ["MEDIATION", "Applovin"]})");
    settings = SdkSettings::Load();
    // Shows both that the section was ignored and that the Applovin override of the first load did
    // not stay behind.
    EXPECT_EQ(settings->MEDIATION, AdNetwork::Admob);
    EXPECT_EQ(Errors(), std::vector<std::string>{"SdkConfig: section \"settings\" must be an object; it is ignored"});
}

}  // namespace
