/*
 * Checks how a UIElement opens and closes its object with the help of a TweenPlayer. Showing
 * activates the object and runs the tween forward; closing runs it back, and only the arrival at
 * the start deactivates the object. The tests therefore step the engine between calls and watch
 * three things: the active flag, the fade's alpha and a journal of the show and hide callbacks. A
 * second fixture covers a panel with no tween, which switches at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/TweenPlayer.h"
#include "framework/UIElement.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;
using VexaEngine::Tween::PlayDirection;
using VexaEngine::Tween::TweenCanvasGroupAlpha;
using VexaEngine::Tween::TweenPlayer;
using VexaEngine::UI::UIElement;

namespace {

// A popup as a template builds it: inactive, with a canvas-group fade from 0 to 1 over 1 s.
class PanelFixture : public Testing::EngineFixture {
protected:
    void SetUp() override {
        Engine::BuildScope scope;
        object = GameObject::Create("Popup");
        // Inactive before any component is added, so the first show is a real activation and the
        // journal is still empty when a test begins.
        object->SetActive(false);
        group = object->AddComponent<CanvasGroup>();
        tween = object->AddComponent<TweenPlayer>();
        auto& fade = tween->AddAnimation<TweenCanvasGroupAlpha>();
        fade.from = 0.f;
        fade.to = 1.f;
        fade.target = group;
        panel = object->AddComponent<UIElement>();
        // Links the panel to the tween. Without this link it would open and close with no
        // animation.
        panel->localTweenShow = tween;
        panel->onShowEvent = [this] { journal.push_back("onShow"); };
        panel->_onShowVortaEvent.AddListener([this] { journal.push_back("vortaShow"); });
        panel->onHideEvent = [this] { journal.push_back("onHide"); };
        panel->_onHideVortaEvent.AddListener([this] { journal.push_back("vortaHide"); });
    }

    // The journal goes before the engine, whose teardown disables the panel.
    void TearDown() override {
        // Only the hide callbacks are dropped, since disabling the panel does not fire the show
        // ones.
        panel->onHideEvent = nullptr;
        panel->_onHideVortaEvent.RemoveAllListeners();
    }

    // Stays true while the closing animation runs.
    bool open() const { return object->activeSelf(); }

    Ref<GameObject> object;
    Ref<CanvasGroup> group;
    Ref<TweenPlayer> tween;
    Ref<UIElement> panel;
    std::vector<std::string> journal;
};

// The second step takes the total to 1.25 s, past the 1 s fade, so alpha rests at 1. Closing then
// starts from 1: after 0.5 s the panel is half faded and still active, and the next 0.75 s carries
// it past 0.
TEST_F(PanelFixture, ShowPlaysTheTweenForwardAndCloseDeactivatesWhenItArrivesBack) {
    panel->show();
    EXPECT_TRUE(open());
    EXPECT_EQ(journal, (std::vector<std::string>{"onShow", "vortaShow"}));
    engine().Step(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    engine().Step(0.75);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);

    panel->close();
    engine().Step(0.5);
    EXPECT_TRUE(open()) << "still closing";
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    engine().Step(0.75);
    EXPECT_FALSE(open());
    EXPECT_EQ(journal.back(), "vortaHide");
}

// The close has come down to 0.75 when show turns it around, so 0.125 s later alpha is 0.875. The
// callbacks follow activation, so neither hide nor a second show is journaled.
TEST_F(PanelFixture, ShowDuringCloseTurnsTheAnimationAroundWithoutRestart) {
    panel->show();
    engine().Step(1.5);
    panel->close();
    engine().Step(0.25);
    ASSERT_NEAR(group->alpha, 0.75f, 1e-5f);
    panel->show();
    EXPECT_NEAR(tween->normalizedTime(), 0.75f, 1e-5f);
    EXPECT_EQ(tween->direction, PlayDirection::Forward);
    engine().Step(0.125);
    EXPECT_NEAR(group->alpha, 0.875f, 1e-5f) << "goes on from where the close was";
    EXPECT_TRUE(open());
    EXPECT_EQ(journal.size(), 2u) << "the object never went inactive";
}

// The extra close starts the tween backwards from 1, but on an inactive object it cannot advance.
// The next show finds it running and only turns it around; already at 1, it arrives on the first
// short frame.
TEST_F(PanelFixture, CloseOnAClosedPanelArmsTheTweenSoTheNextShowSkipsTheAnimation) {
    panel->show();
    engine().Step(1.5);
    panel->close();
    engine().Step(1.5);
    ASSERT_FALSE(open());

    panel->close();
    EXPECT_FALSE(open());
    EXPECT_TRUE(tween->IsEnable());
    EXPECT_FLOAT_EQ(tween->normalizedTime(), 1.f);

    panel->show();
    EXPECT_TRUE(open());
    engine().Step(0.016);
    EXPECT_FLOAT_EQ(group->alpha, 1.f) << "arrives forward at once, with the end pose";
    EXPECT_FALSE(tween->IsEnable());
}

// The end pose lasts only until the next step, because the idle tween was started from 0 and its
// first sample after 0.25 s writes 0.25.
TEST_F(PanelFixture, ShowImmediatelyShowsTheEndPoseButAnIdleTweenRestartsFromZero) {
    panel->show(true);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    engine().Step(0.25);
    EXPECT_NEAR(group->alpha, 0.25f, 1e-5f);
}

// An immediate close from halfway needs no further step: alpha goes to 0 and the back arrival
// still fires once, so its listeners hear of this close as well.
TEST_F(PanelFixture, CloseImmediatelyStopsAtTheStartFiresArrivedBackAndDeactivates) {
    int backArrivals = 0;
    tween->onBackArrived().AddListener([&] { ++backArrivals; });
    panel->show();
    engine().Step(0.5);
    panel->close(true);
    EXPECT_FALSE(open());
    EXPECT_FALSE(tween->IsEnable());
    EXPECT_FLOAT_EQ(tween->normalizedTime(), 0.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_EQ(backArrivals, 1);

    panel->show();
    panel->close(false);
    EXPECT_TRUE(open()) << "close(false) does nothing";
}

TEST_F(PanelFixture, ShowBoolAndBackKey) {
    panel->ShowBool(true);
    EXPECT_TRUE(open());
    panel->RegisterOnBack = true;
    panel->indexLayer = 3;
    EXPECT_TRUE(panel->BlockHere());
    EXPECT_EQ(panel->GetIndex(), 3);
    panel->OnBack();
    // Longer than the 1 s fade, so an animated close has time to finish.
    engine().Step(1.5);
    EXPECT_FALSE(open());
}

class PlainPanelFixture : public Testing::EngineFixture {};

// No engine step is taken anywhere here, so each call must have changed the active flag before it
// returned.
TEST_F(PlainPanelFixture, WithoutATweenOpeningAndClosingAreImmediate) {
    auto object = GameObject::Create("Sub");
    object->SetActive(false);
    auto panel = object->AddComponent<UIElement>();
    panel->show();
    EXPECT_TRUE(object->activeSelf());
    panel->close();
    EXPECT_FALSE(object->activeSelf());
    panel->show(true);
    panel->close(true);
    EXPECT_FALSE(object->activeSelf());
}

}  // namespace
