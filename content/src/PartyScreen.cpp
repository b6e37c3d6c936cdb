// The party screen as the editor authors it, in screen pixels around the screen's centre: the
// room's back wall, table and theme decoration, the main monster and its clones, the coin
// counter, the home, theme and music buttons, the strip of rooms, the gift panel, and the hold
// and tap tutorials. Sub-templates: the dancing slot, the room cell, the room's native ad view.

#include <memory>
#include <string>
#include <utility>

#include "CellBinding.h"
#include "content/NativeAds.h"
#include "content/PartyPickers.h"
#include "PartyContent.h"
#include "SceneBuilding.h"
#include "framework/UIElement.h"
#include "game/common/ProcessBar.h"
#include "game/data/PartyThemeCollection.h"
#include "game/gameplay/Tutorial.h"
#include "game/screens/CollectionRooms.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/assets/Addressables.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Resources.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

namespace {

using namespace Platform;

// These paths are used both for the templates wired into the screen and for the registrations at
// the end, so the two must keep naming the same thing.
constexpr const char* kScreenPath = "UI/ScreenPartyMonsters";
constexpr const char* kSlotPath = "UI/Party/SlotItem";
constexpr const char* kRoomCellPath = "UI/Party/RoomCell";
constexpr const char* kNativeAdPath = "UI/Party/NativeAdRoom";
constexpr const char* kTapTutorialPath = "UI/Party/TutTapParty";

// Waits for the load to finish, since the builders need the data at once. A missing skeleton is
// logged and comes back null, which the callers pass on to Skeleton.
std::shared_ptr<const SkeletonData> LoadSkeleton(const std::string& name) {
    auto data = Addressables::LoadAssetAsync<SkeletonData>(name).WaitForCompletion();
    if (!data) Debug::LogError("Party: the skeleton \"" + name + "\" is not registered");
    return data;
}

// One dancing monster. Only its collider is on the hit layer, so the clone is picked by the
// hold however much UI is drawn above it.
Ref<GameObject> BuildSlot() {
    auto go = GameObject::Create("SlotItem");
    go->transform().sizeDelta = {220.f, 280.f};
    go->AddComponent<BoxCollider2D>()->layer = ScreenPartyMonsters::kHitLayer;
    auto slot = go->AddComponent<SlotItemCharacterCollection>();
    slot->bgShadow = Picture(go, "Shadow", "party_shadow", {0.f, -130.f});
    slot->bgShadow->raycastTarget = false;
    auto monster = Child(go, "Monster");
    monster->transform().sizeDelta = {220.f, 280.f};
    slot->skeletonGraphic = Skeleton(monster, LoadSkeleton("monster"));
    slot->AnimHold = Hidden(go, "AnimHold", {0.f, -120.f});
    // The hold picture and the gift icon ignore presses, leaving the claim button as the part of
    // the slot that takes them.
    slot->AnimHold->AddComponent<Image>()->raycastTarget = false;
    slot->imgGift = Hidden(go, "ImgGift", {70.f, 120.f});
    slot->imgGift->AddComponent<Image>()->sprite = "icon_gift";
    slot->imgGift->GetComponent<Image>()->raycastTarget = false;
    // The slot is 280 high, so its top is at 140. The button is centred at 170 and 90 high,
    // reaching from 125 to 215, mostly above the monster.
    auto claim = Child(go, "BtnClaim", {0.f, 170.f});
    claim->transform().sizeDelta = {120.f, 90.f};
    claim->AddComponent<Image>()->sprite = "btn_claim_gift";
    // The binding is made while building and the button is switched off right after, so showing it
    // later needs no further wiring.
    slot->btnClaim = BindButton(claim, slot, &SlotItemCharacterCollection::OnClaimGift);
    claim->SetActive(false);
    // Added last among the children, so effects placed under it are drawn in front of the monster.
    slot->VFXForward = Child(go, "VFXForward")->transformRef();
    return go;
}

// The size equals the room cell's 200 by 200, so an ad fills its cell exactly. With a side of 200
// the shared layout uses font 25, body 21 and advertiser 19.
Ref<GameObject> BuildNativeAdRoom() { return BuildNativeAdView("NativeAdRoom", "native_party_room", {200.f, 200.f}); }

// One room of the strip: the base monster idling, the gift notice and the selection border.
Ref<GameObject> BuildRoomCell() {
    auto go = GameObject::Create("RoomCell");
    go->transform().sizeDelta = {200.f, 200.f};
    go->AddComponent<Image>()->sprite = "party_room_frame";
    auto cell = go->AddComponent<CharacterCollectionItem>();
    // The cell's root is itself the button, so a press anywhere in the frame chooses the room.
    // That is why the background, notice and border below do not catch presses.
    BindButton(go, cell, &CharacterCollectionItem::OnChooseCharacter);
    cell->backgroundImage = Picture(go, "Background", "party_room_unchoose");
    cell->backgroundImage->raycastTarget = false;
    // The two sprites the background can take; it starts with the second, matching a room that is
    // not chosen.
    cell->bgChoose = "party_room_choose";
    cell->bgUnChoose = "party_room_unchoose";
    cell->ItemContain = Child(go, "ItemContain");
    auto monster = Child(cell->ItemContain, "Monster");
    monster->transform().sizeDelta = {180.f, 180.f};
    // At half scale the 180 rectangle covers 90 units, leaving room in the 200 cell for the notice
    // at the corner.
    monster->transform().localScale = {0.5f, 0.5f, 1.f};
    cell->skeletonGraphic = Skeleton(monster, LoadSkeleton("monster"));
    cell->notice = Hidden(cell->ItemContain, "Notice", {70.f, 70.f});
    cell->notice->AddComponent<Image>()->sprite = "icon_notice";
    cell->notice->GetComponent<Image>()->raycastTarget = false;
    cell->border = Hidden(go, "Border");
    cell->border->AddComponent<Image>()->sprite = "party_room_border";
    cell->border->GetComponent<Image>()->raycastTarget = false;
    // Just the template is stored; the ad view is not built until someone instantiates it, so
    // ordinary rooms do not pay for it.
    cell->PrefNativeAds = Template(kNativeAdPath, BuildNativeAdRoom);
    return go;
}

// A tap-anywhere hint: a full-screen picture over the screen with its text.
Ref<GameObject> BuildTutorial(const Ref<GameObject>& parent, std::string name, std::string text) {
    // The picture keeps its default press handling and spans the screen, which lets a press
    // anywhere reach the Tutorial. The object is returned active; both callers switch it off
    // themselves.
    auto go = Child(parent, std::move(name));
    go->transform().sizeDelta = {1080.f, 1920.f};
    go->AddComponent<Image>()->sprite = "tut_overlay";
    go->AddComponent<Tutorial>();
    Label(go, "TutText", std::move(text), {0.f, -300.f});
    return go;
}

Ref<GameObject> BuildTapTutorial() {
    // No parent is given because this object is the root of a template, while the hold tutorial is
    // built straight into the screen.
    auto go = BuildTutorial({}, "TutTapParty", "Tap to make them dance faster");
    go->SetActive(false);
    return go;
}

// The coins fly to the counter's icon; the panel counts its own gold text up while it closes.
Ref<PanelClaimGiftCollection> BuildGiftPanel(const Ref<GameObject>& screen, const Ref<Transform>& coinIcon) {
    // The coin icon belongs to the coin bar, so the bar has to be built before this panel.
    auto go = Hidden(screen, "PanelClaimGift");
    go->transform().sizeDelta = {1080.f, 1920.f};
    go->AddComponent<Image>()->sprite = "popup_dim";
    auto panel = go->AddComponent<PanelClaimGiftCollection>();
    panel->uiElement = go->AddComponent<VexaEngine::UI::UIElement>();
    auto box = Child(go, "GiftBox", {0.f, 200.f});
    box->transform().sizeDelta = {400.f, 400.f};
    panel->giftBox = Skeleton(box, LoadSkeleton("gift_box"));
    // The starting state is the closed gift: the claim part is on, the opened part and the coin
    // effect are off. The coin label below hangs under the claim part and therefore shows and
    // hides with it.
    panel->giftClaim = Child(go, "GiftClaim");
    panel->giftOpen = Hidden(go, "GiftOpen");
    panel->coinEffect = Hidden(go, "CoinEffect");
    panel->coinShow = Label(panel->giftClaim, "CoinShow", "", {0.f, -50.f});
    // The collect button calls the panel's CollectionCoin directly, so the operation can be
    // renamed or moved just together with this binding.
    BindButton(PictureButton(go, "BtnCollect", "Collect", {0.f, -300.f}, {300.f, 120.f})->gameObject(), panel,
               &PanelClaimGiftCollection::CollectionCoin);
    auto fx = Hidden(go, "CoinFX");
    panel->coinFX = fx->AddComponent<UIParticleEffect>();
    panel->coinFX->count = 8;
    panel->coinIcon = coinIcon;
    panel->goldTxt = Label(go, "GoldTxt", "0", {0.f, -150.f});
    // The same shared event the coin bar and the home screen are given. Creating a separate one
    // here would leave their listeners unheard.
    panel->claimCoinSuccessEvent = ClaimCoinCollectionEventAsset();
    return panel;
}

// The order of children is the drawing order: room and monsters first, then the bar, buttons and
// strip, and after them the popup parent, the gift panel and the tutorials. A new part must be
// added at the layer where it should appear.
Ref<GameObject> BuildScreen() {
    auto go = GameObject::Create("ScreenPartyMonsters");
    auto canvas = SceneCanvas(go);
    canvas->sortingOrder = 20;  // above every scene's own UI
    auto screen = go->AddComponent<ScreenPartyMonsters>();
    // Gives the screen its two picker templates and the functions that show and hide them.
    WirePartyPickers(screen);
    screen->cameraParty = Child(go, "CameraParty")->AddComponent<Camera>();

    auto background = Child(go, "Background");
    auto bg = background->AddComponent<BackGroundParty>();
    bg->ImgBackGround = background->AddComponent<Image>();
    background->transform().sizeDelta = {1080.f, 1920.f};
    // Placed between the background and the table, so a theme's decoration is drawn over the wall
    // but behind the table.
    bg->containSkelBG = Child(go, "ContainSkelBG", {0.f, 300.f})->transformRef();
    bg->ImgTable = Picture(go, "Table", "", {0.f, -150.f});
    bg->ImgTable->raycastTarget = false;
    bg->ImgTable->transform().sizeDelta = {1000.f, 300.f};
    screen->BgParty = bg;

    // The main monster in the middle, its clones around the spot below it.
    screen->MainSlot = Child(go, "MainSlot", {0.f, 150.f})->transformRef();
    screen->CloneSlotActive = Child(go, "CloneSlotActive", {0.f, -150.f})->transformRef();
    // An inactive parent: a clone moved under it disappears without its own active flag being
    // changed, and moving it under CloneSlotActive brings it back.
    screen->CloneSlotDeactive = Hidden(go, "CloneSlotDeactive")->transformRef();
    screen->PrefSlotItem = Template(kSlotPath, BuildSlot);
    screen->boxSpawn = {900.f, 800.f};
    screen->offsetSpawn = {0.f, 50.f};
    screen->timeDelay = 0.3f;
    screen->VFXTap = Particles(go, "VFXTap");

    auto coins = Child(go, "CoinBar", {330.f, 850.f});
    coins->transform().sizeDelta = {300.f, 90.f};
    coins->AddComponent<Image>()->sprite = "coin_bar";
    coins->GetComponent<Image>()->raycastTarget = false;
    auto bar = coins->AddComponent<CoinBar>();
    bar->txtCoin = Label(coins, "TxtCoin", "0", {30.f, 0.f});
    auto coinIcon = Picture(coins, "CoinIcon", "icon_coin", {-110.f, 0.f});
    coinIcon->raycastTarget = false;
    screen->coinBar = bar;
    // The event is held by the engine and outlives this screen. The bar is therefore tested before
    // use and also passed as the listener's owner, so a raise after the screen is gone does not
    // touch a dead counter.
    ClaimCoinCollectionEventAsset()->OnRaised().Add([bar] { if (bar) bar->UpdateCoin(); }, bar);

    screen->BtnHome = PictureButton(go, "BtnHome", "Home", {-420.f, 850.f});
    screen->BtnTheme = PictureButton(go, "BtnTheme", "Theme", {-420.f, -560.f});
    screen->BtnMusic = PictureButton(go, "BtnMusic", "Music", {420.f, -560.f});

    auto strip = Child(go, "RoomStrip", {0.f, -780.f});
    strip->transform().sizeDelta = {1080.f, 240.f};
    strip->AddComponent<Image>()->sprite = "party_strip";
    auto list = strip->AddComponent<RecyclableScrollList>();
    list->direction = RecyclableScrollList::Direction::Horizontal;
    // Five rooms fill the strip's width exactly: 5 * 200 + 4 * 20 = 1080. A sixth room already
    // needs scrolling.
    list->cellSize = {200.f, 200.f};
    list->spacing = {20.f, 0.f};
    // The prototype is a real copy placed in the strip, so it is switched off at once; otherwise
    // it would show as an extra room.
    auto prototype = Platform::Instantiate(Template(kRoomCellPath, BuildRoomCell), strip->transformRef());
    prototype->SetActive(false);
    list->prototypeCell = prototype;
    auto scroll = strip->AddComponent<ScrollCharParty>();
    scroll->scrollList = list;
    screen->scrollCharParty = scroll;

    screen->PopupContain = Child(go, "PopupContain")->transformRef();
    // Added after the popup parent, so the gift panel covers an open picker.
    screen->panelClaim = BuildGiftPanel(go, coinIcon->GetGameObject().transformRef());

    // The hold tutorial shows until its first press; then the tap tutorial follows once.
    auto hold = BuildTutorial(go, "TutHold", "Hold a monster to move it");
    hold->SetActive(false);
    // The screen keeps the Tutorial component for the hold hint, but a template for the tap hint,
    // which is not built with the screen.
    screen->TutHold = hold->GetComponent<Tutorial>();
    screen->TutHolder = Child(go, "TutHolder")->transformRef();
    screen->TutTapParty = Template(kTapTutorialPath, BuildTapTutorial);

    go->AddComponent<TapDanceInParty>();

    return go;
}

// A theme's decoration: its skeleton idling behind the monsters.
Template DecorationTemplate(const PartyTheme& theme) {
    // Copied out of the theme because the builder runs later, when the reference to the theme may
    // no longer be valid.
    const std::string anim = theme.themeAnim;
    return Template(theme.prefTheme, [anim] {
        auto go = GameObject::Create("Decoration");
        go->transform().sizeDelta = {1080.f, 800.f};
        // A theme without an animation name gets a null skeleton on purpose, skipping the load and
        // its error message. A name that is not registered still logs the error.
        auto graphic = Skeleton(go, anim.empty() ? nullptr : LoadSkeleton(anim));
        graphic->startingAnimation = "idle";
        graphic->startingLoop = true;
        return go;
    });
}

// The effect starts playing as soon as a copy wakes, so whoever places it in a slot need not start
// it.
Template SlotEffectTemplate(const std::string& path) {
    return Template(path, [] {
        auto go = GameObject::Create("SlotFX");
        auto fx = go->AddComponent<ParticleSystem>();
        fx->playOnAwake = true;
        return go;
    });
}

// The event is made together with the holder, so it is never null when first asked for.
struct ClaimEventHolder {
    std::shared_ptr<ClaimCoinCollectionEvent> event = std::make_shared<ClaimCoinCollectionEvent>();
};

}  // namespace

std::shared_ptr<ClaimCoinCollectionEvent> ClaimCoinCollectionEventAsset() {
    // The engine keeps one holder per type, so all callers share one event as long as that engine
    // runs, whatever scenes come and go.
    return Engine::Current().Static<ClaimEventHolder>().event;
}

void RegisterPartyTemplates() {
    Resources::Register(kScreenPath, BuildScreen);
    Resources::Register(kSlotPath, BuildSlot);
    Resources::Register(kRoomCellPath, BuildRoomCell);
    Resources::Register(kTapTutorialPath, BuildTapTutorial);
    // The party playlists "party_sound_1" to "party_sound_6", one track each, as the collection
    // view starts them by room.
    for (int i = 1; i <= 6; ++i) {
        // For i = 1 the playlist is "party_sound_1" and its single clip
        // "Audio/Party/party_sound_1". The numbering starts at 1, so code that picks a playlist by
        // index must not ask for 0.
        const std::string name = "party_sound_" + std::to_string(i);
        SoundLibrary::RegisterPlaylist(name, {AudioClip{"Audio/Party/" + name, 90.f}});
    }
    const auto themes = PartyThemeCollection::Instance();
    // Without a theme collection the screen, its parts and the playlists are still registered;
    // just the theme decorations and slot effects are left out.
    if (!themes) return;
    for (const auto& theme : themes->partyThemes) {
        if (!theme.prefTheme.empty()) {
            // The template is captured by value, as the registered function is called long after
            // this loop and its theme reference have ended.
            const auto decoration = DecorationTemplate(theme);
            Resources::Register(theme.prefTheme, [decoration] { return decoration.Build(); });
        }
        // Checked apart from the decoration, so a theme may name either one, both or neither.
        if (!theme.VFXSlot.empty()) {
            const auto effect = SlotEffectTemplate(theme.VFXSlot);
            Resources::Register(theme.VFXSlot, [effect] { return effect.Build(); });
        }
    }
}

}  // namespace Plumvale::Content
