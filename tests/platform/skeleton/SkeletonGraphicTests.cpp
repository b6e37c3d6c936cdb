/*
 * Checks SkeletonGraphic, the component that joins a skeleton, its animation state and material
 * values on a game object. MakeGraphic builds one from the small test skeleton, and Frames and
 * Seconds then let the engine update it, so time scale and enabling count here. Describe gives a
 * one-line text of what is shown, which most of the look checks compare. Building happens in
 * Initialize, called by hand or on waking inside a build scope, and it reads the data, skin and
 * animation fields as they stand at that moment.
 */
#include <gtest/gtest.h>

#include "TestData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class SkeletonGraphicTest : public Testing::EngineFixture {
protected:
    Ref<SkeletonGraphic> MakeGraphic(const char* name = "Monster") {
        auto object = GameObject::Create(name);
        auto graphic = object->AddComponent<SkeletonGraphic>();
        graphic->skeletonData = Testing::SmallMonster();
        // The data is assigned only after the component has been added, so the graphic has to be
        // initialised by hand to take it up.
        graphic->Initialize(false);
        return graphic;
    }
};

TEST_F(SkeletonGraphicTest, TracksAdvanceWithTheScaledFrameTime) {
    auto graphic = MakeGraphic();
    auto entry = graphic->animationState().SetAnimation(0, "idle", true);
    Frames(1);  // the component starts; its first Update runs in this frame
    Seconds(1.0);
    // One frame plus one second have passed. The tolerance of 0.02 s is slightly more than one
    // frame of 1/60 s.
    EXPECT_NEAR(entry->trackTime(), 1.0f + 1.f / 60.f, 0.02f);

    Time::SetTimeScale(0.f);
    const float held = entry->trackTime();
    Seconds(1.0);
    // Compared exactly: at scale 0 nothing at all may be added to the track.
    EXPECT_EQ(entry->trackTime(), held) << "scaled time stands still";

    // The time scale is still 0 here, so the second gained below can only come from unscaled time.
    graphic->unscaledTime = true;
    Seconds(1.0);
    EXPECT_NEAR(entry->trackTime(), held + 1.f, 0.02f);
}

TEST_F(SkeletonGraphicTest, ADisabledGraphicDoesNotAdvanceAndShowsNothing) {
    auto graphic = MakeGraphic();
    auto entry = graphic->animationState().SetAnimation(0, "idle", true);
    Frames(1);
    graphic->SetEnabled(false);
    // Taken after disabling, so a single further step would show up in the exact comparison.
    const float held = entry->trackTime();
    Seconds(1.0);
    EXPECT_EQ(entry->trackTime(), held);
    EXPECT_EQ(graphic->Describe(), "");
}

TEST_F(SkeletonGraphicTest, DescribeNamesTheDataTheSkinAndTrackZero) {
    auto graphic = MakeGraphic();
    EXPECT_EQ(graphic->Describe(), "skeleton small skin (none) anim (none)");
    Skeleton& skeleton = graphic->skeleton();
    skeleton.SetSkin(Testing::SmallMonster()->ComposeSkin("character-base", {"body/a", "hat/cap"}));
    skeleton.SetSlotsToSetupPose();
    graphic->animationState().SetAnimation(0, "dance", true);
    graphic->animationState().SetAnimation(1, "Wing", true);
    // A composed skin is described by its parts and not by the name "character-base". Only track 0
    // is named, so the Wing on track 1 does not appear.
    EXPECT_EQ(graphic->Describe(), "skeleton small skin body/a+hat/cap anim dance");
    graphic->skeleton().SetSkin("char/1");
    EXPECT_EQ(graphic->Describe(), "skeleton small skin char/1 anim dance");

    auto bare = GameObject::Create("Bare")->AddComponent<SkeletonGraphic>();
    EXPECT_EQ(bare->Describe(), "skeleton (none)");
    // The animation state can be reached even without data, so callers need no check before using
    // it.
    EXPECT_EQ(bare->animationState().SetAnimation(0, "idle", true), nullptr) << "no data: refused with a line";
}

TEST_F(SkeletonGraphicTest, MaterialParametersAndColourAreKeptByName) {
    auto graphic = MakeGraphic();
    EXPECT_EQ(graphic->GetMaterialFloat("_FillPhase"), 0.f);
    // The fallback is only returned and not stored: the read before this one answered 0, and this
    // one still gets its own -1.
    EXPECT_EQ(graphic->GetMaterialFloat("_FillPhase", -1.f), -1.f);
    graphic->SetMaterialFloat("_FillPhase", 0.6f);
    graphic->SetMaterialColor("_FillColor", Color{1.f, 0.f, 0.f, 1.f});
    EXPECT_EQ(graphic->GetMaterialFloat("_FillPhase"), 0.6f);
    EXPECT_EQ(graphic->GetMaterialColor("_FillColor"), (Color{1.f, 0.f, 0.f, 1.f}));
    // A colour that was not set reads as white.
    EXPECT_EQ(graphic->GetMaterialColor("_Other"), Color::White());
    graphic->color.a = 0.f;
    EXPECT_EQ(graphic->color.a, 0.f);
}

TEST_F(SkeletonGraphicTest, InitialisingBuildsTheSceneDataLookAndReinitialisingStartsOver) {
    // Declared outside the block, because the checks need the graphic after the scope has closed
    // and the component has woken.
    Ref<SkeletonGraphic> graphic;
    {
        Engine::BuildScope scope;  // as a scene builder: fields first, Awake after
        graphic = GameObject::Create("Deco")->AddComponent<SkeletonGraphic>();
        graphic->skeletonData = Testing::SmallMonster();
        graphic->initialSkinName = "char/1";
        graphic->startingAnimation = "idle";
        graphic->startingLoop = true;
    }
    // Initialize has not been called by hand yet; waking at the end of the scope has already built
    // the look from the fields.
    EXPECT_EQ(graphic->Describe(), "skeleton small skin char/1 anim idle");
    EXPECT_EQ(graphic->skeleton().GetAttachment("head"), "head_1");
    // The changed speed and animation are there to tell the two calls below apart:
    // Initialize(false) keeps them, Initialize(true) drops them.
    graphic->animationState().SetTimeScale(3.f);
    graphic->animationState().SetAnimation(0, "dance", false);

    graphic->Initialize(false);
    EXPECT_EQ(graphic->animationState().GetCurrent(0)->animationName(), "dance") << "kept without overwrite";
    graphic->Initialize(true);
    // The starting animation plays again and the speed is back at 1, so an overwrite builds a new
    // state from the fields.
    EXPECT_EQ(graphic->animationState().GetCurrent(0)->animationName(), "idle");
    EXPECT_EQ(graphic->animationState().timeScale(), 1.f);
}

TEST_F(SkeletonGraphicTest, ACopyPlaysOnItsOwnTracks) {
    auto graphic = MakeGraphic();
    auto entry = graphic->animationState().SetAnimation(0, "idle", true);
    graphic->SetMaterialFloat("_FillPhase", 1.f);
    auto copy = Instantiate(graphic);
    ASSERT_TRUE(copy);
    auto copied = copy->animationState().GetCurrent(0);
    ASSERT_TRUE(copied);
    // The copy takes over what is playing and the material values, but as an entry of its own.
    // Changing the copy's track below therefore leaves the original's entry in place.
    EXPECT_NE(copied, entry);
    EXPECT_EQ(copy->GetMaterialFloat("_FillPhase"), 1.f);
    copy->animationState().SetAnimation(0, "dance", true);
    EXPECT_EQ(graphic->animationState().GetCurrent(0), entry);
}

TEST_F(SkeletonGraphicTest, AnUnknownInitialSkinLogsAndLeavesNoSkin) {
    auto graphic = GameObject::Create("Odd")->AddComponent<SkeletonGraphic>();
    graphic->skeletonData = Testing::SmallMonster();
    graphic->initialSkinName = "char/404";
    graphic->Initialize(true);
    EXPECT_EQ(engine().log().Count("no skin named \"char/404\""), 1u);
    // The unknown name does not stop the build: the skeleton exists and simply wears no skin.
    EXPECT_EQ(graphic->skeleton().skin(), nullptr);
}

}  // namespace
