/*
 * Runs the party stage: one main character and a group of draggable clones from the chosen room,
 * over a chosen background and music. Opening the screen rebuilds the room list first and then
 * everything that reads it, and the main character comes before the clones because it may correct
 * the stored room. While the screen is open, taps raise an animation speed that is passed to every
 * shown character, and a long press picks up a clone until the finger lifts or leaves the spawn
 * box. Clone slots are reused through an active and a parked list. The active list is kept sorted
 * from the highest y to the lowest, in step with the drawing order, and the room choice and the
 * clones' places are kept in GameData.
 */
#include "game/screens/ScreenPartyMonsters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/ads/GlobalManager.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/UIEndGame.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"

namespace Plumvale {

using Platform::Ref;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr const char* kTag = "ScreenPartyMonsters: ";

float Now() { return static_cast<float>(Platform::Time::time()); }
// The platform's call takes no length, so the argument has no effect on the buzz.
void Vibrate(int /*milliseconds*/) { Platform::Handheld::Vibrate(); }

// The manager's collection comes first and the shared one is the fallback. The result can still be
// null, and the callers test it.
std::shared_ptr<PartyThemeCollection> Themes() {
    if (auto manager = GameManager::InstanceRaw(); manager && manager->partyThemeCollection) return manager->partyThemeCollection;
    return PartyThemeCollection::Instance();
}

// An index is usable when it lies in the list, its entry is set and the entry is not an ad
// placeholder. Placeholders count in the numbering, so an index inside the range is not enough to
// find a character.
bool RoomUsable(const std::vector<std::shared_ptr<CharacterCollectionData>>& list, int r) {
    return r >= 0 && r < static_cast<int>(list.size()) && list[static_cast<std::size_t>(r)] &&
           !list[static_cast<std::size_t>(r)]->IsNative();
}

}  // namespace

// --- the coin counter and the background ----------------------------------------------------

void CoinBar::UpdateCoin() {
    // Uses the same multiplier as the pickers' prices, so the balance and a price can be compared
    // on screen.
    if (txtCoin) txtCoin->text = std::to_string(Platform::SaturatingMul(GameData::Gold(), GameConfig::coinMultiplier));
}

void BackGroundParty::ChangeBackGround(int themeId) {
    const auto themes = Themes();
    currentThemeData = themes ? themes->GetPartyThemeWithID(themeId) : PartyTheme{};
    if (ImgBackGround) ImgBackGround->sprite = currentThemeData.themeBG;
    if (ImgTable) {
        // A theme without a table sprite hides the table, so the previous theme's table doesn't
        // stay behind.
        const bool table = !currentThemeData.sprTable.empty();
        if (table) ImgTable->sprite = currentThemeData.sprTable;
        ImgTable->GetGameObject().SetActive(table);
    }
    // The old decoration goes before the returns below, so a theme with no decoration, or with one
    // that fails to load, leaves none on stage.
    if (currentBackGround) Platform::Destroy(currentBackGround);
    currentBackGround = nullptr;
    if (currentThemeData.prefTheme.empty()) return;
    const auto prefab = Platform::Resources::Load(currentThemeData.prefTheme);
    if (!prefab) {
        Platform::Debug::LogError("BackGroundParty: no decoration template \"" + currentThemeData.prefTheme + "\"");
        return;
    }
    currentBackGround = Platform::Instantiate(prefab, containSkelBG);
}

// --- the tap meter ----------------------------------------------------------------------------

void TapDanceInParty::Initialized() {
    currentTimescale = defaultTimescale;
    // The bar is fed the scale minus 1, that is the part above normal speed: a scale of 1 is 0 on
    // the bar and 1.5 is 0.5.
    if (processBar) processBar->Initialized(defaultTimescale - 1.f);
    screenParty = ScreenPartyMonsters::InstanceRaw();
    // The singleton may not be set yet when the meter starts, so the screen is then looked for
    // among the parents.
    if (!screenParty) screenParty = GetGameObject().GetComponentInParent<ScreenPartyMonsters>();
}

void TapDanceInParty::Update() {
    if (Platform::PointerInput::WentDownThisFrame()) {
        Vibrate(kTapVibrateMs);
        if (!step.empty()) {
            // The gain of a tap is looked up from the speed already reached, and the result is
            // capped at maxTimescale. With no steps configured a tap still restarts the timer but
            // adds nothing.
            const auto k = TapToDance::StepIndex(currentTimescale, step.size());
            currentTimescale = std::min(maxTimescale, currentTimescale + step[k]);
        }
        timer = Now();
        up = true;
    }
    // Once timeDelay has passed without a tap the scale falls a fixed amount per frame, not per
    // second, and stops at the default.
    if (Now() - timer > timeDelay) {
        up = false;
        currentTimescale = std::max(defaultTimescale, currentTimescale - kDecayPerFrame);
    }
    // Sent every frame, changed or not, so a clone that has just been added takes the current
    // speed without a call of its own.
    if (screenParty) screenParty->ChangeValueOnTap(currentTimescale);
    if (processBar) {
        processBar->SetValueFillImg(currentTimescale - 1.f, up);
        processBar->SetCheckPointPosition(kCheckPointScale);
    }
}

// --- finding and opening ---------------------------------------------------------------------

Ref<ScreenPartyMonsters> ScreenPartyMonsters::FindOrCreate() {
    // An object marked for destruction still answers until the frame ends, so it is passed over
    // here. The search then goes on to Instance, and only after that is a new screen made from the
    // manager's template.
    if (auto screen = InstanceRaw(); screen && !screen->IsDestroyRequested()) return screen;
    if (auto screen = Instance()) return screen;
    const auto manager = GameManager::Instance();
    if (!manager->prefScreenParty) {
        Platform::Debug::LogError(std::string(kTag) + "GameManager names no party screen template");
        return {};
    }
    auto object = Platform::Instantiate(manager->prefScreenParty);
    auto screen = object ? object->GetComponent<ScreenPartyMonsters>() : Ref<ScreenPartyMonsters>();
    if (!screen) Platform::Debug::LogError(std::string(kTag) + "the party template has no ScreenPartyMonsters");
    return screen;
}

void ScreenPartyMonsters::Open() {
    if (auto screen = FindOrCreate()) screen->Show();
}

int ScreenPartyMonsters::CurrentCharSelected() { return GameData::RoomSelected(); }
int ScreenPartyMonsters::CurrentThemeSelected() { return GameData::ThemePartySelected(); }
int ScreenPartyMonsters::CurrentMusicSelected() { return GameData::MusicPartySelected(); }

Ref<CharacterCollectionItem> ScreenPartyMonsters::currentRoomSelected() const {
    // A cell the strip's refill destroyed this frame still answers until the frame ends.
    if (!currentRoomSelected_ || currentRoomSelected_->IsDestroyRequested() ||
        currentRoomSelected_->GetGameObject().IsDestroyRequested()) {
        return {};
    }
    return currentRoomSelected_;
}

void ScreenPartyMonsters::Awake() {
    Singleton::Awake();
    // The one screen outlives scene loads, which is why its home button has to find out which
    // scene lies under it.
    Platform::DontDestroyOnLoad(gameObject());
}

// --- opening ---------------------------------------------------------------------------------

void ScreenPartyMonsters::Show() {
    // Activated before it is filled, so the screen's object is already live when the slots and the
    // strip are set up.
    GetGameObject().SetActive(true);
    Initialized();
    Tevo::AdsManager::MREC::Hide("");
    Tevo::AdsManager::Banner::Show("");
    if (popupTheme && hidePicker) hidePicker(popupTheme);
}

void ScreenPartyMonsters::Hide() {
    Tevo::AdsManager::Banner::Hide("");
    Tevo::AdsManager::MREC::Show("");
    // Forgetting the held clone and the press keeps an unfinished drag from going on at the next
    // opening.
    currentSelect = nullptr;
    onHold = false;
    GetGameObject().SetActive(false);
}

void ScreenPartyMonsters::Initialized() {
    // Initialized runs at every opening. Without this flag each opening would add the listeners
    // again, and one click would act several times.
    if (!buttonsBound_) {
        buttonsBound_ = true;
        const Ref<ScreenPartyMonsters> self(this);
        if (BtnHome) BtnHome->onClick.AddListener([self] { if (self) self->OnClickBtnHome(); });
        if (BtnTheme) BtnTheme->onClick.AddListener([self] { if (self) self->OnClickBtnTheme(); });
        if (BtnMusic) BtnMusic->onClick.AddListener([self] { if (self) self->OnClickBtnMusic(); });
    }
    if (!GameData::TutorialPartyTap() && TutHold) {
        const Ref<ScreenPartyMonsters> self(this);
        TutHold->InitTutorial([self] { if (self) self->ShowTutTap(); });
    }
    // The order matters: the main character, the clones and the strip read this list, and
    // InitMainChar may store another room that InitCloneChar then reads.
    GetListCharaterOwner();
    InitTheme();
    InitMusic();
    InitMainChar();
    InitCloneChar();
    if (scrollCharParty) scrollCharParty->InitData(ListCharacterOwner);
    // The box outside which a dragged clone is let go. The casts cut toward zero: a centre of 0
    // and a width of 5 give -2.5 to 2.5, kept as -2 to 2. Without a clone parent the box is
    // centred on offsetSpawn alone.
    const Vector3 p = CloneSlotActive ? CloneSlotActive->position() : Vector3();
    const float cx = p.x + offsetSpawn.x, hx = boxSpawn.x * 0.5f;
    const float cy = p.y + offsetSpawn.y, hy = boxSpawn.y * 0.5f;
    minX = static_cast<int>(cx - hx);
    maxX = static_cast<int>(cx + hx);
    minY = static_cast<int>(cy - hy);
    maxY = static_cast<int>(cy + hy);
}

void ScreenPartyMonsters::GetListCharaterOwner() {
    ListCharacterOwner.clear();
    const auto book = VariablesAddressBook::Instance();
    const auto record = book ? book->mainGameSaveDataVariable->Value() : nullptr;
    if (record) {
        // Empty entries of the save are left out, so positions in this list can differ from those
        // in the saved one.
        for (const auto& room : record->listCharacterSave) {
            if (room) ListCharacterOwner.push_back(CharacterCollectionData::Of(room));
        }
    }
    if (!Tevo::DataSdkManager::IsRemoveNative()) {
        const auto config = GameConfig::Instance();
        for (int k : config ? config->IndexNativeParty : std::vector<int>{}) {
            if (k < 0) {
                Platform::Debug::LogWarning(std::string(kTag) + "native-ad position " + std::to_string(k) + " is below 0; skipped");
                continue;
            }
            // A position equal to the length is allowed and appends: in a list of 3, position 3
            // goes to the end and 4 is skipped. The length includes placeholders already inserted.
            if (k <= static_cast<int>(ListCharacterOwner.size())) {
                ListCharacterOwner.insert(ListCharacterOwner.begin() + k, CharacterCollectionData::Placeholder());
            }
        }
    }
    CheckLastCharacter();
}

void ScreenPartyMonsters::CheckLastCharacter() {
    if (Tevo::DataSdkManager::IsRemoveNative()) return;
    // Makes the list end with an ad cell and doesn't add a second one if it already does. An empty
    // list gets one too, so a list that isn't empty may still hold no character.
    if (ListCharacterOwner.empty() || !ListCharacterOwner.back()->IsNative()) {
        ListCharacterOwner.push_back(CharacterCollectionData::Placeholder());
    }
}

void ScreenPartyMonsters::InitTheme() {
    if (BgParty) BgParty->ChangeBackGround(CurrentThemeSelected());
}

void ScreenPartyMonsters::InitMusic() {
    // Everything that is playing stops first, so the party track doesn't sound over the music of
    // the scene below.
    Platform::SoundLibrary::StopAll();
    const auto themes = Themes();
    const PartyMusic music = themes ? themes->GetPartyMusicWithID(CurrentMusicSelected()) : PartyMusic{};
    if (auto audio = AudioManager::Instance()) audio->PlayPatyAudio(music.musicClip);
}

void ScreenPartyMonsters::InitCharacter() {
    InitMainChar();
    InitCloneChar();
}

// Gives null when the template makes no object or lacks the component; callers must test the
// result.
Ref<SlotItemCharacterCollection> ScreenPartyMonsters::SpawnChar(const Ref<Platform::Transform>& parent) {
    auto object = Platform::Instantiate(PrefSlotItem, parent);
    auto slot = object ? object->GetComponent<SlotItemCharacterCollection>() : Ref<SlotItemCharacterCollection>();
    if (!slot) Platform::Debug::LogError(std::string(kTag) + "the slot template has no SlotItemCharacterCollection");
    return slot;
}

void ScreenPartyMonsters::InitMainChar() {
    if (ListCharacterOwner.empty()) return;
    // The slot is made once and afterwards only gets new data.
    if (!mainChar) mainChar = SpawnChar(MainSlot);
    int r = GameData::RoomSelected();
    // The stored index may be out of range or point at an ad cell. The first usable room then
    // takes its place: in a list of ad, A, B a stored 0 becomes 1.
    if (!RoomUsable(ListCharacterOwner, r)) {
        r = -1;
        for (int i = 0; i < static_cast<int>(ListCharacterOwner.size()); ++i) {
            if (RoomUsable(ListCharacterOwner, i)) {
                r = i;
                break;
            }
        }
        if (r < 0) return;
        // Stored, and not just used here, because InitCloneChar reads the choice from GameData and
        // must arrive at the same room.
        GameData::SetRoomSelected(r);
    }
    if (!mainChar) return;
    mainChar->SetMainData(ListCharacterOwner[static_cast<std::size_t>(r)]->baseCharacterID());
    mainChar->CanMovePos = false;
}

// Moves one parked slot back on stage. The caller must have checked that the parked list isn't
// empty, as back() on an empty vector is undefined.
void ScreenPartyMonsters::AddToList() {
    auto slot = listCloneCharDeactive.back();
    listCloneCharDeactive.pop_back();
    if (!slot) return;
    listCloneCharActive.push_back(slot);
    slot->transform().SetParent(CloneSlotActive, false);
}

void ScreenPartyMonsters::InitCloneChar() {
    const int r = GameData::RoomSelected();
    if (!RoomUsable(ListCharacterOwner, r)) return;
    const auto& room = ListCharacterOwner[static_cast<std::size_t>(r)]->baseCharacter;
    const auto& looks = room->listItemCharacterTransfer;
    // Parked or shown slots whose objects went (their scene never owns them) are dropped.
    std::erase_if(listCloneCharActive, [](const auto& s) { return !s; });
    // Both lists are purged before the count below, so dead slots are neither counted as shown nor
    // taken out of the parked list.
    std::erase_if(listCloneCharDeactive, [](const auto& s) { return !s; });
    // The number of slots to add, or to park when negative. With 5 looks and 3 slots shown it is
    // 2: parked slots are used first and new ones are made after that. With 2 looks and 4 slots it
    // is -2, and two are parked.
    int d = static_cast<int>(looks.size()) - static_cast<int>(listCloneCharActive.size());
    for (; d > 0; --d) {
        // If a new slot can't be made the loop ends early; the filling loop below therefore stops
        // at the shorter of the two lists.
        if (listCloneCharDeactive.empty()) {
            if (auto slot = SpawnChar(CloneSlotActive)) listCloneCharActive.push_back(slot);
            else break;
        } else {
            AddToList();
        }
    }
    for (; d < 0; ++d) {
        auto slot = listCloneCharActive.back();
        listCloneCharActive.pop_back();
        listCloneCharDeactive.push_back(slot);
        slot->transform().SetParent(CloneSlotDeactive, false);
    }
    const std::string roomId = room->baseCharacterID;
    for (std::size_t i = 0; i < listCloneCharActive.size() && i < looks.size(); ++i) {
        auto& slot = listCloneCharActive[i];
        slot->GetGameObject().SetName("Clone" + std::to_string(i));
        slot->SetData(looks[i], roomId, static_cast<int>(i));
        slot->CanMovePos = true;
        // The index i is the key of the stored place together with the room, so a place belongs to
        // the look and not to the slot object that happens to show it.
        RandomPosition(*slot, static_cast<int>(i), roomId);
    }
    // Sorted after every clone has its place, as the order depends on y.
    SortList(listCloneCharActive);
}

// Reads "x_y": "12_-3" gives (12, -3), and so does "12_-3_7". On failure out is left untouched.
bool ScreenPartyMonsters::ConvertPos(const std::string& text, Vector2& out) {
    const auto cut = text.find('_');
    if (cut == std::string::npos) return false;
    auto read = [](std::string_view part, float& value) {
        if (part.empty()) return false;
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part has to be used up, so "12a" is refused. The isfinite test is needed
        // because from_chars also accepts "inf" and "nan".
        return result.ec == std::errc() && result.ptr == part.data() + part.size() && std::isfinite(value);
    };
    const std::string_view all(text);
    std::string_view second = all.substr(cut + 1);
    // Parts after the second are not read.
    if (const auto more = second.find('_'); more != std::string_view::npos) second = second.substr(0, more);
    Vector2 p;
    if (!read(all.substr(0, cut), p.x) || !read(second, p.y)) return false;
    out = p;
    return true;
}

void ScreenPartyMonsters::RandomPosition(SlotItemCharacterCollection& slot, int i, const std::string& roomId) {
    const std::string key = std::to_string(i);
    const std::string stored = GameData::GetCloneCharPos(roomId, key);
    Vector2 place;
    // A stored place wins over a random one, so a clone is found where it was on an earlier visit.
    // Text that can't be read is treated like no text and is overwritten below.
    if (!stored.empty()) {
        if (ConvertPos(stored, place)) {
            slot.transform().localPosition = Vector3(place.x, place.y, 0.f);
            return;
        }
        Platform::Debug::LogWarning(std::string(kTag) + "clone place \"" + stored + "\" of room " + roomId + " clone " + key +
                                    " does not read as two numbers; it gets a new place");
    }
    const Vector2 q = Platform::Random::insideUnitCircle() * kRandomRadius;
    slot.transform().localPosition = Vector3(q.x, q.y, 0.f);
    // Only whole numbers are stored: a clone placed at (12.7, -3.4) now is saved as "12_-3" and
    // stands at (12, -3) when it is next read.
    GameData::SetCloneCharPos(roomId, key,
                              std::to_string(static_cast<int>(q.x)) + "_" + std::to_string(static_cast<int>(q.y)));
}

void ScreenPartyMonsters::SortList(std::vector<Ref<SlotItemCharacterCollection>>& list) {
    // Dead references go first, because the comparison below uses both entries without a test.
    std::erase_if(list, [](const auto& s) { return !s; });
    // Higher clones come first and are drawn first, so those lower on screen appear in front. The
    // sort is stable, so clones at the same height don't swap places from one sort to the next.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->transform().localPosition.y > b->transform().localPosition.y;
    });
    // Runs from the last index down: moving a slot up to i shifts only slots at or below i, so the
    // ones already placed above it stay put.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) list[static_cast<std::size_t>(i)]->transform().SetSiblingIndex(i);
}

void ScreenPartyMonsters::RefreshItem(Ref<CharacterCollectionItem> cell) {
    // Read through the checking accessor, so a cell that is being destroyed isn't redrawn. The
    // reference moves to the new cell only afterwards.
    if (auto previous = currentRoomSelected()) previous->RefreshItem();
    currentRoomSelected_ = cell;
}

void ScreenPartyMonsters::OnShowGiftPanel() {
    if (panelClaim) panelClaim->Show();
    else Platform::Debug::LogError(std::string(kTag) + "no gift panel");
}

// Parked slots are left out; they get the current speed from the meter's next frame once they are
// back on stage.
void ScreenPartyMonsters::ChangeValueOnTap(float speed) {
    if (mainChar) mainChar->ChangeSpeedAnim(speed);
    for (auto& slot : listCloneCharActive) {
        if (slot) slot->ChangeSpeedAnim(speed);
    }
}

// --- touches ---------------------------------------------------------------------------------

void ScreenPartyMonsters::Update() { OnDetectCloneChar(); }

Vector3 ScreenPartyMonsters::TouchWorld() const {
    const Vector2 at = Platform::PointerInput::Position();
    const Vector3 screen(at.x, at.y, 0.f);
    // Without a camera the screen point is used as the world point.
    return cameraParty ? cameraParty->ScreenToWorldPoint(screen) : screen;
}

// Handles the press, the hold and the release in that order within one frame. A press starts the
// timer, a clone is picked once the press has lasted timeDelay, and onHold stays false after a
// drag is cut off until the next press.
void ScreenPartyMonsters::OnDetectCloneChar() {
    if (Platform::PointerInput::WentDownThisFrame()) {
        timer = Now();
        if (VFXTap) {
            const Vector3 w = TouchWorld();
            VFXTap->transform().SetPosition({w.x, w.y, 0.f});
            VFXTap->Play();
        }
        // A press that a picture drawn over the clones catches (an open picker, the gift panel,
        // the strip) is that picture's: it never picks up a clone hidden under it.
        onHold = !PressCaughtAboveClones();
    }
    if (Platform::PointerInput::IsDown() && onHold) {
        const Vector3 w = TouchWorld();
        if (currentSelect) {
            // The edges themselves count as outside. Clearing onHold makes the last line of this
            // method drop the clone in the same frame, at its last place inside the box.
            if (w.x >= static_cast<float>(maxX) || w.x <= static_cast<float>(minX) || w.y >= static_cast<float>(maxY) ||
                w.y <= static_cast<float>(minY)) {
                onHold = false;
            } else {
                OnHoldCloneChar(w);
            }
        } else if (Now() - timer >= timeDelay) {
            // Only the slots' colliders are on this layer: the strip, the buttons and any
            // full-screen picture above the clones never take the pick.
            if (auto hit = Platform::Physics2D::OverlapPoint(w.xy(), kHitLayer)) {
                // The collider may sit on a child, so the slot is looked for upward from it.
                // CanMovePos rules out the main character.
                auto slot = hit->GetGameObject().GetComponentInParent<SlotItemCharacterCollection>();
                if (slot && slot->CanMovePos) {
                    currentSelect = slot;
                    OnClickCloneChar(slot);
                }
            }
        }
    }
    // One exit for both endings: the finger lifted, or the hold was cut off at the edge of the
    // box.
    if ((Platform::PointerInput::WentUpThisFrame() || !onHold) && currentSelect) OnReleaseCloneChar(currentSelect);
}

bool ScreenPartyMonsters::PressCaughtAboveClones() const {
    if (!CloneSlotActive) return false;
    const auto caught = Platform::RaycastUI(Platform::PointerInput::Position());
    if (!caught) return false;
    const Platform::GameObject& clones = CloneSlotActive->GetGameObject();
    // A press on a clone or on anything inside the clones' parent doesn't count as caught, so the
    // hit object's ancestors are walked before the drawing order is compared.
    for (const Platform::GameObject* o = caught.Get(); o; o = o->parent().Get()) {
        if (o == &clones) return false;
    }
    return Platform::DrawnAbove(*caught, clones);
}

void ScreenPartyMonsters::OnHoldCloneChar(Vector3 world) {
    if (currentSelect) currentSelect->transform().SetPosition({world.x, world.y, 0.f});
}

void ScreenPartyMonsters::OnClickCloneChar(Ref<SlotItemCharacterCollection> slot) {
    // The height and drawing position from before the pick are noted first, since the next step
    // changes the position; SetSibling later compares against both.
    CurrentPosY = slot->transform().localPosition.y;
    CurrentSibling = slot->transform().GetSiblingIndex();
    // The last place draws the clone in front of the others: with 4 clones that is index 3. The
    // list itself keeps its old order until the release sorts it again.
    slot->transform().SetSiblingIndex(static_cast<int>(listCloneCharActive.size()) - 1);
    currentSelect = slot;
    Vibrate(kPickVibrateMs);
    // By the drawing-order invariant the entry at the old drawing position is the picked slot.
    if (CurrentSibling >= 0 && CurrentSibling < static_cast<int>(listCloneCharActive.size()) &&
        listCloneCharActive[static_cast<std::size_t>(CurrentSibling)] == slot) {
        listCloneCharActive[static_cast<std::size_t>(CurrentSibling)]->OnClickChar();
    } else {
        slot->OnClickChar();
    }
}

void ScreenPartyMonsters::OnReleaseCloneChar(Ref<SlotItemCharacterCollection> slot) {
    // The clone has a new height by now, so both the list and the drawing order are rebuilt before
    // the slot is told of its release.
    SortList(listCloneCharActive);
    if (slot) slot->OnReleaseChar();
    currentSelect = nullptr;
}

// --- buttons ---------------------------------------------------------------------------------

void ScreenPartyMonsters::OnClickBtnHome() {
    GlobalManager::ShowInterstitial(kBackHomePlacement, GameData::DoneLevelCountString(), nullptr);
    DeactiveAllPopup();
    if (popupMusic && hidePicker) hidePicker(popupMusic);
    // A gameplay controller means the party was opened over a level: the end screen accepts taps
    // again and the win music resumes. Otherwise the home screen lies below and its playlist
    // starts.
    if (GameplayUIController::Instance()) {
        if (auto endGame = Platform::FindObjectOfType<UIEndGame>()) endGame->SetCanTap(true);
        if (auto audio = AudioManager::Instance()) audio->PlayWinAudio(true);
    } else {
        if (auto audio = AudioManager::Instance()) audio->StopWinAudio();
        Platform::SoundLibrary::PlayPlaylist("HomeSound");
    }
    Hide();
}

void ScreenPartyMonsters::ShowPicker(Ref<Platform::GameObject>& picker, const Platform::Template& prefab, const char* what) {
    if (!showPicker) {
        Platform::Debug::Log(std::string(kTag) + "no " + what + " picker in this build");
        return;
    }
    // The reference is the screen's own field, so a picker is made at its first use and the same
    // object is shown afterwards.
    if (!picker && prefab) picker = Platform::Instantiate(prefab, PopupContain);
    if (picker) showPicker(picker);
}

void ScreenPartyMonsters::OnClickBtnTheme() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::party_theme_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
    ShowPicker(popupTheme, prefPopupTheme, "theme");
}

void ScreenPartyMonsters::OnClickBtnMusic() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::party_music_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
    ShowPicker(popupMusic, prefPopupMusic, "music");
}

void ScreenPartyMonsters::ShowTutTap() {
    // Set as soon as the tap lesson is due and not when it ends, so a player who leaves in the
    // middle doesn't start the tutorial again.
    GameData::SetTutorialPartyTap(true);
    if (!TutTapParty) return;
    auto object = Platform::Instantiate(TutTapParty, TutHolder);
    tutTap_ = object ? object->GetComponent<Tutorial>() : Ref<Tutorial>();
    const Ref<ScreenPartyMonsters> self(this);
    if (tutTap_) tutTap_->InitTutorial([self] { if (self) self->OnTutDone(); });
}

void ScreenPartyMonsters::OnTutDone() { GameData::SetTutorialPartyTap(true); }

// --- offered for binding ---------------------------------------------------------------------

void ScreenPartyMonsters::SetSibling(Ref<Platform::Transform> clone) {
    if (!clone) return;
    const float a = clone->localPosition.y;
    const int n = static_cast<int>(listCloneCharActive.size());
    // Moving down, only entries from the old position onward can be passed; moving up, only those
    // before it.
    const bool below = a < CurrentPosY;
    const int from = below ? std::max(0, CurrentSibling) : 0;
    const int to = below ? n : std::min(n, CurrentSibling);
    for (int j = from; j < to; ++j) {
        const auto& other = listCloneCharActive[static_cast<std::size_t>(j)];
        if (other && other->transform().localPosition.y < a) {
            // Moving down, the clone leaves a gap ahead of j, hence the minus one. Heights 9, 7,
            // 5, 3 with the 7 moved to 4: the first lower entry is 3 at j = 3, so the clone goes
            // to index 2 and the order is 9, 5, 4, 3.
            clone->SetSiblingIndex(below ? j - 1 : j);
            break;
        }
    }
    std::erase_if(listCloneCharActive, [](const auto& s) { return !s; });
    std::stable_sort(listCloneCharActive.begin(), listCloneCharActive.end(), [](const auto& x, const auto& y) {
        return x->transform().localPosition.y > y->transform().localPosition.y;
    });
}

// Draws from the box worked out in Initialized, so that must have run first; both coordinates are
// whole numbers.
Vector3 ScreenPartyMonsters::RandomPos() const {
    return {static_cast<float>(Platform::Random::Range(minX, maxX)), static_cast<float>(Platform::Random::Range(minY, maxY)), 0.f};
}

// Covers the theme picker; the home button hides the music picker with a call of its own.
void ScreenPartyMonsters::DeactiveAllPopup() {
    if (popupTheme && hidePicker) hidePicker(popupTheme);
}

}  // namespace Plumvale
