// The "Gameplay" scene as the program runs it: reached from home, played by taps on
// its named objects, and its finished look read back after a restart on the same data folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Game.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/GameplayUIController.h"
#include "host/Lookup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/UI.h"

#include "SceneDriver.h"

using namespace Plumvale;

namespace {

using Testing::kSteps;

// Adds two things to the shared scene driver: a press that goes through the pointer and so meets
// whatever lies on top, and a look into the live save record.
class GameplayScene : public Testing::SceneTest {
protected:
    // A pointer press and release at the centre of a named object; the name of what took it.
    std::string PressOn(const std::string& name) {
        const auto found = Host::FindObject(name);
        // The lookup error comes back in angle brackets, so a comparison with an expected name
        // fails and prints the reason.
        if (!found) return "<" + found.error + ">";
        const Platform::Rect r = found.object->transform().WorldRect();
        const Platform::Vector2 at{r.x + r.width / 2.f, r.y + r.height / 2.f};
        // Read before the press, because the press itself may close a popup or leave the scene and
        // so change what lies there.
        const auto under = Platform::RaycastUI(at);
        Platform::PointerInput::Down(at);
        // Press and release get a frame each, so the engine sees the pointer down before it comes
        // up.
        Frames(1);
        Platform::PointerInput::Up(at);
        Frames(1);
        return under ? under->name() : "<nothing>";
    }
    // Returns null when there is no record or no room with this id. The id is the monster's, not
    // the room's place in the list.
    static std::shared_ptr<CharacterSaveInfo> Room(const std::string& id) {
        const auto record = GameManager::Instance()->MainData();
        if (!record) return nullptr;
        for (const auto& room : record->listCharacterSave) {
            if (room && room->baseCharacterID == id) return room;
        }
        return nullptr;
    }
};

TEST_F(GameplayScene, APlayedLevelKeepsItsFinishedLookInTheCollectionAfterARestart) {
    Launch();
    StartLevel();
    // Kept by value, so the look can still be compared after the restart.
    const ItemCharacterData shown = PlayAllSteps();
    // Each step carries a pointer to the member it changes, so one loop covers the differing
    // fields.
    for (const auto& step : kSteps) EXPECT_FALSE((shown.*step.field).empty()) << step.cell << " changed no part";
    EXPECT_TRUE(Active("PanelDone"));
    ASSERT_TRUE(Room("2"));
    EXPECT_EQ(Room("2")->listItemCharacterTransfer.size(), 1u);
    // The key has to be in the save before the restart, since the record read afterwards can come
    // only from there.
    EXPECT_TRUE(Platform::SaveFile::HasKey(GameManager::kSaveMainGameDataKey));

    Restart();
    Launch();
    const auto room = Room("2");
    ASSERT_TRUE(room) << "the room of the monster played";
    ASSERT_EQ(room->listItemCharacterTransfer.size(), 1u);
    const auto& look = *room->listItemCharacterTransfer.front();
    for (const auto& step : kSteps) EXPECT_EQ(look.*step.field, shown.*step.field) << step.cell;
    EXPECT_TRUE(look.canClaimData) << "its collection gift is still to claim";
}

TEST_F(GameplayScene, LoadingTheLevelAgainKeepsOneGameManagerAndItsLiveRecord) {
    Launch();
    const auto record = GameManager::Instance()->MainData();
    ASSERT_TRUE(record);
    ASSERT_TRUE(GameManager::Instance()->CharacterItemUI) << "wired to the loaded roster";
    StartLevel();
    PlayAllSteps();
    // Loads the scene directly, without the loader's overlay and its wait, so one second is
    // enough.
    Platform::SceneManager::LoadScene("Gameplay");
    Seconds(1);
    EXPECT_EQ(Platform::FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::Instance()->MainData(), record) << "the same record, not a reloaded copy";
    ASSERT_TRUE(Room("2"));
    EXPECT_EQ(Room("2")->listItemCharacterTransfer.size(), 1u);
    EXPECT_TRUE(Active("Canvas/PopupSelectCharacter/Content")) << "the next level opens on the select popup";
}

TEST_F(GameplayScene, EachGridCellSelectsItsOwnMonster) {
    Launch();
    PlayFromHome();
    Tap("BtnSelect4");
    EXPECT_EQ(GameData::GetIDCharacterSelected(), 4);
    // The count stays 0 only if the tap reached cell 4 alone; a listener shared with the prototype
    // would have raised it.
    EXPECT_EQ(GameData::GetCharacterSelectedCount(0), 0) << "the grid's prototype cell heard the tap";
    EXPECT_TRUE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster4/Holder/Tick"));
    Tap("BtnSelect2");
    EXPECT_TRUE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster2/Holder/Tick"));
    // Selection is single: choosing 2 has to take the tick away from 4, not just add one.
    EXPECT_FALSE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster4/Holder/Tick"));
    EXPECT_FALSE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster0/Holder/Tick"));
}

TEST_F(GameplayScene, OnTheThirdLevelTheOfferComesFirstAndClosingItOpensTheSelectPopup) {
    Launch();
    // Two levels count as started, so the next is the third. It has to be set before play is
    // pressed, as the level decides on the offer when it opens.
    GameData::SetNumStartGame(2);
    PlayFromHome();
    ASSERT_TRUE(Active("Canvas/PopupSkinAds/Content"));
    EXPECT_FALSE(Active("Canvas/PopupSelectCharacter/Content"));
    const auto name = Host::FindObject("TxtMonsterName");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name.object->GetComponent<Platform::Text>()->text.empty()) << "the offered monster's name";
    Tap("BtnOfferClose");
    Seconds(0.5);
    EXPECT_FALSE(Active("Canvas/PopupSkinAds/Content"));
    EXPECT_TRUE(Active("Canvas/PopupSelectCharacter/Content"));
}

// A popup over the level takes the presses around its panel: no food is tried, no step moved
// and the level not left before a monster is chosen and played.
TEST_F(GameplayScene, ThePopupsOverTheLevelKeepPressesFromTheLevelBelow) {
    Launch();
    GameData::SetNumStartGame(2);
    PlayFromHome();
    ASSERT_TRUE(Active("Canvas/PopupSkinAds/Content"));
    for (const char* below : {"Food2", "BtnNext", "BtnHome", "BtnGift"}) {
        // The four objects exist below the popup and are found by name, but a press at their
        // centre has to land on the popup's shade.
        EXPECT_EQ(PressOn(below), "Shade") << below << " under the offer";
    }
    Tap("BtnOfferClose");
    Seconds(0.5);
    ASSERT_TRUE(Active("Canvas/PopupSelectCharacter/Content"));
    for (const char* below : {"Food2", "BtnNext", "BtnHome", "BtnGift"}) {
        EXPECT_EQ(PressOn(below), "Shade") << below << " under the select popup";
    }
    // The names above show what was hit; the missing events show that nothing below reacted
    // either.
    EXPECT_TRUE(Events("food_item_try").empty());
    EXPECT_TRUE(Events("home_ingame_click").empty());
    EXPECT_TRUE(Events("claim_box_reward_click").empty());
    // A monster is chosen before BtnPlay is pressed, and playing is what closes the popup.
    EXPECT_EQ(PressOn("BtnSelect1"), "BtnSelect1") << "the popup's own buttons take presses";
    EXPECT_EQ(PressOn("BtnPlay"), "BtnPlay");
    Seconds(0.5);
    EXPECT_EQ(PressOn("Food2"), "Food2") << "once the popup has closed, the level takes presses";
    ASSERT_EQ(Events("food_item_try").size(), 1u);
    // The name tells the step as well: had a press on BtnNext got through earlier, Food2 would
    // belong to a later part than the head.
    EXPECT_EQ(Param(Events("food_item_try")[0], "name"), "headonly_2");
}

// While the scene loader's overlay shows, presses land on it: a second press of home, or a food
// cell of the level being left, must not reach the scene that is going.
TEST_F(GameplayScene, TheLoadersOverlayTakesThePressesWhileTheLevelIsLeft) {
    Launch();
    StartLevel();
    const auto centre = [](const std::string& name) {
        const auto found = Host::FindObject(name);
        EXPECT_TRUE(found) << found.error;
        // A fatal assertion can't be used in a lambda that returns a value, so a missing object is
        // reported above and the origin is returned.
        if (!found) return Platform::Vector2{};
        const Platform::Rect r = found.object->transform().WorldRect();
        return Platform::Vector2{r.x + r.width / 2.f, r.y + r.height / 2.f};
    };
    // Both positions are taken while the level stands uncovered, so the later presses can repeat
    // them without looking the objects up again.
    const Platform::Vector2 home = centre("BtnHome");
    const Platform::Vector2 food = centre("Food2");
    const auto press = [this](Platform::Vector2 at) {
        Platform::PointerInput::Down(at);
        Frames(1);
        Platform::PointerInput::Up(at);
        Frames(1);
    };
    press(home);
    ASSERT_EQ(Events("home_ingame_click").size(), 1u);
    ASSERT_TRUE(Active("SceneLoader/BG"));
    // Besides the two buttons, the middle of the screen and a point by its corner are probed, so
    // an overlay that covers only part of the screen fails.
    for (const auto& at : {home, food, Platform::Vector2{540.f, 960.f}, Platform::Vector2{1.f, 1.f}}) {
        const auto under = Platform::RaycastUI(at);
        ASSERT_TRUE(under);
        EXPECT_EQ(under->name(), "BG") << "the overlay covers the screen at " << at.x << ", " << at.y;
    }
    press(home);
    press(food);
    // The next press comes half a second in, to show that the overlay holds beyond its first
    // frames.
    Seconds(0.5);
    press(home);
    EXPECT_EQ(Events("home_ingame_click").size(), 1u);
    EXPECT_EQ(Events("level_quit").size(), 1u);
    EXPECT_TRUE(Events("food_item_try").empty());
    // Long enough for the overlay's minimum time and its exit fade.
    Seconds(4);
    EXPECT_FALSE(Active("SceneLoader/BG"));
    EXPECT_TRUE(Active("Canvas/HomeUI/BtnPlayGame"));
    press(centre("BtnPlayGame"));
    // The first of the two events comes from entering the level at the start of the test.
    EXPECT_EQ(Events("home_start_click").size(), 2u) << "once the overlay is gone, presses reach the scene again";
}

}  // namespace
