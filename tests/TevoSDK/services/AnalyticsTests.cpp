/*
 * Drives the analytics layer against simulated back ends and checks two outputs: the records each
 * back end received and the log lines written on the way. Some tests add a single manager to a
 * bare game object to study its queue or its errors, while others start the whole service set and
 * go through the static AnalyticsManager calls. Simulation settings such as consent, dependency
 * delay or remote values are set before the start that reads them. Time moves only when a test
 * advances it, so whether an event is queued or sent directly depends on where its call stands
 * relative to Seconds, Init or StartSDK.
 */
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/SdkSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AppsFlyer.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"

namespace {

using namespace Platform;
using namespace Tevo;
using Sdk::RecordParams;
using Sdk::RecordValue;
namespace Fb = Platform::Sdk::Firebase;
namespace Ump = Platform::Sdk::Ump;

// Tests that need a pending or failing back end skip StartReady and call StartServices or a
// manager's Init themselves.
class Analytics : public Testing::ServicesTest {
protected:
    // Every back end ready in the first second: consent was given on an earlier run.
    void StartReady(Testing::RigOptions options = {}) {
        // Has to come before StartServices. With consent still pending the attribution back end
        // would wait for its manual start, and IsStarted below could fail after one second.
        Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
        StartServices(options);
        Seconds(1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // still runs on and may report follow-up failures.
        ASSERT_TRUE(firebase->IsInitCompleted());
        ASSERT_TRUE(appsflyer->IsStarted());
    }
};

// Appends whole units, so a multi-byte character is never split. Zero or a negative count gives an
// empty string.
std::string Repeat(std::string_view unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

// --- queues -----------------------------------------------------------------------------------

TEST_F(Analytics, TheAnalyticsQueueHoldsAHundredEventsAndFlushesThemInOrderAsText) {
    // Two seconds of dependency check keep the back end unready during the whole loop, so all 105
    // events take the queue path.
    Fb::Simulation().dependencySeconds = 2.0;
    auto fb = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
    fb->Init(nullptr);
    for (int i = 0; i < 105; ++i) fb->LogEvent("e" + std::to_string(i), EventParams{{"i", i}}, true);
    // The queue keeps the oldest events and turns away the newest: e0 to e99 stay, e100 to e104
    // are dropped, and each drop writes one limit line, hence 5.
    EXPECT_EQ(fb->QueuedEvents().size(), 100u);
    EXPECT_EQ(CountLine("FirebaseManager:LogEvent: QueuedEvents has reached the limit of 100"), 5u);
    EXPECT_TRUE(HasLine("FirebaseManager:LogEvent: Event is queued: e0 {\"i\": 0}"));
    EXPECT_TRUE(HasLine("FirebaseManager:LogEvent: Event is queued: e104 {\"i\": 104}")) << "a dropped event is written too";
    EXPECT_TRUE(Received("firebase").empty());

    // 2.5 s passes the 2 s dependency check, and the flush happens within that step.
    Seconds(2.5);
    const auto sent = Received("firebase");
    ASSERT_EQ(sent.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(sent[static_cast<std::size_t>(i)].name, "e" + std::to_string(i));
        EXPECT_EQ(sent[static_cast<std::size_t>(i)].params, (RecordParams{{"i", std::to_string(i)}})) << "flushed values travel as text";
    }
    EXPECT_TRUE(fb->QueuedEvents().empty());
    EXPECT_TRUE(HasLine("FirebaseManager:LogEvent: e99 {\"i\": 99}"));
    const auto lines = TaggedLines();
    EXPECT_EQ(lines.back(), "FirebaseManager: Initialization completed") << "the flush comes before the completion line";
}

TEST_F(Analytics, TheAttributionQueueHoldsAHundredEventsUntilTheManualStart) {
    // Passing false to Init switches off the automatic start, so events wait until StartSDK is
    // called, however much time passes.
    auto af = GameObject::Create("Appsflyer")->AddComponent<AppsflyerManager>();
    af->Init(false, nullptr, nullptr);
    for (int i = 0; i < 105; ++i) af->LogEvent("e" + std::to_string(i), EventParams{{"v", 0.5}});
    EXPECT_EQ(af->QueuedEvents().size(), 100u);
    EXPECT_EQ(CountLine("AppsflyerManager: QueuedEvents has reached the limit of 100"), 5u);
    EXPECT_TRUE(HasLine("AppsflyerManager: Log Queued Event: e3 {\"v\": 0.5}"));
    EXPECT_TRUE(Received("appsflyer").empty());

    int started = 0;
    // The flush runs inside StartSDK: the records are read further down without any time being
    // advanced.
    af->StartSDK([&] { ++started; });
    // The second call must neither run its callback nor flush again. Had the callback run, started
    // would be 101 instead of 1.
    af->StartSDK([&] { started += 100; });
    EXPECT_EQ(started, 1);
    EXPECT_EQ(CountLine("AppsflyerManager: AppsflyerSDK already started"), 1u);
    const auto sent = Received("appsflyer");
    ASSERT_EQ(sent.size(), 100u);
    EXPECT_EQ(sent.front().name, "e0");
    EXPECT_EQ(sent.back().name, "e99");
    EXPECT_EQ(sent.front().params, (RecordParams{{"v", std::string("0.5")}}));
    EXPECT_TRUE(HasLine("AppsflyerManager: Log Event: e0 {\"v\": 0.5}"));
}

TEST_F(Analytics, AQueuedEventKeepsItsOwnCopyAndTheTwoBackEndsNeverShareOne) {
    Fb::Simulation().dependencySeconds = 1.0;
    StartServices();  // consent pending: the attribution back end waits for the manual start
    Frames(1);
    // 150 characters is over the analytics back end's limit but goes through attribution whole,
    // which makes it visible if one back end's cut leaks into the other's copy.
    EventParams params{{"name", Repeat("x", 150)}, {"n", 1}};
    AnalyticsManager::LogEvent("shared", params);
    // Changing the caller's object after the first call proves that the values are captured at the
    // time of LogEvent. A queue holding a reference would deliver "changed" and 2 twice.
    params.Set("name", std::string("changed"));
    params.Set("n", 2);
    AnalyticsManager::LogEvent("shared", params);
    ASSERT_EQ(firebase->QueuedEvents().size(), 3u);  // after the session start
    ASSERT_EQ(appsflyer->QueuedEvents().size(), 2u);
    Seconds(2);

    const auto fb = Received("firebase");
    const auto af = Received("appsflyer");
    ASSERT_EQ(fb.size(), 3u);
    ASSERT_EQ(af.size(), 2u);
    // Index 0 on this side is the session start, so the two shared events sit at 1 and 2. The
    // attribution list has no session start and begins at 0.
    EXPECT_EQ(fb[1].params, (RecordParams{{"name", Repeat("x", 99)}, {"n", std::string("1")}}));
    EXPECT_EQ(fb[2].params, (RecordParams{{"name", std::string("changed")}, {"n", std::string("2")}}));
    EXPECT_EQ(af[0].params, (RecordParams{{"name", Repeat("x", 150)}, {"n", std::string("1")}}))
        << "the attribution text is built from the caller's values, not from the analytics back end's cut";
    EXPECT_EQ(af[1].params, (RecordParams{{"name", std::string("changed")}, {"n", std::string("2")}}));
}

// --- sends that throw -------------------------------------------------------------------------

// Not valid UTF-8: the simulated SDK throws while it writes the event down, as a real one may.
const std::string kBadText = "caf\xC3";

// One row of the refusal table: which manager is under test, and whether the refused event meets
// the SDK during a flush or in a direct send.
struct ThrowCase {
    const char* label;
    const char* backend;  // "firebase" or "appsflyer"
    bool queued;          // sent while waiting for the back end, then flushed; else sent when ready
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ThrowCase. Failure messages then show the label instead of a dump of the struct's bytes.
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.label; }

class ThrowingSend : public Analytics, public ::testing::WithParamInterface<ThrowCase> {};

// Sends good, bad, good in that order. The last event matters most: it shows that an exception
// from the middle one ends neither the flush loop nor later direct sends.
TEST_P(ThrowingSend, AnEventTheSdkRefusesIsDroppedWithOneLineAndTheRestIsDelivered) {
    const auto& c = GetParam();
    const bool onFirebase = std::string_view(c.backend) == "firebase";
    auto go = GameObject::Create("BackEnds");
    auto fb = go->AddComponent<FirebaseManager>();
    auto af = go->AddComponent<AppsflyerManager>();
    int ready = 0;
    const auto send = [&](const std::string& name, const std::string& value) {
        if (onFirebase) fb->LogEvent(name, EventParams{{"v", value}});
        else af->LogEvent(name, EventParams{{"v", value}});
    };
    // The two managers become ready differently. Firebase needs simulated time for its dependency
    // check, while the attribution manager, told to start automatically, is done when Init
    // returns.
    const auto start = [&] {
        if (onFirebase) {
            fb->Init([&] { ++ready; });
            Seconds(0.5);
        } else {
            // The two callbacks add different amounts so the sum tells them apart: 1 + 10 = 11
            // means both ran, while 1 or 10 alone would name the one that did.
            af->Init(true, [&] { ++ready; }, [&] { ready += 10; });
        }
    };
    if (!c.queued) start();
    send("first", "a");
    EXPECT_NO_THROW(send("bad", kBadText));
    send("last", "b");
    if (c.queued) {
        // In the queued cases the SDK sees the bad text only here, during the flush, so this is
        // the call that must not let the exception out.
        EXPECT_NO_THROW(start());
    }

    EXPECT_EQ(ReceivedNames(c.backend), (std::vector<std::string>{"first", "last"}));
    // Only the start of the line is compared, because the text after the colon comes from the
    // exception.
    const auto errors = LinesStartingWith(onFirebase ? "FirebaseManager:LogEvent: bad was not sent: " : "AppsflyerManager: Log Event: bad was not sent: ");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ready, onFirebase ? 1 : 11) << "the ready listeners still run";
    EXPECT_TRUE(onFirebase ? fb->QueuedEvents().empty() : af->QueuedEvents().empty());
}

// The label becomes part of the test name, so each row needs a unique one made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ThrowingSend,
                         ::testing::Values(ThrowCase{"firebase_flush", "firebase", true}, ThrowCase{"firebase_direct", "firebase", false},
                                           ThrowCase{"appsflyer_flush", "appsflyer", true},
                                           ThrowCase{"appsflyer_direct", "appsflyer", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Remote configuration and ads wait on the analytics start, so an exception escaping from either
// flush could hold them back. Both events are logged before any time passes, which puts them in
// the queues.
TEST_F(Analytics, AnEventBothBackEndsRefuseBeforeTheStartStallsNeitherRemoteConfigurationNorAds) {
    Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
    StartServices();
    AnalyticsManager::LogEvent("bad", EventParams{{"v", kBadText}});
    AnalyticsManager::LogEvent("good", EventParams{{"v", std::string("ok")}});
    EXPECT_NO_THROW(Seconds(2));
    EXPECT_TRUE(AnalyticsManager::IsInitialized());
    EXPECT_TRUE(RemoteConfig::IsInitCompleted());
    EXPECT_EQ(adsStarts, 1);
    for (const char* backend : {"firebase", "appsflyer"}) {
        const auto names = ReceivedNames(backend);
        // Counted rather than searched for, so a flush that is retried after the exception and
        // sends "good" twice also fails.
        EXPECT_EQ(std::count(names.begin(), names.end(), "good"), 1) << backend;
        EXPECT_EQ(std::count(names.begin(), names.end(), "bad"), 0) << backend;
    }
}

TEST_F(Analytics, RevenueAndUserPropertiesTheSdkRefusesAreDroppedWithOneLine) {
    StartReady();
    EXPECT_NO_THROW(AnalyticsManager::SetUserProperty("who", kBadText));
    // The bad text is the monetization network name. No impression event is asked for, so the
    // refusal concerns the attribution record alone.
    EXPECT_NO_THROW(AnalyticsManager::LogAdRevenue(0.5, "USD", AdNetwork::Applovin, kBadText, "unit", "Banner"));
    const auto property = LinesStartingWith("FirebaseManager:SetUserProperty: {\"who\": \"" + kBadText + "\"} was not set: ");
    EXPECT_EQ(property.size(), 1u);
    EXPECT_EQ(LinesStartingWith("AppsflyerManager:LogAdRevenue: the record was not sent: ").size(), 1u);
    // A refusal must not disable later calls. The last record is checked because the first-open
    // properties were already sent during StartReady.
    AnalyticsManager::SetUserProperty("who", "ok");
    EXPECT_EQ(Received("firebase", "user_property").back().name, "who");
}

// --- parameters ---------------------------------------------------------------------------------

TEST_F(Analytics, ALongTextParameterIsTrimmedAndCutTo99CodeUnits) {
    // Lengths are counted in UTF-16 code units, not bytes. Text of up to 100 units passes
    // unchanged. Longer text is trimmed first and then cut to 99 if it is still too long.
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string e = "\xC3\xA9";              // é: one code unit
    const std::string smile = "\xF0\x9F\x98\x80";  // 😀: two code units
    // The limit is tested on the untrimmed length: 100 letters stay 100, but two spaces plus 100
    // letters make 102, are trimmed to 100 and cut to 99. One space, 98 letters and two spaces
    // make 101, and trimming alone brings them to 98. Sixty smiles are 120 units; a cut at 99
    // would split the fiftieth pair, so 49 whole ones remain, 98 units.
    for (const auto& c : std::vector<Case>{
             {Repeat("a", 150), Repeat("a", 99)},
             {Repeat("a", 100), Repeat("a", 100)},
             {"  " + Repeat("a", 100), Repeat("a", 99)},
             {" " + Repeat("a", 98) + "  ", Repeat("a", 98)},
             {"  " + Repeat("a", 97) + " " + Repeat("b", 10), Repeat("a", 97) + " b"},
             {Repeat(e, 101), Repeat(e, 99)},
             {Repeat(smile, 60), Repeat(smile, 49)},
             {"", ""},
         }) {
        EXPECT_EQ(FirebaseManager::CutParam(c.in), c.out) << c.in;
    }
}

TEST_F(Analytics, NumbersTravelTypedOnlyWhenAskedAndTheAttributionBackEndGetsText) {
    StartReady();
    // One value per supported type. 0.5f is exact in binary, so widening it to double compares
    // equal to 0.5. The text "12" checks that digits in a string are not turned into a number.
    const EventParams params{{"i32", 5}, {"i64", std::int64_t{7}}, {"d", 0.25}, {"f", 0.5f}, {"b", true}, {"s", std::string("12")}};
    // The last argument asks for typed numbers. Integers then arrive as 64-bit and floats as
    // double, while a bool still travels as the text "True".
    AnalyticsManager::LogEvent("typed", params, true, std::nullopt, std::nullopt, true);
    AnalyticsManager::LogEvent("text", params);
    const auto fb = Received("firebase");
    ASSERT_GE(fb.size(), 2u);
    // Read from the end because the session start comes earlier in this list. The size check above
    // keeps the unsigned subtraction from wrapping.
    EXPECT_EQ(fb[fb.size() - 2].params, (RecordParams{{"i32", std::int64_t{5}}, {"i64", std::int64_t{7}}, {"d", 0.25},
                                                      {"f", 0.5}, {"b", std::string("True")}, {"s", std::string("12")}}));
    const RecordParams asText{{"i32", std::string("5")}, {"i64", std::string("7")}, {"d", std::string("0.25")},
                              {"f", std::string("0.5")}, {"b", std::string("True")}, {"s", std::string("12")}};
    EXPECT_EQ(fb.back().params, asText);
    const auto af = Received("appsflyer");
    ASSERT_EQ(af.size(), 2u);
    EXPECT_EQ(af[0].params, asText);
    EXPECT_EQ(af[1].params, asText);
    // The log line shows numbers without quotes even where the record carries them as text, so it
    // can't be used to tell which form was sent.
    EXPECT_TRUE(HasLine("FirebaseManager:LogEvent: typed {\"i32\": 5, \"i64\": 7, \"d\": 0.25, \"f\": 0.5, \"b\": \"True\", \"s\": \"12\"}"));
    EXPECT_TRUE(HasLine("AppsflyerManager: Log Event: text {\"i32\": 5, \"i64\": 7, \"d\": 0.25, \"f\": 0.5, \"b\": \"True\", \"s\": \"12\"}"));
}

TEST_F(Analytics, AnImpressionSentWhileReadyCarriesAFloatingValueAndOneFlushedFromTheQueueText) {
    Fb::Simulation().dependencySeconds = 1.0;
    auto fb = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
    fb->Init(nullptr);
    // Sent before the 1 s dependency check is over, so it is queued. The identical call after 1.5
    // s goes out directly, and only the type of "value" differs between the two records.
    fb->LogAdRevenue(0.0025, "USD", AdNetwork::Applovin, "AppLovin", "unit-1", "INTER");
    Seconds(1.5);
    fb->LogAdRevenue(0.0025, "USD", AdNetwork::Applovin, "AppLovin", "unit-1", "INTER");
    const auto sent = Received("firebase");
    ASSERT_EQ(sent.size(), 2u);
    const RecordParams head{{"ad_platform", std::string("Applovin")}, {"ad_source", std::string("AppLovin")},
                            {"ad_unit_name", std::string("unit-1")}, {"ad_format", std::string("INTER")},
                            {"currency", std::string("USD")}};
    // RecordParams is an ordered sequence, so "value" must be appended last to match the order in
    // which the event is built.
    RecordParams flushed = head, live = head;
    flushed.emplace_back("value", std::string("0.0025"));
    live.emplace_back("value", 0.0025);
    EXPECT_EQ(sent[0].name, "ad_impression");
    EXPECT_EQ(sent[0].params, flushed);
    EXPECT_EQ(sent[1].params, live);
}

// --- fan-out ------------------------------------------------------------------------------------

struct FanOutCase {
    bool isLogAll;
    // An empty flag means "follow isLogAll"; a set flag wins over it in both directions.
    std::optional<bool> firebase;
    std::optional<bool> appsflyer;
    bool toFirebase;
    bool toAppsflyer;
};

TEST_F(Analytics, EachBackEndFollowsItsOwnFlagOrElseIsLogAll) {
    StartReady();
    // In the fourth row, for example, isLogAll is true but the first flag is false: Firebase gets
    // nothing, and attribution, having no flag of its own, follows isLogAll and gets the event.
    const std::vector<FanOutCase> cases{
        {true, std::nullopt, std::nullopt, true, true},  {false, std::nullopt, std::nullopt, false, false},
        {false, std::nullopt, true, false, true},        {true, false, std::nullopt, false, true},
        {true, std::nullopt, false, true, false},        {false, true, false, true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // Records pile up over the loop, so each case needs its own event name; a shared one would
        // be found from an earlier case.
        const std::string name = "fan" + std::to_string(i);
        AnalyticsManager::LogEvent(name, {}, c.isLogAll, c.firebase, c.appsflyer);
        const auto has = [&](const char* backend) {
            const auto names = ReceivedNames(backend);
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        EXPECT_EQ(has("firebase"), c.toFirebase) << i;
        EXPECT_EQ(has("appsflyer"), c.toAppsflyer) << i;
    }
    // Ad events go to the analytics back end alone. Reading back() on the attribution list is
    // valid because cases above have already delivered events there.
    AnalyticsManager::LogAdEvent("ad_banner_load", EventParams{{"name", std::string("banner")}});
    EXPECT_EQ(ReceivedNames("firebase").back(), "ad_banner_load");
    EXPECT_NE(ReceivedNames("appsflyer").back(), "ad_banner_load");
}

// --- revenue and user properties ----------------------------------------------------------------

TEST_F(Analytics, AdRevenueGoesToTheAttributionRecordAndOptionallyToAnImpressionEvent) {
    // A 0.05 s check makes Firebase ready within the 0.2 s below, while attribution still waits
    // for consent. That gap is what the first revenue call needs.
    Fb::Simulation().dependencySeconds = 0.05;
    StartServices();  // consent pending: attribution not started yet
    Seconds(0.2);
    AnalyticsManager::LogAdRevenue(0.01, "USD", AdNetwork::Admob, "admob", "u1", "BANNER");
    EXPECT_EQ(CountLine("AppsflyerManager:LogAdRevenue: SDK not started"), 1u);
    EXPECT_TRUE(Received("appsflyer", "revenue").empty()) << "revenue is never queued";
    Seconds(1);
    ASSERT_TRUE(appsflyer->IsStarted());

    AnalyticsManager::LogAdRevenue(0.0025, "USD", AdNetwork::Applovin, "AppLovin", "u2", "INTER", "home", "VN", true, true);
    AnalyticsManager::LogAdRevenue(0.5, "EUR", AdNetwork::None, "other", "u3", "REWARDED");
    const auto revenue = Received("appsflyer", "revenue");
    // Two records, not three: the call made before the start is lost for good and isn't sent once
    // the SDK starts.
    ASSERT_EQ(revenue.size(), 2u);
    // The mediation network is mapped to the attribution SDK's own name, Applovin to ApplovinMax,
    // whereas the log line further down keeps the enum name. Revenue stays a number here, unlike
    // event parameters.
    EXPECT_EQ(revenue[0].params, (RecordParams{{"monetization_network", std::string("AppLovin")},
                                               {"mediation_network", std::string("ApplovinMax")},
                                               {"currency", std::string("USD")},
                                               {"revenue", 0.0025},
                                               {"ad_unit", std::string("u2")},
                                               {"ad_type", std::string("INTER")},
                                               {"country", std::string("VN")},
                                               {"placement", std::string("home")}}));
    // A network without a mapping of its own, here None, is reported as Custom. Leaving out
    // country and placement takes the record from 8 parameters to 6.
    EXPECT_EQ(Testing::Param(revenue[1], "mediation_network"), RecordValue(std::string("Custom")));
    EXPECT_EQ(revenue[1].params.size(), 6u) << "no country and no placement when they are empty";
    EXPECT_TRUE(HasLine("AppsflyerManager:LogAdRevenue: \"adMediation\": \"Applovin\", \"adMonetization\": \"AppLovin\", "
                        "\"revenue\": 0.0025, \"currency\": \"USD\", \"ad_unit\": \"u2\", \"ad_type\": \"INTER\", "
                        "\"country\": \"VN\", \"placement\": \"home\""));
    const auto fb = Received("firebase");
    EXPECT_EQ(std::count_if(fb.begin(), fb.end(), [](const auto& r) { return r.name == "ad_impression"; }), 1)
        << "only the call that asked for it";
}

TEST_F(Analytics, TheFirstOpenRunSetsTheFirstOpenUserPropertiesOnceBothBackEndsReport) {
    StartReady();
    const auto props = Received("firebase", "user_property");
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0].name, "first_open_date");
    EXPECT_EQ(Testing::Param(props[0], "value"), RecordValue(std::string("20260105")));
    EXPECT_EQ(props[1].name, "first_open_version");
    EXPECT_EQ(Testing::Param(props[1], "value"), RecordValue(std::string("1.0.5")));
    EXPECT_TRUE(HasLine("FirebaseManager:SetUserProperty: {\"first_open_date\": \"20260105\"}"));
    EXPECT_TRUE(HasLine("AnalyticsManager: Initialized"));
    EXPECT_TRUE(AnalyticsManager::IsInitialized());

    // The second start keeps the saved first-open state but begins with no received records; the
    // empty list would prove nothing if the first run's two properties were still in it.
    Restart();
    StartReady();
    EXPECT_TRUE(Received("firebase", "user_property").empty()) << "only the first open sets them";
}

// Unlike events, user properties have no queue. After the later Init has completed, the list is
// still empty, so a caller has to set the property again once the back end is ready.
TEST_F(Analytics, AUserPropertyBeforeTheBackEndIsReadyIsDroppedWithTheFailureLine) {
    auto fb = GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
    fb->SetUserProperty("ad_total", "3");
    EXPECT_TRUE(HasLine("FirebaseManager:SetUserProperty: {\"ad_total\": \"3\"} failed, details: Firebase is not Initialized"));
    fb->Init(nullptr);
    Seconds(0.5);
    EXPECT_TRUE(Received("firebase", "user_property").empty());
}

// IsInitialized means the manager has finished its attempt, even a failed one; IsInitCompleted
// means the SDK is usable. AnalyticsManager waits for the first, so a device without the
// dependencies still gets through the start.
TEST_F(Analytics, AFailedDependencyCheckStillInitialisesAnalyticsAndKeepsEventsQueued) {
    Fb::Simulation().dependencyStatus = Fb::DependencyStatus::UnavailableMissing;
    Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
    StartServices();
    bool heard = false;
    // Added before any time passes, so the listener is in place when initialization is announced.
    AnalyticsManager::AddOnInitialized([&] { heard = true; });
    Seconds(1);
    EXPECT_TRUE(AnalyticsManager::IsInitialized());
    EXPECT_TRUE(heard);
    EXPECT_TRUE(firebase->IsInitialized());
    EXPECT_FALSE(firebase->IsInitCompleted());
    bool errorLine = false;
    // Walks the raw log because the level counts as well as the text: the failure has to be
    // written as an error.
    for (const auto& line : engine().log().Lines()) {
        errorLine |= line.level == LogLevel::Error &&
                     line.text == "[TevoSDK] FirebaseManager: Could not resolve all Firebase dependencies: UnavailableMissing";
    }
    EXPECT_TRUE(errorLine);
    AnalyticsManager::LogEvent("later");
    EXPECT_TRUE(Received("firebase").empty());
    // With the dependency check failed there is no flush, so both events stay in the queue.
    // Attribution is independent of that and receives "later" straight away.
    EXPECT_EQ(firebase->QueuedEvents().size(), 2u) << "the session start and the later event";
    EXPECT_EQ(ReceivedNames("appsflyer"), std::vector<std::string>{"later"});
}

TEST_F(Analytics, StartWritesEveryStepOfBothBackEnds) {
    Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
    StartServices();
    Seconds(1);
    const std::vector<std::string> expected{
        "AnalyticsManager: Initializing",
        "FirebaseManager: Initializing",
        "AppsflyerManager: Initializing",
        "AppsflyerManager: Initialized",
        "AppsflyerManager: Auto starting SDK",
        "AppsflyerManager: Start SDK completed",
    };
    auto lines = TaggedLines();
    std::vector<std::string> head;
    for (const auto& l : lines) {
        // rfind with position 0 is a prefix test. The space after the manager name leaves out
        // lines such as "FirebaseManager:LogEvent:", which would otherwise mix with the start
        // steps.
        if (l.rfind("AnalyticsManager:", 0) == 0 || l.rfind("FirebaseManager: Init", 0) == 0 || l.rfind("AppsflyerManager: ", 0) == 0) {
            head.push_back(l);
        }
    }
    // Guards the iterator arithmetic below: with fewer lines than expected, head.begin() plus the
    // expected size would run past the end.
    ASSERT_GE(head.size(), expected.size());
    // Only the opening steps are compared in order. The completion lines that come with the
    // dependency check are looked up separately, without a fixed position.
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_TRUE(HasLine("FirebaseManager: Initialization completed"));
    EXPECT_TRUE(HasLine("AnalyticsManager: Initialized"));
    EXPECT_TRUE(HasLine("FirebaseManager:LogEvent: app_sesion_start {\"status\": \"internet_on\"}"));
    EXPECT_TRUE(Fb::Crashlytics::ReportUncaughtExceptionsAsFatal());
}

TEST_F(Analytics, TheConversionCallbacksWriteTheSdkLineInDebugMode) {
    // Works on a copy, so turning on debug mode changes just the settings handed to this start and
    // not the loaded ones.
    SdkSettings settings = *SdkSettings::Load();
    settings.APPSFLYER_IS_DEBUG = true;
    Sdk::AppsFlyer::Simulation().appOpenAttribution = R"({"deep_link":"x"})";
    StartReady(Testing::WithSettings(settings));
    EXPECT_TRUE(Sdk::AppsFlyer::IsDebug());
    EXPECT_EQ(Sdk::AppsFlyer::DevKey(), "AFDEVKEY00000000000000");
    EXPECT_TRUE(Sdk::AppsFlyer::TCFDataCollection());
    // Takes the expected text from a default-constructed Behaviour, so the check follows the
    // simulation's default conversion data instead of repeating it.
    EXPECT_TRUE(LogContains("AppsFlyer: didReceiveConversionData called with " + Sdk::AppsFlyer::Behaviour{}.conversionData));
    EXPECT_TRUE(LogContains(R"(AppsFlyer: onAppOpenAttribution called with {"deep_link":"x"})"));
    // The simulated start delivered the success callbacks, so the two failure callbacks are called
    // by hand.
    appsflyer->onConversionDataFail("timeout");
    appsflyer->onAppOpenAttributionFailure("none");
    EXPECT_TRUE(LogContains("AppsFlyer: didReceiveConversionDataWithError called with timeout"));
    EXPECT_TRUE(LogContains("AppsFlyer: onAppOpenAttributionFailure called with none"));
}

// --- session and memory -------------------------------------------------------------------------

TEST_F(Analytics, ASessionStartsAtStartAndAfterAPauseLongerThanTheTimeOut) {
    StartReady();
    // Reads the records afresh on each call and returns the status of every session start so far,
    // so both the number of sessions and their connection state can be compared.
    const auto sessions = [&] {
        std::vector<std::string> out;
        for (const auto& r : Received("firebase")) {
            if (r.name == "app_sesion_start") out.push_back(std::get<std::string>(*Testing::Param(r, "status")));
        }
        return out;
    };
    EXPECT_EQ(sessions(), std::vector<std::string>{"internet_on"});
    for (const auto& r : Received("appsflyer")) EXPECT_NE(r.name, "app_sesion_start");

    engine().EnterBackground();
    engine().AdvanceRealTime(10);
    engine().EnterForeground();
    Frames(1);
    EXPECT_EQ(sessions().size(), 1u) << "10 s is no new session";

    // 31 minutes is 1860 s and opens a new session, while the 1799 s pause further down does not,
    // so the time-out is at least 1799 s and below 1860 s.
    engine().EnterBackground();
    engine().AdvanceRealTime(31 * 60);
    // Changed before the return to the foreground, since the new session's status is taken from
    // the reachability found then.
    engine().device().reachability = NetworkReachability::NotReachable;
    engine().EnterForeground();
    Frames(1);
    EXPECT_EQ(sessions(), (std::vector<std::string>{"internet_on", "internet_off"}));

    engine().EnterBackground();
    engine().AdvanceRealTime(1799);
    engine().EnterForeground();
    EXPECT_EQ(sessions().size(), 2u) << "a pause within the time-out is the same session";
}

TEST_F(Analytics, LowMemorySendsWhetherTheAppWasPausedAndTheTimeSinceStartUpAsText) {
    StartReady();
    engine().SignalLowMemory();
    engine().EnterBackground();
    engine().EnterForeground();
    // The app is in the foreground again by now, yet the status is app_pause_True: it tells
    // whether the app has been paused, not whether it is paused at this moment.
    engine().SignalLowMemory();
    std::vector<Sdk::BackendRecord> low;
    for (const auto& r : Received("firebase")) {
        if (r.name == "app_low_memory") low.push_back(r);
    }
    ASSERT_EQ(low.size(), 2u);
    EXPECT_EQ(Testing::Param(low[0], "status"), RecordValue(std::string("app_pause_False")));
    EXPECT_EQ(Testing::Param(low[1], "status"), RecordValue(std::string("app_pause_True")));
    // Holds because the test advances no time after the signal, so the clock still reads the same.
    // The narrowing to float before formatting is needed to get the same digits as the event.
    EXPECT_EQ(Testing::Param(low[0], "duration"), RecordValue(FormatInvariant(static_cast<float>(Time::realtimeSinceStartup()))));
    for (const auto& r : Received("appsflyer")) EXPECT_NE(r.name, "app_low_memory");
}

TEST_F(Analytics, LowMemoryLeavesAssetsAloneByDefault) {
    StartReady();
    engine().SignalLowMemory();
    EXPECT_EQ(Device::Get().unloadUnusedAssetsRequests, 0);
}

TEST_F(Analytics, LowMemoryUnloadsUnusedAssetsWhenTheRemoteSwitchIsOn) {
    // Set before the start because that is when remote values are fetched. The completion check
    // below makes sure the switch has arrived before memory runs low.
    Sdk::Firebase::Simulation().remoteValues = {{"app_unload_unused_assets_on_low_memory", "true"}};
    StartReady();
    ASSERT_TRUE(RemoteConfig::IsInitCompleted());
    engine().SignalLowMemory();
    EXPECT_EQ(Device::Get().unloadUnusedAssetsRequests, 1);
}

}  // namespace
