// The "Gameplay" scene as the editor authors it: the monster on stage, the heads-up display, the
// step bar with its six food tabs, the monster select and offer popups, the effects, and the
// templates they make at run time (food cells, grid cells, native ad views, mystery box, item
// tutorial, tap-to-dance hint), the end-of-level dance screen with its done panel, the daily coin
// gift (HUD button, select popup box, claim panel and their shared event), the music player and
// the animations an editor authors on panels, cells and decorations.

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "content/Game.h"
#include "framework/UIElement.h"
#include "framework/UIGrid.h"
#include "content/NativeAds.h"
#include "game/ads/AdControllers.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/common/AudioManager.h"
#include "game/common/ProcessBar.h"
#include "game/data/CharacterItemUI.h"
#include "game/data/GameData.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CharacterSkinController.h"
#include "game/gameplay/CoinGift.h"
#include "game/gameplay/DoneUIController.h"
#include "game/gameplay/FoodTabController.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/ObjectTypeBarController.h"
#include "game/gameplay/PopupSelectCharacter.h"
#include "game/gameplay/PopupSkinAds.h"
#include "game/gameplay/Tutorial.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "game/gameplay/UIEndGame.h"
#include "game/screens/PopupNoInternet.h"
#include "game/screens/SceneLoader.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/Variables.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/media/ObjectPool.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

#include "Animations.h"
#include "SceneBuilding.h"

namespace Plumvale::Content {

namespace {

using namespace Platform;
using VexaEngine::UI::UIElement;

constexpr int kSteps = 6;
// The interstitial placements of a level (the README lists them).
constexpr const char* kPlacementLevelEndNext = "level_end_next";
constexpr const char* kPlacementLevelBackHome = "level_back_home";

// Binds the button on its object to an operation of the nearest T on that object or above it.
// List cells are copies of a prototype; a run-time listener is not copied, so each binds its own.
template <class T>
class ClickBinding : public Behaviour {
public:
    void (T::*operation)() = nullptr;

    void Awake() override {
        auto button = GetComponent<Button>();
        if (!button || !operation) return;
        const Ref<ClickBinding> self(this);
        button->onClick.AddListener([self] {
            if (!self) return;
            if (auto target = self->GetGameObject().template GetComponentInParent<T>()) (target.Get()->*(self->operation))();
        });
    }
};

template <class T>
void BindClick(const Ref<GameObject>& object, void (T::*operation)()) {
    object->AddComponent<ClickBinding<T>>()->operation = operation;
}

// Names reused cells after what they show, so that a script can tap one by name: "Food<ID>" for
// a food cell, "Monster<position>" (with "BtnSelect<position>", "BtnBuy<position>",
// "BtnAds<position>") for a monster cell of the select grid.
class CellNames : public Behaviour {
public:
    CellNames() = default;
    // A copy looks at its own cell afresh.
    CellNames(const CellNames& other) : Behaviour(other) {}
    CellNames& operator=(const CellNames&) = delete;

    void LateUpdate() override {
        if (!looked_) {
            looked_ = true;
            food_ = GetComponent<FoodItem>();
            cell_ = GetComponent<CharacterItemUI>();
        }
        // Renamed only when what the cell shows changed: the walk runs every frame.
        if (food_) {
            if (shown_ == food_->id()) return;
            shown_ = food_->id();
            Rename(GetGameObject(), shown_ ? "Food" + std::to_string(shown_) : "FoodCell");
            return;
        }
        if (!cell_) return;
        const long shown = cell_->ShowsMonster() ? cell_->idChar : -1;
        if (shown == shown_) return;
        shown_ = shown;
        if (shown < 0) {
            Rename(GetGameObject(), "MonsterCell");
            return;
        }
        const std::string n = std::to_string(cell_->idChar);
        Rename(GetGameObject(), "Monster" + n);
        if (cell_->selectBtn) Rename(*cell_->selectBtn, "BtnSelect" + n);
        if (cell_->buyBtn) Rename(*cell_->buyBtn, "BtnBuy" + n);
        if (cell_->adsBtn) Rename(*cell_->adsBtn, "BtnAds" + n);
    }

private:
    static constexpr long kNothingYet = -2;
    bool looked_ = false;
    Platform::Ref<FoodItem> food_;
    Platform::Ref<CharacterItemUI> cell_;
    long shown_ = kNothingYet;

    static void Rename(GameObject& object, const std::string& name) {
        if (object.name() != name) object.SetName(name);
    }
};

// The scene's listener of an event asset: each raise opens the panel. A panel still shrinking
// away from its last opening is shut first, so that the new raise gets an opening of its own
// (turning the close around would show the finished one again, which never books).
class OpenPanelOnEvent : public Behaviour {
public:
    std::shared_ptr<GameEvent<>> event;
    Ref<UIElement> panel;

    void OnEnable() override {
        if (!event) return;
        listener_ = event->OnRaised().Add(
            [self = Ref<OpenPanelOnEvent>(this)] {
                if (self) self->Open();
            },
            Ref<Object>(this));
    }
    void Open() {
        if (!panel) return;
        const auto& tween = panel->localTweenShow;
        if (panel->GetGameObject().activeSelf() && tween && tween->IsEnable() &&
            tween->direction == VexaEngine::Tween::PlayDirection::Back) {
            panel->close(true);
        }
        panel->show();
    }
    void OnDisable() override {
        if (event && listener_) event->OnRaised().Remove(listener_);
        listener_ = 0;
    }

private:
    ListenerId listener_ = 0;
};

// The gift box opening, as its animation's end event would be bound: once "open" has played,
// the closed gift gives way to the opened one and the coin burst, and the panel books the gift.
class GiftOpening : public Behaviour {
public:
    Ref<Scripts::UI::PanelClaimGiftCoin> panel;

    void OnEnable() override { seen_.reset(); }
    void Update() override {
        if (!panel || !panel->giftBox) return;
        const auto entry = panel->giftBox->animationState().GetCurrent(0);
        if (!entry || entry->animationName() != Scripts::UI::PanelClaimGiftCoin::kOpenAnimation || !entry->IsComplete()) return;
        if (seen_.lock() == entry) return;
        seen_ = entry;
        if (panel->giftClaim) panel->giftClaim->SetActive(false);
        if (panel->giftOpen) panel->giftOpen->SetActive(true);
        if (panel->coinEffect) panel->coinEffect->SetActive(true);
        panel->OnEffectOpenSuccess();
    }

private:
    std::weak_ptr<TrackEntry> seen_;
};

// A food cell's select animation: it plays each time the cell takes the selected look (a try or
// a commit of its item); its end makes the monster flicker.
class FoodCellSelect : public Behaviour {
public:
    void Awake() override {
        auto cell = GetComponent<FoodItem>();
        if (!cell || !cell->selectTween) return;
        const Ref<FoodItem> target = cell;
        if (listener_) cell->selectTween->onForwardArrived().RemoveListener(listener_);
        listener_ = cell->selectTween->onForwardArrived().AddListener([target] {
            if (target) target->PlayVFX();
        });
    }
    void LateUpdate() override {
        const auto& cell = cell_.Get(*this);
        if (!cell || !cell->BG || cell->bgSprites.empty()) return;
        const bool selected = cell->BG->sprite == cell->bgSprites.back();
        if (selected && !selected_ && cell->selectTween) cell->selectTween->Play();
        selected_ = selected;
    }

private:
    bool selected_ = false;
    Event<>::Id listener_ = 0;
    SiblingRef<FoodItem> cell_;
};

// Lays the grid out again whenever the number of shown children changes (cells arriving from
// the pool one by one), as a layout group in the editor would.
class RelayoutOnChange : public Behaviour {
public:
    void LateUpdate() override {
        const auto& grid = grid_.Get(*this);
        if (!grid) return;
        std::size_t shown = 0;
        for (const auto& child : GetGameObject().children()) {
            if (child && child->activeSelf()) ++shown;
        }
        if (shown == shown_) return;
        shown_ = shown;
        grid->Reposition();
    }

private:
    std::size_t shown_ = 0;
    SiblingRef<VexaEngine::UI::UIGrid> grid_;
};

// The background's frame loop, started when the scene starts: the first level a player ever
// plays shows the plain loop, later levels one of the three themed loops at random.
class BackgroundFrames : public Behaviour {
public:
    void Start() override {
        auto controller = GameplayUIController::Instance();
        if (!controller) return;
        if (GameData::FirstTimePlay()) controller->SetRandomBG();
        else controller->SetAnimBG();
    }
};

Ref<Button> MakeButton(const Ref<GameObject>& parent, std::string name, std::string caption, Vector2 position = {}) {
    auto object = Child(parent, std::move(name), position);
    object->AddComponent<Image>()->sprite = "btn_" + object->name();
    auto button = ClickingButton(object);
    if (!caption.empty()) Label(object, "Caption", std::move(caption));
    return button;
}

Ref<ParticleSystem> Effect(const Ref<GameObject>& parent, std::string name) {
    return Child(parent, std::move(name))->AddComponent<ParticleSystem>();
}

std::shared_ptr<const SkeletonData> MonsterSkeleton() {
    auto data = Addressables::LoadAssetAsync<SkeletonData>("monster").WaitForCompletion();
    if (!data) Debug::LogError("Gameplay: the skeleton \"monster\" is not registered");
    return data;
}

Ref<SkeletonGraphic> MonsterGraphic(const Ref<GameObject>& object, const std::shared_ptr<const SkeletonData>& data) {
    auto graphic = object->AddComponent<SkeletonGraphic>();
    graphic->skeletonData = data;
    graphic->raycastTarget = false;
    return graphic;
}

// --- templates -------------------------------------------------------------------------------

Ref<GameObject> BuildFoodCell() {
    auto go = GameObject::Create("FoodCell");
    go->transform().sizeDelta = {200.f, 200.f};
    auto cell = go->AddComponent<FoodItem>();
    cell->BG = go->AddComponent<Image>();
    go->AddComponent<Button>();
    BindClick(go, &FoodItem::OnFoodItemClick);
    go->AddComponent<CellNames>();
    cell->icon = Picture(go, "Icon", "");
    cell->icon->raycastTarget = false;
    cell->adsIcon = Hidden(go, "Ads", {60.f, 60.f});
    cell->adsIcon->AddComponent<Image>()->sprite = "icon_video";
    cell->gold = Hidden(go, "Gold", {0.f, -70.f});
    cell->gold->AddComponent<Image>()->sprite = "icon_coin";
    cell->goldTxt = Label(cell->gold, "GoldTxt", "");
    cell->unlockFX = Hidden(go, "UnlockFX");
    cell->unlockFX->AddComponent<ParticleSystem>()->playOnAwake = true;
    cell->VFXSpecial = Hidden(go, "Special");
    cell->VFXSpecial->AddComponent<ParticleSystem>()->playOnAwake = true;
    cell->bgSprites = {"food_lock_1", "food_lock_2", "food_lock_3", "food_lock_selected"};
    cell->bgSpritesUnlock = {"food_free_1", "food_free_2", "food_free_3", "food_free_selected"};
    // The cell pops in when it is set up; its icon jumps when the cell is selected.
    cell->showTween = ScaleTween(go, 0.25f, 0.6f, 1.f, VexaEngine::Tween::Interpolator::Type::Overshoot);
    cell->selectTween = ScaleTween(cell->icon->gameObject(), 0.3f, 1.f, 1.2f, VexaEngine::Tween::Interpolator::Type::Parabolic);
    cell->selectTween->sampleOnAwake = false;
    go->AddComponent<FoodCellSelect>();
    return go;
}


Template MysteryBoxTemplate() {
    return Template("UI/MysteryBox", [] {
        auto go = GameObject::Create("MysteryBox");
        go->AddComponent<Image>()->sprite = "mystery_box";
        auto box = go->AddComponent<MysteryBox>();
        box->fill = Picture(go, "Fill", "mystery_fill", {0.f, -110.f});
        box->fill->type = Image::Type::Filled;
        box->countTxt = Label(go, "Count", "", {0.f, -110.f});
        return go;
    });
}

// The first level's hint: a hand pointing at the food. It lets the press through to the food
// below, and that first press hides it.
Template ItemTutorialTemplate() {
    return Template("UI/TutItem", [] {
        auto go = GameObject::Create("TutItem");
        go->AddComponent<Tutorial>();
        auto hand = Picture(go, "Hand", "tut_hand", {0.f, -600.f});
        hand->raycastTarget = false;
        PulseLoop(hand->gameObject(), 0.5f, 1.15f);
        Label(go, "TutText", "Tap a food to feed your monster", {0.f, -300.f});
        return go;
    });
}

// The first-wins hint over the dance: one press anywhere hides it and lets the done panel come.
Template TapToDanceHintTemplate() {
    return Template("UI/TutTapEndGame", [] {
        auto go = GameObject::Create("TutTapEndGame");
        go->AddComponent<Tutorial>();
        Picture(go, "Hand", "tut_hand", {0.f, -200.f})->raycastTarget = false;
        Label(go, "TutText", "Tap to dance!", {0.f, -350.f});
        go->SetActive(false);
        return go;
    });
}

// --- the scene's parts -------------------------------------------------------------------------

Ref<CharacterSkinController> BuildMonster(const Ref<GameObject>& canvas, const std::shared_ptr<const SkeletonData>& data) {
    auto go = Child(canvas, "Monster", {0.f, 250.f});
    go->transform().sizeDelta = {700.f, 900.f};
    auto monster = go->AddComponent<CharacterSkinController>();
    monster->skeletonGraphic = MonsterGraphic(go, data);
    // The embedded text never changes: parsed once, not on every level's build.
    static const auto values = nlohmann::json::parse(EmbeddedText("character_skin_controller.json"), nullptr, false);
    if (values.is_discarded()) Debug::LogError("Gameplay: character_skin_controller.json is not valid JSON");
    else monster->ReadEditorValues(values);
    monster->transformFX = Hidden(go, "TransformFX");
    Effect(monster->transformFX, "Burst");
    monster->VFXEat = {Effect(go, "EatFX0"), Effect(go, "EatFX1")};
    monster->emoji = Effect(go, "Emoji");
    monster->emoji->GetGameObject().SetActive(false);
    monster->emojiMats = {"Materials/emoji_love", "Materials/emoji_wow"};
    monster->eatingPos = Child(go, "EatingPos", {0.f, 150.f})->transformRef();
    return monster;
}

Ref<ObjectTypeBarController> BuildStepBar(const Ref<GameObject>& foodSelectTab) {
    auto go = Child(foodSelectTab, "Bar", {0.f, -450.f});
    auto bar = go->AddComponent<ObjectTypeBarController>();
    bar->nextBtn = MakeButton(go, "BtnNext", "Next", {380.f, 0.f});
    bar->prevBtn = MakeButton(go, "BtnPrev", "", {-380.f, 0.f});
    bar->prevImg = bar->prevBtn->GetComponent<Image>();
    bar->prevTxt = Label(bar->prevBtn->gameObject(), "PrevTxt", "");
    bar->activeBtn = "btn_prev_on";
    bar->inactiveBtn = "btn_prev_off";
    auto prevAds = MakeButton(go, "BtnPrevAds", "", {-380.f, 0.f});
    bar->prevAdsBtn = prevAds->gameObject();
    bar->prevAdsDesc = Label(bar->prevAdsBtn, "PrevAdsDesc", "");
    bar->btnDone = MakeButton(go, "BtnDone", "Done", {380.f, 0.f});
    auto shine = Picture(bar->btnDone->gameObject(), "DoneShine", "done_shine");
    auto hand = Picture(bar->btnDone->gameObject(), "DoneHand", "done_hand", {40.f, -40.f});
    shine->raycastTarget = false;
    hand->raycastTarget = false;
    // The shine turns and the hand taps while the done button calls for a press.
    bar->animations = {SpinLoop(shine->gameObject(), 4.f, 360.f), PulseLoop(hand->gameObject(), 0.4f, 1.2f)};
    const Ref<ObjectTypeBarController> self = bar;
    bar->nextBtn->onClick.AddPersistentListener([self] { if (self) self->OnNextPress(); });
    bar->prevBtn->onClick.AddPersistentListener([self] { if (self) self->OnPrevPress(); });
    prevAds->onClick.AddPersistentListener([self] { if (self) self->OnPrevAdsClick(); });
    for (int s = 0; s < kSteps; ++s) {
        auto icon = Child(go, "Step" + std::to_string(s), {-250.f + 100.f * static_cast<float>(s), 0.f})->AddComponent<ObjectTypeItem>();
        icon->tabIndex = s;
        icon->objectImg = icon->GetGameObject().AddComponent<Image>();
        icon->normal = "step_" + std::to_string(s);
        icon->selected = "step_" + std::to_string(s) + "_selected";
        icon->description = Hidden(icon->gameObject(), "Description", {0.f, 70.f});
        icon->description->AddComponent<Image>()->sprite = "step_description_" + std::to_string(s);
        icon->tick = Hidden(icon->gameObject(), "Tick");
        icon->tick->AddComponent<Image>()->sprite = "step_tick";
        bar->objectItems.push_back(icon);
    }
    bar->prefTutItem = ItemTutorialTemplate();
    bar->initTutorial = [](const Ref<GameObject>& overlay) {
        auto tutorial = overlay ? overlay->GetComponent<Tutorial>() : Ref<Tutorial>();
        if (tutorial) tutorial->InitTutorial(nullptr);
        else Debug::LogError("Gameplay: the item tutorial has no Tutorial; it stays until the level ends");
    };
    return bar;
}

void BuildFoodTabs(const Ref<GameObject>& foodSelectTab) {
    auto go = Child(foodSelectTab, "Tabs", {0.f, -700.f});
    auto tabs = go->AddComponent<FoodTabController>();
    const auto food = Scripts::Core::DataFoodItem::Instance();
    for (int s = 0; s < kSteps; ++s) {
        auto tabObject = Hidden(go, "Tab" + std::to_string(s));
        auto tab = tabObject->AddComponent<TabFoodItem>();
        tab->tabIndex = s;
        if (food && s < static_cast<int>(food->FoodTab.size()) && food->FoodTab[static_cast<std::size_t>(s)]) {
            tab->nativeAdIndex = food->FoodTab[static_cast<std::size_t>(s)]->nativeAdIndex;
        }
        auto content = Child(tabObject, "Content");
        auto grid = content->AddComponent<VexaEngine::UI::UIGrid>();
        grid->cellSize = {165.f, 165.f};
        grid->col = 6;
        grid->hideInactive = true;
        content->AddComponent<RelayoutOnChange>();
        tab->content = content->transformRef();
        // Covers the cells while they fill and once the step is committed.
        tab->block = Child(tabObject, "Block");
        tab->block->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.f};
        tabs->tabs.push_back(tab);
    }
}

Ref<GameplayUIController> BuildHud(const Ref<GameObject>& canvas) {
    auto go = Child(canvas, "Gameplay");
    auto controller = go->AddComponent<GameplayUIController>();
    auto coins = Child(go, "Coins", {-350.f, 850.f});
    auto coinIcon = Picture(coins, "CoinIcon", "icon_coin", {-80.f, 0.f});
    controller->coinIcon = coinIcon->GetGameObject().transformRef();
    controller->goldTxt = Label(coins, "GoldTxt", "0");
    // The daily gift: its badge says whether today's gift is free or costs a video.
    auto gift = MakeButton(go, "BtnGift", "", {-420.f, 700.f});
    BindClick(gift->gameObject(), &GameplayUIController::OpenCoinGift);
    auto giftIcon = Picture(gift->gameObject(), "GiftIcon", "icon_gift");
    giftIcon->raycastTarget = false;
    PulseLoop(giftIcon->gameObject(), 0.8f, 1.1f);
    controller->adsCoinIcon = Hidden(gift->gameObject(), "AdsCoinIcon", {40.f, -40.f});
    controller->adsCoinIcon->AddComponent<Image>()->sprite = "icon_video";
    controller->NotifyIcon = Hidden(gift->gameObject(), "NotifyIcon", {40.f, 40.f});
    controller->NotifyIcon->AddComponent<Image>()->sprite = "icon_notify";
    for (const auto& badge : {controller->adsCoinIcon, controller->NotifyIcon}) badge->GetComponent<Image>()->raycastTarget = false;
    auto notEnough = Label(go, "NotEnoughGold", "Not enough coins");
    controller->notEnoughGoldTxt = notEnough->gameObject();
    controller->notEnoughGoldTxt->SetActive(false);
    auto coinFX = Hidden(go, "CoinFX");
    controller->coinFX = coinFX->AddComponent<UIParticleEffect>();
    controller->coinFX->count = 8;
    auto home = MakeButton(go, "BtnHome", "", {420.f, 850.f});
    const Ref<GameplayUIController> self = controller;
    // The way home passes the interstitial gate; going home is its continuation.
    auto gate = home->GetGameObject().AddComponent<ShowInterstitialController>();
    gate->placement = kPlacementLevelBackHome;
    gate->onFinished.AddPersistentListener([self] { if (self) self->BackToHome(); });
    home->onClick.AddPersistentListener([gate] { if (gate) gate->Show(); });
    return controller;
}

// The select popup's gift button with its two badges.
Ref<GiftBox> BuildGiftBox(const Ref<GameObject>& parent) {
    auto button = MakeButton(parent, "GiftBox", "", {400.f, 600.f});
    auto box = button->GetGameObject().AddComponent<GiftBox>();
    box->BtnClaim = button;
    auto icon = Picture(button->gameObject(), "GiftIcon", "icon_gift");
    icon->raycastTarget = false;
    PulseLoop(icon->gameObject(), 0.8f, 1.1f);
    box->adsCoinIcon = Hidden(button->gameObject(), "BoxAdsCoinIcon", {40.f, -40.f});
    box->adsCoinIcon->AddComponent<Image>()->sprite = "icon_video";
    box->NotifyIcon = Hidden(button->gameObject(), "BoxNotifyIcon", {40.f, 40.f});
    box->NotifyIcon->AddComponent<Image>()->sprite = "icon_notify";
    for (const auto& badge : {box->adsCoinIcon, box->NotifyIcon}) badge->GetComponent<Image>()->raycastTarget = false;
    // The box binds its button itself when it starts.
    return box;
}

// A popup's full-screen shade, the first child of its panel: the level below (food cells, step
// bar, HUD) takes no presses until the popup has closed.
void PopupShade(const Ref<GameObject>& content) {
    auto shade = Child(content, "Shade");
    shade->transform().sizeDelta = {1080.f, 1920.f};
    shade->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.6f};
}

// The monster select popup: a two-row grid of roster cells, the gift box and the play button.
Ref<GiftBox> BuildSelectPopup(const Ref<GameObject>& canvas, const std::shared_ptr<const SkeletonData>& data) {
    auto root = Child(canvas, "PopupSelectCharacter");
    auto popup = root->AddComponent<PopupSelectCharacter>();
    auto content = Hidden(root, "Content");
    PopupShade(content);
    content->AddComponent<Image>()->sprite = "popup_select_panel";
    popup->content = content->AddComponent<UIElement>();
    popup->content->localTweenShow = PanelShowTween(content);
    Label(content, "TxtTitle", "Choose your monster", {0.f, 600.f});
    auto giftBox = BuildGiftBox(content);

    // The prototype cell stays outside the grid's content; the list hides it.
    auto cellObject = Child(root, "MonsterCellPrototype");
    cellObject->transform().sizeDelta = {250.f, 320.f};
    auto cell = cellObject->AddComponent<CharacterItemUI>();
    cell->BG = cellObject->AddComponent<Image>();
    cellObject->AddComponent<CellNames>();
    auto holder = Child(cellObject, "Holder");
    cell->CharacterItemHolder = holder;
    cell->skeletonGraphic = MonsterGraphic(Child(holder, "Monster", {0.f, 30.f}), data);
    cell->charName = Label(holder, "Name", "", {0.f, -110.f});
    auto select = MakeButton(holder, "BtnSelect", "Select", {0.f, -140.f});
    BindClick(select->gameObject(), &CharacterItemUI::OnSelect);
    cell->selectBtn = select->gameObject();
    auto buy = MakeButton(holder, "BtnBuy", "", {0.f, -140.f});
    BindClick(buy->gameObject(), &CharacterItemUI::OnBuyClick);
    cell->buyBtn = buy->gameObject();
    cell->goldTxt = Label(cell->buyBtn, "GoldTxt", "");
    auto ads = MakeButton(holder, "BtnAds", "", {0.f, -140.f});
    BindClick(ads->gameObject(), &CharacterItemUI::OnShowRewardAdClick);
    cell->adsBtn = ads->gameObject();
    cell->adsTxt = Label(cell->adsBtn, "AdsTxt", "Free");
    cell->IconTick = Hidden(holder, "Tick", {0.f, -140.f});
    cell->IconTick->AddComponent<Image>()->sprite = "icon_tick";
    cell->prefMysteryBox = MysteryBoxTemplate();
    popup->characterItemTemplate = cellObject;

    auto grid = Child(content, "Grid", {0.f, 50.f});
    grid->transform().sizeDelta = {1000.f, 660.f};
    auto list = grid->AddComponent<RecyclableScrollList>();
    list->direction = RecyclableScrollList::Direction::Horizontal;
    list->cellSize = {250.f, 320.f};
    list->spacing = {0.f, 20.f};
    list->cellsPerLine = 2;
    list->marginLines = 1;
    list->prototypeCell = cellObject;
    auto loop = grid->AddComponent<ScrollLoopCharacter>();
    loop->list = list;
    loop->dataCharacterItemUI = DataCharacterItemUI::Instance();
    loop->popupSelectCharacter = popup;
    popup->scrollLoopChar = loop;

    popup->BtnPlayGame = MakeButton(content, "BtnPlay", "Play", {0.f, -500.f});
    auto glow = Picture(popup->BtnPlayGame->gameObject(), "Glow", "btn_play_glow");
    glow->raycastTarget = false;
    // The glow breathes once a monster is chosen.
    popup->animBtnPlay = PulseLoop(glow->gameObject(), 0.6f, 1.12f);
    return giftBox;
}

// The monster offer: one popup-only monster for a rewarded video.
void BuildOfferPopup(const Ref<GameObject>& canvas, const std::shared_ptr<const SkeletonData>& data) {
    auto root = Child(canvas, "PopupSkinAds");
    auto popup = root->AddComponent<PopupSkinAds>();
    auto content = Hidden(root, "Content");
    PopupShade(content);
    content->AddComponent<Image>()->sprite = "popup_offer_panel";
    popup->content = content->AddComponent<UIElement>();
    popup->content->localTweenShow = PanelShowTween(content);
    Label(content, "TxtTitle", "A new monster for you", {0.f, 500.f});
    popup->skinName = Label(content, "TxtMonsterName", "", {0.f, 400.f});
    popup->skeletonGraphic = MonsterGraphic(Child(content, "Monster"), data);
    const Ref<PopupSkinAds> self = popup;
    MakeButton(content, "BtnOfferVideo", "Get it", {0.f, -400.f})->onClick.AddPersistentListener([self] {
        if (self) self->OnAdRewardClick();
    });
    MakeButton(content, "BtnOfferClose", "", {400.f, 500.f})->onClick.AddPersistentListener([self] { if (self) self->Close(); });
}

// The gift claim panel over everything else, closed until the coin-gift event opens it: the gift
// box opens, the amount shows, and the coins fly to the counter before it closes. A full-screen
// shade keeps the buttons below from a second claim while it is open.
void BuildClaimGiftPanel(const Ref<GameObject>& canvas, const std::shared_ptr<GameEvent<>>& onClaimCoinEffect) {
    auto holder = Child(canvas, "ClaimGift");
    auto go = Hidden(holder, "PanelClaimGiftCoin");
    go->transform().sizeDelta = {1080.f, 1920.f};
    go->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.6f};
    auto element = go->AddComponent<UIElement>();
    element->localTweenShow = PanelShowTween(go, 0.3f);
    auto panel = go->AddComponent<Scripts::UI::PanelClaimGiftCoin>();
    panel->uiElement = element;
    Label(go, "TxtTitle", "Daily gift", {0.f, 500.f});
    auto boxObject = Child(go, "GiftBoxAnim", {0.f, 100.f});
    boxObject->transform().sizeDelta = {500.f, 500.f};
    auto graphic = boxObject->AddComponent<SkeletonGraphic>();
    graphic->skeletonData = Addressables::LoadAssetAsync<SkeletonData>("gift_box").WaitForCompletion();
    if (!graphic->skeletonData) Debug::LogError("Gameplay: the skeleton \"gift_box\" is not registered");
    graphic->raycastTarget = false;
    panel->giftBox = graphic;
    panel->giftClaim = Picture(go, "GiftClaim", "gift_closed", {0.f, 100.f})->gameObject();
    panel->giftClaim->GetComponent<Image>()->raycastTarget = false;
    PulseLoop(panel->giftClaim, 0.3f, 1.06f);
    panel->giftOpen = Hidden(go, "GiftOpen", {0.f, 100.f});
    panel->giftOpen->AddComponent<Image>()->sprite = "gift_open";
    panel->giftOpen->GetComponent<Image>()->raycastTarget = false;
    panel->coinEffect = Hidden(go, "CoinBurst", {0.f, 200.f});
    panel->coinEffect->AddComponent<ParticleSystem>()->playOnAwake = true;
    panel->txtCoinValue = Label(go, "TxtCoinValue", "", {0.f, -300.f});
    go->AddComponent<GiftOpening>()->panel = panel;

    auto listener = holder->AddComponent<OpenPanelOnEvent>();
    listener->event = onClaimCoinEffect;
    listener->panel = element;
}

// The done panel inside the dance screen: coin counters, the extra-coin video, replay and party.
Ref<DoneUIController> BuildDonePanel(const Ref<GameObject>& screen) {
    auto go = Hidden(screen, "DoneUI");
    PanelShowTween(go)->runOnEnable = true;
    auto done = go->AddComponent<DoneUIController>();
    Label(go, "TxtDone", "Well done!", {0.f, 600.f});
    done->likeTxt = Label(go, "LikeTxt", "0", {-200.f, 450.f});
    done->tymTxt = Label(go, "TymTxt", "0", {200.f, 450.f});
    auto extra = MakeButton(go, "BtnExtraGold", "", {0.f, -450.f});
    done->goldExtraBtn = extra->gameObject();
    done->extraGoldTxt = Label(done->goldExtraBtn, "ExtraGoldTxt", "");
    const Ref<DoneUIController> self = done;
    extra->onClick.AddPersistentListener([self] { if (self) self->ShowVideoExtraGold(); });
    done->goldBtn = Picture(go, "Gold", "icon_coin", {0.f, -350.f})->gameObject();
    done->goldBtn->GetComponent<Image>()->raycastTarget = false;
    done->goldBtn->AddComponent<Rotate>();
    // The panel binds both buttons itself when it starts; they grow in one after the other.
    done->BtnReplay = MakeButton(go, "BtnReplay", "Replay", {-250.f, -650.f});
    done->BtnParty = MakeButton(go, "BtnParty", "Party", {250.f, -650.f});
    // The way on to the next level passes the interstitial gate.
    done->interstitialOnReplay = done->BtnReplay->GetGameObject().AddComponent<ShowInterstitialController>();
    done->interstitialOnReplay->placement = kPlacementLevelEndNext;
    done->BtnReplay->GetGameObject().AddComponent<Appear>()->easingOpen = Ease::OutBack;
    auto partyAppear = done->BtnParty->GetGameObject().AddComponent<Appear>();
    partyAppear->easingOpen = Ease::OutBack;
    partyAppear->delayOpen = 0.05f;
    done->loadScene = [](const std::string& scene, std::function<void()> afterLoad) {
        if (SceneManager::BuildIndexOf(scene) < 0) {
            Debug::LogWarning("Gameplay: no scene \"" + scene + "\" in the build list; staying in the level");
            return;
        }
        const SceneName name = scene == "Home" ? SceneName::Home : SceneName::Gameplay;
        SceneLoader::Instance()->LoadScene(name, std::move(afterLoad));
    };
    done->openParty = [] { ScreenPartyMonsters::Open(); };
    return done;
}

// The dance screen of a won level: the finished monster with two decoration dancers, the tap
// meter and its effects, and the done panel. Built under the heads-up display so that the coins
// and the home button stay on top and reachable.
Ref<UIEndGame> BuildEndGame(const Ref<GameObject>& canvas, const std::shared_ptr<const SkeletonData>& data) {
    auto go = Hidden(canvas, "PanelDone");
    auto screen = go->AddComponent<UIEndGame>();
    auto background = Picture(go, "Background", "endgame_bg");
    background->raycastTarget = false;
    screen->Background = background->GetGameObject().transformRef();
    screen->mainCharacter = MonsterGraphic(Child(go, "Main", {0.f, 150.f}), data);
    screen->decoCharacter = {MonsterGraphic(Child(go, "Deco0", {-330.f, 50.f}), data),
                             MonsterGraphic(Child(go, "Deco1", {330.f, 50.f}), data)};
    screen->VFXOnTab = {Effect(go, "OnTab0"), Effect(go, "OnTab1")};
    screen->VFXMaxTap = {Effect(go, "MaxTap")};
    screen->VFXEndGame = {Effect(go, "EndGameFX")};
    screen->VFXDisco = {Effect(go, "Disco0"), Effect(go, "Disco1")};
    for (int i = 0; i < 2; ++i) {
        auto change = Hidden(go, "ChangeAnimFX" + std::to_string(i))->AddComponent<UIParticleEffect>();
        change->count = 6;
        screen->VFXChangeAnim.push_back(change);
    }
    screen->prefTutTapEndGame = TapToDanceHintTemplate();

    auto meterObject = Child(go, "TapToDance", {0.f, 650.f});
    auto meter = meterObject->AddComponent<TapToDance>();
    meter->VFXTap = Effect(meterObject, "VFXTap");
    auto barObject = Child(meterObject, "Bar");
    auto bar = barObject->AddComponent<ProcessBar>();
    bar->img = barObject->AddComponent<Image>();
    bar->img->sprite = "dance_bar_fill";
    bar->img->type = Image::Type::Filled;
    bar->img->raycastTarget = false;
    for (int i = 0; i < 3; ++i) {
        auto marker = Hidden(barObject, "CheckPoint" + std::to_string(i), {-200.f + 200.f * static_cast<float>(i), 0.f});
        marker->AddComponent<Image>()->sprite = "dance_checkpoint";
        marker->GetComponent<Image>()->raycastTarget = false;
        // Pops in when the dance first reaches its state.
        ScaleTween(marker, 0.3f, 0.f, 1.f, VexaEngine::Tween::Interpolator::Type::Overshoot)->runOnEnable = true;
        meter->animCheckPoint.push_back(marker);
    }
    meter->processBar = bar;
    screen->tapToDance = meter;
    screen->doneUI = BuildDonePanel(go);
    return screen;
}

void WireHooks(GameplayUIController& controller, const Ref<UIEndGame>& endGame) {
    controller.showSkinAdsOffer = [] {
        auto popup = PopupSkinAds::Instance();
        return popup && popup->Show();
    };
    controller.showSelectCharacter = [] {
        if (auto popup = PopupSelectCharacter::Instance()) popup->Show();
        else Debug::LogError("Gameplay: no monster select popup");
    };
    controller.showNoInternet = [] {
        auto popup = PopupNoInternet::Instance();
        if (!popup) {
            auto made = Instantiate(Resources::Load(PopupNoInternet::kTemplatePath));
            popup = made ? made->GetComponent<PopupNoInternet>() : Ref<PopupNoInternet>();
        }
        if (popup) popup->Show();
        else Debug::LogError("Gameplay: no template \"" + std::string(PopupNoInternet::kTemplatePath) + "\"");
    };
    controller.loadScene = [](const std::string& scene, std::function<void()> before) {
        if (SceneManager::BuildIndexOf(scene) < 0) {
            // A scene missing from the build list cannot be loaded: the level stays.
            Debug::LogWarning("Gameplay: no scene \"" + scene + "\" in the build list; staying in the level");
            return;
        }
        const SceneName name = scene == "Home" ? SceneName::Home : SceneName::Gameplay;
        SceneLoader::Instance()->LoadScene(name, nullptr, std::move(before));
    };
    controller.openEndGame = [endGame](const Skin& skin) {
        if (!endGame) {
            Debug::LogError("Gameplay: no end-of-level screen");
            return;
        }
        endGame->Show();
        endGame->Initialized(skin);
    };
    controller.endGameEvent = std::make_shared<GameEvent<>>();
}

}  // namespace

void BuildGameplay() {
    // The tabs look the pool up when they wake, which is when this builder ends.
    ObjectPool::Register(TabFoodItem::kPoolName, Template("UI/FoodItem", BuildFoodCell));
    const auto monsterData = MonsterSkeleton();

    auto canvas = GameObject::Create("Canvas");
    SceneCanvas(canvas);
    auto bg = Picture(canvas, "BG", "bg_0");
    bg->raycastTarget = false;

    auto cameraObject = Child(canvas, "Camera");
    cameraObject->AddComponent<CameraController>()->cameraMain = cameraObject->transformRef();

    BuildMonster(canvas, monsterData);
    auto endGame = BuildEndGame(canvas, monsterData);
    auto controller = BuildHud(canvas);
    controller->bg = bg;
    for (int i = 0; i < 15; ++i) controller->bgSprites.push_back("bg_" + std::to_string(i));
    bg->GetGameObject().AddComponent<BackgroundFrames>();
    // The win music of the dance, its pitch following the tap speed.
    MusicPlayer();

    controller->foodSelectTab = Child(canvas, "FoodSelectTab");
    BuildStepBar(controller->foodSelectTab);
    BuildFoodTabs(controller->foodSelectTab);

    for (int i = 0; i < 2; ++i) {
        auto fx = Hidden(canvas, "WinFX" + std::to_string(i));
        fx->AddComponent<ParticleSystem>()->playOnAwake = true;
        controller->endGameFX.push_back(fx);
    }

    // Home's pool serves the level when there is one (this copy then goes); started on its own,
    // the level has this one.
    auto preloadObject = GameObject::Create("NativeAdsPreload");
    auto preload = preloadObject->AddComponent<NativeAdsPreload>();
    preload->ContainNative = Hidden(preloadObject, "ContainNative")->transformRef();
    preload->prefNativeCharacter = NativeAdViewTemplate("UI/NativeAdCharacter", "NativeAdCharacter", "native_monster");
    preload->prefNativeFood = NativeAdViewTemplate("UI/NativeAdFood", "NativeAdFood", "native_food");

    // One coin-gift event asset; the controller hands it to the select popup's box at start.
    controller->onClaimCoinEffect = std::make_shared<GameEvent<>>();
    controller->onClaimCoinEffect->SetName("OnClaimCoinEffect");
    controller->giftBox = BuildSelectPopup(canvas, monsterData);
    BuildOfferPopup(canvas, monsterData);
    BuildClaimGiftPanel(canvas, controller->onClaimCoinEffect);

    WireHooks(*controller, endGame);
}

}  // namespace Plumvale::Content
