#pragma once
// The game's cross-scene manager: it holds the configuration assets, loads the monster collection
// into the shared variable when it is created, adds finished looks to it and saves it, keeps the
// run flags and decides when the rating popup is shown.
//
// Create it once, in the first scene, before anything uses the collection. A later copy destroys
// itself and leaves the live record alone: the collection screens hold its rooms by identity.

#include <memory>
#include <string>
#include <string_view>

#include "framework/Singleton.h"
#include "game/data/CharacterItemUI.h"
#include "game/data/FoodItems.h"
#include "game/data/GameConfig.h"
#include "game/data/PartyThemeCollection.h"
#include "game/data/SaveRecords.h"
#include "game/data/VariablesAddressBook.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"

namespace Plumvale {

// What GameManager needs of the rating popup; the popup component of the screens derives from
// it and sits on the root of the "UI/PopupRateApp" template.
class PopupRateBase : public Platform::Behaviour {
public:
    virtual void Show() = 0;

protected:
    PopupRateBase() = default;
    PopupRateBase(const PopupRateBase&) = default;
};

class GameManager : public VexaEngine::Core::PersistentSingleton<GameManager> {
public:
    static constexpr const char* kSaveMainGameDataKey = "SaveMainGameData";
    static constexpr const char* kPartyIconClickKey = "Party_Icon_Click";
    static constexpr const char* kCompleteTutorialStep1Key = "CompleteTutorialStep1";
    static constexpr const char* kRatePopupPath = "UI/PopupRateApp";

    // Editor references.
    std::shared_ptr<VariablesAddressBook> addressBook;
    std::shared_ptr<Scripts::Core::DataFoodItem> dataFoodItem;
    std::shared_ptr<Plumvale::GameConfig> gameConfig;
    std::shared_ptr<DataCharacterItemUI> CharacterItemUI;
    std::shared_ptr<Plumvale::PartyThemeCollection> partyThemeCollection;
    Platform::Template prefScreenParty;  // the party screen, made on first use by the screens

    // Party-button clicks; the stored "Party_Icon_Click" stays one behind (see below).
    int clickPartyMonsterCount = 1;
    // Home tutorial step 1 is done; read from "CompleteTutorialStep1" at creation.
    bool isCompletedTutorialStep1 = false;

    GameManager() = default;
    GameManager(const GameManager&) = default;

    // The level being played was won. The gameplay scene clears it when a new attempt starts (scene
    // start, level start, a claimed offer), so a win never carries into the next level.
    bool GameCompleted() const { return gameCompleted_; }
    void SetGameCompleted(bool value) { gameCompleted_ = value; }
    // Set by the loading screen once start-up is over; until then no rating prompt.
    bool IsCanShowRating() const { return isCanShowRating_; }
    void SetIsCanShowRating(bool value) { isCanShowRating_ = value; }
    // The rating popup ShowRate made; empty when none was made or it went with its scene.
    Platform::Ref<PopupRateBase> popupRate() const { return popupRate_; }
    void SetPopupRate(Platform::Ref<PopupRateBase> popup) { popupRate_ = popup; }

    void Awake() override;

    // The live record (the address book's variable); empty when no address book is loaded.
    std::shared_ptr<MainGameSaveData> MainData() const;

    // Appends a finished look to the room of `baseId` (exact text), making the room at the end of
    // the list when there is none. The very same look object already in that room is not added
    // again; an equal but distinct look is. Does not save: call SaveMainData after.
    void AddNewCharacter(const std::string& baseId, std::shared_ptr<ItemCharacterData> look);
    // Writes the live record under "SaveMainGameData" at once. Without a live record nothing is
    // written (one error line), so the stored collection is never replaced by an empty one.
    void SaveMainData() const;
    // Marks the gift of `look` claimed in the room of `baseId`, matching the look by identity
    // only, then saves, also when nothing matched.
    void UpdateCharacterTransform(const std::string& baseId, const std::shared_ptr<ItemCharacterData>& look);
    // Stores the count, then raises the one in memory by 1.
    void SaveCountClickModePartyMonster();

    // The rating rule; it stores "rate_next_count" when it allows the first prompt.
    bool CheckShowRatingPopup();
    // When the rule allows: makes the popup from "UI/PopupRateApp" in the active scene when it
    // is absent, then shows it. Without that template (or a PopupRateBase on it): one error
    // line and nothing shown.
    void ShowRate();

    // --- offered for editor and scene use ------------------------------------------------------

    std::shared_ptr<DataCharacterItemUI> GetListCharacter() const { return CharacterItemUI; }
    // Whether the room of `baseId` holds a look sharing at least one of the six skin names with
    // `look`, field by field (empty names count as names). False for no look, record or room.
    bool CheckOwnerCharacter(std::string_view baseId, const std::shared_ptr<ItemCharacterData>& look) const;
    // Puts on a new skin "character-base" made of the entry's default part skins that the
    // graphic's data has (Body, AccHead, Eye, Mouth, AccBody, Head; empty names skipped), resets
    // the slots and returns the skin. Without a graphic or data, nothing is put on.
    static Platform::Skin SetSkinWithData(const CharacterItemUIConfig& entry, Platform::Ref<Platform::SkeletonGraphic> graphic);

private:
    // The address book whose variable holds the live record: the loaded one, else the reference.
    std::shared_ptr<VariablesAddressBook> Book() const;
    void LoadMainData() const;

    bool gameCompleted_ = false;
    bool isCanShowRating_ = false;
    Platform::Ref<PopupRateBase> popupRate_;
    // Keeps the text of the looks saved before: a save then writes only the new or changed ones.
    mutable CollectionTextWriter collectionText_;
};

}  // namespace Plumvale
