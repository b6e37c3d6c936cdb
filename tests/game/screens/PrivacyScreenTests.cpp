/*
 * Drives the age question through simulated frames and checks its labels, its countdown and the
 * age it reports. The fixture builds the screen from bare objects, Show opens it and notes the
 * real time, and RunTo steps frames up to a chosen time after that. Tests press buttons in
 * between, then read the completion count and the ages that reached the firebase back end. Show
 * has to come before RunTo, because elapsed time is measured from it.
 */
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "game/data/GameData.h"
#include "game/screens/PrivacyScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Ump.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Plumvale;

// The age question as the loading screen holds it (inactive until shown), with the services
// running so that its event reaches the back ends.
class AgeQuestion : public Testing::ServicesTest {
protected:
    void SetUp() override {
        // Set before StartServices so that the consent status is in place when the services come
        // up.
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        StartServices();
        Seconds(1);
        // The scope lasts until SetUp returns, so the fields are wired and the screen is made
        // inactive while it is still open.
        Engine::BuildScope scope;
        auto screen = GameObject::Create("PrivacyScreen");
        submit = GameObject::Create("BtnSubmit", screen)->AddComponent<Button>();
        next = GameObject::Create("BtnNext", screen)->AddComponent<Button>();
        prev = GameObject::Create("BtnPrev", screen)->AddComponent<Button>();
        countDown = GameObject::Create("TxtCountDown", screen)->AddComponent<Text>();
        age = GameObject::Create("TxtAge", screen)->AddComponent<Text>();
        privacy = screen->AddComponent<PrivacyScreen>();
        privacy->_buttonSubmit = submit;
        privacy->_buttonNext = next;
        privacy->_buttonPrev = prev;
        privacy->_textCountDown = countDown;
        privacy->_textAge = age;
        screen->SetActive(false);
    }

    void Show() {
        privacy->Show([this] { ++done; });
        shownAt = Time::realtimeSinceStartup();
    }
    // Uses real time, not scaled time, so RunTo still finishes when a test sets the time scale to
    // zero.
    double SinceShown() const { return Time::realtimeSinceStartup() - shownAt; }
    // Frames until `seconds` after Show.
    void RunTo(double seconds) {
        while (SinceShown() < seconds - 1e-6) Frames(1);
    }
    std::vector<std::int64_t> Submitted() const {
        std::vector<std::int64_t> out;
        for (const auto& r : Received("firebase")) {
            if (r.name != "age_submit") continue;
            EXPECT_EQ(r.params.size(), 1u);
            const auto status = Testing::Param(r, "status");
            // The default routing sends numbers as text.
            const auto* text = status ? std::get_if<std::string>(&*status) : nullptr;
            // A missing or non-text status becomes -1, so a malformed event shows up as a wrong
            // age instead of vanishing from the list.
            out.push_back(text ? std::stoll(*text) : -1);
        }
        return out;
    }

    Ref<Button> submit, next, prev;
    Ref<Text> countDown, age;
    Ref<PrivacyScreen> privacy;
    int done = 0;
    double shownAt = 0.0;
};

TEST_F(AgeQuestion, OpensWithTwentyAndTheFullCountdownAndNoSubmitButton) {
    Show();
    EXPECT_TRUE(privacy->GetGameObject().activeSelf());
    EXPECT_EQ(age->text, "20");
    EXPECT_EQ(countDown->text, "Auto close and show later in 10s");
    EXPECT_FALSE(submit->GetGameObject().activeSelf());
    next->Press();
    EXPECT_TRUE(submit->GetGameObject().activeSelf());
}

TEST_F(AgeQuestion, WithoutATouchItSubmitsTwentyAboutElevenSecondsAfterOpening) {
    Show();
    RunTo(0.9);
    EXPECT_EQ(countDown->text, "Auto close and show later in 10s");  // counting starts after 1 s
    RunTo(5.6);
    EXPECT_EQ(countDown->text, "Auto close and show later in 5s");  // refreshed every 0.5 s
    // One second of waiting plus ten of counting puts the close near 11 s; 10.9 lies just before
    // it, and 11.6 leaves room for a half-second refresh step.
    RunTo(10.9);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Submitted().empty());
    EXPECT_FALSE(GameData::IsShownPrivacyScreen());
    RunTo(11.6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Submitted(), std::vector<std::int64_t>{20});
    EXPECT_EQ(countDown->text, "Auto close and show later in 0s");
    EXPECT_EQ(PlayerPrefs::GetInt("IsShownPrivacyScreen", 0), 1);
    RunTo(30);
    EXPECT_EQ(done, 1);
}

TEST_F(AgeQuestion, EachArrowTapRestartsTheTenSeconds) {
    Show();
    RunTo(6.0);
    next->Press();
    EXPECT_EQ(countDown->text, "Auto close and show later in 10s");
    // The tap at 6 s moves the close to about 16 s, and the two taps at 15.9 s move it on to about
    // 26 s. The age goes 20, 21, 20, 19.
    RunTo(15.9);
    EXPECT_EQ(done, 0);
    prev->Press();
    prev->Press();
    RunTo(25.9);
    EXPECT_EQ(done, 0);
    RunTo(26.6);
    EXPECT_EQ(Submitted(), std::vector<std::int64_t>{19});
}

TEST_F(AgeQuestion, TheCountdownStandsStillAtTimeScaleZero) {
    Show();
    Time::SetTimeScale(0.f);
    RunTo(30);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(countDown->text, "Auto close and show later in 10s");
    Time::SetTimeScale(1.f);
    // None of the first 30 s counted, so the full 11 s are still due: 30 + 10.9 is just too early.
    RunTo(40.9);
    EXPECT_EQ(done, 0);
    RunTo(41.6);
    EXPECT_EQ(done, 1);
}

struct ClampCase {
    int taps;  // positive: next, negative: previous
    const char* shown;
    std::int64_t logged;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.taps << " taps"; }

class AgeClamps : public AgeQuestion, public ::testing::WithParamInterface<ClampCase> {};

// From 20, eight taps down reach 12 and the ninth gives 11, shown as "<12"; further taps stay
// there. Upwards, 15 taps reach 35 and the sixteenth gives 36, shown as ">35".
TEST_P(AgeClamps, TheEndsShowTheirBoundAndLogOneBeyond) {
    const ClampCase& c = GetParam();
    Show();
    for (int i = 0; i < (c.taps < 0 ? -c.taps : c.taps); ++i) (c.taps < 0 ? prev : next)->Press();
    EXPECT_EQ(age->text, c.shown);
    // Each case taps an arrow at least once, which brings up the submit button that is hidden on
    // opening.
    ASSERT_TRUE(submit->Press());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Submitted(), std::vector<std::int64_t>{c.logged});
    EXPECT_FALSE(submit->interactable);
}

INSTANTIATE_TEST_SUITE_P(PrivacyScreen, AgeClamps,
                         ::testing::Values(ClampCase{-8, "12", 12}, ClampCase{-9, "<12", 11}, ClampCase{-20, "<12", 11},
                                           ClampCase{15, "35", 35}, ClampCase{16, ">35", 36}, ClampCase{30, ">35", 36}));

TEST_F(AgeQuestion, ASubmitInTheFirstSecondIsTheOnlyOne) {
    Show();
    next->Press();
    submit->Press();
    // Runs well past the time of the automatic submit, which would show as a second event with the
    // same age.
    RunTo(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Submitted(), std::vector<std::int64_t>{21});
}

TEST_F(AgeQuestion, ComingBackFromTheTopEndCountsDownFromThirtyFive) {
    Show();
    // Twenty taps stop at 36, so one step back gives 35. Were the extra taps remembered, the age
    // would be 39 and still read ">35".
    for (int i = 0; i < 20; ++i) next->Press();
    prev->Press();
    EXPECT_EQ(age->text, "35");
}

}  // namespace
