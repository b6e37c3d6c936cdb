// The "CharacterCollections" scene as the program plays it first (--scene), on a save that holds
// a collection.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/Game.h"
#include "game/data/GameData.h"
#include "game/data/SaveRecords.h"
#include "game/screens/CharacterCollections.h"
#include "platform/media/Audio.h"
#include "platform/store/SaveFile.h"

#include "SceneDriver.h"

using namespace Plumvale;

namespace {

// Makes a room with the given number of looks, whose bodies run from body/body_1 upwards; 0 leaves
// the list empty. The looks are marked as having no gift left to claim.
std::shared_ptr<CharacterSaveInfo> StoredRoom(std::string id, int looks) {
    auto room = std::make_shared<CharacterSaveInfo>();
    room->baseCharacterID = std::move(id);
    for (int i = 0; i < looks; ++i) {
        auto look = std::make_shared<ItemCharacterData>();
        look->bodySkinId = "body/body_" + std::to_string(i + 1);
        look->canClaimData = false;
        room->listItemCharacterTransfer.push_back(look);
    }
    return room;
}

class CollectionViewScene : public Testing::SceneTest {
protected:
    // The save has to be written before the scene starts, because the scene builds its rooms from
    // it. The second that follows lets the start-up run through.
    void Play(MainGameSaveData record) {
        Platform::SaveFile::SetJson(GameManager::kSaveMainGameDataKey, ToJson(record));
        Content::RegisterGame();
        engine().Start("CharacterCollections");
        Seconds(1);
    }
    // Probes the stage's eight slots for an active monster, so the result is at most 8 however
    // many looks a room holds.
    static int DancingSlots() {
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            if (Active("Canvas/PanelCharacterCollections/Stage/Slot" + std::to_string(i) + "/Monster")) ++n;
        }
        return n;
    }
};

TEST_F(CollectionViewScene, TheStoredCollectionDancesRoomByRoom) {
    MainGameSaveData record;
    // The looks add up to 2 + 0 + 10 = 12, and the full collection is 18 x 8 = 144. The last room
    // counts with all ten looks although its stage shows eight.
    record.listCharacterSave = {StoredRoom("2", 2), StoredRoom("5", 0), StoredRoom("7", 10)};
    Play(record);
    EXPECT_EQ(Find<Platform::Text>("TxtCount")->text, "Monsters: 12/144") << "eighteen roster monsters, eight looks each";
    EXPECT_EQ(Find<Platform::Text>("TxtCoin")->text, "300");
    EXPECT_TRUE(Active("TutTapCollection")) << "the tap tutorial of a fresh install";
    PressScreen();
    EXPECT_TRUE(GameData::TutorialPartyTap());
    EXPECT_FALSE(Active("TutTapCollection"));

    // The stored room 0 was chosen after its theme showed.
    EXPECT_EQ(DancingSlots(), 2);
    EXPECT_EQ(Find<Platform::Image>("ThemeBG")->sprite, "Sprites/Party/Themes/bg_living_room");
    // Room buttons are numbered by place in the stored list, from 0: Room2 is the third entry,
    // whose character id is "7".
    ASSERT_TRUE(Active("Room2"));
    Tap("Room2");
    EXPECT_EQ(DancingSlots(), 8) << "ten looks, eight slots";
    EXPECT_EQ(Find<Platform::Image>("ThemeBG")->sprite, "Sprites/Party/Themes/bg_candy_land");
    const auto& playing = Platform::SoundLibrary::Playing();
    EXPECT_NE(std::find(playing.begin(), playing.end(), "Audio/Party/party_sound_3"), playing.end());
    EXPECT_EQ(GameData::RoomSelected(), 2);
    // An empty room after a full one shows that the slots filled before are switched off again.
    Tap("Room1");
    EXPECT_EQ(DancingSlots(), 0);
}

}  // namespace
