/*
 * Checks which source answers a configuration read and what each outcome of a fetch leaves behind.
 * A read tries the live text, then the copy stored under the tv_rc_ prefix, then the caller's
 * default, and last the default from the asset. The tests fill these sources separately to show
 * where a read stops. Others script the simulated back end before the services start, then count
 * listeners and compare log lines and stored copies. The last ones check how the asset's entries
 * get their types.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <ostream>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/RemoteConfigDefaultSettings.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"
#include "platform/store/PlayerPrefs.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Fb = Platform::Sdk::Firebase;
namespace Ump = Platform::Sdk::Ump;

class Remote : public Testing::ServicesTest {
protected:
    // Runs before each test body, so consent already reads as obtained when the services start.
    void SetUp() override { Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained; }
};

// These three turn results into text, so one table column can hold the expected value of every
// getter.
std::string B(bool v) { return v ? "true" : "false"; }
std::string L(std::int64_t v) { return std::to_string(v); }
std::string D(double v) { return fmt::format("{}", v); }

// --- the read rule -----------------------------------------------------------------------------

struct ReadCase {
    // Also becomes part of the test's name, so it must be unique in its table and use only
    // letters, digits and underscores.
    const char* label;
    // Given without the tv_rc_ prefix, which the test adds when it writes the stored copy.
    const char* key;
    std::optional<std::string> stored;  // the copy from an earlier run
    std::optional<std::string> live;    // what this run fetches (the attempt then completes)
    // A callable, so the read happens after the sources are filled and not while the table is
    // built. It also lets each row choose its getter and whether to pass a default.
    std::function<std::string()> read;
    std::string expected;
};
// GoogleTest finds this by argument type and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadRule : public Remote, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRule, LiveThenStoredCopyThenCallerDefaultThenTypedAssetDefault) {
    const auto& c = GetParam();
    // Written before the services start, as a copy left by an earlier run would be.
    if (c.stored) PlayerPrefs::SetString(std::string("tv_rc_") + c.key, *c.stored);
    if (c.live) {
        Fb::Simulation().remoteValues[c.key] = *c.live;
        StartServices();
        Seconds(1);
        // Stops here if the attempt failed, since the read would then be answered by a fallback
        // and say nothing about live values.
        ASSERT_TRUE(RemoteConfig::IsInitCompleted());
    } else {
        // Without automatic start no attempt is made, so only the stored copy and the defaults can
        // answer.
        StartServices(Testing::Manual());
    }
    EXPECT_EQ(c.read(), c.expected);
}

// In long_live_empty_stored the finished attempt has replaced the stored 9 with the empty live
// text, so the caller's 3 answers. A live 12.5 is no whole number, so it gives the caller's 7 or,
// without one, the asset's 1. A stored "maybe" falls through to the default, but a stored empty
// text is itself false. Asset defaults aren't converted between types: a whole number read with
// GetDouble gives 0, and only GetString turns the other types into text, such as "True".
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRule,
    ::testing::Values(
        // truth values
        ReadCase{"bool_live_wins", "ad_inters_active", "true", "false", [] { return B(RemoteConfig::GetBoolean("ad_inters_active", true)); }, "false"},
        ReadCase{"bool_stored_off", "ad_inters_active", "false", std::nullopt, [] { return B(RemoteConfig::GetBoolean("ad_inters_active", true)); }, "false"},
        ReadCase{"bool_stored_maybe", "ad_inters_active", "maybe", std::nullopt, [] { return B(RemoteConfig::GetBoolean("ad_inters_active", true)); }, "true"},
        ReadCase{"bool_stored_empty", "ad_inters_active", "", std::nullopt, [] { return B(RemoteConfig::GetBoolean("ad_inters_active", true)); }, "false"},
        ReadCase{"bool_caller_default", "ad_inters_active", std::nullopt, std::nullopt, [] { return B(RemoteConfig::GetBoolean("ad_inters_active", false)); }, "false"},
        ReadCase{"bool_asset_default", "ad_inters_active", std::nullopt, std::nullopt, [] { return B(RemoteConfig::GetBoolean("ad_inters_active")); }, "true"},
        ReadCase{"bool_asset_wrong_type", "ad_inters_step", std::nullopt, std::nullopt, [] { return B(RemoteConfig::GetBoolean("ad_inters_step")); }, "false"},
        // whole numbers
        ReadCase{"long_live_thousands", "ad_inters_step", std::nullopt, "1,500", [] { return L(RemoteConfig::GetLong("ad_inters_step")); }, "1500"},
        ReadCase{"long_live_fraction_caller", "ad_inters_step", std::nullopt, "12.5", [] { return L(RemoteConfig::GetLong("ad_inters_step", 7)); }, "7"},
        ReadCase{"long_live_fraction_asset", "ad_inters_step", std::nullopt, "12.5", [] { return L(RemoteConfig::GetLong("ad_inters_step")); }, "1"},
        ReadCase{"long_live_empty_stored", "ad_inters_step", "9", "", [] { return L(RemoteConfig::GetLong("ad_inters_step", 3)); }, "3"},
        ReadCase{"long_stored", "ad_inters_time_interval", "45", std::nullopt, [] { return L(RemoteConfig::GetLong("ad_inters_time_interval")); }, "45"},
        ReadCase{"long_asset_default", "ad_inters_time_first_open_to_show", std::nullopt, std::nullopt, [] { return L(RemoteConfig::GetLong("ad_inters_time_first_open_to_show")); }, "60"},
        ReadCase{"long_asset_wrong_type", "ad_openad_time_interval_show", std::nullopt, std::nullopt, [] { return L(RemoteConfig::GetLong("ad_openad_time_interval_show")); }, "0"},
        ReadCase{"long_unknown_key", "zz", std::nullopt, std::nullopt, [] { return L(RemoteConfig::GetLong("zz")); }, "0"},
        // floating numbers
        ReadCase{"double_asset_default", "ad_openad_time_interval_show", std::nullopt, std::nullopt, [] { return D(RemoteConfig::GetDouble("ad_openad_time_interval_show")); }, "15"},
        ReadCase{"double_asset_wrong_type", "ad_inters_step", std::nullopt, std::nullopt, [] { return D(RemoteConfig::GetDouble("ad_inters_step")); }, "0"},
        ReadCase{"double_stored", "ad_openad_time_interval_show", "2.5", std::nullopt, [] { return D(RemoteConfig::GetDouble("ad_openad_time_interval_show", 15.0)); }, "2.5"},
        ReadCase{"double_live", "ad_openad_time_interval_show", "2.5", "30", [] { return D(RemoteConfig::GetDouble("ad_openad_time_interval_show", 15.0)); }, "30"},
        // texts
        ReadCase{"string_live_empty_counts", "other_games", "[1]", "", [] { return RemoteConfig::GetString("other_games", std::string("x")); }, ""},
        ReadCase{"string_stored", "other_games", "[1]", std::nullopt, [] { return RemoteConfig::GetString("other_games", std::string("x")); }, "[1]"},
        ReadCase{"string_caller_default", "other_games", std::nullopt, std::nullopt, [] { return RemoteConfig::GetString("other_games", std::string("x")); }, "x"},
        ReadCase{"string_asset_text", "required_version", std::nullopt, std::nullopt, [] { return RemoteConfig::GetString("required_version"); }, "1.0.8"},
        ReadCase{"string_asset_number", "ad_openad_time_interval_show", std::nullopt, std::nullopt, [] { return RemoteConfig::GetString("ad_openad_time_interval_show"); }, "15"},
        ReadCase{"string_asset_truth", "ad_inters_active", std::nullopt, std::nullopt, [] { return RemoteConfig::GetString("ad_inters_active"); }, "True"},
        ReadCase{"string_unknown", "zz", std::nullopt, std::nullopt, [] { return RemoteConfig::GetString("zz"); }, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// Once the attempt has completed, a caller's default can't win for texts: even an unknown key has
// a live answer. Before that, as in string_caller_default above, it does win.
TEST_F(Remote, AfterActivationAKeyNobodySentReadsAsTheSdksEmptyText) {
    StartServices();
    Seconds(1);
    ASSERT_TRUE(RemoteConfig::IsInitCompleted());
    EXPECT_EQ(RemoteConfig::GetString("zz", std::string("mine")), "") << "a static value has a text, the empty one";
    EXPECT_EQ(RemoteConfig::GetLong("zz", 4), 4) << "typed getters skip the empty live text";
    EXPECT_EQ(RemoteConfig::GetString("required_version"), "1.0.8") << "in-app defaults answer live reads";
}

TEST_F(Remote, WithoutAnInstanceOnlyTheStoredCopyAndTheCallerDefaultRemain) {
    PlayerPrefs::SetString("tv_rc_ad_inters_step", "4");
    EXPECT_EQ(RemoteConfig::GetLong("ad_inters_step"), 4);
    // The asset's defaults are reached through the component, so without one and with no caller
    // default the read ends at zero.
    EXPECT_EQ(RemoteConfig::GetLong("ad_inters_time_interval"), 0);
    EXPECT_EQ(RemoteConfig::GetDouble("x", 1.5), 1.5);
    EXPECT_FALSE(RemoteConfig::IsInitialized());
}

// --- the attempt -------------------------------------------------------------------------------

TEST_F(Remote, ASuccessfulFetchRunsTheListenersThenCopiesEveryValueForTheNextRun) {
    Fb::Simulation().remoteValues = {{"ad_inters_active", "false"}, {"cf_party_monster", "1"}};
    StartServices();
    // Stays empty if the listener never runs, which keeps that case apart from a listener that
    // found no copy.
    std::optional<std::string> storedWhenHeard;
    int heard = 0;
    // Added after the start but before the attempt ends. The late listener further down shows that
    // this window matters.
    RemoteConfig::AddOnInitialized([&] {
        ++heard;
        // The marker tells a missing key from one stored with an empty text.
        storedWhenHeard = PlayerPrefs::GetString("tv_rc_ad_inters_active", "<none>");
        EXPECT_FALSE(RemoteConfig::GetBoolean("ad_inters_active", true)) << "listeners read the live values";
    });
    Seconds(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(storedWhenHeard, "<none>") << "listeners run before the copy is written";
    // The whole list is compared, so an extra, missing or reordered line fails the test.
    EXPECT_EQ(LinesStartingWith("RemoteConfig: "),
              (std::vector<std::string>{"RemoteConfig: Check Init",
                                        "RemoteConfig: Initialization process is waiting for Firebase to complete initialization",
                                        "RemoteConfig: Initializing", "RemoteConfig: Fetch Complete - Initialized"}));
    EXPECT_EQ(PlayerPrefs::GetString("tv_rc_ad_inters_active"), "false");
    EXPECT_EQ(PlayerPrefs::GetString("tv_rc_cf_party_monster"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("tv_rc_required_version"), "1.0.8") << "defaults are values too";
    bool late = false;
    RemoteConfig::AddOnInitialized([&] { late = true; });
    Seconds(1);
    EXPECT_FALSE(late) << "a listener added after the attempt never runs";

    // The next run reads the copy before its own fetch ends.
    Restart();
    // Holds the attempt at its first stage for 60 s, so after two frames the values can come only
    // from the stored copy.
    Fb::Simulation().dependencySeconds = 60;
    StartServices();
    Frames(2);
    EXPECT_FALSE(RemoteConfig::IsInitialized());
    // The caller passes true, so false proves that the copy was read and not the default.
    EXPECT_FALSE(RemoteConfig::GetBoolean("ad_inters_active", true));
    EXPECT_EQ(RemoteConfig::GetLong("cf_party_monster", 0), 1);
}

TEST_F(Remote, InsideTheListenersLiveValuesBeatTheOldCopyAndAnEmptyLiveTextGivesWayToIt) {
    // Both copies differ from the live values and from the defaults of false and zero, so the
    // source of each answer can be told apart.
    PlayerPrefs::SetString("tv_rc_ad_inters_active", "true");
    PlayerPrefs::SetString("tv_rc_ad_inters_step", "9");
    Fb::Simulation().remoteValues = {{"ad_inters_active", "false"}, {"ad_inters_step", ""}};
    StartServices();
    std::optional<bool> active;
    std::optional<std::int64_t> step;
    // This is the one moment when live values can be read while the old copy still stands, because
    // the copy is rewritten after the listeners have run.
    RemoteConfig::AddOnInitialized([&] {
        active = RemoteConfig::GetBoolean("ad_inters_active", true);
        step = RemoteConfig::GetLong("ad_inters_step", 3);
    });
    Seconds(1);
    EXPECT_EQ(active, false);
    // The empty live text is no number, so the old 9 answers before the caller's 3. The same read
    // made after the attempt would give 3, since the copy is empty by then.
    EXPECT_EQ(step, 9);
    EXPECT_EQ(PlayerPrefs::GetString("tv_rc_ad_inters_step"), "") << "the copy then takes the live text";
}

struct FailureCase {
    const char* label;
    // Runs before the services start, so the failure is already in place when the attempt begins.
    std::function<void()> script;
    // How long to let the attempt run; it must be longer than any time limit the script sets.
    double seconds;
    // Everything logged with the RemoteConfig prefix, in order, which also shows how far the
    // attempt got.
    std::vector<std::string> lines;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class InitFailure : public Remote, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InitFailure, EveryFailureStillMarksRemoteConfigurationInitialisedOnce) {
    const auto& c = GetParam();
    c.script();
    // A live false is on offer in every case, so the true read at the end proves that it never got
    // through.
    Fb::Simulation().remoteValues = {{"ad_inters_active", "false"}};
    StartServices();
    int heard = 0;
    RemoteConfig::AddOnInitialized([&] { ++heard; });
    Seconds(c.seconds);
    // The two flags differ: the first says that the attempt is over, the second that it succeeded.
    // Code waiting on the first is released even by a failure.
    EXPECT_TRUE(RemoteConfig::IsInitialized());
    EXPECT_FALSE(RemoteConfig::IsInitCompleted());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(LinesStartingWith("RemoteConfig: "), c.lines);
    EXPECT_FALSE(PlayerPrefs::HasKey("tv_rc_ad_inters_active")) << "nothing is copied";
    EXPECT_TRUE(RemoteConfig::GetBoolean("ad_inters_active", true)) << "reads fall back to the defaults";
}

// The opening lines that the failure cases share. A case lists only those the attempt reaches
// before it stops.
const std::string kCheck = "RemoteConfig: Check Init";
const std::string kWait = "RemoteConfig: Initialization process is waiting for Firebase to complete initialization";
const std::string kInit = "RemoteConfig: Initializing";

// A dependency failure ends the attempt before the "Initializing" line, while the other cases
// reach the fetch and differ in their last line. Being offline is reported with the same line as a
// plain fetch failure.
INSTANTIATE_TEST_SUITE_P(
    Table, InitFailure,
    ::testing::Values(
        FailureCase{"dependencies", [] { Fb::Simulation().dependencyStatus = Fb::DependencyStatus::UnavailableOther; }, 1,
                    {kCheck, kWait, "RemoteConfig: Init failed: Firebase initialization did not complete"}},
        FailureCase{"fetch_failure", [] { Fb::Simulation().fetchOutcome = Fb::FetchOutcome::Failure; }, 1,
                    {kCheck, kWait, kInit, "RemoteConfig: Fetch Failure"}},
        FailureCase{"fetch_pending", [] { Fb::Simulation().fetchOutcome = Fb::FetchOutcome::Pending; }, 1,
                    {kCheck, kWait, kInit, "RemoteConfig: Fetch Pending"}},
        FailureCase{"fetch_timeout",
                    [] {
                        Fb::Simulation().fetchOutcome = Fb::FetchOutcome::TimedOut;
                        // Shorter than the 4 s this case waits, so the limit passes within the
                        // test.
                        Fb::Simulation().fetchTimeoutSeconds = 3;
                    },
                    4, {kCheck, kWait, kInit, "RemoteConfig: FetchAsync incomplete: Status 'Faulted'"}},
        FailureCase{"no_fetch_info", [] { Fb::Simulation().fetchOutcome = Fb::FetchOutcome::NoInfo; }, 1,
                    {kCheck, kWait, kInit, "RemoteConfig: Fetch ConfigInfo is null"}},
        FailureCase{"offline", [] { Device::Get().reachability = NetworkReachability::NotReachable; }, 1,
                    {kCheck, kWait, kInit, "RemoteConfig: Fetch Failure"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Remote, WithoutAnAnalyticsBackEndTheAttemptFailsAtOnce) {
    StartServices(Testing::Manual());
    // The manual start leaves time to cut this link before Init is called by hand.
    remote->firebaseManager = nullptr;
    int heard = 0;
    RemoteConfig::Init([&] { ++heard; });
    // No time has been moved forward since Init, so the callback must have run inside that call.
    // The waiting line is absent from the log for the same reason.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(RemoteConfig::IsInitialized());
    EXPECT_EQ(LinesStartingWith("RemoteConfig: "),
              (std::vector<std::string>{kCheck, "RemoteConfig: Init failed: Firebase initialization did not complete"}));
}

TEST_F(Remote, DefaultsAreBuiltByTypeAndAnEntryThatDoesNotParseIsLeftOutWithOneLine) {
    // Entries are dropped in two stages. Parse removes an unknown type, a repeated key and an item
    // that is no object; the component then removes values that don't fit their type. Positions in
    // the messages count from zero, so 6 is the key g, 7 the second a and 8 the bare number.
    auto asset = std::make_shared<const RemoteConfigDefaultSettings>(RemoteConfigDefaultSettings::Parse(R"({"remoteDefaults": [
        {"key": "a", "type": "Long", "value": " -12 "}, {"key": "b", "type": "Long", "value": "1,000"},
        {"key": "c", "type": "Boolean", "value": "TRUE"}, {"key": "d", "type": "Boolean", "value": "yes"},
        {"key": "e", "type": "Double", "value": "1,500.5"}, {"key": "f", "type": "String", "value": ""},
        {"key": "g", "type": "Text", "value": "x"}, {"key": "a", "type": "String", "value": "again"}, 7]})"));
    auto go = GameObject::Create("Remote");
    {
        // The inner block closes the scope before the defaults are read, and the asset is assigned
        // while it is still open.
        Engine::BuildScope scope;
        auto rc = go->AddComponent<RemoteConfig>();
        rc->defaultValues = asset;
    }
    const auto& defaults = RemoteConfig::Instance()->Defaults();
    // Of nine entries, three fall in Parse and two in the component. The remaining four keep the
    // order of the asset.
    ASSERT_EQ(defaults.size(), 4u);
    // Spaces around a whole number are allowed, but "1,000" is refused here although a fetched
    // "1,500" is accepted. Truth values are stricter too: "yes" is refused. A Double may still
    // hold a comma, as "1,500.5" shows.
    EXPECT_EQ(defaults[0], (std::pair<std::string, RemoteConfig::DefaultValue>{"a", std::int64_t{-12}}));
    EXPECT_EQ(defaults[1], (std::pair<std::string, RemoteConfig::DefaultValue>{"c", true}));
    EXPECT_EQ(defaults[2], (std::pair<std::string, RemoteConfig::DefaultValue>{"e", 1500.5}));
    EXPECT_EQ(defaults[3], (std::pair<std::string, RemoteConfig::DefaultValue>{"f", std::string()}));
    // The asset's lines come first because it is parsed before the component exists.
    EXPECT_EQ(TaggedLines(), (std::vector<std::string>{
                                 "TevoRemoteConfigDefaultSettings: remoteDefaults[6] has no type \"Text\"; left out",
                                 "TevoRemoteConfigDefaultSettings: remoteDefaults[7] repeats the key \"a\"; left out",
                                 "TevoRemoteConfigDefaultSettings: remoteDefaults[8] must be {\"key\": text, \"type\": name, \"value\": text}; left out",
                                 "RemoteConfig: default \"b\" = \"1,000\" is not a Long; left out",
                                 "RemoteConfig: default \"d\" = \"yes\" is not a Boolean; left out",
                             }));
}

TEST_F(Remote, TheBuiltInDefaultsAssetHoldsTheFiveIntersKeysAsWholeNumbers) {
    StartServices(Testing::Manual());
    // An entry left out would have logged a line, so silence means that the whole asset was taken.
    EXPECT_TRUE(TaggedLines().empty());
    const auto& defaults = remote->Defaults();
    EXPECT_EQ(defaults.size(), 21u);
    // The stored type matters, because GetLong gives 0 for a default held as a Double instead of
    // converting it.
    for (const char* key : {"ad_inters_step", "ad_inters_time_interval", "ad_inters_time_reduce_reward",
                            "ad_inters_time_play_to_show", "ad_inters_time_first_open_to_show"}) {
        const auto it = std::find_if(defaults.begin(), defaults.end(), [&](const auto& d) { return d.first == key; });
        // Must stop the test here, because the next check reads through the iterator.
        ASSERT_NE(it, defaults.end()) << key;
        EXPECT_TRUE(std::holds_alternative<std::int64_t>(it->second)) << key;
    }
}

}  // namespace
