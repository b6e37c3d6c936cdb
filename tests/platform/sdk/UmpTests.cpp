/*
 * Plays out the consent flow against a scripted simulation and checks what the public calls report
 * at each stage. A test usually sets the simulation's fields, sends an update, asks for the form,
 * lets simulated time pass and then reads the status. The fixture's helper sends the update and
 * waits for its answer, so later lines can rely on the status being settled. Consent is also kept
 * in a file under the data folder, and Restart() is how the tests tell a stored answer from one
 * held in memory.
 */
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/sdk/Recorder.h"
#include "platform/sdk/Ump.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform;
using namespace Platform::Sdk;
using namespace Platform::Sdk::Ump;

namespace {

class UmpSim : public Testing::EngineFixture {
protected:
    // Runs one update and answers its error (nullopt on success); fails the test if no answer.
    std::optional<FormError> UpdateNow(ConsentRequestParameters request = {}) {
        // The callback writes to these two locals by reference, so the answer has to arrive while
        // this function is still running.
        bool answered = false;
        std::optional<FormError> error;
        ConsentInformation::Update(request, [&](const std::optional<FormError>& e) {
            answered = true;
            error = e;
        });
        // Half a simulated second is all the update gets. The check below is an EXPECT because
        // gtest's ASSERT macros cannot be used in a function that returns a value. It matters
        // because an update that never answers would also return nullopt, just like a success.
        Seconds(0.5);
        EXPECT_TRUE(answered);
        return error;
    }
};

TEST_F(UmpSim, AFreshInstallCannotRequestAdsUntilTheUpdateSaysConsentIsNotRequired) {
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
    EXPECT_EQ(UpdateNow(), std::nullopt);
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::NotRequired);
    bool dismissed = false;
    // The flag turns true only if the callback runs and carries no error, so one check covers
    // both.
    ConsentForm::LoadAndShowConsentFormIfRequired([&](const auto& e) { dismissed = !e; });
    EXPECT_FALSE(ConsentForm::IsShowing());
    Frames(1);
    EXPECT_TRUE(dismissed) << "no form is required, so the dismissal comes at once";
}

TEST_F(UmpSim, InAConsentRegionTheFormShowsForItsTimeAndTheConsentIsKeptForTheNextRun) {
    Simulation().inConsentRegion = true;
    Simulation().formSeconds = 2.0;
    EXPECT_EQ(UpdateNow(), std::nullopt);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
    int calls = 0;
    // A clean dismissal adds 1 and an error adds 100, so a total of 1 means exactly one call
    // without an error. Two clean calls would give 2.
    ConsentForm::LoadAndShowConsentFormIfRequired([&](const auto& e) { calls += e ? 100 : 1; });
    EXPECT_TRUE(ConsentForm::IsShowing());
    // The form lasts 2.0 seconds: at 1.5 it must still be open, and at 1.5 + 1.0 = 2.5 it must
    // have closed.
    Seconds(1.5);
    EXPECT_EQ(calls, 0);
    Seconds(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ConsentForm::IsShowing());
    EXPECT_TRUE(ConsentInformation::CanRequestAds());

    // No update is sent after the restart, so Obtained can only come from what was stored.
    Restart();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
}

TEST_F(UmpSim, AStoredConsentThatIsNotASmallRegularFileIsUnknownWithOneLine) {
    const auto file = dataDir() / "sdk" / "ump_consent";
    // The folder is left in place when its pass ends early, so PutOddFile has to be able to put
    // the FIFO where the folder was.
    for (const auto kind : {Testing::OddFile::Folder, Testing::OddFile::Fifo, Testing::OddFile::DevZero,
                            Testing::OddFile::IoError, Testing::OddFile::Huge}) {
        SCOPED_TRACE(Testing::ToString(kind));
        Testing::PutOddFile(file, kind);
        Restart();
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
        // Each pass reports the same path and still expects a count of 1, so the test relies on
        // Restart() beginning with a fresh log. The status is read first, so a line repeated on
        // reading would also fail here.
        EXPECT_EQ(engine().log().Count("UMP: " + file.string()), 1u);
        if (kind == Testing::OddFile::Folder) continue;
        // Storing the answer replaces the thing in the way, without waiting on a FIFO.
        EXPECT_EQ(UpdateNow(), std::nullopt);
        // symlink_status does not follow links, so a symbolic link to a regular file would not
        // pass.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    }
}

TEST_F(UmpSim, AFormWaitingForTheUserClosesOnDismissAndAScriptedFormErrorKeepsConsentRequired) {
    Simulation().inConsentRegion = true;
    // A negative time keeps the form open until Dismiss() is called; the 60 seconds below show
    // that it does not close by itself.
    Simulation().formSeconds = -1;
    Simulation().formError = FormError{4, "Timed out"};
    UpdateNow();
    std::optional<FormError> got;
    ConsentForm::LoadAndShowConsentFormIfRequired([&](const auto& e) { got = e; });
    Seconds(60);
    EXPECT_TRUE(ConsentForm::IsShowing());
    ConsentForm::Dismiss();
    // No time passes after Dismiss(), so the callback has to run inside that call.
    ASSERT_TRUE(got);
    EXPECT_EQ(ToString(*got), "FormError 4: Timed out");
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

TEST_F(UmpSim, UpdateFailsWhenScriptedOrOffline) {
    Simulation().updateError = FormError{1, "Internal"};
    EXPECT_EQ(UpdateNow()->message, "Internal");
    // With the scripted error cleared, the next failure can only come from the device being
    // unreachable.
    Simulation().updateError.reset();
    engine().device().reachability = NetworkReachability::NotReachable;
    const auto offline = UpdateNow();
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->errorCode, 2);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

TEST_F(UmpSim, TheDebugGeographyAppliesOnlyToListedTestDevices) {
    Simulation().deviceHashedId = "DEV1";
    ConsentRequestParameters eea;
    // The device is DEV1 but only OTHER is listed, so the EEA setting is ignored and consent is
    // not required. Adding DEV1 to the same request turns the answer into Required.
    eea.consentDebugSettings = {DebugGeography::EEA, {"OTHER"}};
    UpdateNow(eea);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    eea.consentDebugSettings.testDeviceHashedIds.push_back("DEV1");
    UpdateNow(eea);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    ASSERT_TRUE(ConsentInformation::LastRequest());
    EXPECT_EQ(ConsentInformation::LastRequest()->consentDebugSettings.debugGeography, DebugGeography::EEA);
    const auto& last = Recorder::Get().Records().back();
    EXPECT_EQ(last.backend, "ump");
    // The parameters are compared as a whole, so an extra or missing one fails. The flag is
    // recorded as the integer 0 and the device list as one string joined by commas.
    EXPECT_EQ(last.params, (RecordParams{{"tag_for_under_age_of_consent", std::int64_t{0}},
                                         {"debug_geography", std::string("EEA")},
                                         {"test_device_hashed_ids", std::string("OTHER,DEV1")}}));
}

TEST_F(UmpSim, AScriptedFormRequestThrowsWithItsMessage) {
    Simulation().inConsentRegion = true;
    Simulation().formThrows = "activity gone";
    UpdateNow();
    try {
        ConsentForm::LoadAndShowConsentFormIfRequired({});
        FAIL() << "expected a throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "activity gone");
    }
    EXPECT_FALSE(ConsentForm::IsShowing());
}

// The scripted status is the first start's: a player who consented is not asked again after a
// restart, unless the behaviour asks for the status at every start.
TEST_F(UmpSim, TheStoredConsentHoldsAtTheNextStartUnlessTheStatusAppliesAtEveryStart) {
    // Sets every field it needs on each call, so no start depends on what a restart leaves of the
    // simulation.
    const auto begin = [this](bool everyStart) {
        Simulation().inConsentRegion = true;
        Simulation().statusAtStart = ConsentStatus::Required;
        Simulation().statusAtEveryStart = everyStart;
        Simulation().formSeconds = 1.0;
        UpdateNow();
    };
    begin(false);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    ConsentForm::LoadAndShowConsentFormIfRequired({});
    Seconds(1.5);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);

    Restart();
    // The script is the same as at the first start and still says Required, so Obtained shows that
    // the stored answer wins.
    begin(false);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained) << "the player's answer holds";
    EXPECT_TRUE(ConsentInformation::CanRequestAds());

    Restart();
    begin(true);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

TEST_F(UmpSim, StatusAtStartOverridesWhatTheDeviceStored) {
    Simulation().statusAtStart = ConsentStatus::Obtained;
    // No update has been sent: the scripted status alone is enough to allow ads.
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    // Reset() clears the scripted status too, and it must not be applied again on the next read.
    ConsentInformation::Reset();
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

}  // namespace
