/*
 * Lets the player choose, buy or earn a monster and start a level with it. Show has the grid copy
 * the roster and fill its reusable cells, which draw their state from GameData. A cell writes the
 * choice back to GameData, and PlayGame reads it from there, not from the cell, before passing the
 * look and name on through the hooks. The cell showing the chosen monster registers itself with
 * the popup, and the play button depends on that registration, so cells must be filled before the
 * button is set.
 */
#include "game/gameplay/PopupSelectCharacter.h"

#include <algorithm>
#include <string>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/ObjectTypeBarController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"

namespace Plumvale {

using Platform::Ref;

namespace {

void MissingHook(const char* name) {
    Platform::Debug::LogError(std::string("MonsterSelect: no ") + name + " hook and no controller in the scene");
}

void SetActive(const Ref<Platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

bool Online() {
    return Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable;
}

}  // namespace

// --- hooks ------------------------------------------------------------------------------------

MonsterSelectHooks& MonsterSelectHooks::Current() { return Platform::Engine::Current().Static<MonsterSelectHooks>(); }

void MonsterSelectHooks::CallSetBodyStartGame(int baseId, const SkinData& data) {
    // An installed hook wins, the controller in the scene comes second, and an error is logged
    // when neither exists. The return keeps the later choices from running as well. The other
    // calls follow the same order.
    if (auto& hook = Current().SetBodyStartGame) return hook(baseId, data);
    if (auto flow = GameplayUIController::Instance()) return flow->SetBodyStartGame(baseId, data);
    MissingHook("SetBodyStartGame");
}
void MonsterSelectHooks::CallOnGameStart(int id, const std::string& name) {
    if (auto& hook = Current().OnGameStart) return hook(id, name);
    if (auto flow = GameplayUIController::Instance()) return flow->OnGameStart(id, name);
    MissingHook("OnGameStart");
}
void MonsterSelectHooks::CallNotEnoughGold(Platform::Vector3 worldPosition) {
    if (auto& hook = Current().NotEnoughGold) return hook(worldPosition);
    if (auto flow = GameplayUIController::Instance()) return flow->NotEnoughGold(worldPosition);
    MissingHook("NotEnoughGold");
}
void MonsterSelectHooks::CallSetGoldText(int gold) {
    if (auto& hook = Current().SetGoldText) return hook(gold);
    if (auto flow = GameplayUIController::Instance()) return flow->SetGoldText(gold);
    MissingHook("SetGoldText");
}
void MonsterSelectHooks::CallActiveTutItem() {
    if (auto& hook = Current().ActiveTutItem) return hook();
    if (auto bar = ObjectTypeBarController::Instance()) return bar->ActiveTutItem();
    MissingHook("ActiveTutItem");
}

const std::vector<CharacterItemUIConfig>* MonsterRoster() {
    auto manager = GameManager::Instance();
    if (!manager->CharacterItemUI) {
        Platform::Debug::LogError("MonsterSelect: GameManager has no roster");
        return nullptr;
    }
    // Points into the roster asset and is not a copy, so it is good just as long as that roster
    // stays loaded. Callers have to test for null.
    return &manager->CharacterItemUI->characterItemUIConfig;
}

// A stored unlock counts at any time. Before the first level was started, monsters are open unless
// their type is exactly Popup: a gold monster can be picked free at first, but after that start it
// needs a stored unlock.
bool IsMonsterUnlocked(const CharacterItemUIConfig& entry) {
    if (GameData::GetUnlockCharacterItemUI(entry.index)) return true;
    return !GameData::FirstTimePlay() && entry.unlockType != UnlockType::Popup;
}

// --- the cell ---------------------------------------------------------------------------------

void CharacterItemUI::InitCell(const CharacterItemUIConfig& entry, Ref<PopupSelectCharacter> popup) {
    // An entry marked both as mystery box and as native ad is handled as an ad.
    if (entry.isMysteryBox && !entry.isNativeAd) {
        // The cell may have shown a monster before and still carries its id. This flag tells
        // RefreshCurrentSelect and the video callback to leave it alone.
        showsMonster_ = false;
        if (!mysteryBox) {
            if (prefMysteryBox) {
                // Made on the cell's first mystery entry and kept, so later reuse just switches it
                // on or off.
                mysteryBox = Platform::Instantiate(prefMysteryBox, GetGameObject().transformRef());
            } else {
                Platform::Debug::LogError("CharacterItemUI: no mystery box template");
            }
        }
        SetActive(mysteryBox, true);
        SetActive(nativeAds, false);
        SetActive(CharacterItemHolder, false);
        return;
    }
    if (!entry.isNativeAd) {
        showsMonster_ = true;
        SetActive(CharacterItemHolder, true);
        SetActive(nativeAds, false);
        SetActive(mysteryBox, false);
        Init(entry, popup);
        return;
    }
    showsMonster_ = false;
    // An ad view is taken from the pool just when this check passes, and the cell then keeps it
    // for later ad entries.
    if (GameData::PassReview()) {
        if (!nativeAds) {
            if (auto pool = NativeAdsPreload::Instance()) {
                nativeAds = pool->GetNativeAdsChar();
                if (nativeAds) {
                    // Keeps the view's local values on attaching, then sets scale and position
                    // itself, so the view sits at the cell's origin at normal size whatever it had
                    // in the pool.
                    nativeAds->transform().SetParent(GetGameObject().transformRef(), false);
                    nativeAds->transform().localScale = Platform::Vector3::One();
                    nativeAds->transform().localPosition = {};
                }
            } else {
                Platform::Debug::LogError("CharacterItemUI: no NativeAdsPreload in the scene");
            }
        }
        // The pooled view loaded when it was made; showing it here is showing its object.
        SetActive(nativeAds, true);
    }
    SetActive(CharacterItemHolder, false);
    SetActive(mysteryBox, false);
}

void CharacterItemUI::Init(const CharacterItemUIConfig& entry, Ref<PopupSelectCharacter> popup) {
    selectCharacter = popup;
    // The id and data must be set before the two checks below, which read them. Otherwise a reused
    // cell would be judged by its previous monster.
    idChar = entry.index;
    data = entry;
    SetActive(IconTick, false);
    CheckSelected();
    CheckUnlock();

    characterSkin = GameManager::SetSkinWithData(entry, skeletonGraphic);
    if (skeletonGraphic && skeletonGraphic->skeletonData) {
        if (!entry.animName.empty()) skeletonGraphic->animationState().SetAnimation(0, entry.animName, true);
        // Puts the slots back to the skeleton's setup state, so attachments from the monster shown
        // before do not linger in a reused cell.
        skeletonGraphic->skeleton().SetSlotsToSetupPose();
    }
    _charNameTracking = Tracking::GetCharName(entry.index, entry.characterName);
    if (charName) charName->text = entry.characterName;
    // The multiplier is for display, as in the gold counter. A price of 50 at a multiplier of 10
    // reads 500, while OnBuyClick compares and deducts 50. A product too large for an int stays at
    // the limit.
    if (goldTxt) goldTxt->text = std::to_string(Platform::SaturatingMul(entry.goldToBuy, GameConfig::coinMultiplier));
    if (BG) BG->sprite = entry.BG;
}

void CharacterItemUI::CheckSelected() {
    const bool chosen = GameData::GetIDCharacterSelected() == idChar;
    SetActive(selectBtn, !chosen);
    SetActive(IconTick, chosen);
    SetActive(buyBtn, false);
    SetActive(adsBtn, false);
    // Being drawn as the chosen monster is what makes a cell the popup's current one, so filling
    // the grid is enough to restore an earlier choice.
    if (chosen && selectCharacter) selectCharacter->SetCurrentCharacterSelect(Ref<CharacterItemUI>(this));
}

void CharacterItemUI::CheckUnlock() {
    if (!data) return;
    // A reused cell may have shown a black monster before: every state sets the colour.
    Platform::Color color = Platform::Color::White();
    if (IsMonsterUnlocked(*data)) {
        CheckSelected();
    } else {
        SetActive(selectBtn, false);
        SetActive(IconTick, false);
        // Gold goes before ads: an entry with both flags shows just the buy button. With neither
        // flag there is no button, and the monster is drawn as a black shape.
        const bool gold = HasFlag(data->unlockType, UnlockType::Gold);
        const bool ads = !gold && HasFlag(data->unlockType, UnlockType::Ads);
        SetActive(buyBtn, gold);
        SetActive(adsBtn, ads);
        if (!gold && !ads) color = {0.f, 0.f, 0.f, 1.f};
    }
    if (skeletonGraphic) skeletonGraphic->color = color;
}

void CharacterItemUI::OnSelect() {
    GameData::SetUnlockCharacterItemUISelected(idChar);
    // The choice is stored before any cell is refreshed, because CheckSelected compares against
    // the stored id. In the other order the old cell would keep its tick.
    GameData::SetIDCharacterSelected(idChar);
    GameData::SetSelectedCharacterID(std::to_string(idChar));
    GameData::SetCharacterSelectedCount(idChar);
    // The popup still points to the earlier cell here, so that one loses its tick. The CheckUnlock
    // that follows then registers this cell as the current one.
    if (selectCharacter) selectCharacter->RefreshCurrentSelect();
    CheckUnlock();
    // Until a first level has begun, the choice is also kept as the first monster, which
    // SceneStart later unlocks for good. The play button comes on after CheckUnlock, since it
    // needs a current cell.
    if (!GameData::FirstTimePlay()) {
        GameData::SetFirstCharacterPlayed(idChar);
        if (selectCharacter) selectCharacter->ActiveButtonPlay();
    }
}

void CharacterItemUI::OnBuyClick() {
    if (!data) return;
    Tracking::LogCharacterUnlockClick("coin", _charNameTracking);
    if (data->goldToBuy < 0) {
        // A negative price would pay the player for the monster.
        Platform::Debug::LogError("CharacterItemUI: monster " + std::to_string(idChar) + " has a negative price");
        return;
    }
    // The exact price is enough: 50 coins buy a monster for 50 and leave 0. On failure nothing has
    // been changed yet.
    if (GameData::Gold() < data->goldToBuy) {
        MonsterSelectHooks::CallNotEnoughGold(transform().position());
        Tracking::LogCharacterUnlockFailed("coin", _charNameTracking, "NotEnoughCoin");
        return;
    }
    GameData::SetGold(GameData::Gold() - data->goldToBuy);
    MonsterSelectHooks::CallSetGoldText(GameData::Gold());
    // The unlock is stored before OnSelect, whose CheckUnlock would otherwise still find the
    // monster locked and show the buy button.
    GameData::SetUnlockCharacterItemUI(idChar);
    Platform::SoundLibrary::PlayGroup("ui_unlock");
    OnSelect();
    CheckUnlock();
    Tracking::LogCharacterUnlockSuccess("coin", _charNameTracking);
}

void CharacterItemUI::OnShowRewardAdClick() {
    Tracking::LogCharacterUnlockClick("video", _charNameTracking);
    const Ref<CharacterItemUI> self(this);
    // The monster and its event name are those of the click: the answer may come after the cell
    // went with its scene, or was reused for another entry.
    const int id = idChar;
    const std::string name = _charNameTracking;
    Tevo::AdsManager::VideoReward::Show([self, id, name](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
        if (status == Tevo::AdShowStatus::ShowOK && reward) {
            // The player watched the video: the monster is theirs even without the cell.
            GameData::SetUnlockCharacterItemUI(id);
            Platform::SoundLibrary::PlayGroup("ui_unlock");
            // Being alive is not enough for the cell: it must still show the same monster, or
            // OnSelect would choose whatever entry it was reused for.
            if (self && self->idChar == id && self->ShowsMonster()) {
                self->CheckUnlock();
                self->OnSelect();
            }
            Tracking::LogCharacterUnlockSuccess("video", name);
        } else if (status == Tevo::AdShowStatus::ShowOK) {
            // A shown video without a reward is a skip and is reported as such. It does not
            // request another video, while a failed showing does when online.
            Tracking::LogCharacterUnlockFailed("video", name, "SkipVideo");
        } else {
            Tracking::LogCharacterUnlockFailed("video", name, Tevo::ToString(status));
            if (Online()) Tevo::AdsManager::VideoReward::Load();
        }
    });
}

// --- the grid ---------------------------------------------------------------------------------

void ScrollLoopCharacter::InitData() {
    // Show calls this again for each opening, so both lists are emptied first or the entries would
    // pile up.
    _contactList.clear();
    characterItemUIConfig.clear();
    if (dataCharacterItemUI) {
        const bool removeNative = Tevo::DataSdkManager::IsRemoveNative();
        for (const auto& entry : dataCharacterItemUI->characterItemUIConfig) {
            // The filter works on a copy, so the roster asset keeps its ad entries and its
            // positions.
            if (removeNative && entry.isNativeAd) continue;
            characterItemUIConfig.push_back(entry);
        }
    } else {
        Platform::Debug::LogError("ScrollLoopCharacter: no roster asset");
    }
    _dataLength = static_cast<int>(characterItemUIConfig.size());
    // Index of the last full column with two rows: 20 entries give 9. An empty list gives -1,
    // which OpeningOffset catches with its lower limit.
    maxPoint = _dataLength / 2 - 1;
    for (int i = 0; i < _dataLength; ++i) _contactList.push_back("item : " + std::to_string(i));
    if (!list) {
        Platform::Debug::LogError("ScrollLoopCharacter: no list");
        return;
    }
    // The entries are ready before the list gets its source, since it asks for the count and the
    // cells from then on.
    list->SetDataSource(Ref<Platform::Component>(this));
    const Ref<ScrollLoopCharacter> self(this);
    list->SetLayoutReady([self] { if (self) self->ApplyOpeningPosition(); }, Ref<Platform::Object>(this));
}

int ScrollLoopCharacter::GetItemCount() { return static_cast<int>(characterItemUIConfig.size()); }

void ScrollLoopCharacter::SetCell(Platform::IRecyclableScrollCell& cell, int index) {
    // The list knows just the general cell type. A different cell or a position outside the copied
    // entries is logged and left unfilled.
    auto* item = dynamic_cast<CharacterItemUI*>(&cell);
    if (!item || index < 0 || index >= GetItemCount()) {
        Platform::Debug::LogError("ScrollLoopCharacter: no monster cell for position " + std::to_string(index));
        return;
    }
    item->InitCell(characterItemUIConfig[static_cast<std::size_t>(index)], popupSelectCharacter);
}

// The grid opens on the chosen monster's column c (two rows, so position / 2): the column a
// before it, shown as the start (a = 0), one column in for the middle of the list, or the end
// stretch for the last four columns.
float ScrollLoopCharacter::OpeningOffset(float columnWidth) const {
    const int c = GameData::GetIDCharacterSelected() / 2;
    // With 20 entries maxPoint is 9. Monster 3 gives c = 1 and a = 0, so the offset is 0. Monster
    // 12 gives c = 6 and a = 5, which is one column. Monster 14 gives c = 7 and a = 6, which is at
    // least 9 - 3, so the offset is nine columns.
    const int a = c <= 0 ? minPoint : std::min(c - 1, maxPoint);
    float x = 0.f;
    if (a == 0) {
        x = 0.f;
    } else if (a == maxPoint || a >= maxPoint - 3) {
        x = static_cast<float>(maxPoint) * columnWidth;
    } else {
        x = columnWidth;
    }
    // With no entries the end offset would be minus one column, so the result is held at 0.
    return std::max(x, 0.f);
}

void ScrollLoopCharacter::ApplyOpeningPosition() {
    if (!list) return;
    // A column is as wide as its cell plus the gap. The content moves left to reveal later
    // columns, hence the minus sign, and its height position is kept.
    const float x = OpeningOffset(list->cellSize.x + list->spacing.x);
    list->SetContentPosition({-x, list->ContentPosition().y});
}

// --- the popup --------------------------------------------------------------------------------

void PopupSelectCharacter::Start() {
    if (!BtnPlayGame) {
        Platform::Debug::LogError("PopupSelectCharacter: no play button");
        return;
    }
    const Ref<PopupSelectCharacter> self(this);
    BtnPlayGame->onClick.AddListener([self] { if (self) self->PlayGame(); });
}

void PopupSelectCharacter::Show() {
    if (content) content->show();
    if (scrollLoopChar) {
        scrollLoopChar->InitData();
        // Fill the cells now: the cell of a monster chosen earlier must be current before the
        // play button is set, or the button stays off while that cell shows its tick.
        if (scrollLoopChar->list) scrollLoopChar->list->LayoutNow();
    } else {
        Platform::Debug::LogError("PopupSelectCharacter: no grid");
    }
    // Before the first level the button follows whether a chosen cell registered during the layout
    // above. Later openings leave it as it is.
    if (!GameData::FirstTimePlay()) ActiveButtonPlay();
}

void PopupSelectCharacter::PlayGame() {
    const int p = GameData::GetIDCharacterSelected();
    const auto* roster = MonsterRoster();
    // The stored id is used as a position in the full roster. Outside it nothing happens, and the
    // popup stays open.
    if (!roster || p < 0 || p >= static_cast<int>(roster->size())) return;
    const CharacterItemUIConfig& entry = (*roster)[static_cast<std::size_t>(p)];
    // Checked before anything is stored or closed, so a refused monster leaves the popup open and
    // the counters untouched.
    const auto baseId = entry.BaseBody();
    if (!baseId) {
        // Without a base body the look would land in no collection room.
        Platform::Debug::LogError("PopupSelectCharacter: monster " + std::to_string(p) + " has no base body in \"" +
                                  entry.skinName + "\"");
        return;
    }
    if (!GameData::FirstTimePlay()) {
        GameData::SetFirstTimeInGame(Platform::WallClock::Now());
        // This ends the first-time state: from now on IsMonsterUnlocked goes by stored unlocks,
        // and the tutorial below is not started from here again.
        GameData::SetFirstTimePlay(true);
        MonsterSelectHooks::CallActiveTutItem();
    }
    // Copies: the hooks below may reload the roster.
    const SkinData look = entry.DefaultData ? *entry.DefaultData : SkinData{};
    const int id = entry.id;
    const std::string name = entry.characterName;
    Close();
    // The monster is dressed before the level is announced as started, so OnGameStart begins its
    // clock with the look already applied.
    MonsterSelectHooks::CallSetBodyStartGame(*baseId, look);
    // SceneStart reads this number on the next load: after the second start it is 2, which brings
    // up the monster offer.
    GameData::SetNumStartGame(Platform::SaturatingAdd(GameData::NumStartGame(), 1));
    MonsterSelectHooks::CallOnGameStart(id, name);
}

void PopupSelectCharacter::RefreshCurrentSelect() {
    // The lock state, not only the select state: the cell may show a locked monster by now.
    if (currentSelected && currentSelected->ShowsMonster()) currentSelected->CheckUnlock();
}

void PopupSelectCharacter::ActiveButtonPlay() {
    // False when no cell has registered or the registered one no longer exists. The button and its
    // animation follow the same answer.
    const bool ready = static_cast<bool>(currentSelected);
    if (BtnPlayGame) BtnPlayGame->interactable = ready;
    if (animBtnPlay) animBtnPlay->SetEnabled(ready);
}

void PopupSelectCharacter::Close() {
    if (content) content->close();
}

void PopupSelectCharacter::SetCurrentCharacterSelect(Ref<CharacterItemUI> cell) { currentSelected = cell; }

}  // namespace Plumvale
