// The "CharacterCollections" scene as the editor authors it: the second collection view on its
// own, with the services and the game manager when it is played first.

#include "content/CharacterCollections.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "TevoSDK/TevoSDK.h"
#include "content/Game.h"
#include "content/NativeAds.h"
#include "framework/UIGrid.h"
#include "game/common/ProcessBar.h"
#include "game/data/GameManager.h"
#include "game/data/PartyThemeCollection.h"
#include "game/data/VariablesAddressBook.h"
#include "game/gameplay/Tutorial.h"
#include "game/screens/CharacterCollections.h"
#include "game/screens/CollectionRooms.h"
#include "platform/assets/Addressables.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

#include "PartyContent.h"
#include "SceneBuilding.h"

namespace Plumvale::Content {

namespace {

using namespace Platform;

// A room cell of the grid names itself after its position, so that a script can tap it.
class RoomCellName : public Behaviour {
public:
    // Compares the name with the position on each late update, so a cell whose Index changes is
    // renamed to match: Index 3 gives "Room3". SetName is called only when the name differs.
    void LateUpdate() override {
        const auto& cell = cell_.Get(*this);
        if (!cell) return;
        const std::string name = "Room" + std::to_string(cell->Index);
        if (GetGameObject().name() != name) GetGameObject().SetName(name);
    }

private:
    SiblingRef<CharacterCollectionItem> cell_;
};

// Blocks until the load completes. On failure it logs and returns null, which callers store in
// their graphics as it is, so the scene is still built without the skeleton. RegisterAssets must
// have run before, since it registers the skeletons by name.
std::shared_ptr<const SkeletonData> LoadSkeleton(const std::string& name) {
    auto data = Addressables::LoadAssetAsync<SkeletonData>(name).WaitForCompletion();
    if (!data) Debug::LogError("CharacterCollections: the skeleton \"" + name + "\" is not registered");
    return data;
}

// Builds the hidden prototype that the list uses as its item template. The background image and
// the button sit on the cell's root, while the monster and its notice sit under "Contain", so
// those two can be switched together without hiding the cell itself.
Ref<GameObject> BuildRoomCell(const Ref<GameObject>& parent, const std::shared_ptr<const SkeletonData>& monster) {
    auto go = Hidden(parent, "RoomCellPrototype");
    go->transform().sizeDelta = {220.f, 220.f};
    auto cell = go->AddComponent<CharacterCollectionItem>();
    cell->backgroundImage = go->AddComponent<Image>();
    cell->bgChoose = "room_bg_choose";
    cell->bgUnChoose = "room_bg";
    auto button = ClickingButton(go);
    // The listener holds a Ref and tests it at the click, so a click that arrives after the cell
    // is gone does nothing.
    const Ref<CharacterCollectionItem> self = cell;
    button->onClick.AddPersistentListener([self] { if (self) self->OnChooseCharacter(); });
    cell->ItemContain = Child(go, "Contain");
    auto graphic = Child(cell->ItemContain, "Monster")->AddComponent<SkeletonGraphic>();
    graphic->skeletonData = monster;
    // The monster covers the cell's own image; as a raycast target it would take presses meant for
    // the button on the root. The border is set the same way.
    graphic->raycastTarget = false;
    cell->skeletonGraphic = graphic;
    cell->notice = Hidden(cell->ItemContain, "Notice", {80.f, 80.f});
    cell->notice->AddComponent<Image>()->sprite = "icon_notice";
    cell->border = Hidden(go, "Border");
    auto border = cell->border->AddComponent<Image>();
    border->sprite = "room_border";
    border->raycastTarget = false;
    cell->PrefNativeAds = NativeAdViewTemplate("UI/NativeAdRoom", "NativeAdRoom", "native_collection");
    // Reads the CharacterCollectionItem on the same object, so it belongs on the cell's root.
    go->AddComponent<RoomCellName>();
    return go;
}

// Makes one place on the stage, used alike for the main character and the eight looks. The
// monster, gift, claim button and hold animation all start hidden; the shadow and the effect
// anchor start shown.
Ref<SlotItemCharacterCollection> BuildSlot(const Ref<GameObject>& parent, std::string name, Vector2 position,
                                           const std::shared_ptr<const SkeletonData>& monster) {
    auto go = Child(parent, std::move(name), position);
    go->transform().sizeDelta = {200.f, 260.f};
    auto slot = go->AddComponent<SlotItemCharacterCollection>();
    slot->bgShadow = Picture(go, "Shadow", "", {0.f, -110.f});
    slot->bgShadow->raycastTarget = false;
    // Hidden until a room is chosen.
    auto graphic = Hidden(go, "Monster")->AddComponent<SkeletonGraphic>();
    graphic->skeletonData = monster;
    graphic->raycastTarget = false;
    slot->skeletonGraphic = graphic;
    slot->VFXForward = Child(go, "VFXForward")->transformRef();
    slot->imgGift = Hidden(go, "Gift", {60.f, 120.f});
    slot->imgGift->AddComponent<Image>()->sprite = "icon_gift";
    // Shares its position with the gift picture, so the button appears exactly where the gift is.
    auto claim = Hidden(go, "BtnClaim", {60.f, 120.f});
    claim->AddComponent<Image>()->sprite = "btn_claim";
    slot->btnClaim = ClickingButton(claim);
    slot->btnClaim->onClick.AddPersistentListener([slot] { if (slot) slot->OnClaimGift(); });
    slot->AnimHold = Hidden(go, "AnimHold");
    return slot;
}

// Hands over a builder function instead of a finished object. The builder captures nothing, so it
// does not depend on this scene's objects.
Template TapTutorialTemplate() {
    return Template("UI/TutTapCollection", [] {
        auto go = GameObject::Create("TutTapCollection");
        go->AddComponent<Image>()->sprite = "tut_overlay";
        go->AddComponent<Tutorial>();
        Label(go, "TutText", "Tap to make them dance", {0.f, -300.f});
        return go;
    });
}

}  // namespace

// Builds from the inside out: the stage and its slots first, then the panel that uses them, then
// the room list, which needs the panel. The last steps add the tutorial and the close button.
void BuildCharacterCollections() {
    // Played first, the scene needs what the first scene of the game would have made.
    if (!Tevo::TevoSDK::Instance()) BuildServices();
    // The manager survives scene loads, so an existing one is kept and a second is never made
    // here.
    if (!GameManager::InstanceRaw()) BuildGameManager();
    // Loaded once and shared by the room prototype and all nine slots.
    const auto monster = LoadSkeleton("monster");
    const auto book = VariablesAddressBook::Instance();
    // The stage and the panel both receive this same variable, which is how a chosen room is known
    // to both. It is null when the address book did not load.
    const auto chosenRoom = book ? book->chooseCharacterCollectionVariable : nullptr;

    auto canvas = GameObject::Create("Canvas");
    SceneCanvas(canvas);
    auto camera = Child(canvas, "MainCamera")->AddComponent<Camera>();

    // The panel holds the stage, so that it finds the stage's shadows when it is created.
    auto panelObject = Child(canvas, "PanelCharacterCollections");
    auto background = Picture(panelObject, "ThemeBG", "");
    background->raycastTarget = false;
    background->GetGameObject().transform().sizeDelta = {1080.f, 1920.f};
    auto decor = Child(panelObject, "Decor", {0.f, 300.f})->AddComponent<SkeletonGraphic>();
    decor->raycastTarget = false;

    auto stageObject = Child(panelObject, "Stage", {0.f, 250.f});
    auto stage = stageObject->AddComponent<PanelSlotCharacterCollectionTransform>();
    stage->slotMainCharacter = BuildSlot(stageObject, "MainSlot", {}, monster);
    for (int i = 0; i < 8; ++i) {
        // The step is a quarter of pi, 45 degrees, so eight slots close the ring. The radii of 380
        // and 260 make it an ellipse: slot 0 lies at (380, 0), slot 2 at about (0, 260) and slot 4
        // at about (-380, 0).
        const float angle = static_cast<float>(i) * 0.785398f;
        stage->listSlotTransform.push_back(
            BuildSlot(stageObject, "Slot" + std::to_string(i), {380.f * std::cos(angle), 260.f * std::sin(angle)}, monster));
    }
    auto tap = Child(stageObject, "VFXTap")->AddComponent<ParticleSystem>();
    stage->VFXTap = tap;
    stage->mainCamera = camera;
    stage->chooseCharacterCollectionVariable = chosenRoom;
    auto barObject = Child(panelObject, "ProcessBar", {-470.f, 250.f});
    auto bar = barObject->AddComponent<ProcessBar>();
    bar->img = Picture(barObject, "Fill", "bar_fill");
    bar->img->type = Image::Type::Filled;
    bar->img->raycastTarget = false;
    bar->checkPoint = Picture(barObject, "CheckPoint", "bar_marker")->GetGameObject().transformRef();
    stage->processBar = bar;

    // Added only now, with the stage and its slots complete; moved further up, the component would
    // be created before the shadows exist.
    auto panel = panelObject->AddComponent<PanelCharacterCollections>();
    panel->themeBG = background;
    panel->decorAnim = decor;
    panel->textCount = Label(panelObject, "TxtCount", "", {-300.f, 850.f});
    panel->textCoin = Label(panelObject, "TxtCoin", "", {350.f, 850.f});
    // The run's one claim event (the party's gift panel raises it); the playlists and slot
    // effects are the party's too.
    panel->onUpdateClaimCoin = ClaimCoinCollectionEventAsset();
    panel->chooseCharacterCollectionVariable = chosenRoom;

    auto listObject = Child(panelObject, "ListCharacter", {0.f, -550.f});
    auto list = listObject->AddComponent<PanelListCharacter>();
    list->attachMent = Child(listObject, "Grid");
    auto grid = list->attachMent->AddComponent<VexaEngine::UI::UIGrid>();
    // Cells are 220 wide, so a pitch of 240 leaves a gap of 20, and four columns take 960 of the
    // 1080 background width.
    grid->cellSize = {240.f, 240.f};
    grid->col = 4;
    // The prototype is a child of the list object and not of "Grid", which keeps it out of the
    // cells the grid lays out.
    list->itemTemplate = BuildRoomCell(listObject, monster)->GetComponent<CharacterCollectionItem>();
    list->nativeAd = NativeAdViewTemplate("UI/NativeAdTile", "NativeAdTile", "native_collection");
    // List and panel point at each other, so both links have to be set.
    list->panel = panel;
    panel->panelListCharacter = list;

    panel->TutTapParty = TapTutorialTemplate();
    // Hangs on the canvas beside the panel, so the tutorial is not part of the panel's own
    // hierarchy.
    panel->TutHolder = Child(canvas, "TutHolder")->transformRef();
    auto close = Child(panelObject, "BtnClose", {450.f, 850.f});
    close->AddComponent<Image>()->sprite = "btn_close";
    auto closeButton = ClickingButton(close);
    closeButton->onClick.AddPersistentListener([panel] { if (panel) panel->Close(); });
}

}  // namespace Plumvale::Content
