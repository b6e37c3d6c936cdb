// The party screen's hold and drag: a clone picked up after the hold delay, dragged inside the
// box and dropped where it is stored; a press that something drawn over the clones catches.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "PartyRig.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using PartyRig::PartyTest;

// --- hold and drag ---------------------------------------------------------------------------

TEST_F(PartyTest, AHeldCloneIsDraggedAndItsExactDropPlaceIsStored) {
    Begin();
    AddRoom("1", 2);
    // Positions are stored as "x_y" offsets from the box centre. The second clone is placed well
    // away, so the press at the first one can only mean that one.
    GameData::SetCloneCharPos("1", "0", "0_0");
    GameData::SetCloneCharPos("1", "1", "-200_-200");
    Open();
    Frames(1);
    // The order of the active list is not relied on; the clone is found by its index.
    auto slot = screen->listCloneCharActive[0]->index == 0 ? screen->listCloneCharActive[0] : screen->listCloneCharActive[1];
    PointerInput::Down(WorldOf(slot));
    Frames(1);
    EXPECT_FALSE(screen->currentSelect) << "not before the hold delay";
    // Together with the frame before, this takes the press past the hold delay.
    Seconds(0.35);
    ASSERT_EQ(screen->currentSelect, slot) << "the pictures under the clones and those that catch nothing leave the hold";
    EXPECT_TRUE(LogContains("check_char_click"));
    EXPECT_TRUE(slot->AnimHold->activeSelf());
    // Both fractions are exact in binary, so the stored text can be compared to the last digit.
    const Vector2 to = Centre() + Vector2{120.5f, 33.25f};
    PointerInput::Move(to);
    // A frame between the move and the release lets the screen see the drag before the drop.
    Frames(1);
    PointerInput::Up(to);
    Frames(1);
    EXPECT_FALSE(screen->currentSelect);
    EXPECT_TRUE(LogContains("check_char_release"));
    EXPECT_EQ(GameData::GetCloneCharPos("1", "0"), "120.5_33.25");
    EXPECT_FALSE(slot->AnimHold->activeSelf());
}

TEST_F(PartyTest, LeavingTheBoxDropsTheCloneAtItsLastPlaceInside) {
    Begin();
    AddRoom("1", 1);
    GameData::SetCloneCharPos("1", "0", "0_0");
    Open();
    Frames(1);
    auto slot = screen->listCloneCharActive[0];
    PointerInput::Down(WorldOf(slot));
    Seconds(0.35);
    ASSERT_TRUE(screen->currentSelect);
    // Still inside the box, so this becomes the last good place. The next move leaves the box, and
    // 200_0 is stored rather than a place clamped to the edge, such as 300_0.
    PointerInput::Move(Centre() + Vector2{200.f, 0.f});
    Frames(1);
    PointerInput::Move(Centre() + Vector2{400.f, 0.f});  // past the box edge at 300
    Frames(1);
    EXPECT_FALSE(screen->currentSelect);
    EXPECT_EQ(GameData::GetCloneCharPos("1", "0"), "200_0");
    PointerInput::Move(Centre());
    // Longer than the hold delay with the finger back inside: the old press must not pick the
    // clone up again.
    Seconds(0.5);
    EXPECT_FALSE(screen->currentSelect) << "nothing more until the next touch down";
    PointerInput::Up(Centre());
}

TEST_F(PartyTest, AShortTouchAndTheMainMonsterPickNothing) {
    Begin();
    AddRoom("1", 1);
    GameData::SetCloneCharPos("1", "0", "0_0");
    Open();
    Frames(1);
    PointerInput::Down(Centre());
    Seconds(0.1);
    PointerInput::Up(Centre());
    // The wait after the release shows that the hold delay does not run on without a finger.
    Seconds(0.5);
    EXPECT_FALSE(LogContains("check_char_click"));
    // The finger goes down far above the main monster, is then moved onto it and rests there
    // longer than the hold delay.
    PointerInput::Down(screen->mainChar->transform().position().xy() + Vector2{0.f, 2000.f});
    screen->mainChar->GetGameObject().transform().localPosition = {0.f, 400.f, 0.f};
    PointerInput::Move(screen->mainChar->transform().position().xy());
    Seconds(0.5);
    EXPECT_FALSE(screen->currentSelect) << "the main monster cannot be moved";
    PointerInput::Up({0.f, 0.f});
}

// What a picture drawn over the clones is, when it catches the press.
struct CoverCase {
    // Also used as the test name suffix, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Puts the cover on a screen that is already open; it runs after the clones are laid out and
    // before the press.
    std::function<void(ScreenPartyMonsters&)> open;
};

// Lets GoogleTest print the case by name in a failure message instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const CoverCase& c) { return out << c.name; }

class PartyCovers : public PartyTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(PartyCovers, AHoldOnAPictureOverTheClonesPicksNothingUnderIt) {
    Begin();
    AddRoom("1", 1);
    GameData::SetCloneCharPos("1", "0", "0_0");
    Open();
    Frames(1);
    auto slot = screen->listCloneCharActive[0];
    GetParam().open(*screen);
    Frames(1);
    PointerInput::Down(WorldOf(slot));
    // Well past the 0.35 seconds that pick up an uncovered clone, so the cover is the only thing
    // that prevents it.
    Seconds(0.5);
    EXPECT_FALSE(screen->currentSelect);
    PointerInput::Up(WorldOf(slot));
    Frames(1);
    EXPECT_FALSE(LogContains("check_char_click"));
    EXPECT_EQ(GameData::GetCloneCharPos("1", "0"), "0_0") << "nothing was dropped, nothing stored";
}

// The two covers come about differently: one is a new child added to the screen, the other is the
// screen's own panel opened by its own method.
INSTANTIATE_TEST_SUITE_P(Cases, PartyCovers,
                         ::testing::Values(CoverCase{"an_open_picker",
                                                     [](ScreenPartyMonsters& s) {
                                                         auto picker = GameObject::Create("Picker", Ref<GameObject>(&s.GetGameObject()));
                                                         picker->transform().sizeDelta = {1080.f, 1920.f};
                                                         picker->AddComponent<Image>();
                                                     }},
                                           CoverCase{"the_gift_panel",
                                                     [](ScreenPartyMonsters& s) {
                                                         // The panel is given a size and a picture here, so
                                                         // that there is something over the clone to catch
                                                         // the press.
                                                         s.panelClaim->GetGameObject().transform().sizeDelta = {1080.f, 1920.f};
                                                         s.panelClaim->GetGameObject().AddComponent<Image>();
                                                         s.OnShowGiftPanel();
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartyTest, AfterTheCoverGoesTheNextHoldPicksTheClone) {
    Begin();
    AddRoom("1", 1);
    GameData::SetCloneCharPos("1", "0", "0_0");
    Open();
    Frames(1);
    auto slot = screen->listCloneCharActive[0];
    auto picker = GameObject::Create("Picker", Ref<GameObject>(&screen->GetGameObject()));
    picker->transform().sizeDelta = {1080.f, 1920.f};
    picker->AddComponent<Image>();
    PointerInput::Down(WorldOf(slot));
    Seconds(0.2);
    picker->SetActive(false);  // closed under the held finger: this press still belongs to it
    // With the 0.2 seconds before, the finger has been down for 0.5 seconds, so the delay has run
    // out and only the start under the cover keeps the clone down.
    Seconds(0.3);
    EXPECT_FALSE(screen->currentSelect);
    PointerInput::Up(WorldOf(slot));
    Frames(1);
    // What lies under the finger is judged anew at each touch down, and the cover is gone by now.
    PointerInput::Down(WorldOf(slot));
    Seconds(0.35);
    EXPECT_EQ(screen->currentSelect, slot);
    PointerInput::Up(WorldOf(slot));
    Frames(1);
}

}  // namespace
