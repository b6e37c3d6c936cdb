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
#include "support/EngineFixture.h"

using namespace Plumvale;

namespace {

// One free item of each step, in play order, with the field of the finished look it sets.
struct StepTap {
    const char* cell;
    std::string ItemCharacterData::*field;
};
const StepTap kSteps[] = {{"Food2", &ItemCharacterData::headOnlySkinId}, {"Food12", &ItemCharacterData::headSkinId},
                          {"Food21", &ItemCharacterData::eyeSkinId},     {"Food31", &ItemCharacterData::mouthSkinId},
                          {"Food41", &ItemCharacterData::accSkinId},     {"Food49", &ItemCharacterData::bodySkinId}};

class GameplayScene : public Testing::EngineFixture {
protected:
    // What the host does at start-up, then through the loading screen (its services wait runs
    // out, since no ad network answers) to home; a first open answers the age question.
    void Launch() {
        Content::RegisterGame();
        engine().Start(0);
        Seconds(36);
        if (Active("PrivacyScreen")) {
            Tap("BtnAgeNext");
            Tap("BtnSubmit");
        }
        Seconds(1);
        ASSERT_TRUE(Active("Canvas/HomeUI/BtnPlayGame")) << "home is showing";
    }
    // Home's play button, through the scene loader's overlay of at least 3 s.
    void PlayFromHome() {
        Tap("BtnPlayGame");
        Seconds(4);
    }

    // Taps an object named as the host scripts name it; fails the test when it cannot be tapped.
    void Tap(const std::string& name) {
        const auto found = Host::FindObject(name);
        ASSERT_TRUE(found) << found.error;
        auto button = found.object->GetComponent<Platform::Button>();
        ASSERT_TRUE(button) << name << " has no button";
        ASSERT_TRUE(button->Press()) << name << " cannot be pressed";
    }
    bool Active(const std::string& name) const {
        const auto found = Host::FindObject(name);
        return found && found.object->activeInHierarchy();
    }

    // From home into a level with the monster at roster position 1 ("char/2").
    void StartLevel() {
        PlayFromHome();
        ASSERT_TRUE(Active("Canvas/PopupSelectCharacter/Content"));
        Tap("BtnSelect1");
        Tap("BtnPlay");
        Seconds(0.5);
    }

    // Tries and commits one item per step and wins; returns the look the monster showed.
    ItemCharacterData PlayAllSteps() {
        ItemCharacterData shown;
        for (std::size_t s = 0; s < std::size(kSteps); ++s) {
            Tap(kSteps[s].cell);
            if (s + 1 < std::size(kSteps)) {
                Tap("BtnNext");
                Seconds(0.5);
            }
        }
        auto controller = GameplayUIController::Instance();
        if (!controller) {
            ADD_FAILURE() << "no gameplay controller";
            return shown;
        }
        shown.headOnlySkinId = controller->HeadOnlySkin();
        shown.headSkinId = controller->HeadAccSkin();
        shown.eyeSkinId = controller->EyesSkin();
        shown.mouthSkinId = controller->MouthSkin();
        shown.accSkinId = controller->AccSkin();
        shown.bodySkinId = controller->BodySkin();
        Tap("BtnDone");
        Seconds(3);
        return shown;
    }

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
