#pragma once
// The player's monster collection and the small records passed through the shared variables.
//
// The collection is a graph of shared objects: rooms and looks are held by std::shared_ptr, and
// the collection screens keep the very same room and look objects the live record holds, so a
// change made through one (a gift claimed) is seen by all. Never copy a room or a look to hand it
// on; lookups by identity (UpdateCharacterTransform) fail on a copy.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Plumvale {

enum class UnlockFeatureMode { PartyMonster = 0 };
enum class ErrorAdsType { Interstitial = 0, RewardedVideo = 1 };

// One finished look: six part-skin names (empty: the part has no skin) and whether its
// collection gift of coins is still waiting.
struct ItemCharacterData {
    std::string bodySkinId;
    std::string eyeSkinId;
    std::string mouthSkinId;
    std::string headSkinId;  // the hat (head accessory)
    std::string accSkinId;
    std::string headOnlySkinId;
    bool canClaimData = true;
};

// One room per base monster: `baseCharacterID` is the base body number as decimal text. Rooms
// with `isNative` are native-ad placeholders made for view lists only; a stored room is never one.
struct CharacterSaveInfo {
    std::string baseCharacterID;
    bool isNative = false;
    std::vector<std::shared_ptr<ItemCharacterData>> listItemCharacterTransfer;  // oldest first
};

// The collection: rooms in the order their monsters were first finished.
struct MainGameSaveData {
    std::vector<std::shared_ptr<CharacterSaveInfo>> listCharacterSave;
};

struct UnlockFeatureData {
    UnlockFeatureMode currentMode = UnlockFeatureMode::PartyMonster;
    std::string nameOfFeature;
};

struct UnlockFeature {
    std::vector<UnlockFeatureData> listUnlockFeature;
};

// The room chosen in the second collection view: a room of the live record itself, or a
// placeholder room; empty when none is chosen.
struct ChooseCharacterCollection {
    std::shared_ptr<CharacterSaveInfo> currentCharacterData;
};

struct IronSourceErrorCodeData {
    ErrorAdsType type = ErrorAdsType::Interstitial;
    int errorCode = 0;
    std::string errorDescription;
};

// --- stored form -------------------------------------------------------------------------------

// The collection as stored: every field by name, lists in order.
nlohmann::json ToJson(const MainGameSaveData& record);
// The same record as the text ToJson(record).dump() gives, written straight out without the tree
// (a save of a large collection stays well under a millisecond); nullopt when a name is not valid
// UTF-8, which the tree's writer refuses too.
std::optional<std::string> ToJsonText(const MainGameSaveData& record);

// Writes the text ToJsonText gives, again and again for one live record: each room's and look's
// text is kept with the fields it was written from, so a save writes anew only what was added or
// changed since the last one. The looks are shared and changed from outside, so every one is
// compared with what it was, never trusted unchanged.
class CollectionTextWriter {
public:
    std::optional<std::string> Write(const MainGameSaveData& record);

private:
    struct KeptLook {
        bool written = false;  // false: nothing kept (never written, or its names were not UTF-8)
        ItemCharacterData fields;
        std::string text;
    };
    struct KeptRoom {
        bool written = false;
        std::string baseCharacterID;
        bool isNative = false;
        std::string head;
        std::vector<KeptLook> looks;  // by place in the room's list
    };
    std::vector<KeptRoom> rooms_;  // by place in the record's list
};

struct CollectionReadResult {
    MainGameSaveData record;
    // Rooms and looks that could not be read and were left out; 0 when the data was sound.
    int skipped = 0;
    // What was wrong with the first bad entry; empty when nothing was.
    std::string firstProblem;
};

// Reads a stored collection, keeping every sound room and look: a room or look of the wrong
// shape is left out and counted, a missing or null list reads as empty, a missing or null name as
// empty. Data that is not an object at all reads as an empty record with one entry skipped.
CollectionReadResult ReadCollection(const nlohmann::json& data);

void from_json(const nlohmann::json& j, UnlockFeatureData& out);
void from_json(const nlohmann::json& j, UnlockFeature& out);
void from_json(const nlohmann::json& j, IronSourceErrorCodeData& out);

}  // namespace Plumvale

// A record variable's authored value: null is no record; anything else is read as a stored
// collection (its damaged entries left out).
template <>
struct nlohmann::adl_serializer<std::shared_ptr<Plumvale::MainGameSaveData>> {
    static void from_json(const nlohmann::json& j, std::shared_ptr<Plumvale::MainGameSaveData>& out);
};
