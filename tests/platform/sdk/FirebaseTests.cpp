/*
 * Exercises the simulated Firebase SDK: the dependency check, analytics records, remote config and
 * the JSON file that scripts all of them. Tests set fields of Simulation() or write that file,
 * start an asynchronous call, then advance frames or seconds until its continuation has run.
 * Remote values pass through two steps, a fetch and then an activation, and the tests read between
 * the steps to prove that neither is enough alone.
 */
#include <fstream>
#include <optional>

#include <ostream>

#include <gtest/gtest.h>

#include "platform/sdk/Firebase.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Sdk;
namespace Fb = Platform::Sdk::Firebase;

namespace {

class FirebaseSim : public Testing::EngineFixture {
protected:
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before its path is handed to SdkConfig. Tests call this before they read Simulation().
    void WriteSdkFile(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        std::ofstream(path) << json;
        SdkConfig::Get().file = path.string();
    }
};

TEST_F(FirebaseSim, TheDependencyAnswerArrivesFromTheQueueAfterItsDelay) {
    Fb::Simulation().dependencySeconds = 0.5;
    // A status other than the default Available, so the check at the end cannot pass on a default
    // answer.
    Fb::Simulation().dependencyStatus = Fb::DependencyStatus::UnavailableMissing;
    std::optional<Fb::DependencyStatus> answer;
    Fb::App::CheckAndFixDependenciesAsync([&](Fb::DependencyStatus s) { answer = s; });
    Frames(1);
    EXPECT_FALSE(answer) << "an SDK answer never arrives inside the call or in the same frame";
    // One frame and 0.4 seconds stay short of the 0.5 second delay; the further 0.2 goes past it.
    Seconds(0.4);
    EXPECT_FALSE(answer);
    Seconds(0.2);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, Fb::DependencyStatus::UnavailableMissing);
    EXPECT_STREQ(Fb::ToString(*answer), "UnavailableMissing");
}

TEST_F(FirebaseSim, AnalyticsRecordsEventsWithTypedParametersAndUserProperties) {
    // The three values have different types, text, double and 64-bit integer, and the record must
    // keep each type instead of turning it all into text.
    Fb::Analytics::LogEvent("ad_impression", {{"ad_platform", std::string("Applovin")}, {"value", 0.25}, {"n", std::int64_t{3}}});
    Fb::Analytics::LogEvent("bare");
    Fb::Analytics::SetUserProperty("first_open_date", "20260105");
    const auto& r = Recorder::Get().Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].backend, "firebase");
    EXPECT_EQ(r[0].kind, "event");
    EXPECT_EQ(r[0].params, (RecordParams{{"ad_platform", std::string("Applovin")}, {"value", 0.25}, {"n", std::int64_t{3}}}));
    EXPECT_TRUE(r[1].params.empty());
    EXPECT_EQ(r[2].kind, "user_property");
    EXPECT_EQ(r[2].name, "first_open_date");
    EXPECT_EQ(Fb::Analytics::UserProperty("first_open_date"), "20260105");
    // A property that was never set reads as nullopt, which keeps it distinct from one set to an
    // empty text.
    EXPECT_EQ(Fb::Analytics::UserProperty("other"), std::nullopt);
}

TEST_F(FirebaseSim, LiveValuesComeFromActivatedRemoteValuesThenDefaultsThenAStaticEmptyText) {
    auto rc = Fb::RemoteConfig::DefaultInstance();
    // The server already holds a value for "a" here, yet the reads below must still give the
    // default "x", as nothing has been fetched.
    Fb::Simulation().remoteValues = {{"a", "remote"}};
    bool defaultsSet = false;
    rc.SetDefaultsAsync({{"a", std::string("x")}, {"b", std::int64_t{7}}, {"c", 15.0}, {"d", true}}, [&] { defaultsSet = true; });
    Frames(1);
    ASSERT_TRUE(defaultsSet);
    EXPECT_EQ(rc.GetValue("a").text, "x");
    EXPECT_EQ(rc.GetValue("a").source, Fb::ValueSource::DefaultValue);
    // Defaults of other types are read back as text: the integer 7 as "7", the double 15.0 as "15"
    // without a decimal point, and true as "true".
    EXPECT_EQ(rc.GetValue("b").text, "7");
    EXPECT_EQ(rc.GetValue("c").text, "15");
    EXPECT_EQ(rc.GetValue("d").text, "true");
    // An unknown key gives an empty text and no error; the source is what tells it apart from a
    // default that is itself empty.
    EXPECT_EQ(rc.GetValue("zz").source, Fb::ValueSource::StaticValue);
    EXPECT_EQ(rc.GetValue("zz").text, "");

    std::optional<TaskStatus> fetched;
    rc.FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    Seconds(0.3);
    ASSERT_EQ(fetched, TaskStatus::RanToCompletion);
    EXPECT_EQ(rc.GetValue("a").text, "x") << "fetched values are not live before activation";
    std::optional<bool> changed;
    rc.ActivateAsync([&](bool c) { changed = c; });
    Frames(1);
    EXPECT_EQ(changed, true);
    EXPECT_EQ(rc.GetValue("a").text, "remote");
    EXPECT_EQ(rc.GetValue("a").source, Fb::ValueSource::RemoteValue);
    const auto all = rc.AllValues();
    // The result is the union of both layers: "a" counts once although it has a remote value and a
    // default, and "b", "c" and "d" come from the defaults.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].first, "a");
    EXPECT_EQ(all[0].second.source, Fb::ValueSource::RemoteValue);
}

// One row of the fetch table. How the task ended and what the fetch information says are separate
// results: a failed fetch can still run to completion, and only the timeout row faults the task.
struct FetchCase {
    const char* label;
    Fb::FetchOutcome outcome;
    // Overrides the scripted outcome: the offline row scripts Success and still expects Failure in
    // the fetch information.
    bool offline;
    TaskStatus task;
    std::optional<Fb::LastFetchStatus> info;  // nullopt: the information cannot be read
    double seconds;                            // until the continuation runs
};
// GoogleTest finds this through argument-dependent lookup and prints the label for a failing row
// instead of the raw bytes of the struct.
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.label; }

class FetchOutcomes : public FirebaseSim, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchOutcomes, EachScriptedOutcomeEndsTheTaskAndTheFetchInformationAsOnADevice) {
    const FetchCase& c = GetParam();
    Fb::Simulation().fetchOutcome = c.outcome;
    Fb::Simulation().fetchTimeoutSeconds = 5.0;
    Fb::Simulation().remoteValues = {{"k", "v"}};
    if (c.offline) engine().device().reachability = NetworkReachability::NotReachable;
    auto rc = Fb::RemoteConfig::DefaultInstance();
    std::optional<TaskStatus> done;
    rc.FetchAsync(0, [&](TaskStatus s) { done = s; });
    // Brackets the expected moment by 0.1 seconds on either side. A row with 0.2 must be
    // unanswered at 0.1 and answered by 0.3; the timeout row, with its limit set to 5.0, is
    // checked at 4.9 and 5.1.
    Seconds(c.seconds - 0.1);
    EXPECT_FALSE(done);
    Seconds(0.2);
    ASSERT_EQ(done, c.task);
    const auto info = rc.Info();
    ASSERT_EQ(info.has_value(), c.info.has_value());
    if (info) {
        EXPECT_EQ(info->lastFetchStatus, *c.info);
    }
    // Activation is tried after every outcome, so the last check proves that an unsuccessful fetch
    // leaves nothing to activate. An empty callback is accepted.
    rc.ActivateAsync({});
    Frames(1);
    // An optional without a value never equals Success, so the row whose information cannot be
    // read also expects the empty text.
    EXPECT_EQ(rc.GetValue("k").text, c.info == Fb::LastFetchStatus::Success ? "v" : "");
}

// The labels become part of the test names, so they must be unique and use only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchOutcomes,
    ::testing::Values(FetchCase{"success", Fb::FetchOutcome::Success, false, TaskStatus::RanToCompletion, Fb::LastFetchStatus::Success, 0.2},
                      FetchCase{"failure", Fb::FetchOutcome::Failure, false, TaskStatus::RanToCompletion, Fb::LastFetchStatus::Failure, 0.2},
                      FetchCase{"pending", Fb::FetchOutcome::Pending, false, TaskStatus::RanToCompletion, Fb::LastFetchStatus::Pending, 0.2},
                      FetchCase{"timeout", Fb::FetchOutcome::TimedOut, false, TaskStatus::Faulted, Fb::LastFetchStatus::Failure, 5.0},
                      FetchCase{"noinfo", Fb::FetchOutcome::NoInfo, false, TaskStatus::RanToCompletion, std::nullopt, 0.2},
                      FetchCase{"offline", Fb::FetchOutcome::Success, true, TaskStatus::RanToCompletion, Fb::LastFetchStatus::Failure, 0.2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FirebaseSim, AFetchInsideTheCacheAgeKeepsTheCachedValuesAndAZeroAgeFetchesAgain) {
    auto rc = Fb::RemoteConfig::DefaultInstance();
    Fb::Simulation().remoteValues = {{"k", "first"}};
    rc.FetchAsync(0, {});
    Seconds(0.3);
    rc.ActivateAsync({});
    Frames(1);
    // Changes the server's answer after "first" is live, so the value read later shows whether a
    // fetch went to the server or was answered from the cache.
    Fb::Simulation().remoteValues = {{"k", "second"}};
    bool done = false;
    // The last fetch is well under a second old, far inside the allowed 3600, so the answer needs
    // one frame and not the usual fetch delay. Activating afterwards still gives "first".
    rc.FetchAsync(3600, [&](TaskStatus) { done = true; });
    Frames(1);
    EXPECT_TRUE(done) << "a cached answer needs no server round";
    rc.ActivateAsync({});
    Frames(1);
    EXPECT_EQ(rc.GetValue("k").text, "first");
    // An age of 0 accepts no cached answer, so this fetch takes the server delay again and brings
    // "second".
    rc.FetchAsync(0, {});
    Seconds(0.3);
    rc.ActivateAsync({});
    Frames(1);
    EXPECT_EQ(rc.GetValue("k").text, "second");
}

TEST_F(FirebaseSim, TheSdkFileScriptsTheDependencyCheckAndTheRemoteValues) {
    // Remote values are kept as text whatever their JSON type: 5 becomes "5", false becomes
    // "false", and the array is written compactly as "[1,2]", without the space it has in the
    // file.
    WriteSdkFile(R"({"firebase": {"dependency_status": "UnavailableUpdating",
                                   "remote_config": {"fetch": "Success", "values": {"s": "x", "n": 5, "b": false, "arr": [1, 2]}}}})");
    EXPECT_EQ(Fb::Simulation().dependencyStatus, Fb::DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(Fb::Simulation().remoteValues,
              (std::map<std::string, std::string>{{"s", "x"}, {"n", "5"}, {"b", "false"}, {"arr", "[1,2]"}}));
}

TEST_F(FirebaseSim, BadSdkFileEntriesLogOneLineEachAndKeepTheDefaults) {
    // Three kinds of mistake: an unknown name, a text where a number belongs, and a number where a
    // name belongs. Each drops only its own entry and is logged under its own key.
    WriteSdkFile(R"({"firebase": {"dependency_status": "Nope", "dependency_seconds": "soon",
                                   "remote_config": {"fetch": 3}}})");
    EXPECT_EQ(Fb::Simulation().dependencyStatus, Fb::DependencyStatus::Available);
    EXPECT_DOUBLE_EQ(Fb::Simulation().dependencySeconds, 0.1);
    EXPECT_EQ(Fb::Simulation().fetchOutcome, Fb::FetchOutcome::Success);
    EXPECT_TRUE(LogContains("Firebase: dependency_status in the SDK file has no value \"Nope\""));
    EXPECT_TRUE(LogContains("Firebase: dependency_seconds in the SDK file must be a number"));
    EXPECT_TRUE(LogContains("Firebase: remote_config.fetch in the SDK file must be a name; it is ignored"));
}

TEST_F(FirebaseSim, AnUnreadableOrMalformedSdkFileLogsAnErrorAndEverySdkKeepsItsDefaults) {
    WriteSdkFile("{ not json");
    EXPECT_EQ(Fb::Simulation().dependencyStatus, Fb::DependencyStatus::Available);
    EXPECT_TRUE(LogContains("is not a JSON object; the simulated SDKs keep their defaults"));
    // Separates the two failures, a file that exists but does not parse and a path with no file
    // behind it, so that the second is met by a restarted engine.
    Restart();
    SdkConfig::Get().file = (dataDir() / "missing.json").string();
    EXPECT_EQ(Fb::Simulation().fetchOutcome, Fb::FetchOutcome::Success);
    EXPECT_TRUE(LogContains("SdkConfig: cannot read"));
}

}  // namespace
