/*
 * Follows the consent flow from GatherConsent through the information update and the optional form
 * to the completion listeners, and checks what each ending logs, reports and does to game time.
 * The consent SDK is scripted through Ump::Simulation() before the flow reaches the step
 * concerned, and Seconds then moves time on, even while a form holds the time scale at 0.
 * Completions carry an optional error text, where std::nullopt means success. Shorter tests at the
 * end cover the tracking and social managers, whose listeners behave differently from each other.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <ostream>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/Timer.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Ump.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Ump = Platform::Sdk::Ump;

class Consent : public Testing::ServicesTest {
protected:
    // One entry for each completion heard, so the size shows how often the listener ran and the
    // entries show with which result.
    std::vector<std::optional<std::string>> completions;
    // The listener captures the fixture, and the manager keeps listeners after a flow has ended,
    // so it must not be run once the fixture is gone.
    GoogleCMPManager::CompleteListener Listener() {
        return [this](const std::optional<std::string>& error) { completions.push_back(error); };
    }
};

struct OutcomeCase {
    const char* label;
    std::function<void()> script;
    std::vector<std::string> lines;      // the consent manager's lines, in order
    // The bare message, without the "FormError 1: " part that the log line puts in front of it.
    std::optional<std::string> error;    // what the completion hears
    // 0 where a form is open at that moment, 1 where none was needed or it never came up.
    float scaleWhileOpen;                // one second into the flow
    bool adsAllowedAfter;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.label; }

class ConsentOutcome : public Consent, public ::testing::WithParamInterface<OutcomeCase> {};

// One second in, an open form must have paused the game; after five seconds in all, everything
// must be settled. The completion count is checked before its first entry is read, since that
// entry might not exist.
TEST_P(ConsentOutcome, EveryOutcomeLogsItsLineCompletesOnceAndRestoresTheTimeScale) {
    const auto& c = GetParam();
    c.script();
    // Three seconds keep the form open at the one-second check and closed well before the last
    // checks at five.
    Ump::Simulation().formSeconds = 3.0;
    StartServices(Testing::Manual());
    Frames(1);
    GoogleCMPManager::GatherConsent(Listener());
    Seconds(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.scaleWhileOpen);
    Seconds(4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(LinesStartingWith("GoogleCMPManager: "), c.lines);
    ASSERT_EQ(completions.size(), 1u) << "exactly once";
    EXPECT_EQ(completions[0], c.error);
    EXPECT_EQ(GoogleCMPManager::CanRequestAds(), c.adsAllowedAfter);
}

const std::string kGather = "GoogleCMPManager: Gathering consent.";

// A failed flow completes but leaves ads disallowed, both when the form fails and when the update
// does. Being offline appears as an update error, with code 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsentOutcome,
    ::testing::Values(
        OutcomeCase{"not_required", [] {},
                    {kGather, "GoogleCMPManager: Consent Form: Consent has already been gathered or not required"},
                    std::nullopt, 1.f, true},
        OutcomeCase{"already_gathered", [] { Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained; },
                    {kGather, "GoogleCMPManager: Consent Form: Consent has already been gathered or not required"},
                    std::nullopt, 1.f, true},
        OutcomeCase{"form_accepted", [] { Ump::Simulation().inConsentRegion = true; },
                    {kGather, "GoogleCMPManager: Consent Form success"}, std::nullopt, 0.f, true},
        OutcomeCase{"form_error",
                    [] {
                        Ump::Simulation().inConsentRegion = true;
                        Ump::Simulation().formError = Ump::FormError{1, "Form unavailable"};
                    },
                    {kGather, "GoogleCMPManager: Consent Form error: FormError 1: Form unavailable"}, "Form unavailable", 0.f,
                    false},
        OutcomeCase{"update_error", [] { Ump::Simulation().updateError = Ump::FormError{3, "Bad request"}; },
                    {kGather, "GoogleCMPManager: Consent Form error: FormError 3: Bad request"}, "Bad request", 1.f, false},
        OutcomeCase{"offline", [] { Device::Get().reachability = NetworkReachability::NotReachable; },
                    {kGather, "GoogleCMPManager: Consent Form error: FormError 2: No internet connection"},
                    "No internet connection", 1.f, false},
        OutcomeCase{"form_throws",
                    [] {
                        // The exception text reaches the completion, but no result line is logged
                        // after the gathering line. The scale is 1 after one second, so the failed
                        // form must not leave the game paused.
                        Ump::Simulation().inConsentRegion = true;
                        Ump::Simulation().formThrows = "no activity";
                    },
                    {kGather}, "no activity", 1.f, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Shows that timers on game time do not run behind the form, and that dismissing it releases both
// them and the waiting services.
TEST_F(Consent, WhileTheFormShowsScaledWaitsStandStillAndResumeAfterTheDismissal) {
    Ump::Simulation().inConsentRegion = true;
    Ump::Simulation().formSeconds = -1;  // until the user answers
    StartServices();
    Frames(1);
    bool fired = false;
    // Started before the form opens, so part of the two seconds may pass before the pause.
    Timer::Delay(2.f, [&] { fired = true; });
    Seconds(1);
    ASSERT_TRUE(Ump::ConsentForm::IsShowing());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    EXPECT_EQ(adsStarts, 0) << "ads wait for the consent flow";
    Seconds(30);
    EXPECT_FALSE(fired) << "30 s of real time are no game time";
    Ump::ConsentForm::Dismiss();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    // No frame runs between the dismissal and this check, so the completion and the ads start
    // happen inside Dismiss.
    EXPECT_EQ(adsStarts, 1);
    EXPECT_TRUE(appsflyer->IsStarted());
    // Less than one second of game time passed before the pause, so one more cannot reach the
    // timer's two. The further 1.5 seconds bring at least 2.5 and must fire it.
    Seconds(1);
    EXPECT_FALSE(fired);
    Seconds(1.5);
    EXPECT_TRUE(fired);
}

// The consent region is never switched on here, so only the debug geography can bring up a form.
// It takes effect just for a listed device: "DEV" under EEA gets the form, while the same
// geography with "OTHER" alone is sent but shows none.
TEST_F(Consent, TheRequestCarriesTheDebugGeographyAndTheTestDevicesOfTheSettings) {
    struct Row {
        GoogleCmpDebugGeography geo;
        std::vector<std::string> devices;
        Ump::DebugGeography sent;
        bool form;
    };
    for (const auto& r : std::vector<Row>{{GoogleCmpDebugGeography::EEA, {"OTHER", "DEV"}, Ump::DebugGeography::EEA, true},
                                          {GoogleCmpDebugGeography::EEA, {"OTHER"}, Ump::DebugGeography::EEA, false},
                                          {GoogleCmpDebugGeography::NotEEA, {"DEV"}, Ump::DebugGeography::NotEEA, false},
                                          {GoogleCmpDebugGeography::Disabled, {}, Ump::DebugGeography::Disabled, false}}) {
        Restart();
        Ump::Simulation().deviceHashedId = "DEV";
        SdkSettings settings = *SdkSettings::Load();
        settings.CMP_DEBUG_GEO = r.geo;
        settings.CMP_TEST_DEVICES = r.devices;
        StartServices(Testing::Manual(settings));
        // A null listener is accepted; this test looks at the request and not at the completion.
        GoogleCMPManager::GatherConsent(nullptr);
        Seconds(0.5);
        const auto request = Ump::ConsentInformation::LastRequest();
        ASSERT_TRUE(request);
        EXPECT_FALSE(request->tagForUnderAgeOfConsent);
        EXPECT_EQ(request->consentDebugSettings.debugGeography, r.sent);
        EXPECT_EQ(request->consentDebugSettings.testDeviceHashedIds, r.devices);
        // Half a second is enough for the update to be answered, and the form must still be open
        // at that point. The privacy button is expected exactly where the form is.
        EXPECT_EQ(Ump::ConsentForm::IsShowing(), r.form) << ToString(r.geo);
        EXPECT_EQ(GoogleCMPManager::IsNeedEnablePrivacyButton(), r.form);
    }
}

// Listeners add up and are not replaced. The first gather runs one, the second runs both, which
// gives two completions for the first listener and one for the second.
TEST_F(Consent, ASecondGatherRunsTheFirstListenerAgain) {
    StartServices(Testing::Manual());
    GoogleCMPManager::GatherConsent(Listener());
    Seconds(0.5);
    int second = 0;
    GoogleCMPManager::GatherConsent([&](const auto&) { ++second; });
    Seconds(0.5);
    EXPECT_EQ(completions.size(), 2u);
    EXPECT_EQ(second, 1);
}

// With consent already obtained no form delays the flow, so both answers would lead straight to a
// completion. The second has to be dropped, leaving one line in the log.
TEST_F(Consent, AnUpdateAnsweredTwiceCompletesOnceWithOneLine) {
    Ump::Simulation().updateAnswersTwice = true;
    Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
    StartServices(Testing::Manual());
    GoogleCMPManager::GatherConsent(Listener());
    Seconds(1);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(CountLine("GoogleCMPManager: the consent information update answered twice; the second answer is ignored"), 1u);
}

// The listener added for consent completion has to stay silent, because the privacy form reports
// only to the callback passed with each call.
TEST_F(Consent, ThePrivacyOptionsFormAnswersItsOwnListenerOnly) {
    StartServices(Testing::Manual());
    GoogleCMPManager::AddOnComplete(Listener());
    std::vector<std::optional<std::string>> privacy;
    GoogleCMPManager::ShowPrivacyOptionsForm([&](const auto& e) { privacy.push_back(e); });
    Seconds(4);
    // Set between the two calls, so the first form closes without an error and the second one
    // fails.
    Ump::Simulation().privacyFormError = Ump::FormError{4, "Dismissed badly"};
    GoogleCMPManager::ShowPrivacyOptionsForm([&](const auto& e) { privacy.push_back(e); });
    Seconds(4);
    EXPECT_EQ(privacy, (std::vector<std::optional<std::string>>{std::nullopt, "Dismissed badly"}));
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(LinesStartingWith("GoogleCMPManager: "),
              (std::vector<std::string>{"GoogleCMPManager: Showing privacy options form.",
                                        "GoogleCMPManager: Consent Form Privacy success",
                                        "GoogleCMPManager: Showing privacy options form.",
                                        "GoogleCMPManager: Consent Form Privacy error: FormError 4: Dismissed badly"}));
}

// Requests answer at once, with no frame in between, and run the whole list each time: the first
// call adds one entry and the second adds two, which makes three.
TEST_F(Consent, TrackingIsAlwaysAuthorisedAndEachRequestRunsEveryListenerSoFar) {
    StartServices(Testing::Manual());
    EXPECT_EQ(ATTrackingManager::GetAuthorizationTrackingStatus(), ATTrackingManager::Status::AUTHORIZED);
    std::vector<std::string> heard;
    ATTrackingManager::RequestATTracking([&] { heard.push_back("first"); });
    ATTrackingManager::RequestATTracking([&] { heard.push_back("second"); });
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_TRUE(GoogleCMPManager::IsEnable());
}

// Init only stores the listener, so start-up code must not wait for it to be called.
TEST_F(Consent, TheSocialStubRecordsItsListenerAndNeverRunsIt) {
    StartServices(Testing::Manual());
    bool ran = false;
    FacebookManager::Init([&] { ran = true; });
    FacebookManager::SetIDFA(true);
    Seconds(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(facebook->ListenerCount(), 1u);
    EXPECT_FALSE(FacebookManager::IsEnable());
    EXPECT_FALSE(FacebookManager::IsInitCompleted());
    // The argument works as "visible": false stops game time and true lets it run again.
    facebook->OnHideUnity(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    facebook->OnHideUnity(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
