/*
 * Runs the monster collection screen: a grid of rooms, the panel that dresses the screen for a
 * room, and the stage where the room's monsters dance. Enabling the panel turns the saved rooms
 * into grid data and picks the stored room, whose theme shows at once while the choice itself
 * follows after a delay. A choice, delayed or tapped, goes through the view's event to UpdateView,
 * which writes the room to a shared variable. The stage listens to that variable and refills its
 * slots and effects, reading the theme index from the registered panel, so a theme has to be shown
 * before the variable is set. Each frame the stage also turns taps into a dance speed for slots,
 * effects and decor.
 */
#include "game/screens/CharacterCollections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/PartyThemeCollection.h"
#include "game/gameplay/Tutorial.h"
#include "platform/assets/Addressables.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"
#include "platform/skeleton/SkeletonData.h"

namespace Plumvale {

using Platform::Ref;

namespace {

struct PanelRegistration {
    Ref<PanelCharacterCollections> panel;
};

Ref<PanelCharacterCollections>& RegisteredPanel() {
    return Platform::Engine::Current().Static<PanelRegistration>().panel;
}

// The game manager's collection comes first, then the collection's own instance. The result can
// still be null, so both callers test it.
std::shared_ptr<PartyThemeCollection> Themes() {
    auto collection = GameManager::Instance()->partyThemeCollection;
    if (!collection) collection = PartyThemeCollection::Instance();
    return collection;
}

// A position wrapped into [0, n); n > 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// The shared chosen-room variable: the loaded address book's, else the game manager's.
std::shared_ptr<ChooseCharacterCollectionVariable> ChosenRoomVariable() {
    // A loaded address book wins over the game manager's. Null comes back when neither exists, and
    // callers then skip the variable.
    auto book = VariablesAddressBook::Instance();
    if (!book) book = GameManager::Instance()->addressBook;
    return book ? book->chooseCharacterCollectionVariable : nullptr;
}

// The room's look at i, or none.
std::shared_ptr<ItemCharacterData> LookAt(const CharacterSaveInfo& room, int i) {
    const auto& looks = room.listItemCharacterTransfer;
    return i >= 0 && static_cast<std::size_t>(i) < looks.size() ? looks[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

// --- the grid ------------------------------------------------------------------------------------

void PanelListCharacter::Start() { StartCoroutine(PlaceNativeTiles()); }

// Each tile made is remembered in tiles_, which is how CheckLastItem later tells a tile from a
// room view.
Ref<Platform::GameObject> PanelListCharacter::MakeTile() {
    if (!nativeAd || !attachMent) {
        Platform::Debug::LogError("PanelListCharacter: no native tile template or no container");
        return {};
    }
    auto tile = Platform::Instantiate(nativeAd, attachMent->transformRef());
    if (tile) tiles_.push_back(tile);
    return tile;
}

// Waits for the end of the frame before it reads characterCount, which SetData fills, and before
// it moves tiles among the container's children.
Platform::Routine PanelListCharacter::PlaceNativeTiles() {
    co_await Platform::WaitForEndOfFrame();
    if (characterCount > 2) {
        if (auto tile = MakeTile()) tile->transform().SetSiblingIndex(2);
    }
    // Index 7 counts the tile already at 2: two rooms, a tile, four rooms, then this tile, so it
    // follows the sixth room. The test for more than 6 means at least one room comes after it.
    if (characterCount > 6) {
        if (auto tile = MakeTile()) tile->transform().SetSiblingIndex(7);
    }
    co_await Platform::WaitForEndOfFrame();
    CheckLastItem();
}

// Makes the list end with a tile unless it is empty. With three rooms the order is room, room,
// tile, room, so one more tile is made; with two rooms no tile was placed before and this one is
// the first.
void PanelListCharacter::CheckLastItem() {
    if (!attachMent) return;
    const int count = attachMent->transform().childCount();
    if (count == 0) return;
    const auto last = attachMent->transform().GetChild(count - 1);
    const bool isTile = std::any_of(tiles_.begin(), tiles_.end(),
                                    [&](const Ref<Platform::GameObject>& tile) { return tile && last && &tile->transform() == last.Get(); });
    if (!isTile) MakeTile();
}

// Assigning replaces the view's earlier handler, so calling this for the same view at every
// filling still gives one UpdateView per tap. The captured reference is tested at the call because
// the view may outlive the grid.
void PanelListCharacter::HandChooseEvent(CharacterCollectionItem& view) {
    const Ref<PanelListCharacter> self(this);
    view.OnChooseCharacterEvent = [self](Room room, Ref<CharacterCollectionItem> chosen) {
        if (self) self->UpdateView(std::move(room), chosen);
    };
}

// Existing views get their handler and position before SetDataSource fills them. The position
// matters beyond the grid: ShowTheme receives it as the room index.
void PanelListCharacter::SetData(std::vector<Room> rooms) {
    characterCount = static_cast<int>(rooms.size());
    int position = 0;
    for (const auto& view : Items()) {
        if (!view) continue;
        HandChooseEvent(*view);
        view->Index = position++;
    }
    SetDataSource(std::move(rooms));
}

void PanelListCharacter::setDataItem(const Room& record, CharacterCollectionItem& view) {
    // Views the box makes during this filling hear taps at once, not only from the next filling.
    HandChooseEvent(view);
    BaseBox::setDataItem(record, view);
}

void PanelListCharacter::ShowRoomSelected() {
    const auto& rooms = DataSource();
    if (rooms.empty()) return;
    int r = GameData::RoomSelected();
    // The stored index is the party screen's and may point past this list: the first room then.
    if (r < 0 || r >= static_cast<int>(rooms.size())) r = 0;
    const Room& room = rooms[static_cast<std::size_t>(r)];
    // Views are looked up by room record, so SetData has to run first, as it does in
    // ShowListCharacter.
    const auto it = Item.find(room);
    if (it == Item.end() || !it->second) {
        Platform::Debug::LogError("PanelListCharacter: room " + std::to_string(r) + " has no view");
        return;
    }
    ShowChooseFirstCharacter(it->second, room);
}

namespace {

// The choice waits on real time after the theme: the grid or the view may be gone by then.
Platform::Routine ChooseAfterDelay(Ref<PanelListCharacter> list, Ref<CharacterCollectionItem> view,
                                   std::shared_ptr<CharacterCollectionData> room) {
    // The parameters are taken by value, so the coroutine keeps its own copies across the wait;
    // references to the caller's arguments would dangle here.
    co_await Platform::WaitForSecondsRealtime(PanelListCharacter::kFirstChoiceDelaySeconds);
    if (!list || !view) co_return;
    list->ChooseFirstCharacter(view, std::move(room));
}

}  // namespace

// Shows the theme now and leaves the choice to the delayed routine. The room and theme are noted
// so that UpdateView can tell this theme is already up; -1 means no theme was shown from here.
void PanelListCharacter::ShowChooseFirstCharacter(Ref<CharacterCollectionItem> view, Room room) {
    if (!view) return;
    firstChoiceTheme_ = -1;
    firstChoiceRoom_ = view->Index;
    if (panel) {
        panel->ShowTheme(view->Index);
        firstChoiceTheme_ = panel->themeSelect;
    }
    Platform::Engine::Current().RunDetached(ChooseAfterDelay(Ref<PanelListCharacter>(this), view, std::move(room)));
}

// Sends the choice through the same event as a tap. The flag is up only during that call, which
// lets UpdateView tell the automatic choice from a real tap.
void PanelListCharacter::ChooseFirstCharacter(Ref<CharacterCollectionItem> view, Room room) {
    if (!view || !view->OnChooseCharacterEvent) return;
    choosingFirst_ = true;
    view->OnChooseCharacterEvent(std::move(room), view);
    choosingFirst_ = false;
}

void PanelListCharacter::UpdateView(Room room, Ref<CharacterCollectionItem> view) {
    // Walks a copy of the list, so a change to the grid's own list during these calls cannot break
    // the loop. Every view is cleared before the chosen one is selected, which leaves a single
    // selection.
    for (const auto& item : std::vector<Ref<CharacterCollectionItem>>(Items())) {
        if (!item) continue;
        item->Selected = false;
        item->UpdateSpriteBackground();
    }
    if (view) view->SelectedItem();
    if (panel) {
        panel->currentChooseData = room;
        panel->currentChooseIndex = view;
        // The stage takes its effects from the theme shown, so the theme goes first. The first
        // selection showed it already; starting its playlist again would restart the music.
        const bool shown = choosingFirst_ && view && view->Index == firstChoiceRoom_ && firstChoiceTheme_ >= 0 &&
                           panel->themeSelect == firstChoiceTheme_;
        // The note is used up by any choice. If room 3 was prepared and the player taps room 4
        // during the delay, the late choice of room 3 finds -1 and shows its theme again instead
        // of skipping it.
        firstChoiceTheme_ = -1;
        if (view && !shown) panel->ShowTheme(view->Index);
    }
    auto variable = panel && panel->chooseCharacterCollectionVariable ? panel->chooseCharacterCollectionVariable : ChosenRoomVariable();
    // This is what reaches the stage. Without a room the value carries null, and the stage then
    // keeps what it shows.
    if (variable) variable->SetValue(ChooseCharacterCollection{room ? room->baseCharacter : nullptr});
}

// --- the panel -----------------------------------------------------------------------------------

Ref<PanelCharacterCollections> PanelCharacterCollections::Instance() { return RegisteredPanel(); }

// The first panel to wake is the registered one; a later copy destroys its own object and gathers
// no shadows. The shadows are collected once here for ShowTheme to restyle.
void PanelCharacterCollections::Awake() {
    auto& registered = RegisteredPanel();
    if (registered && registered.Get() != this) {
        Platform::Destroy(gameObject());
        return;
    }
    registered = Ref<PanelCharacterCollections>(this);
    shadows.clear();
    for (const auto& slot : GetGameObject().GetComponentsInChildren<SlotItemCharacterCollection>()) {
        if (slot && slot->Shadow()) shadows.push_back(slot->Shadow());
    }
}

void PanelCharacterCollections::OnDestroy() {
    auto& registered = RegisteredPanel();
    // Only the registered panel clears the entry, so the destruction of a later copy does not
    // unregister the one in use.
    if (registered.Get() == this) registered = {};
}

void PanelCharacterCollections::OnEnable() {
    // A later copy is on its way out: it must not choose rooms for the registered one's stage.
    if (RegisteredPanel().Get() != this) return;
    currentChooseData = nullptr;
    currentChooseIndex = {};
    ShowListCharacter();
    if (onUpdateClaimCoin) {
        const Ref<PanelCharacterCollections> self(this);
        // Each claim rebuilds the list, which also repeats the selection of the stored room.
        // OnDisable removes the listener; otherwise every reopening would add another rebuild per
        // claim.
        claimListener_ = onUpdateClaimCoin->OnRaised().Add([self] { if (self) self->ShowListCharacter(); }, Ref<Platform::Object>(this));
    }
    // The multiplication stops at the type's limit, so a huge gold amount shows as the largest
    // number and does not wrap round.
    if (textCoin) textCoin->text = std::to_string(Platform::SaturatingMul(GameData::Gold(), GameConfig::coinMultiplier));
    if (!GameData::TutorialPartyTap()) {
        auto tutorial = TutTapParty ? Platform::Instantiate(TutTapParty, TutHolder) : Ref<Platform::GameObject>();
        auto overlay = tutorial ? tutorial->GetComponent<Tutorial>() : Ref<Tutorial>();
        if (overlay) {
            // The flag is stored in the overlay's callback and not on opening, so until that
            // callback runs, each enabling makes the tutorial again.
            overlay->InitTutorial([] { GameData::SetTutorialPartyTap(true); });
        } else {
            Platform::Debug::LogError("PanelCharacterCollections: no tap tutorial template");
        }
    }
}

void PanelCharacterCollections::OnDisable() {
    if (onUpdateClaimCoin && claimListener_) onUpdateClaimCoin->OnRaised().Remove(claimListener_);
    claimListener_ = 0;
}

// Null saves are skipped. With no rooms the count text is left as it was, but the empty list is
// still handed to the grid, and ShowRoomSelected has nothing to choose.
void PanelCharacterCollections::ShowListCharacter() {
    std::vector<PanelListCharacter::Room> rooms;
    if (const auto record = GameManager::Instance()->MainData()) {
        for (const auto& room : record->listCharacterSave) {
            if (room) rooms.push_back(CharacterCollectionData::Of(room));
        }
    }
    if (!rooms.empty()) CountNumberCharacter();
    if (panelListCharacter) {
        panelListCharacter->SetData(std::move(rooms));
        panelListCharacter->ShowRoomSelected();
    }
}

int PanelCharacterCollections::CalculateTotalCharacterTransform() {
    int total = 0;
    if (const auto record = GameManager::Instance()->MainData()) {
        for (const auto& room : record->listCharacterSave) {
            if (room) total += static_cast<int>(room->listItemCharacterTransfer.size());
        }
    }
    return total;
}

// The roster's entries times the slots per room; without a roster the fixed 144 stands in.
int PanelCharacterCollections::MaxCharacterTransform() {
    const auto roster = GameManager::Instance()->CharacterItemUI;
    if (!roster) return 144;
    return static_cast<int>(roster->characterItemUIConfig.size()) * GameConfig::maxSlotInroom;
}

void PanelCharacterCollections::CountNumberCharacter() {
    if (!textCount) return;
    // Two rooms with 3 and 5 looks and no roster give "Monsters: 8/144".
    textCount->text =
        "Monsters: " + std::to_string(CalculateTotalCharacterTransform()) + "/" + std::to_string(MaxCharacterTransform());
}

void PanelCharacterCollections::ShowTheme(int roomIndex) {
    const auto collection = Themes();
    if (!collection || collection->partyThemes.empty()) {
        Platform::Debug::LogError("PanelCharacterCollections: no party themes to show room " + std::to_string(roomIndex));
        return;
    }
    // Rooms outnumber themes and playlists: positions go round both lists.
    const int i = Wrap(roomIndex, static_cast<int>(collection->partyThemes.size()));
    // The playlist follows the wrapped theme index, not the room index. With 5 themes and 3
    // playlists, room 7 gives theme 2 and playlist 2, although 7 wrapped by 3 would be 1.
    Platform::SoundLibrary::PlayPlaylist(partyMusics[static_cast<std::size_t>(Wrap(i, static_cast<int>(partyMusics.size())))]);
    const PartyTheme theme = collection->GetTheme(i);
    // UpdateView compares this index and the stage takes its effects from it. The early return
    // above leaves it at the last theme shown.
    themeSelect = i;
    if (themeBG) themeBG->sprite = theme.themeBG;
    for (const auto& shadow : shadows) {
        if (shadow) shadow->sprite = theme.shadow;
    }
    if (decorAnim) {
        std::shared_ptr<const Platform::SkeletonData> data;
        // Waits until the asset is loaded. A theme without an animation leaves the data null,
        // which still replaces the previous theme's decor below.
        if (!theme.themeAnim.empty()) data = Platform::Addressables::LoadAssetAsync<Platform::SkeletonData>(theme.themeAnim).WaitForCompletion();
        decorAnim->skeletonData = data;
        decorAnim->Initialize(true);
    }
}

// Only switches the music back; the panel's object is not hidden here.
void PanelCharacterCollections::Close() { Platform::SoundLibrary::PlayPlaylist("HomeSound"); }

void PanelCharacterCollections::SetDecoAnimationSpeed(float v) {
    // The decor reacts three times as strongly as the dancers: speed 1 stays 1, 1.5 becomes 2.5
    // and 2 becomes 4.
    if (decorAnim) decorAnim->animationState().SetTimeScale((v - 1.f) * 3.f + 1.f);
}

// --- the stage -----------------------------------------------------------------------------------

void PanelSlotCharacterCollectionTransform::Start() {
    // The bar is fed the speed above 1, here and in Update, so a speed of 1 is an empty bar.
    if (processBar) processBar->Initialized(defaultTimescale - 1.f);
}

void PanelSlotCharacterCollectionTransform::OnEnable() {
    if (!chooseCharacterCollectionVariable) chooseCharacterCollectionVariable = ChosenRoomVariable();
    if (!chooseCharacterCollectionVariable) return;
    const Ref<PanelSlotCharacterCollectionTransform> self(this);
    chooseListener_ = chooseCharacterCollectionVariable->OnValueChanged().Add(
        [self](const ChooseCharacterCollection& choice) { if (self) self->OnUpdateChooseCharacter(choice); },
        Ref<Platform::Object>(this));
}

void PanelSlotCharacterCollectionTransform::OnDisable() {
    if (chooseCharacterCollectionVariable && chooseListener_) chooseCharacterCollectionVariable->OnValueChanged().Remove(chooseListener_);
    chooseListener_ = 0;
}

// A press adds one step, up to the maximum, and restarts the timer. Once more than timeDelay has
// passed since the last press, the speed sinks by a fixed amount per frame down to the default, so
// the fall depends on the frame rate.
void PanelSlotCharacterCollectionTransform::Update() {
    const double now = Platform::Time::time();
    if (Platform::PointerInput::WentDownThisFrame()) {
        Platform::Handheld::Vibrate();
        currentTimescale = std::min(maxTimescale, currentTimescale + step);
        if (VFXTap) {
            const Platform::Vector2 touch = Platform::PointerInput::Position();
            Platform::Vector3 world{touch.x, touch.y, 0.f};
            // Without a camera the touch pixels serve as world units. The depth is then set to 0
            // so the effect lies in the plane z = 0.
            if (mainCamera) world = mainCamera->ScreenToWorldPoint(world);
            world.z = 0.f;
            VFXTap->transform().SetPosition(world);
            VFXTap->Play();
        }
        timer = now;
        up = true;
    }
    if (now - timer > timeDelay) {
        up = false;
        currentTimescale = std::max(defaultTimescale, currentTimescale - kDecayPerFrame);
    }
    if (processBar) {
        processBar->SetValueFillImg(currentTimescale - 1.f, up);
        processBar->SetCheckPointPosition(kCheckPointScale);
    }
    OnUpdateSlot(currentTimescale);
}

void PanelSlotCharacterCollectionTransform::OnUpdateSlot(float v) {
    // The dance changes in steps of 0.45 above speed 1, fractions dropped: 1.3 gives 0, 1.5 gives
    // 1 and 2 gives 2.
    const int k = static_cast<int>(std::trunc((v - 1.f) / 0.45f));
    auto dance = [&](const Ref<SlotItemCharacterCollection>& slot) {
        if (!slot) return;
        slot->ChangeSpeedAnim(v);
        slot->ChangeAnimation(k);
    };
    // Slots from slotActive on were hidden by the last choice and are left alone. The size test
    // guards against a list that has become shorter since.
    for (int i = 0; i < slotActive && static_cast<std::size_t>(i) < listSlotTransform.size(); ++i) dance(listSlotTransform[static_cast<std::size_t>(i)]);
    dance(slotMainCharacter);
    if (auto panel = PanelCharacterCollections::Instance()) panel->SetDecoAnimationSpeed(v);
    for (const auto& effect : VFXSlots) {
        if (effect) effect->simulationSpeed = v;
    }
}

// Makes a theme effect under the slot's VFXForward, or under the slot itself when that is not set.
// An empty path means no effect and is not logged. The caller keeps the result in VFXSlots so the
// next choice can destroy it.
Ref<Platform::ParticleSystem> PanelSlotCharacterCollectionTransform::SpawnEffect(const std::string& path,
                                                                                 const SlotItemCharacterCollection& slot) const {
    if (path.empty()) return {};
    const auto prefab = Platform::Resources::Load(path);
    if (!prefab) {
        Platform::Debug::LogError("PanelSlotCharacterCollectionTransform: no effect template \"" + path + "\"");
        return {};
    }
    auto parent = slot.VFXForward ? slot.VFXForward : slot.GetGameObject().transformRef();
    auto object = Platform::Instantiate(prefab, parent);
    auto effect = object ? object->GetComponent<Platform::ParticleSystem>() : Ref<Platform::ParticleSystem>();
    if (!effect) {
        Platform::Debug::LogError("PanelSlotCharacterCollectionTransform: \"" + path + "\" has no particle system");
        return {};
    }
    effect->Play();
    return effect;
}

void PanelSlotCharacterCollectionTransform::OnUpdateChooseCharacter(const ChooseCharacterCollection& choice) {
    const auto room = choice.currentCharacterData;
    if (!room) return;
    for (auto& effect : VFXSlots) {
        // Destroys the whole object, not only the particle component, since SpawnEffect made one
        // object per effect.
        if (effect) Platform::Destroy(effect->gameObject());
        effect = {};
    }
    const auto collection = Themes();
    const auto panel = PanelCharacterCollections::Instance();
    PartyTheme theme;
    if (collection && !collection->partyThemes.empty()) {
        theme = collection->GetTheme(Wrap(panel ? panel->themeSelect : 0, static_cast<int>(collection->partyThemes.size())));
    }
    if (slotMainCharacter) {
        slotMainCharacter->SetMainData(room->baseCharacterID);
        VFXSlots[0] = SpawnEffect(theme.VFXSlot, *slotMainCharacter);
    }
    // All slots are hidden first, so a room with fewer looks does not leave dancers of the
    // previous room standing.
    for (const auto& slot : listSlotTransform) {
        if (slot) slot->HideItem();
    }
    // Nine effect places: at most eight look slots dance, whatever the scene holds.
    const int places = static_cast<int>(kEffectPlaces) - 1;
    // With 12 looks and 10 slots, the 8 places decide; with 5 looks and 10 slots, 5 dance.
    slotActive = std::min({static_cast<int>(room->listItemCharacterTransfer.size()), static_cast<int>(listSlotTransform.size()), places});
    for (int i = 0; i < slotActive; ++i) {
        const auto& slot = listSlotTransform[static_cast<std::size_t>(i)];
        if (!slot) continue;
        slot->SetData(LookAt(*room, i), room->baseCharacterID, i);
        // Place 0 belongs to the main monster, so look i uses place i + 1; the eighth look, i = 7,
        // takes the last place, 8.
        VFXSlots[static_cast<std::size_t>(i) + 1] = SpawnEffect(theme.VFXSlot, *slot);
    }
}

}  // namespace Plumvale
