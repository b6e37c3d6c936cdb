/*
 * Exercises service start-up: the first-open record, the order in which analytics, attribution,
 * remote config, consent and ads come up, and the settings readers built on top. A typical test
 * prepares preferences, clock, device or SDK simulations, calls StartServices, lets time run with
 * Frames or Seconds, then compares state and log lines. Whatever creation itself reads, such as
 * the first-open keys, has to be in place before StartServices. Restart separates two runs while
 * the preference store keeps its contents. Three suites are table driven, and their rows carry
 * both the setup and the expected result.
 */
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <ostream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServicesRig.h"
#include "TevoSDK/Keys.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"
#include "platform/store/PlayerPrefs.h"

namespace {

using namespace Platform;
using namespace Tevo;
using Testing::RigOptions;
namespace Ump = Platform::Sdk::Ump;

class Bootstrap : public Testing::ServicesTest {};

// --- first open -----------------------------------------------------------------------------

struct FirstOpenCase {
    // The label is also the suffix of the generated test name, so GoogleTest needs it unique
    // within the table and made of letters, digits and underscores.
    const char* label;
    // std::nullopt leaves the key unwritten, so a row can tell a missing entry from a stored one.
    // Date and version sit crosswise under each other's key names, and rows must fill them that
    // way to match what the SDK reads.
    std::optional<std::string> storedDate;     // under "tv_prop_first_open_version"
    std::optional<std::string> storedVersion;  // under "tv_prop_first_open_date"
    bool firstOpen;
    std::string dateAfter;
    std::string versionAfter;
};
// GoogleTest finds PrintTo through argument-dependent lookup, so it must stay in the struct's
// namespace. Without it a failing row would be printed as raw bytes instead of its label.
void PrintTo(const FirstOpenCase& c, std::ostream* os) { *os << c.label; }

class FirstOpen : public Bootstrap, public ::testing::WithParamInterface<FirstOpenCase> {};

// The stored values go in before StartServices because the flag is decided at creation. Afterwards
// both keys must be filled, with entries that already existed left as they were.
TEST_P(FirstOpen, CreationDecidesTheFlagFromTheStoredDateAndWritesOnlyWhatIsMissing) {
    const auto& c = GetParam();
    if (c.storedDate) PlayerPrefs::SetString("tv_prop_first_open_version", *c.storedDate);
    if (c.storedVersion) PlayerPrefs::SetString("tv_prop_first_open_date", *c.storedVersion);
    // Local 01:00 three hours ahead of UTC: the UTC date is the day before.
    WallClock::SetUtcOffsetMinutes(180);
    WallClock::SetLocal(DateTime::FromParts(2026, 1, 5, 1, 0, 0, DateTime::Kind::Local));
    StartServices(Testing::Manual());
    EXPECT_EQ(TevoSDK::IsFirstOpen(), c.firstOpen);
    // 01:00 minus 180 minutes is 22:00 on 4 January, so rows without a stored date expect
    // 20260104. Using the local date would give 20260105.
    EXPECT_EQ(PlayerPrefs::GetString("tv_prop_first_open_version"), c.dateAfter);
    EXPECT_EQ(PlayerPrefs::GetString("tv_prop_first_open_date"), c.versionAfter);
    Seconds(2);
    // By now both keys are filled, so a flag worked out again from the store would turn false for
    // the "fresh" row. It has to be decided once and remembered.
    EXPECT_EQ(TevoSDK::IsFirstOpen(), c.firstOpen) << "the flag holds for the whole run";
}

// The flag follows the date alone: "date_only" is a returning user although no version is stored,
// while "version_only" counts as a first open and still keeps its old 1.0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstOpen,
    ::testing::Values(FirstOpenCase{"fresh", std::nullopt, std::nullopt, true, "20260104", "1.0.5"},
                      FirstOpenCase{"returning", "20250101", "1.0.1", false, "20250101", "1.0.1"},
                      FirstOpenCase{"date_only", "20250101", std::nullopt, false, "20250101", "1.0.5"},
                      FirstOpenCase{"version_only", std::nullopt, "1.0.1", true, "20260104", "1.0.1"}),
    [](const auto& info) { return std::string(info.param.label); });

// Two runs share one preference store. The second has a newer app version and a later date, so if
// creation overwrote existing entries, one of the last two checks would fail.
TEST_F(Bootstrap, TheNextRunIsNotAFirstOpenAndAnUpdateChangesNeitherKey) {
    StartServices(Testing::Manual());
    ASSERT_TRUE(TevoSDK::IsFirstOpen());
    const std::string date = PlayerPrefs::GetString(Keys::Prefs::UserPropFirstOpenDate);
    Restart();
    // Version and clock change between the runs, before the second StartServices, so that its
    // creation already sees the new values.
    engine().device().appVersion = "2.0.0";
    WallClock::SetLocal(DateTime::FromParts(2026, 3, 1, 12, 0, 0, DateTime::Kind::Local));
    StartServices(Testing::Manual());
    EXPECT_FALSE(TevoSDK::IsFirstOpen());
    EXPECT_EQ(PlayerPrefs::GetString(Keys::Prefs::UserPropFirstOpenDate), date);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::Prefs::UserPropFirstOpenVersion), "1.0.5");
}

// Covers two ways to get a duplicate: adding the component by hand and reloading the scene that
// contains it. In both the earliest instance wins and the newcomer's object goes.
TEST_F(Bootstrap, ASecondBootstrapDestroysItsOwnObjectAndTheFirstStaysTheInstance) {
    StartServices(Testing::Manual());
    auto extra = GameObject::Create("Copy");
    auto second = extra->AddComponent<TevoSDK>();
    // Removal takes effect at the end of the frame, so one frame must pass before the copy's
    // object tests as gone.
    Frames(1);
    EXPECT_EQ(TevoSDK::Instance(), sdk);
    EXPECT_FALSE(extra) << "the copy's object is gone at the end of the frame";
    const auto first = sdk;  // the scene's builder points `sdk` at the reloaded scene's copy
    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_TRUE(first) << "the instance survives scene loads";
    EXPECT_EQ(TevoSDK::Instance(), first);
    EXPECT_FALSE(sdk) << "the reloaded scene's copy removed itself in the frame it was made";
}

// --- start order ------------------------------------------------------------------------------

struct OrderCase {
    const char* label;
    bool autoInit;
    bool autoCMP;
    // Held as a function so that the simulation is changed inside the test body, just before the
    // start, and not while the table is being built.
    std::function<void()> script;  // the consent SDK's behaviour for this run
    // Marks as returned by Markers, in log order. An empty list means that none of the tracked
    // steps was logged.
    std::vector<std::string> order;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.label; }

// Reduces the log to short marks for the steps whose order matters. Lines without a known prefix
// are dropped, and a step logged twice yields its mark twice, so an unwanted repeat fails the
// comparison. It reads the whole log, which is why the SDK prefixes are spelled out beside the
// untagged "test: ads start".
std::vector<std::string> Markers(const Logger& log) {
    const std::vector<std::pair<std::string, std::string>> kMarks = {
        {"[TevoSDK] AnalyticsManager: Initializing", "analytics"},
        {"[TevoSDK] AppsflyerManager: Auto starting SDK", "attribution now"},
        {"[TevoSDK] RemoteConfig: Check Init", "remote"},
        {"test: ads start", "ads"},
        {"[TevoSDK] GoogleCMPManager: Gathering consent.", "consent"},
        {"[TevoSDK] GoogleCMPManager: Consent Form: Consent has already been gathered or not required", "not required"},
        {"[TevoSDK] GoogleCMPManager: Consent Form success", "form success"},
        {"[TevoSDK] GoogleCMPManager: Consent Form error: ", "consent error"},
        {"[TevoSDK] AppsflyerManager: Manual starting SDK", "attribution after consent"},
    };
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) {
        for (const auto& [text, mark] : kMarks) {
            // With position 0, rfind can match only at the start of the line. A prefix is enough,
            // so "Consent Form error: " matches whatever message follows it.
            if (line.text.rfind(text, 0) == 0) out.push_back(mark);
        }
    }
    return out;
}

class StartOrder : public Bootstrap, public ::testing::WithParamInterface<OrderCase> {};

// Consent outcomes decide what waits: when consent is needed first, ads and attribution come after
// the flow, while analytics and remote config do not wait for it.
TEST_P(StartOrder, ServicesStartInTheirConsentGatedOrder) {
    const auto& c = GetParam();
    c.script();
    RigOptions options;
    options.autoInit = c.autoInit;
    options.autoCMP = c.autoCMP;
    StartServices(options);
    // The wait has to outlast the consent update and the form together. A shorter one would cut
    // the last marks off the rows that show a form.
    Seconds(5);
    EXPECT_EQ(Markers(engine().log()), c.order);
    EXPECT_EQ(adsStarts, c.autoInit ? 1 : 0) << "ads start exactly once";
    // A form pauses game time, so whichever way the flow ended the scale must be back at 1.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

// The order without a consent step: attribution starts right after analytics instead of last.
const std::vector<std::string> kAtOnce = {"analytics", "attribution now", "remote", "ads"};

// Errors do not stop the start: "form_error" and "update_error" end with the same ads and
// attribution marks as "form_accepted". "consent_step_off" skips the form even inside the consent
// region, and "auto_init_off" starts nothing although its consent switch is on.
INSTANTIATE_TEST_SUITE_P(
    Table, StartOrder,
    ::testing::Values(
        OrderCase{"consent_given", true, true, [] { Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained; }, kAtOnce},
        OrderCase{"consent_step_off", true, false, [] { Ump::Simulation().inConsentRegion = true; }, kAtOnce},
        OrderCase{"not_required_after_update", true, true, [] {},
                  {"analytics", "remote", "consent", "not required", "ads", "attribution after consent"}},
        OrderCase{"form_accepted", true, true, [] { Ump::Simulation().inConsentRegion = true; },
                  {"analytics", "remote", "consent", "form success", "ads", "attribution after consent"}},
        OrderCase{"form_error", true, true,
                  [] {
                      Ump::Simulation().inConsentRegion = true;
                      Ump::Simulation().formError = Ump::FormError{1, "Form unavailable"};
                  },
                  {"analytics", "remote", "consent", "consent error", "ads", "attribution after consent"}},
        OrderCase{"update_error", true, true, [] { Ump::Simulation().updateError = Ump::FormError{2, "Offline"}; },
                  {"analytics", "remote", "consent", "consent error", "ads", "attribution after consent"}},
        OrderCase{"form_throws", true, true,
                  [] {
                      // An exception leaves neither a success nor an error mark, yet ads and
                      // attribution still follow, so the flow's completion has to run on this path
                      // too.
                      Ump::Simulation().inConsentRegion = true;
                      Ump::Simulation().formThrows = "no activity";
                  },
                  {"analytics", "remote", "consent", "ads", "attribution after consent"}},
        OrderCase{"auto_init_off", false, true, [] {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Complements the "consent_given" row, which checks the order after five seconds: here a single
// frame must be enough, with no gathering logged.
TEST_F(Bootstrap, WithConsentGivenEverythingStartsInTheFirstFrame) {
    Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
    StartServices();
    Frames(1);
    EXPECT_EQ(adsStarts, 1);
    EXPECT_TRUE(appsflyer->IsStarted());
    EXPECT_TRUE(HasLine("RemoteConfig: Check Init"));
    EXPECT_FALSE(HasLine("GoogleCMPManager: Gathering consent."));
}

// The tracking completion is called twice in one run, first with consent present and then without
// it, to reach both branches by hand.
TEST_F(Bootstrap, TheTrackingCompletionStartsAdsWhenConsentAllowsElseGathersConsentFirst) {
    Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
    StartServices(Testing::Manual());
    Frames(1);
    TevoSDK::OnRequestATTrackingComplete();
    EXPECT_EQ(adsStarts, 1) << "consent is given: the consent flow's end runs at once";
    EXPECT_TRUE(HasLine("AppsflyerManager: Manual starting SDK"));
    EXPECT_FALSE(HasLine("GoogleCMPManager: Gathering consent."));
    // Clearing the consent state makes the second call take the gathering branch, although the
    // services are already running.
    Ump::ConsentInformation::Reset();
    TevoSDK::OnRequestATTrackingComplete();
    EXPECT_TRUE(HasLine("GoogleCMPManager: Gathering consent."));
    // Still 1 because gathering has only begun; the second ads start comes when the flow ends,
    // within the next second. Attribution is asked to start again too and only reports that it is
    // already running.
    EXPECT_EQ(adsStarts, 1);
    Seconds(1);
    EXPECT_EQ(adsStarts, 2);
    EXPECT_TRUE(HasLine("AppsflyerManager: AppsflyerSDK already started"));
}

// --- settings asset ---------------------------------------------------------------------------

std::string BuiltInText() {
    std::ifstream in(std::string(TEVO_RESOURCES_DIR) + "/TevoSdkSettings.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Load and a direct Parse of the same file must agree, and the single values then pin the file's
// contents. Editing the built-in settings means updating these numbers as well.
TEST_F(Bootstrap, TheBuiltInSettingsAssetLoadsWithoutAnErrorAndCarriesTheFileValues) {
    const auto settings = SdkSettings::Load();
    const auto switches = TevoSdkSwitches::Load();
    // Checked before the Parse below, so that the tagged lines seen here come from the two Load
    // calls alone.
    EXPECT_TRUE(TaggedLines().empty()) << (TaggedLines().empty() ? "" : TaggedLines().front());
    EXPECT_TRUE(*settings == SdkSettings::Parse(BuiltInText()));
    EXPECT_EQ(settings->SESSION_TIME_OUT, 1800);
    EXPECT_EQ(settings->MEDIATION, AdNetwork::Admob);
    EXPECT_EQ(settings->CMP_TEST_DEVICES, std::vector<std::string>{"00000000000000000000000000000001"});
    EXPECT_EQ(settings->PLAY_LOADING_TEMPLATE, "Ads/PlayLoading");
    // A fatal assertion, because the lines below index into the list and would read past its end
    // if it were shorter.
    ASSERT_EQ(settings->ADMOB_AD_UNIT.size(), 12u);
    EXPECT_EQ(settings->ADMOB_AD_UNIT[2].size, AdUnitSize::MREC);
    EXPECT_EQ(settings->ADMOB_AD_UNIT[6].TimeRefresh(), 30);
    EXPECT_EQ(settings->APPLOVIN_AD_UNIT.size(), 6u);
    EXPECT_TRUE(switches.autoInit && switches.autoATT && switches.autoCMP && !switches.autoNotification);
    EXPECT_EQ(SdkSettings::SettingsFullPath(), "Assets/TevoSDK/Resources/TevoSdkSettings.asset");
}

struct BadSettingsCase {
    const char* label;
    // Changes the parsed built-in settings in place, so each row starts from intact data and
    // breaks one thing.
    std::function<void(nlohmann::json&)> damage;
    std::string line;
    // Tells whether the result holds the fallback; some rows also check that neighbouring values
    // survived.
    std::function<bool(const SdkSettings&)> keeps;
};
void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.label; }

class BadSettings : public Bootstrap, public ::testing::WithParamInterface<BadSettingsCase> {};

// The damaged JSON is turned back into text so that it passes through the same Parse as the file.
// Comparing against a one-element vector rules out further tagged lines as well as a missing one.
TEST_P(BadSettings, ADamagedEntryLogsOneLineAndKeepsTheFreshAssetValue) {
    const auto& c = GetParam();
    auto json = nlohmann::json::parse(BuiltInText());
    c.damage(json);
    const SdkSettings s = SdkSettings::Parse(json.dump());
    EXPECT_EQ(TaggedLines(), std::vector<std::string>{c.line});
    EXPECT_TRUE(c.keeps(s));
}

// Fallbacks are the values of a fresh asset, not of the file: a negative wait becomes 60, and a
// text "1800" becomes 0 instead of being converted. Enum names are case sensitive, so "AdMob" is
// refused. Damage inside one ad unit costs only that field, as the list keeps its 12 entries; a
// document that is not an object costs everything.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSettings,
    ::testing::Values(
        BadSettingsCase{"enum_case", [](auto& j) { j["MEDIATION"] = "AdMob"; },
                        "TevoSdkSettings: MEDIATION has no value \"AdMob\"; using None",
                        [](const SdkSettings& s) { return s.MEDIATION == AdNetwork::None && s.OPEN_AD_NETWORK == AdNetwork::Admob; }},
        BadSettingsCase{"number_as_text", [](auto& j) { j["SESSION_TIME_OUT"] = "1800"; },
                        "TevoSdkSettings: SESSION_TIME_OUT must be a whole number; using 0",
                        [](const SdkSettings& s) { return s.SESSION_TIME_OUT == 0; }},
        BadSettingsCase{"missing", [](auto& j) { j.erase("APPSFLYER_APP_ID"); },
                        "TevoSdkSettings: APPSFLYER_APP_ID is missing; using \"\"",
                        [](const SdkSettings& s) { return s.APPSFLYER_APP_ID.empty(); }},
        BadSettingsCase{"negative_wait", [](auto& j) { j["WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT"] = -5; },
                        "TevoSdkSettings: WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT must be a whole number from 0; using 60",
                        [](const SdkSettings& s) { return s.WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT == 60; }},
        BadSettingsCase{"unit_type", [](auto& j) { j["ADMOB_AD_UNIT"][1]["type"] = "banner"; },
                        "TevoSdkSettings: ADMOB_AD_UNIT[1]: type has no value \"banner\"; using Banner",
                        [](const SdkSettings& s) { return s.ADMOB_AD_UNIT.size() == 12 && s.ADMOB_AD_UNIT[1].name == "banner"; }},
        BadSettingsCase{"not_json", [](auto& j) { j = nlohmann::json::array(); },
                        "TevoSdkSettings: not a JSON object; using a fresh asset",
                        [](const SdkSettings& s) { return s.ADMOB_AD_UNIT.empty() && s.WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT == 60; }}),
    [](const auto& info) { return std::string(info.param.label); });

// --- DataSdkManager ---------------------------------------------------------------------------

TEST_F(Bootstrap, TheSessionTimeOutBelowTenReadsAsHalfAnHour) {
    // The limit lies between 9 and 10: a stored 9 reads as 1800 seconds, while 10 is returned
    // unchanged. Each pair gets its own run because the settings are handed over at the start.
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{{0, 1800}, {5, 1800}, {9, 1800}, {10, 10}, {600, 600}}) {
        SdkSettings s;
        s.SESSION_TIME_OUT = stored;
        Restart();
        StartServices(Testing::Manual(s));
        EXPECT_EQ(DataSdkManager::SESSION_TIME_OUT(), read) << stored;
    }
}

// StartServices is deliberately not called. The readers must still answer: a fresh timeout of 0
// falls under the limit of ten and reads as 1800, lists come back empty and single entries test
// false.
TEST_F(Bootstrap, WithoutAnInstanceTheSettingsReadAsAFreshAsset) {
    EXPECT_EQ(DataSdkManager::SESSION_TIME_OUT(), 1800);
    EXPECT_EQ(DataSdkManager::MEDIATION(), AdNetwork::None);
    EXPECT_EQ(DataSdkManager::WAIT_REMOTE_BEFORE_AUTO_INIT_ADUNIT(), 60);
    EXPECT_TRUE(DataSdkManager::IS_CAN_SHOW_BANNER_DEFAULT());
    EXPECT_TRUE(DataSdkManager::GetAdmobAdUnit(AdUnitType::Interstitial, "").empty());
    EXPECT_FALSE(DataSdkManager::ADMOB_OPENAD_UNIT());
    EXPECT_FALSE(DataSdkManager::PLAY_LOADING_TEMPLATE());
}

// Type and name both have to match. The banner list includes "mrec" because MREC is a size of a
// banner unit and not a type of its own.
TEST_F(Bootstrap, AdUnitListsFilterByTypeAndOptionallyByName) {
    StartServices(Testing::Manual());
    const auto names = [](const std::vector<AdUnitValue>& units) {
        std::vector<std::string> out;
        for (const auto& u : units) out.push_back(u.name);
        return out;
    };
    EXPECT_EQ(names(DataSdkManager::GetAdmobAdUnit(AdUnitType::Interstitial, "inter open")), std::vector<std::string>{"inter open"});
    EXPECT_EQ(names(DataSdkManager::ADMOB_INTERS_UNIT()), (std::vector<std::string>{"interstitial", "inter open"}));
    EXPECT_EQ(names(DataSdkManager::ADMOB_BANNER_UNIT()), (std::vector<std::string>{"banner", "mrec"}));
    EXPECT_TRUE(DataSdkManager::GetAdmobAdUnit(AdUnitType::Interstitial, "reward").empty());
    EXPECT_TRUE(DataSdkManager::ADMOB_NATIVE_UNIT().empty()) << "the file has NativeCustom units only";
    ASSERT_TRUE(DataSdkManager::ADMOB_OPENAD_UNIT());
    EXPECT_EQ(DataSdkManager::ADMOB_OPENAD_UNIT()->name, "app_open");
    EXPECT_EQ(DataSdkManager::APPLOVIN_AD_UNITS().size(), 6u);
    // Changing the returned list must not reach the settings, so a second call has to show the
    // original name.
    auto copy = DataSdkManager::ADMOB_INTERS_UNIT();
    copy[0].name = "changed";
    EXPECT_EQ(DataSdkManager::ADMOB_INTERS_UNIT()[0].name, "interstitial") << "callers get new lists";
}

// The readers are phrased the other way round from the remote switch: "false" for ad_inters_active
// makes IsRemoveInters true. Before any value has arrived the switch counts as on, so nothing is
// removed.
TEST_F(Bootstrap, ARemoteSwitchTakesEffectAtTheNextReadAndAMissingValueReadsAsOn) {
    StartServices();
    EXPECT_FALSE(DataSdkManager::IsRemoveInters());
    // Set after the start but still in time, because the values are picked up during the second
    // that follows.
    Sdk::Firebase::Simulation().remoteValues = {{"ad_inters_active", "false"}};
    Seconds(1);
    ASSERT_TRUE(RemoteConfig::IsInitCompleted());
    EXPECT_TRUE(DataSdkManager::IsRemoveInters());
    EXPECT_FALSE(DataSdkManager::IsRemoveBanner());
    EXPECT_FALSE(DataSdkManager::IsOpenAdShowInFirstOpen());
}

struct DivideCase {
    const char* remote;
    std::int64_t read;
    // Whether the "cannot divide" line is expected, which is not the same as whether the default
    // is used.
    bool logged;
};

// Zero and negative numbers parse but cannot serve as a divisor, so they give 1000000 and a log
// line. "many" is no number and gives the same default without that line.
TEST_F(Bootstrap, ARemoteDivisorThatCannotDivideFallsBackToTheDefaultWithOneLine) {
    for (const auto& c : {DivideCase{"1000", 1000, false}, DivideCase{"0", 1000000, true}, DivideCase{"-5", 1000000, true},
                          DivideCase{"many", 1000000, false}}) {
        Restart();
        Sdk::Firebase::Simulation().remoteValues = {{"ad_admob_value_divide", c.remote}};
        StartServices();
        Seconds(1);
        ASSERT_TRUE(RemoteConfig::IsInitCompleted());
        EXPECT_EQ(DataSdkManager::AdmobAdValueDivide(), c.read) << c.remote;
        const std::string line = std::string("DataSdkManager: ad_admob_value_divide of ") + c.remote + " cannot divide; using 1000000";
        // Counted after exactly one read in this run, so a row that logs must show the line once.
        EXPECT_EQ(CountLine(line), c.logged ? 1u : 0u) << c.remote;
    }
}

// After Restart the counters are read without starting services again, so the values must come
// from the store. One is read by its literal key, which pins the stored name.
TEST_F(Bootstrap, ImpressionCountersLiveInThePreferenceStoreAcrossRuns) {
    StartServices(Testing::Manual());
    EXPECT_EQ(DataSdkManager::UserPropAdTotal(), 0);
    DataSdkManager::SetUserPropAdInterstitial(2);
    DataSdkManager::SetUserPropAdReward(3);
    DataSdkManager::SetUserPropAdTotal(5);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("tv_prop_ad_interstitial"), 2);
    EXPECT_EQ(DataSdkManager::UserPropAdReward(), 3);
    EXPECT_EQ(DataSdkManager::UserPropAdTotal(), 5);
}

// Pins the crosswise keys that the first-open tests rely on. Straightening them on one side would
// make a stored version be read as a date, and the other way round.
TEST_F(Bootstrap, TheCrossedFirstOpenKeysAreBuiltFromTheOtherPropertyName) {
    EXPECT_EQ(Keys::Prefs::ConvertKeyUserProp(Keys::UserProperty::FirstOpenDate), Keys::Prefs::UserPropFirstOpenVersion);
    EXPECT_EQ(Keys::Prefs::ConvertKeyUserProp(Keys::UserProperty::FirstOpenVersion), Keys::Prefs::UserPropFirstOpenDate);
    EXPECT_EQ(Keys::Prefs::ConvertKeyRemote("ad_inters_active"), "tv_rc_ad_inters_active");
    EXPECT_STREQ(Keys::Event::AppSessionStart, "app_sesion_start");
}

}  // namespace
