/*
 * Runs the monster collection strip: a recyclable list of room cells, the dancing slots that wear
 * each look, and the panel that celebrates a claimed gift. ScrollCharParty fills a cell in two
 * steps, first the record and then the index with its press callback. Pressing a cell stores the
 * chosen room in GameData, and the callback has the party screen build that room's characters. A
 * slot pays its gift into the save before the panel opens, so the panel only shows coins that are
 * already counted. Cells and slots reach the screen through ScreenPartyMonsters::InstanceRaw() and
 * test the result before using it.
 */
#include "game/screens/CollectionRooms.h"

#include <charconv>
#include <system_error>
#include <utility>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/store/SaveFile.h"

namespace Plumvale {

using Platform::Ref;

namespace {

constexpr const char* kIdle = "idle";
constexpr const char* kWing = "Wing";
constexpr const char* kGiftOpen = "open";

int CoinsPerLook() {
    const auto config = GameConfig::Instance();
    // Without a config instance the reward comes from a default-constructed GameConfig, so the
    // claim and the panel text still agree on one amount.
    return config ? config->coinRewardCollectionPerChar : GameConfig().coinRewardCollectionPerChar;
}

void SetActive(const Ref<Platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// --- the view record -------------------------------------------------------------------------

std::shared_ptr<CharacterCollectionData> CharacterCollectionData::Of(std::shared_ptr<CharacterSaveInfo> room) {
    auto data = std::make_shared<CharacterCollectionData>();
    data->baseCharacter = std::move(room);
    return data;
}

std::shared_ptr<CharacterCollectionData> CharacterCollectionData::Placeholder() {
    // A record with no real room behind it: only isNative is set, and the strip gives such a
    // record a place of its own among the rooms.
    auto room = std::make_shared<CharacterSaveInfo>();
    room->isNative = true;
    return Of(std::move(room));
}

// --- the room cell ---------------------------------------------------------------------------

void CharacterCollectionItem::InitCell(const Record& record, Ref<Platform::Component> /*owner*/) { setData(record); }

void CharacterCollectionItem::setData(Record record) {
    _data = std::move(record);
    // A missing record is treated like an ad room, so the code after the early return can use
    // _data without testing it again.
    const bool native = !_data || _data->IsNative();
    SetActive(ItemContain, !native);
    if (backgroundImage) backgroundImage->GetGameObject().SetActive(!native);
    ActiveNatveAds(native);
    if (native) return;
    if (skeletonGraphic) {
        skeletonGraphic->GetGameObject().SetActive(true);
        skeletonGraphic->SetEnabled(true);
    }
    Selected = false;
    // The notice is worked out again for each record, because a recycled cell still carries the
    // mark of the room it showed before.
    CheckNoti();
    SetSkeleton(_data->baseCharacterID());
}

void CharacterCollectionItem::ActiveNatveAds(bool native) {
    if (native) {
        // The ad view is created once per cell, on first need, and afterwards only hidden or shown
        // as the cell is recycled between ad rooms and real ones.
        if (!NativeAdsContain && PrefNativeAds) NativeAdsContain = Platform::Instantiate(PrefNativeAds, GetGameObject().transformRef());
        SetActive(NativeAdsContain, true);
    } else {
        SetActive(NativeAdsContain, false);
    }
}

bool CharacterCollectionItem::CheckNewDataTransform(const CharacterSaveInfo& room) {
    // One claimable look is enough to light the notice; empty entries in the list are skipped.
    for (const auto& look : room.listItemCharacterTransfer) {
        if (look && look->canClaimData) return true;
    }
    return false;
}

void CharacterCollectionItem::CheckNoti() {
    const bool waiting = _data && _data->baseCharacter && CheckNewDataTransform(*_data->baseCharacter);
    SetActive(notice, waiting);
}

void CharacterCollectionItem::SetSkeleton(const std::string& id) {
    if (!skeletonGraphic) return;
    skeletonGraphic->skeleton().SetSkin("char/" + id);
    // Goes through the shared PlayAnimation, so a cell already idling keeps its place in the loop
    // when it is refilled.
    SlotItemCharacterCollection::PlayAnimation(skeletonGraphic, kIdle, 0, true);
    skeletonGraphic->skeleton().SetToSetupPose();
}

void CharacterCollectionItem::InitCell(int cellIndex, std::function<void()> callback) {
    Index = cellIndex;
    CallbackChooseChar = std::move(callback);
    // The border is cleared first and put back only if this index is the selected room; otherwise
    // a recycled cell would keep the border of the room it showed earlier.
    RefreshItem();
    if (cellIndex == ScreenPartyMonsters::CurrentCharSelected()) {
        SelectedItem();
        // The screen is handed the cell that now shows the selected room, since recycling can move
        // that room to another cell object.
        if (auto screen = ScreenPartyMonsters::InstanceRaw()) screen->SetCurrentRoomSelected(Ref<CharacterCollectionItem>(this));
    }
}

void CharacterCollectionItem::RefreshItem() {
    Selected = false;
    SetActive(border, false);
    if (backgroundImage) backgroundImage->sprite = bgUnChoose;
}

void CharacterCollectionItem::SelectedItem() {
    Selected = true;
    SetActive(border, true);
    if (backgroundImage) backgroundImage->sprite = bgChoose;
}

void CharacterCollectionItem::UpdateSpriteBackground() {
    // Redraws background and border from Selected without changing it, unlike RefreshItem and
    // SelectedItem, which set the flag as well.
    if (backgroundImage) backgroundImage->sprite = Selected ? bgChoose : bgUnChoose;
    SetActive(border, Selected);
}

void CharacterCollectionItem::OnChooseCharacter() {
    const Ref<CharacterCollectionItem> self(this);
    if (auto screen = ScreenPartyMonsters::InstanceRaw()) screen->RefreshItem(self);
    // The choice is stored before the callback runs, so the rebuild it starts already reads the
    // new room.
    GameData::SetRoomSelected(Index);
    if (OnChooseCharacterEvent) OnChooseCharacterEvent(_data, self);
    // The callback rebuilds the room; the cell may be refilled under it but stays alive.
    if (CallbackChooseChar) {
        // Called through a copy, because refilling this cell during the call assigns
        // CallbackChooseChar anew and would replace the function while it is still running.
        auto callback = CallbackChooseChar;
        callback();
    }
    if (!self) return;
    // Read back after the callback, which may have moved the selection. For example, pressing ad
    // room 0 can leave room 1 selected: 1 differs from Index 0, so this cell is cleared and the
    // cell of room 1 gets the border.
    const int shown = GameData::RoomSelected();
    if (shown == Index) return SelectedItem();
    // A native-ad room shows another room (the first real one): the border goes with that room.
    auto screen = ScreenPartyMonsters::InstanceRaw();
    auto cell = screen && screen->scrollCharParty ? screen->scrollCharParty->CellOf(shown) : Ref<CharacterCollectionItem>();
    if (screen) screen->RefreshItem(cell);
    RefreshItem();
    if (cell) cell->SelectedItem();
}

// --- the strip -------------------------------------------------------------------------------

void ScrollCharParty::InitData(const std::vector<std::shared_ptr<CharacterCollectionData>>& rooms) {
    rows.clear();
    if (scrollList) {
        // The last opening's cells go; the list makes new ones for this opening.
        auto content = scrollList->content();
        // Walks from the last child to the first, so the indexes still to be visited stay valid
        // even if a destroyed child leaves the list at once.
        for (int i = content->childCount() - 1; i >= 0; --i) {
            if (auto child = content->GetChild(i)) Platform::Destroy(child->gameObject());
        }
    }
    ListCharacterOwner = rooms;
    rowCount = static_cast<int>(rooms.size());
    rows.reserve(rooms.size());
    // One label per room, so three rooms give "item : 0" to "item : 2"; rows, rowCount and
    // ListCharacterOwner all describe the same rooms.
    for (int i = 0; i < rowCount; ++i) rows.push_back("item : " + std::to_string(i));
    if (!scrollList) {
        Platform::Debug::LogError("ScrollCharParty: no list to fill");
        return;
    }
    scrollList->direction = Platform::RecyclableScrollList::Direction::Horizontal;
    const Ref<ScrollCharParty> self(this);
    // Registered before LayoutNow, so the callback is in place when the layout it waits for is
    // made. It tests self because the strip may be gone by the time it is called.
    scrollList->SetLayoutReady([self] { if (self) self->SetContenStartPosition(); }, self);
    scrollList->SetDataSource(self);
    scrollList->LayoutNow();
}

void ScrollCharParty::SetCell(Platform::IRecyclableScrollCell& cell, int i) {
    auto* item = dynamic_cast<CharacterCollectionItem*>(&cell);
    // A cell of another type or an index outside the current rooms is left untouched.
    if (!item || i < 0 || i >= static_cast<int>(ListCharacterOwner.size())) return;
    // Named by index, so a recycled cell is found under the room it shows now.
    item->GetGameObject().SetName("Room" + std::to_string(i));
    // The record goes in before the index: InitCell may select the cell and pass it to the screen,
    // which should then find the new room's data in it.
    item->setData(ListCharacterOwner[static_cast<std::size_t>(i)]);
    const auto screen = ScreenPartyMonsters::InstanceRaw();
    item->InitCell(i, [screen] { if (screen) screen->InitCharacter(); });
}

Ref<CharacterCollectionItem> ScrollCharParty::CellOf(int room) const {
    const auto cell = scrollList ? scrollList->CellFor(room) : Ref<Platform::GameObject>();
    // Gives an empty Ref when there is no list or the list has no cell for that room, so callers
    // have to test the result.
    return cell ? cell->GetComponent<CharacterCollectionItem>() : Ref<CharacterCollectionItem>();
}

void ScrollCharParty::Update() {
    // Puts the direction back to horizontal if anything has changed it since InitData.
    if (scrollList && scrollList->direction != Platform::RecyclableScrollList::Direction::Horizontal) {
        scrollList->direction = Platform::RecyclableScrollList::Direction::Horizontal;
    }
}

// --- the dancing slot ------------------------------------------------------------------------

std::shared_ptr<Platform::TrackEntry> SlotItemCharacterCollection::PlayAnimation(const Ref<Platform::SkeletonGraphic>& graphic,
                                                                                 const std::string& name, int track,
                                                                                 bool loop,
                                                                                 const std::function<void()>& callback) {
    if (!graphic) return nullptr;
    auto& state = graphic->animationState();
    // Asking for the animation a track already plays returns the running entry: no restart, no
    // callback, and the new loop value is not applied. The callback therefore runs only just
    // before a real change.
    if (auto current = state.GetCurrent(track); current && current->animationName() == name) return current;
    if (callback) callback();
    return state.SetAnimation(track, name, loop);
}

void SlotItemCharacterCollection::DrawAnimations() {
    for (auto& entry : animations) {
        // Each entry is drawn on its own, so the same dance can turn up more than once. _listAnim
        // must hold at least one name.
        entry = _listAnim[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(_listAnim.size())))];
    }
}

void SlotItemCharacterCollection::SetMainData(const std::string& id) {
    if (skeletonGraphic) {
        skeletonGraphic->GetGameObject().SetActive(true);
        skeletonGraphic->SetEnabled(true);
        skeletonGraphic->skeleton().SetSkin("char/" + id);
        skeletonGraphic->skeleton().SetToSetupPose();
    }
    DrawAnimations();
    PlayAnimation(skeletonGraphic, animations[0], 0, true);
    // The wings have track 1 to themselves, so changing the dance on track 0 leaves them beating.
    PlayAnimation(skeletonGraphic, kWing, 1, true);
    cacheBaseSkin_ = id;
}

void SlotItemCharacterCollection::SetData(std::shared_ptr<ItemCharacterData> look, const std::string& roomId, int lookIndex) {
    if (skeletonGraphic) skeletonGraphic->GetGameObject().SetActive(true);
    DrawAnimations();
    currentAnim = animations[0];
    if (skeletonGraphic && !skeletonGraphic->enabled()) skeletonGraphic->SetEnabled(true);
    // Taken before look is moved into _cacheData further down; after that move the pointer here is
    // empty.
    const bool gift = look && look->canClaimData;
    if (look) UpdateSkin(look->bodySkinId, look->headSkinId, look->eyeSkinId, look->mouthSkinId, look->accSkinId, look->headOnlySkinId);
    SetActive(imgGift, gift);
    PlayAnimation(skeletonGraphic, kWing, 1, true);
    if (btnClaim) {
        // The button can be pressed only while a gift waits. A null look hides it as well and
        // leaves _cacheData empty, the case OnClaimGift refuses.
        btnClaim->interactable = gift;
        btnClaim->GetGameObject().SetActive(gift);
    }
    _cacheData = std::move(look);
    cacheBaseSkin_ = roomId;
    index = lookIndex;
}

void SlotItemCharacterCollection::UpdateSkin(const std::string& body, const std::string& head, const std::string& eyes,
                                             const std::string& mouth, const std::string& acc, const std::string& headOnly) {
    if (!skeletonGraphic || !skeletonGraphic->IsValid()) return;
    const auto& data = *skeletonGraphic->skeletonData;
    // The outfit is put together in a fresh skin on each call, so no part of the previous look
    // remains.
    _characterSkin = Platform::Skin("characterSkin_" + body);
    for (const std::string* name : {&body, &head, &eyes, &mouth, &acc, &headOnly}) {
        if (name->empty()) continue;
        // A part the skeleton lacks is left out; the rest is worn.
        if (const auto* part = data.FindSkin(*name)) _characterSkin.AddSkin(*part);
    }
    skeletonGraphic->skeleton().SetSkin(_characterSkin);
    const auto& dance = _listAnim[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(_listAnim.size())))];
    // Set directly rather than through PlayAnimation, so the dance starts from its beginning even
    // if the same one was already playing.
    skeletonGraphic->animationState().SetAnimation(0, dance, true);
    // Back to the setup pose after the skin change, so that slots take their attachments from the
    // new skin instead of keeping old ones.
    skeletonGraphic->skeleton().SetToSetupPose();
}

void SlotItemCharacterCollection::HideItem() {
    if (skeletonGraphic) {
        skeletonGraphic->SetEnabled(false);
        skeletonGraphic->GetGameObject().SetActive(false);
    }
    SetActive(imgGift, false);
    if (btnClaim) btnClaim->GetGameObject().SetActive(false);
}

void SlotItemCharacterCollection::ChangeSpeedAnim(float speed) {
    if (skeletonGraphic) skeletonGraphic->animationState().SetTimeScale(speed);
}

void SlotItemCharacterCollection::ChangeAnimation(int k) {
    // An index outside the drawn animations is ignored and the current dance goes on.
    if (k < 0 || k >= static_cast<int>(animations.size())) return;
    PlayAnimation(skeletonGraphic, animations[static_cast<std::size_t>(k)], 0, true);
}

void SlotItemCharacterCollection::OnClickChar() {
    Platform::Debug::Log("check_char_click");
    PlayAnimation(skeletonGraphic, holdAnim, 0, true);
    // The time scale belongs to the whole animation state, so the wings on track 1 speed up along
    // with the hold animation until the release sets it back to 1.
    ChangeSpeedAnim(2.f);
    MoveUpChar(kLiftHeight, kLiftSeconds);
    SetActive(AnimHold, true);
}

std::string SlotItemCharacterCollection::FormatPosition(float x, float y) {
    // The platform has one number format, the device's: '.' for the decimal point.
    auto write = [](float v) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        // to_chars writes no terminating zero, so the string ends at result.ptr. It gives the
        // shortest text that reads back as the same float: 12.5 and -3 become "12.5_-3".
        return std::string(buffer, result.ptr);
    };
    return write(x) + "_" + write(y);
}

void SlotItemCharacterCollection::OnReleaseChar() {
    Platform::Debug::Log("check_char_release");
    const auto local = transform().localPosition;
    // The position is stored under the room id and the look's index, the two values SetData left
    // in the slot.
    GameData::SetCloneCharPos(cacheBaseSkin_, std::to_string(index), FormatPosition(local.x, local.y));
    PlayAnimation(skeletonGraphic, currentAnim, 0, true);
    ChangeSpeedAnim(1.f);
    MoveUpChar(0.f, kLiftSeconds);
    SetActive(AnimHold, false);
}

void SlotItemCharacterCollection::MoveUpChar(float distance, float seconds) {
    // The running move is stopped first, so a quick press and release does not leave two tweens
    // pulling the same height in opposite directions.
    tw_UpChar.Kill();
    if (!skeletonGraphic) return;
    // The distance is a target local height, not a step: the release passes 0 to bring the
    // character back down.
    tw_UpChar = Platform::Tweens::LocalMoveY(skeletonGraphic->GetGameObject().transformRef(), distance, seconds)
                    .SetEase(Platform::Ease::Linear);
}

void SlotItemCharacterCollection::OnClaimGift() {
    if (!_cacheData) {
        Platform::Debug::LogWarning("SlotItemCharacterCollection: a gift press on a slot that shows no look is ignored");
        return;
    }
    // Hidden before anything is paid, so the button is no longer on offer while the claim is
    // carried out.
    if (btnClaim) btnClaim->GetGameObject().SetActive(false);
    SetActive(imgGift, false);
    {
        // The coins land with the cleared flag, in one write of the save file: a gift the app
        // closes on before its panel's collect button is neither lost nor offered again.
        Platform::SaveFile::Batch together;
        GameManager::Instance()->UpdateCharacterTransform(cacheBaseSkin_, _cacheData);
        // A saturating add keeps a very large balance at the integer limit instead of letting it
        // overflow.
        GameData::SetGold(Platform::SaturatingAdd(GameData::Gold(), CoinsPerLook()));
    }
    if (auto screen = ScreenPartyMonsters::InstanceRaw()) {
        screen->OnShowGiftPanel();
        // Checked after the claim has been written, so the room's notice goes out once its last
        // gift is taken.
        if (auto cell = screen->currentRoomSelected()) cell->CheckNoti();
    }
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::party_claim_coin,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
}

// --- the gift panel --------------------------------------------------------------------------

void PanelClaimGiftCollection::Show() {
    // Opens the panel for a new gift; without this reset CollectionCoin would ignore the press
    // after the first gift.
    paid_ = false;
    if (uiElement) uiElement->show();
    else GetGameObject().SetActive(true);
    SetActive(giftClaim, true);
    SetActive(giftOpen, false);
    SetActive(coinEffect, false);
    if (giftBox) {
        // The box is emptied of tracks and posed afresh, so the opening animation plays from a
        // closed start each time the panel is shown.
        giftBox->animationState().ClearTracks();
        giftBox->skeleton().SetToSetupPose();
        giftBox->animationState().SetAnimation(0, kGiftOpen, false);
    }
    if (coinShow) coinShow->text = "+" + GameConfig::FomatText(Platform::SaturatingMul(CoinsPerLook(), GameConfig::coinMultiplier));
}

void PanelClaimGiftCollection::OnDisable() {
    if (giftBox) {
        giftBox->animationState().ClearTracks();
        giftBox->skeleton().SetToSetupPose();
    }
}

void PanelClaimGiftCollection::CollectionCoin() {
    if (paid_) {
        Platform::Debug::Log("PanelClaimGiftCollection: this gift is paid already");
        return;
    }
    // Set before the effect starts, so a second press while the coins fly is turned away.
    paid_ = true;
    // The claim has paid already; collecting shows the coins arrive.
    Platform::SoundLibrary::PlaySound("ui_coin_receive");
    const Ref<PanelClaimGiftCollection> self(this);
    if (!coinFX) {
        SetGoldText(GameData::Gold());
        return;
    }
    auto copy = Platform::Instantiate(coinFX, GetGameObject().transformRef());
    if (!copy) {
        SetGoldText(GameData::Gold());
        return;
    }
    copy->target = coinIcon;
    // The number starts counting when the first coin lands. Both listeners are added before Play,
    // so neither event can be missed.
    copy->onFirstArrived.AddListener([self] { if (self) self->SetGoldText(GameData::Gold()); });
    const Ref<Platform::GameObject> object = copy->gameObject();
    copy->onStopped.AddListener([object] { if (object) object->SetActive(false); });
    copy->GetGameObject().SetActive(true);
    copy->Play();
}

void PanelClaimGiftCollection::SetGoldText(int value) {
    const Ref<PanelClaimGiftCollection> self(this);
    // The tween is built once and kept after it ends by SetAutoKill(false); later calls only give
    // it new end values.
    if (!tweenGold.IsActive()) {
        tweenGold = Platform::Tweens::IntValue(
                        [self] { return self ? self->tmp : 0; },
                        [self](int v) {
                            if (!self) return;
                            self->tmp = v;
                            // tmp holds stored gold and only the text is multiplied: with a
                            // multiplier of 10, a stored 25 would read 250.
                            if (self->goldTxt) self->goldTxt->text = std::to_string(Platform::SaturatingMul(v, GameConfig::coinMultiplier));
                        },
                        value, 0.25f)
                        .SetAutoKill(false)
                        .SetTarget(self);
    }
    // Counting starts from the number last shown, which the setter keeps in tmp, and restarts even
    // if an earlier count was still under way.
    tweenGold.ChangeValues(tmp, value);
    tweenGold.Restart();
    // Listeners hear of the success before the panel closes, and both happen in this call without
    // waiting for the count to finish.
    if (claimCoinSuccessEvent) claimCoinSuccessEvent->Raise();
    if (uiElement) uiElement->close();
    else GetGameObject().SetActive(false);
}

}  // namespace Plumvale
