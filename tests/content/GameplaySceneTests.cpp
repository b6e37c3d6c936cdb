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

class GameplayScene : public Testing::SceneTest {
protected:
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
    const ItemCharacterData shown = PlayAllSteps();
    for (const auto& step : kSteps) EXPECT_FALSE((shown.*step.field).empty()) << step.cell << " changed no part";
    EXPECT_TRUE(Active("PanelDone"));
    ASSERT_TRUE(Room("2"));
    EXPECT_EQ(Room("2")->listItemCharacterTransfer.size(), 1u);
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
    EXPECT_EQ(GameData::GetCharacterSelectedCount(0), 0) << "the grid's prototype cell heard the tap";
    EXPECT_TRUE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster4/Holder/Tick"));
    Tap("BtnSelect2");
    EXPECT_TRUE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster2/Holder/Tick"));
    EXPECT_FALSE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster4/Holder/Tick"));
    EXPECT_FALSE(Active("Canvas/PopupSelectCharacter/Content/Grid/Content/Monster0/Holder/Tick"));
}

TEST_F(GameplayScene, OnTheThirdLevelTheOfferComesFirstAndClosingItOpensTheSelectPopup) {
    Launch();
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

}  // namespace
