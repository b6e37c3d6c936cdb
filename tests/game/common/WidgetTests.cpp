/*
 * Exercises small UI components one at a time: colour groups, the appear animation, click sounds,
 * sprite picking, named styles, canvas matching and rotation. A test builds an object with the
 * component under test, triggers it directly or by letting simulated time pass, and reads the
 * result from the neighbouring image, text, canvas or transform. Where start-up values matter, the
 * fields are set inside a BuildScope so that the component wakes with them in place.
 */
#include <gtest/gtest.h>

#include "game/common/Widgets.h"
#include "platform/media/Audio.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::Color;
using Platform::GameObject;

namespace {

using WidgetTest = Testing::EngineFixture;

TEST_F(WidgetTest, AMultipliedColourGroupNeverCompounds) {
    // The two graphics start from different colours, and one has an alpha of 0.5, so the result
    // shows that each channel is multiplied by its own original.
    auto object = GameObject::Create("Group");
    auto a = object->AddComponent<Platform::Image>();
    a->color = {1.f, 0.5f, 0.f, 1.f};
    auto b = GameObject::Create("B", object)->AddComponent<Platform::Text>();
    b->color = {0.5f, 0.5f, 0.5f, 0.5f};
    auto group = object->AddComponent<GroupColorUI>();
    group->mul = true;
    group->graphics = {a, b};
    const Color half{0.5f, 0.5f, 0.5f, 1.f};
    group->SetColor(half);
    // Applied twice on purpose. The product is taken from the original colour, so the green of a
    // stays 0.5 * 0.5 = 0.25; multiplying the current colour again would give 0.125.
    group->SetColor(half);
    // Disabling and enabling must not apply the tint on top of itself either.
    group->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_EQ(a->color, (Color{0.5f, 0.25f, 0.f, 1.f}));
    EXPECT_EQ(b->color, (Color{0.25f, 0.25f, 0.25f, 0.5f}));
    // Without mul the given colour replaces the old one instead of scaling it.
    group->mul = false;
    group->SetColor(half);
    EXPECT_EQ(a->color, half);
}

TEST_F(WidgetTest, AppearScalesFromItsInitialScaleAfterTheDelay) {
    Platform::Ref<Appear> appear;
    {
        Platform::Engine::BuildScope scope;
        auto object = GameObject::Create("Popup");
        appear = object->AddComponent<Appear>();
        appear->duration = 0.2f;
        appear->delayOpen = 0.1f;
    }
    // The scale is already zero when the scope closes, before a frame runs, so the popup is not
    // seen at full size first.
    EXPECT_EQ(appear->transform().localScale, Platform::Vector3::Zero());
    Seconds(0.05);
    EXPECT_EQ(appear->transform().localScale, Platform::Vector3::Zero());
    // The delay of 0.1 s and the duration of 0.2 s end at 0.3 s. The checks fall at 0.05 s, inside
    // the delay, and at 0.45 s, after the end.
    Seconds(0.4);
    EXPECT_EQ(appear->transform().localScale, Platform::Vector3::One());
    appear->SetEnabled(false);
    EXPECT_FALSE(appear->tween.IsActive());
}

TEST_F(WidgetTest, TheClickSoundPlaysTheUiClickGroupOnEachClick) {
    // The group holds a single clip, so the history has one possible content whichever way a clip
    // is picked from a group.
    Platform::SoundLibrary::RegisterGroup("ui_click", {Platform::AudioClip{"Audio/UI/ui_click"}});
    auto object = GameObject::Create("Btn");
    object->AddComponent<Platform::Image>();
    auto button = object->AddComponent<Platform::Button>();
    object->AddComponent<SoundClickButton>();
    Frames(1);  // the listener is added at Start
    button->Press();
    button->Press();
    EXPECT_EQ(Platform::SoundLibrary::History(), (std::vector<std::string>{"Audio/UI/ui_click", "Audio/UI/ui_click"}));
}

TEST_F(WidgetTest, TheSpritePickerKeepsTheSpriteForAMissingFrame) {
    auto object = GameObject::Create("Picker");
    auto image = object->AddComponent<Platform::Image>();
    image->sprite = "start";
    auto picker = object->AddComponent<VexaEngine::Core::ImageSpritePicker>();
    // With one frame, true asks for index 1, which does not exist, while false asks for index 0,
    // which does.
    picker->frames = {"off"};
    picker->setFrameIndex(true);
    EXPECT_EQ(image->sprite, "start");
    picker->setFrameIndex(false);
    EXPECT_EQ(image->sprite, "off");
    picker->frames = {"off", "on"};
    picker->setFrameIndex(true);
    EXPECT_EQ(image->sprite, "on");
    // Past the end and below zero are both ignored, so "on" from the call before stays.
    picker->setFrameIndex(5);
    picker->setFrameIndex(-1);
    EXPECT_EQ(image->sprite, "on");
    picker->setFrameIndex(0);
    EXPECT_EQ(image->sprite, "off");
}

TEST_F(WidgetTest, AStylePlaysTheFirstActionOfThatExactName) {
    auto object = GameObject::Create("Styled");
    auto first = object->AddComponent<VexaEngine::Core::FeedBackAction>();
    auto second = GameObject::Create("Other")->AddComponent<VexaEngine::Core::FeedBackAction>();
    int firstPlays = 0, secondPlays = 0;
    first->onPlayEvent.AddListener([&] { ++firstPlays; });
    second->onPlayEvent.AddListener([&] { ++secondPlays; });
    auto styles = object->AddComponent<VariantStyleObject>();
    // "Gold" appears twice to show that the search stops at the first match, and "Empty" names a
    // style without an action, which must be passed over quietly.
    styles->datas = {{"Gold", first}, {"Gold", second}, {"Empty", {}}};
    styles->ExecuteStyle("Gold");
    // Differs from the stored name only in case, so it finds nothing and firstPlays stays at 1.
    styles->ExecuteStyle("gold");
    styles->ExecuteStyle("Empty");
    styles->ExecuteStyle("None");
    EXPECT_EQ(firstPlays, 1);
    EXPECT_EQ(secondPlays, 0);
}

struct TabletCase {
    int width, height;
    float expectedMatch;
};

class CanvasRatioTest : public Testing::EngineFixture, public ::testing::WithParamInterface<TabletCase> {};

// The screen size is set before the canvas is built, because the match is decided as the scope
// closes; no frame is run before the check.
TEST_P(CanvasRatioTest, OnlyATabletTakesTheTabletMatch) {
    Platform::Device::Get().screenWidth = GetParam().width;
    Platform::Device::Get().screenHeight = GetParam().height;
    Platform::Ref<Platform::Canvas> canvas;
    {
        Platform::Engine::BuildScope scope;
        auto object = GameObject::Create("Canvas");
        canvas = object->AddComponent<Platform::Canvas>();
        auto ratio = object->AddComponent<CanvasRatio>();
        ratio->canvasScaler = canvas;
        ratio->iPadMatch = 1.f;
    }
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, GetParam().expectedMatch);
    if (GetParam().expectedMatch == 1.f) {
        // On the tablet the match of 1 means height alone sets the scale: 2048 / 1920 is about
        // 1.067.
        EXPECT_FLOAT_EQ(canvas->scaleFactor, static_cast<float>(GetParam().height) / 1920.f) << "matched by height";
    }
}

// The phone has a width to height ratio of 0.5625 and keeps 0.5, which the test never sets; the
// tablet has 0.75 and takes iPadMatch.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasRatioTest,
                         ::testing::Values(TabletCase{1080, 1920, 0.5f}, TabletCase{1536, 2048, 1.f}));

TEST_F(WidgetTest, RotateTurnsAboutYAtAHundredDegreesASecondOfScaledTime) {
    auto object = GameObject::Create("Spinner");
    // A tilt about another axis, to show that turning about Y leaves it alone.
    object->transform().localEulerX = 10.f;
    object->AddComponent<Rotate>();
    // A fixed rate makes the sum predictable: 50 frames of 0.02 s turn 2 degrees each, 100 in all.
    Platform::Time::SetTargetFrameRate(50);
    Seconds(1.0);
    EXPECT_NEAR(object->transform().localEulerY, 100.f, 1e-3);
    EXPECT_FLOAT_EQ(object->transform().localEulerX, 10.f);
    // A time scale of 0 makes the scaled step zero, so the angle must hold although a second is
    // run.
    Platform::Time::SetTimeScale(0.f);
    const float held = object->transform().localEulerY;
    Seconds(1.0);
    EXPECT_FLOAT_EQ(object->transform().localEulerY, held);
}

}  // namespace
