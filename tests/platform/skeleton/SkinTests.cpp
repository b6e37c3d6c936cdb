/*
 * Checks how skins are composed from named parts and how a skeleton wears them. ComposeSkin adds
 * the parts in the order given, so a later part replaces an earlier one in a slot they share.
 * Putting on a skin and showing it are separate steps: SetSkin changes only some of the slots at
 * once, and SetSlotsToSetupPose brings the rest into line. The tests also fix which calls log an
 * unknown name and which stay silent.
 */
#include <gtest/gtest.h>

#include "TestData.h"
#include "platform/skeleton/Skeleton.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class SkinTest : public Testing::EngineFixture {
protected:
    // Shared and const, so several skeletons can use the same data without changing it for one
    // another.
    std::shared_ptr<const SkeletonData> data = Testing::SmallMonster();
};

// A list of parts in wearing order, with the attachment expected in the hat slot and the display
// name that results.
struct Composition {
    const char* name;
    std::vector<std::string> parts;
    std::string hat;
    std::string display;
};

class Compose : public SkinTest, public ::testing::WithParamInterface<Composition> {};

TEST_P(Compose, TheLaterPartWinsASharedSlot) {
    const Skin skin = data->ComposeSkin("character-base", GetParam().parts);
    EXPECT_EQ(skin.name(), "character-base");
    EXPECT_EQ(skin.GetAttachment("hat"), GetParam().hat);
    EXPECT_EQ(skin.DisplayName(), GetParam().display);
}

// Both hat/cap and head/big fill the hat slot. With the head last the slot shows big_head_top;
// with the order swapped it shows cap. With no parts at all the slot is empty and the display name
// falls back to the skin's own name.
INSTANTIATE_TEST_SUITE_P(
    Orders, Compose,
    ::testing::Values(Composition{"HeadLastCoversTheHat", {"body/a", "hat/cap", "head/big"}, "big_head_top",
                                  "body/a+hat/cap+head/big"},
                      Composition{"HatLastCoversTheHead", {"body/a", "head/big", "hat/cap"}, "cap",
                                  "body/a+head/big+hat/cap"},
                      Composition{"EmptyNamesAreSkipped", {"", "hat/cap", ""}, "cap", "hat/cap"},
                      Composition{"NothingAdded", {}, "", "character-base"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinTest, UnknownPartNamesAreLeftOutWithOneLineEach) {
    const Skin skin = data->ComposeSkin("character-base", {"body/a", "eye/none", "", "mouth/none", "head/big"});
    EXPECT_EQ(skin.parts(), (std::vector<std::string>{"body/a", "head/big"}));
    EXPECT_EQ(skin.GetAttachment("body"), "body_a");
    EXPECT_EQ(engine().log().Count("Skeleton small: no skin named \"eye/none\"; left out of \"character-base\""), 1u);
    // Five names go in, but only the two unknown ones are logged; the empty name is skipped
    // without a line.
    EXPECT_EQ(engine().log().Count("no skin named"), 2u);
}

TEST_F(SkinTest, AComposedPartCountsByItsOwnParts) {
    Skin inner = data->ComposeSkin("inner", {"body/a", "hat/cap"});
    Skin outer("outer");
    outer.AddSkin(inner);
    outer.AddSkin(*data->FindSkin("head/big"));
    // The inner skin's name does not appear: its two parts are carried over one by one, ahead of
    // the part added later.
    EXPECT_EQ(outer.DisplayName(), "body/a+hat/cap+head/big");
}

TEST_F(SkinTest, FindingASkinOrAnAnimationThatIsNotThereLogsNothing) {
    EXPECT_EQ(data->FindSkin("hat/none"), nullptr);
    EXPECT_EQ(data->FindAnimation("fly"), nullptr);
    EXPECT_FLOAT_EQ(data->FindAnimation("dance")->duration, 2.f);
    // The Find calls answer null and leave it to the caller whether that is worth a line, unlike
    // ComposeSkin and SetSkin.
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(SkinTest, TheFirstSkinIsWornAtOnceAndEmptySlotsShowTheDefaultSkin) {
    Skeleton skeleton(data);
    EXPECT_EQ(skeleton.skin(), nullptr);
    EXPECT_EQ(skeleton.GetAttachment("body"), "plain_body");
    // No skin was worn before, so the cap shows without a setup pose. The body still comes from
    // the default skin, and the head, which neither skin fills, stays empty.
    skeleton.SetSkin(*data->FindSkin("hat/cap"));
    EXPECT_EQ(skeleton.GetAttachment("hat"), "cap");
    EXPECT_EQ(skeleton.GetAttachment("body"), "plain_body");
    EXPECT_EQ(skeleton.GetAttachment("head"), "");
    EXPECT_EQ(skeleton.GetAttachment("tail"), "") << "an unknown slot shows nothing";
}

TEST_F(SkinTest, ALaterSkinSwapsWhatWasShownAndTheSetupPoseDoesTheRest) {
    Skeleton skeleton(data);
    skeleton.SetSkin("char/1");
    EXPECT_EQ(skeleton.GetAttachment("head"), "head_1");
    // Only slots that the old skin was showing and the new one also fills change at once, here the
    // body. The head and the hat each miss one of the two conditions.
    skeleton.SetSkin(data->ComposeSkin("character-base", {"body/a", "hat/cap"}));
    EXPECT_EQ(skeleton.GetAttachment("body"), "body_a") << "the body the old skin showed is swapped at once";
    EXPECT_EQ(skeleton.GetAttachment("head"), "head_1") << "the new skin has no head: kept until the setup pose";
    EXPECT_EQ(skeleton.GetAttachment("hat"), "") << "a slot the old skin left empty waits for the setup pose";
    // The setup pose looks up the slots again in the skin now worn, so the old head goes and the
    // cap appears.
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(skeleton.GetAttachment("head"), "");
    EXPECT_EQ(skeleton.GetAttachment("hat"), "cap");
    EXPECT_EQ(skeleton.skin()->DisplayName(), "body/a+hat/cap");
}

TEST_F(SkinTest, AnUnknownSkinNameLogsOnceAndChangesNothing) {
    Skeleton skeleton(data);
    ASSERT_TRUE(skeleton.SetSkin("char/1"));
    EXPECT_FALSE(skeleton.SetSkin("char/99"));
    EXPECT_EQ(engine().log().Count("Skeleton small: no skin named \"char/99\"; the skin was left as it was"), 1u);
    EXPECT_EQ(skeleton.skin()->name(), "char/1");
    // The pose is built again from the worn skin, so head_1 shows that the failed call really left
    // char/1 in place.
    skeleton.SetToSetupPose();
    EXPECT_EQ(skeleton.GetAttachment("head"), "head_1");

    // Without data there are no skins to search, so the call fails with a different line that
    // names the missing data.
    Skeleton empty;
    EXPECT_FALSE(empty.SetSkin("char/1"));
    EXPECT_TRUE(LogContains("Skeleton: no skeleton data; skin \"char/1\" not set"));
}

}  // namespace
