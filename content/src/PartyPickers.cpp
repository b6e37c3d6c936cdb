// The party theme and music pickers as the editor authors them, and the "PartyPickers" scene that
// opens them without the party screen around them.

#include "content/PartyPickers.h"

#include <string>
#include <utility>

#include "TevoSDK/TevoSDK.h"
#include "content/Game.h"
#include "content/NativeAds.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/screens/PartyPickers.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

#include "SceneBuilding.h"

namespace Plumvale::Content {

namespace {

using namespace Platform;

// A button bound in the template to an operation of the cell above it.
template <class T>
class CellClick : public Behaviour {
public:
    // Has to be assigned before Awake runs, because Awake binds nothing while this is null.
    void (T::*operation)() = nullptr;

    // The target is looked up through the parents at press time, not stored in the template, so a
    // button in a copied cell reaches the T above that copy and not the prototype's.
    void Awake() override {
        auto button = GetComponent<Button>();
        if (!button || !operation) return;
        // The listener tests this reference on each press and does nothing once it is empty.
        const Ref<CellClick> self(this);
        button->onClick.AddListener([self] {
            if (!self) return;
            if (auto target = self->GetGameObject().template GetComponentInParent<T>()) (target.Get()->*(self->operation))();
        });
    }
};

// Names a reused cell and its buttons after the item it shows.
template <class T>
class PickerCellNames : public Behaviour {
public:
    std::string prefix;  // "Theme" or "Music"

    // A reused cell can show another item at any time, so the names are checked again each frame.
    // With prefix "Theme" and id 3 the cell becomes "Theme3" and its buttons "BtnThemeSelect3",
    // "BtnThemeCoin3" and "BtnThemeAds3". A native cell becomes "ThemeNative" and returns early,
    // so its buttons keep the names they had.
    void LateUpdate() override {
        const auto& cell = cell_.Get(*this);
        if (!cell) return;
        if (cell->isNative) return Rename(GetGameObject(), prefix + "Native");
        const std::string id = std::to_string(Id(*cell));
        Rename(GetGameObject(), prefix + id);
        if (cell->btnSelect) Rename(cell->btnSelect->GetGameObject(), "Btn" + prefix + "Select" + id);
        if (cell->btnSelectCoin) Rename(cell->btnSelectCoin->GetGameObject(), "Btn" + prefix + "Coin" + id);
        if (cell->btnSelectAds) Rename(cell->btnSelectAds->GetGameObject(), "Btn" + prefix + "Ads" + id);
    }

private:
    // The overloads hide that the two cell types call their id differently; another cell type used
    // with this template needs its own overload.
    static int Id(const ItemTheme& cell) { return cell.idTheme; }
    static int Id(const ItemMusic& cell) { return cell.idMusic; }
    static void Rename(GameObject& object, const std::string& name) {
        // This runs every frame, so SetName is called only when the name really changes.
        if (object.name() != name) object.SetName(name);
    }

    SiblingRef<T> cell_;
};

// The sprite name is read back from the object because `name` has already been moved from. It is
// fixed here, so "BtnAds" keeps the sprite "btn_BtnAds" after PickerCellNames renames the button.
Ref<Button> MakeButton(const Ref<GameObject>& parent, std::string name, std::string caption, Vector2 position = {}) {
    auto object = Child(parent, std::move(name), position);
    object->AddComponent<Image>()->sprite = "btn_" + object->name();
    auto button = ClickingButton(object);
    if (!caption.empty()) Label(object, "Caption", std::move(caption));
    return button;
}


// The parts both cells share: the content holder with the name, the three buttons and the tick.
template <class Cell>
void BuildCellParts(const Ref<GameObject>& go, Cell& cell, Ref<Text>& name) {
    cell.imgBg = go->template AddComponent<Image>();
    cell.ContainItem = Child(go, "Contain");
    // `name` refers to the cell's own label field, txtThemeName or txtMusicName, so this
    // assignment wires the cell itself.
    name = Label(cell.ContainItem, "Name", "", {0.f, 40.f});
    // The select, coin and ads buttons and the tick share one position, so they overlap whenever
    // more than one of them is active.
    auto select = MakeButton(cell.ContainItem, "BtnSelect", "Select", {0.f, -90.f});
    cell.btnSelect = select;
    auto coin = MakeButton(cell.ContainItem, "BtnCoin", "", {0.f, -90.f});
    cell.btnSelectCoin = coin;
    cell.txtAmount = Label(coin->gameObject(), "TxtAmount", "");
    auto ads = MakeButton(cell.ContainItem, "BtnAds", "Free", {0.f, -90.f});
    // Of the three buttons only this one gets its operation here; the other two are just handed to
    // the cell through its fields.
    ads->GetGameObject().template AddComponent<CellClick<Cell>>()->operation = &Cell::OnClickBtnSelectAds;
    cell.btnSelectAds = ads;
    cell.iconTick = Hidden(cell.ContainItem, "Tick", {0.f, -90.f});
    cell.iconTick->template AddComponent<Image>()->sprite = "icon_tick";
}

// A vertical list two cells wide; the prototype cell stays outside the list's content.
Ref<RecyclableScrollList> BuildList(const Ref<GameObject>& root, const Ref<GameObject>& prototype) {
    auto grid = Child(root, "List", {0.f, 50.f});
    // The width is exactly two cells and the gap between them: 2 * 400 + 40 = 840. Four rows with
    // three gaps take 4 * 300 + 3 * 10 = 1230 of the 1240 height. A change to the cell size or
    // spacing needs this size changed with it.
    grid->transform().sizeDelta = {840.f, 1240.f};
    auto list = grid->AddComponent<RecyclableScrollList>();
    list->cellSize = {400.f, 300.f};
    list->spacing = {40.f, 10.f};
    list->cellsPerLine = 2;
    list->marginLines = 1;
    list->prototypeCell = prototype;
    return list;
}

Ref<GameObject> BuildThemePicker() {
    auto root = GameObject::Create("PopupSelectTheme");
    // Switched off before any component is added, so the picker is put together inactive.
    root->SetActive(false);
    root->AddComponent<Image>()->sprite = "popup_theme_panel";
    auto popup = root->AddComponent<PopupSelectTheme>();
    Label(root, "TxtTitle", "Party themes", {0.f, 760.f});

    auto cellObject = Child(root, "ThemeCellPrototype");
    cellObject->transform().sizeDelta = {400.f, 300.f};
    auto cell = cellObject->AddComponent<ItemTheme>();
    // Creates ContainItem, which the icon below needs as its parent.
    BuildCellParts(cellObject, *cell, cell->txtThemeName);
    cell->imgIconTheme = Picture(cell->ContainItem, "Icon", "", {0.f, 100.f});
    cell->imgIconTheme->raycastTarget = false;
    cell->prefNativeAdsTheme = NativeAdViewTemplate("UI/NativeAdTheme", "NativeAdTheme", "native_party_theme");
    cellObject->AddComponent<PickerCellNames<ItemTheme>>()->prefix = "Theme";

    auto list = BuildList(root, cellObject);
    // The source sits on the list's own object, and the popup is given the source, not the list.
    auto source = list->GetGameObject().AddComponent<ScrollTheme>();
    source->list = list;
    popup->scrollTheme = source;
    popup->BtnDone = MakeButton(root, "BtnThemeDone", "Done", {0.f, -760.f});
    return root;
}

Ref<GameObject> BuildMusicPicker() {
    auto root = GameObject::Create("PopupSelectMusic");
    root->SetActive(false);
    root->AddComponent<Image>()->sprite = "popup_music_panel";
    auto popup = root->AddComponent<PopupSelectMusic>();
    Label(root, "TxtTitle", "Party music", {0.f, 760.f});

    auto cellObject = Child(root, "MusicCellPrototype");
    cellObject->transform().sizeDelta = {400.f, 300.f};
    auto cell = cellObject->AddComponent<ItemMusic>();
    // Made before the shared parts, so it comes ahead of the content holder among the cell's
    // children and the glow lies beneath the name, icon and buttons.
    cell->Selected = Hidden(cellObject, "Selected");
    auto glow = cell->Selected->AddComponent<Image>();
    glow->sprite = "music_selected";
    glow->raycastTarget = false;
    BuildCellParts(cellObject, *cell, cell->txtMusicName);
    cell->imgIconMusic = Picture(cell->ContainItem, "Icon", "icon_music_note", {0.f, 100.f});
    cell->imgIconMusic->raycastTarget = false;
    cell->prefNativeAdsMusic = NativeAdViewTemplate("UI/NativeAdMusic", "NativeAdMusic", "native_party_music");
    cellObject->AddComponent<PickerCellNames<ItemMusic>>()->prefix = "Music";

    auto list = BuildList(root, cellObject);
    auto source = list->GetGameObject().AddComponent<ScrollMusic>();
    source->list = list;
    popup->scrollMusic = source;
    popup->BtnDone = MakeButton(root, "BtnMusicDone", "Done", {0.f, -760.f});
    return root;
}

// What the scene shows of the room: the theme's background and name, and the coin balance.
class PickerRoom : public Behaviour {
public:
    Ref<Image> background;
    Ref<Text> themeName;
    Ref<Text> coins;
    Ref<Transform> popupContain;
    Template prefPopupTheme;
    Template prefPopupMusic;
    // Both pickers stay empty until first opened; Open then keeps the instance here for later
    // presses.
    Ref<GameObject> popupTheme;
    Ref<GameObject> popupMusic;

    void Start() override {
        ShowTheme();
        ShowCoins();
        // The music of the stored choice, as the party screen starts it.
        if (auto collection = GameManager::Instance()->partyThemeCollection) {
            PlayPartyMusic(collection->GetPartyMusicWithID(GameData::MusicPartySelected()));
        }
    }

    // Reads the stored choice again on each call, so it serves both the first display and the hook
    // a picker is given. Without a collection it shows the values of a default PartyTheme.
    void ShowTheme() {
        auto collection = GameManager::Instance()->partyThemeCollection;
        const PartyTheme theme = collection ? collection->GetPartyThemeWithID(GameData::ThemePartySelected()) : PartyTheme{};
        if (background) background->sprite = theme.themeBG;
        if (themeName) themeName->text = theme.themeName;
    }
    void ShowCoins() {
        // The product stops at the type's limit instead of overflowing. With a multiplier of 10,
        // for example, 25 gold would show as 250.
        if (coins) coins->text = std::to_string(Platform::SaturatingMul(GameData::Gold(), GameConfig::coinMultiplier));
    }

    // The order matters: the theme refresh comes first, the coin refresh second. Both check the
    // room before using it.
    PartyScreenHooks Hooks() {
        const Ref<PickerRoom> self(this);
        return {[self] { if (self) self->ShowTheme(); }, [self] { if (self) self->ShowCoins(); }};
    }
    // As the party screen does: each picker made once under the popup parent, then shown.
    void OpenTheme() { Open(popupTheme, prefPopupTheme); }
    void OpenMusic() { Open(popupMusic, prefPopupMusic); }

private:
    // `picker` is a reference to the room's field, so the new instance is remembered and the next
    // call skips Instantiate.
    void Open(Ref<GameObject>& picker, const Template& prefab) {
        if (!picker) picker = Instantiate(prefab, popupContain);
        ShowPartyPicker(picker, Hooks());
    }
};

}  // namespace

void WirePartyPickers(Ref<ScreenPartyMonsters> screen) {
    if (!screen) return;
    screen->prefPopupTheme = PopupSelectThemeTemplate();
    screen->prefPopupMusic = PopupSelectMusicTemplate();
    // The hooks find the screen when they run: the template's copies share these functions.
    screen->showPicker = [](Ref<GameObject> picker) {
        // The same hook order as in PickerRoom: theme first, then coins.
        ShowPartyPicker(picker, {[] { if (auto party = ScreenPartyMonsters::Instance()) party->InitTheme(); },
                                 [] {
                                     // The coin bar is checked separately, since the screen can
                                     // exist without one.
                                     auto party = ScreenPartyMonsters::Instance();
                                     if (party && party->coinBar) party->coinBar->UpdateCoin();
                                 }});
    };
    screen->hidePicker = [](Ref<GameObject> picker) { HidePartyPicker(picker); };
}

Template PopupSelectThemeTemplate() { return Template("UI/PopupSelectTheme", BuildThemePicker); }
Template PopupSelectMusicTemplate() { return Template("UI/PopupSelectMusic", BuildMusicPicker); }

// The services and the game manager come first because PickerRoom::Start uses
// GameManager::Instance() without a null check. Each is built only when absent, so entering from a
// running game keeps the existing ones.
void BuildPartyPickers() {
    // Played first, the scene needs what the first scene of the game would have made.
    if (!Tevo::TevoSDK::Instance()) BuildServices();
    if (!GameManager::InstanceRaw()) BuildGameManager();

    // Set up ahead of the room, whose Start begins the stored party music.
    MusicPlayer();

    auto canvas = GameObject::Create("Canvas");
    SceneCanvas(canvas);
    // The room's references are filled in below and have to be in place by its Start; ShowTheme
    // and ShowCoins silently skip an empty one, leaving that part blank until a later refresh.
    auto room = canvas->AddComponent<PickerRoom>();
    room->background = Picture(canvas, "PartyBackground", "");
    room->background->raycastTarget = false;
    room->themeName = Label(canvas, "TxtTheme", "", {0.f, 850.f});
    room->coins = Label(canvas, "TxtCoin", "", {400.f, 850.f});
    auto themeButton = MakeButton(canvas, "BtnTheme", "Theme", {-250.f, -800.f});
    auto musicButton = MakeButton(canvas, "BtnMusic", "Music", {250.f, -800.f});
    // Created after the buttons and labels, so the pickers placed under it appear above them.
    room->popupContain = Child(canvas, "PopupContain")->transformRef();
    room->prefPopupTheme = PopupSelectThemeTemplate();
    room->prefPopupMusic = PopupSelectMusicTemplate();
    const Ref<PickerRoom> self = room;
    themeButton->onClick.AddPersistentListener([self] { if (self) self->OpenTheme(); });
    musicButton->onClick.AddPersistentListener([self] { if (self) self->OpenMusic(); });
}

}  // namespace Plumvale::Content
