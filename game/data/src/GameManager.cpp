#include "game/data/GameManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/data/GameData.h"
#include "game/data/Helper.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/SaveFile.h"

namespace Plumvale {

namespace {

using Platform::SaveFile;

constexpr std::string_view kDamagedCopyKey = "SaveMainGameData_damaged";

// The key for a copy of a damaged collection found now: the first copy under the name readers
// know, each later one under that name and the time it was found ("_2", "_3"... when two are
// found within one second).
std::string FreeCopyKey() {
    if (!SaveFile::HasKey(kDamagedCopyKey)) return std::string(kDamagedCopyKey);
    std::string when = Platform::WallClock::Now().ToIsoString();
    when = when.substr(0, when.find('.'));  // whole seconds
    const std::string key = std::string(kDamagedCopyKey) + "_" + when;
    if (!SaveFile::HasKey(key)) return key;
    for (int n = 2;; ++n) {
        const std::string numbered = key + "_" + std::to_string(n);
        if (!SaveFile::HasKey(numbered)) return numbered;
    }
}

// Keeps the stored value exactly as it was found (not parsed and written again) before the next
// save replaces it, beside the copies of earlier damage; a value already kept (the same damage
// found at the next start, before any save) is not kept again. The key it is kept under, or ""
// when the copy did not land.
std::string KeepDamagedCopy() {
    const auto found = SaveFile::GetValue(GameManager::kSaveMainGameDataKey);
    for (const auto& key : SaveFile::Keys()) {
        if (key.starts_with(kDamagedCopyKey) && SaveFile::GetValue(key) == found) return key;
    }
    std::string key = FreeCopyKey();
    return SaveFile::CopyKey(GameManager::kSaveMainGameDataKey, key) ? key : std::string();
}

std::string KeptNote(const std::string& key) {
    return key.empty() ? "; the stored value could not be kept" : "; the stored value is kept under \"" + key + "\"";
}

// The stored collection; a new empty one when there is none. A damaged value is read as far as
// it goes; whatever is wrong with it (unreadable, another type, entries left out), it is kept
// whole under another key first.
std::shared_ptr<MainGameSaveData> ReadStoredCollection() {
    if (!SaveFile::HasKey(GameManager::kSaveMainGameDataKey)) return std::make_shared<MainGameSaveData>();
    const auto stored = SaveFile::GetJson(GameManager::kSaveMainGameDataKey, nlohmann::json(nlohmann::json::value_t::discarded));
    if (stored.is_discarded()) {
        const std::string kept = KeepDamagedCopy();
        Platform::Debug::LogError(
            "GameManager: the stored collection \"SaveMainGameData\" cannot be read; the game goes on with an empty "
            "collection" + KeptNote(kept));
        return std::make_shared<MainGameSaveData>();
    }
    auto read = ReadCollection(stored);
    if (read.skipped > 0) {
        const std::string kept = KeepDamagedCopy();
        Platform::Debug::LogError("GameManager: the stored collection \"SaveMainGameData\" is damaged (" + read.firstProblem +
                                  "); " + std::to_string(read.skipped) + " entries are left out" + KeptNote(kept));
    }
    return std::make_shared<MainGameSaveData>(std::move(read.record));
}

// Returns the live room, not a copy, so a change made through the pointer reaches the record. Null
// entries are passed over, and with a repeated id the first room wins.
std::shared_ptr<CharacterSaveInfo> FindRoom(const MainGameSaveData& record, std::string_view baseId) {
    for (const auto& room : record.listCharacterSave) {
        if (room && room->baseCharacterID == baseId) return room;
    }
    return nullptr;
}

// One equal part out of the six is enough; canClaimData is not compared.
bool SharesASkin(const ItemCharacterData& a, const ItemCharacterData& b) {
    return a.bodySkinId == b.bodySkinId || a.eyeSkinId == b.eyeSkinId || a.mouthSkinId == b.mouthSkinId ||
           a.headSkinId == b.headSkinId || a.accSkinId == b.accSkinId || a.headOnlySkinId == b.headOnlySkinId;
}

}  // namespace

void GameManager::Awake() {
    PersistentSingleton::Awake();
    isCanShowRating_ = false;
    // Only the instance fills the shared variables: a later copy reloading the record would swap
    // in new room objects under the screens that hold the live ones.
    if (registeredItself_) {
        // Without a book of its own the manager skips the counters, but LoadMainData still runs,
        // since Book may find a loaded instance instead.
        if (addressBook) {
            addressBook->countStartGameValue->SetValue(SaveFile::GetInt("CountStartGame", 0));
            addressBook->countRestartGameValue->SetValue(SaveFile::GetInt("CountReStartGame", 0));
            addressBook->countNumberCollectCoinFree->SetValue(SaveFile::GetInt("CountCollectCoinFree", 0));
            addressBook->countNumberCollectCoinAds->SetValue(SaveFile::GetInt("CountCollectCoinAds", 0));
        }
        LoadMainData();
    }
    // These two values belong to the object itself, not to the shared variables, so a copy that
    // did not register reads them too.
    clickPartyMonsterCount = SaveFile::GetInt(kPartyIconClickKey, 1);
    isCompletedTutorialStep1 = SaveFile::GetBool(kCompleteTutorialStep1Key, false);
}

// The loaded instance goes before the manager's own reference. Both can be absent, so callers have
// to check for null.
std::shared_ptr<VariablesAddressBook> GameManager::Book() const {
    if (auto loaded = VariablesAddressBook::Instance()) return loaded;
    return addressBook;
}

void GameManager::LoadMainData() const {
    const auto book = Book();
    if (!book) {
        Platform::Debug::LogError("GameManager: no VariablesAddressBook is loaded; the collection is not loaded");
        return;
    }
    // This puts a new record object in the variable. Rooms and looks obtained before the call are
    // no longer part of the collection, and a pointer comparison with the new ones fails.
    book->mainGameSaveDataVariable->SetValue(ReadStoredCollection());
}

// Null means either that there is no book or that its variable holds no record yet; callers treat
// both alike.
std::shared_ptr<MainGameSaveData> GameManager::MainData() const {
    const auto book = Book();
    return book ? book->mainGameSaveDataVariable->Value() : nullptr;
}

// Adds a look to the room with this id, creating the room when there is none. The record shares
// the caller's object, so later changes to that look are seen in the collection and saved with it.
// Nothing is written to the file here.
void GameManager::AddNewCharacter(const std::string& baseId, std::shared_ptr<ItemCharacterData> look) {
    if (!look) {
        Platform::Debug::LogError("GameManager: AddNewCharacter for room \"" + baseId + "\" got no look; nothing is added");
        return;
    }
    // Never start a fresh record here: the next save would replace the stored collection with it.
    if (!MainData()) LoadMainData();
    // Fetched again because the load above does nothing when no book is found.
    const auto record = MainData();
    if (!record) {
        Platform::Debug::LogError("GameManager: no collection record; the look for room \"" + baseId + "\" is not added");
        return;
    }
    if (auto room = FindRoom(*record, baseId)) {
        auto& looks = room->listItemCharacterTransfer;
        // Duplicates are told by pointer. Adding the same object twice keeps one entry, while two
        // objects with equal skin ids are both kept.
        if (std::find(looks.begin(), looks.end(), look) == looks.end()) looks.push_back(std::move(look));
        return;
    }
    auto room = std::make_shared<CharacterSaveInfo>();
    room->baseCharacterID = baseId;
    room->isNative = false;
    room->listItemCharacterTransfer.push_back(std::move(look));
    record->listCharacterSave.push_back(std::move(room));
}

void GameManager::SaveMainData() const {
    const auto record = MainData();
    if (!record) {
        Platform::Debug::LogError("GameManager: no collection record to save; \"SaveMainGameData\" is left as it was");
        return;
    }
    // Written straight to text: building the tree first costs most of a large collection's save.
    if (auto text = collectionText_.Write(*record)) {
        SaveFile::SetJsonText(kSaveMainGameDataKey, std::move(*text));
    } else {
        SaveFile::SetJson(kSaveMainGameDataKey, ToJson(*record));  // refuses the bad name, one line
    }
}

// Clears canClaimData on the entry that is this very object; an equal look in another object is
// not touched. Unlike FindRoom, the loop visits each room with the id. The save at the end also
// runs when nothing matched or the look is null.
void GameManager::UpdateCharacterTransform(const std::string& baseId, const std::shared_ptr<ItemCharacterData>& look) {
    if (const auto record = MainData(); record && look) {
        for (const auto& room : record->listCharacterSave) {
            if (!room || room->baseCharacterID != baseId) continue;
            for (const auto& held : room->listItemCharacterTransfer) {
                if (held == look) held->canClaimData = false;
            }
        }
    }
    SaveMainData();
}

void GameManager::SaveCountClickModePartyMonster() {
    SaveFile::SetInt(kPartyIconClickKey, clickPartyMonsterCount);
    // The saturating sum stays at the largest int instead of overflowing.
    clickPartyMonsterCount = Platform::SaturatingAdd(clickPartyMonsterCount, 1);
}

// Not a pure query: the first time the popup is due, it also stores the level count for the next
// time. Nothing is due while isCanShowRating_ is false, as Awake leaves it, or once the rating is
// done.
bool GameManager::CheckShowRatingPopup() {
    if (!isCanShowRating_ || GameData::RateDone()) return false;
    const int done = GameData::DoneLevelCount();
    if (GameData::ShowRateCount() <= 0) {
        if (done < 3) return false;
        // With 3 levels done this stores 9, and the comparison at the end then holds from level 10
        // on.
        GameData::SetRateNextCount(Platform::SaturatingAdd(done, 6));
        return true;
    }
    // Dismissed without stars: ask again from the day after the first level start.
    if (GameData::RateCount() <= 0) return Helper::CheckNewDay(GameData::FirstTimeInGame());
    const int next = GameData::RateNextCount();
    // Without a stored count the limit is 9, so 10 finished levels are needed here too.
    return next > 0 ? done > next : done > 9;
}

void GameManager::ShowRate() {
    if (!CheckShowRatingPopup()) return;
    // The popup is made once and shown again on later calls. Each failure below returns before
    // popupRate_ is set, so the next call starts over.
    if (!popupRate_) {
        const auto original = Platform::Resources::Load(kRatePopupPath);
        if (!original) {
            Platform::Debug::LogError("GameManager: no template \"UI/PopupRateApp\"; the rating popup is not shown");
            return;
        }
        const auto object = Platform::Instantiate(original);
        if (!object) {
            Platform::Debug::LogError("GameManager: the template \"UI/PopupRateApp\" made nothing; the rating popup is not shown");
            return;
        }
        auto popup = object->GetComponent<PopupRateBase>();
        if (!popup) popup = object->GetComponentInChildren<PopupRateBase>(true);
        if (!popup) {
            Platform::Debug::LogError(
                "GameManager: the template \"UI/PopupRateApp\" has no rating popup; the rating popup is not shown");
            // The new object is of no use without a popup component; left alive, another would be
            // added with each further attempt.
            Platform::Destroy(object);
            return;
        }
        popupRate_ = popup;
    }
    popupRate_->Show();
}

// Compares the look with those held in the first room of this id. A missing look, record or room
// counts as not owned, and null entries are ignored.
bool GameManager::CheckOwnerCharacter(std::string_view baseId, const std::shared_ptr<ItemCharacterData>& look) const {
    const auto record = MainData();
    if (!look || !record) return false;
    const auto room = FindRoom(*record, baseId);
    if (!room) return false;
    return std::any_of(room->listItemCharacterTransfer.begin(), room->listItemCharacterTransfer.end(),
                       [&](const auto& held) { return held && SharesASkin(*held, *look); });
}

// Combines the named parts of the entry into one skin, puts it on the graphic and returns it.
// Without a graphic or skeleton data the skin comes back with no parts and nothing is changed.
Platform::Skin GameManager::SetSkinWithData(const CharacterItemUIConfig& entry, Platform::Ref<Platform::SkeletonGraphic> graphic) {
    Platform::Skin skin("character-base");
    if (!graphic || !graphic->skeletonData) return skin;
    const auto& data = *graphic->skeletonData;
    if (entry.DefaultData) {
        const SkinData& d = *entry.DefaultData;
        for (const std::string* name : std::array{&d.Body, &d.AccHead, &d.Eye, &d.Mouth, &d.AccBody, &d.Head}) {
            // A part that is unnamed or unknown to the skeleton data is left out, and the others
            // still apply.
            if (name->empty()) continue;
            if (const auto* part = data.FindSkin(*name)) skin.AddSkin(*part);
        }
    }
    auto& skeleton = graphic->skeleton();
    skeleton.SetSkin(skin);
    // Has to follow SetSkin, so that the slots take their attachments from the new skin rather
    // than keep those of the previous one.
    skeleton.SetSlotsToSetupPose();
    return skin;
}

}  // namespace Plumvale
