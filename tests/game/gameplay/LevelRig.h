/*
 * Builds the gameplay scene in code, plays it on simulated time and reads back what the analytics
 * back end received. Boot comes first: it starts the ads, then makes the food data, the manager
 * and the cell pool, and builds the scene last. StartLevel, Next and WinLevel then call the
 * scene's own entry points and let time run on so that the timed sequences finish. The scene's
 * outward hooks write into counters and lists of the fixture, which outlive a ReloadScene, while
 * Cell, Pattern, Events and NamesSince read the result.
 */
#pragma once
// A level of the gameplay scene on scripted ad networks, shared by the level tests.

#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "TevoSDK/Keys.h"
#include "TevoSDK/ads/NativeAdView.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/SaveRecords.h"
#include "game/data/VariablesAddressBook.h"
#include "game/gameplay/CharacterSkinController.h"
#include "game/gameplay/FoodTabController.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/ObjectTypeBarController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/media/Audio.h"
#include "platform/media/ObjectPool.h"
#include "platform/media/Particles.h"
#include "platform/sdk/Firebase.h"
#include "platform/store/SaveFile.h"

namespace LevelRig {


using namespace Platform;
using namespace Plumvale;
using Scripts::Core::BaseItem;
using Scripts::Core::DataFoodItem;
using Scripts::Core::SO_FoodTab;
using Tevo::AdNetwork;
using Tevo::AdShowStatus;

// Body part of each of the six steps, in play order.
inline constexpr BodyPart kStepParts[] = {BodyPart::Body, BodyPart::HeadOnly, BodyPart::Head,
                                   BodyPart::Eyes, BodyPart::Mouth, BodyPart::Accessories};

// Item k (from 0) of step s has the id 100 * (s + 1) + k and the skin index k.
inline int ItemId(int step, int k) { return 100 * (step + 1) + k; }

// A native ad view that loads nothing and just notes the request. Its presence on an object is
// also what makes Pattern print A.
struct NativeProbe : Behaviour, Tevo::INativeAdView {
    bool loading = false;
    void LoadAd() override { loading = true; }
};

// Set-up choices handed to Boot. They are kept in the fixture, so a scene built again by
// ReloadScene gets the same ad positions.
struct LevelOptions {
    int itemsPerTab = 4;
    std::vector<int> nativeAdIndex;
    bool nativeOffRemotely = false;
};

// GoogleTest makes a new fixture object for each test, so the counters and lists below start at
// zero and empty.
class Level : public Testing::AdsTest {
protected:
    void Boot(const LevelOptions& o = {}) {
        // Stored first, because MakeData and BuildScene read the member and not the parameter.
        options = o;
        // Goes in before StartAds, so the value is there when the SDK starts up.
        if (o.nativeOffRemotely) Sdk::Firebase::Simulation().remoteValues[Tevo::Keys::RemoteConfig::AdNativeActive] = "false";
        StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready
        MakeData();
        MakeManager();
        // The pool gets its cell template before the scene exists, so a tab can fill itself as
        // soon as it runs.
        ObjectPool::Register(TabFoodItem::kPoolName, Template(TabFoodItem::kPoolName, [] { return MakeCell(); }));
        // Last, with no time passing afterwards: a test can still change saved values, items or
        // hooks between Boot and the first Seconds or Frames call, and the scene start will see
        // them.
        BuildScene();
    }

    // Fills six tabs whose position, tabIndex and step number are the same. With the default of
    // four items, step 3 holds the ids 401 to 404 less one, that is 400 to 403, all with the part
    // Eyes and the skin indexes 0 to 3.
    void MakeData() {
        data = std::make_shared<DataFoodItem>();
        for (int s = 0; s < 6; ++s) {
            auto tab = std::make_shared<SO_FoodTab>();
            tab->bodyPart = kStepParts[s];
            tab->tabIndex = s;
            for (int k = 0; k < options.itemsPerTab; ++k) {
                auto item = std::make_shared<BaseItem>();
                item->ID = std::to_string(ItemId(s, k));
                item->skinIndex = k;
                item->bodyPartChange = kStepParts[s];
                tab->FoodTab.push_back(item);
            }
            data->FoodTab.push_back(tab);
        }
        // The config slot and the member refer to the same data, so an edit through Item reaches
        // what the game code reads.
        VexaEngine::Core::detail::ConfigInstance<DataFoodItem>() = data;
    }

    // A new address book is put in place before the manager is asked for, so variables written by
    // one Boot are not found by the next.
    void MakeManager() {
        book = std::make_shared<VariablesAddressBook>();
        VexaEngine::Core::detail::ConfigInstance<VariablesAddressBook>() = book;
        manager = GameManager::Instance();
    }

    // Needs Boot to have run. The step must be 0 to 5 and k below itemsPerTab, as both index the
    // vectors directly. Edits belong before the tab fills, hence before StartLevel.
    BaseItem& Item(int step, int k) { return *data->FoodTab[static_cast<std::size_t>(step)]->FoodTab[static_cast<std::size_t>(k)]; }

    // Builds one food cell by hand: the background image sits on the cell object itself, the other
    // parts on child objects.
    static Ref<GameObject> MakeCell() {
        auto go = GameObject::Create("FoodCell");
        auto cell = go->AddComponent<FoodItem>();
        cell->BG = go->AddComponent<Image>();
        cell->icon = GameObject::Create("Icon", go)->AddComponent<Image>();
        cell->adsIcon = GameObject::Create("Ads", go);
        cell->gold = GameObject::Create("Gold", go);
        cell->goldTxt = GameObject::Create("GoldTxt", cell->gold)->AddComponent<Text>();
        cell->unlockFX = GameObject::Create("UnlockFX", go);
        cell->VFXSpecial = GameObject::Create("Special", go);
        // These parts start hidden; whatever shows them later is the cell's own logic, not the
        // template.
        for (auto* o : {&cell->adsIcon, &cell->gold, &cell->unlockFX, &cell->VFXSpecial}) (*o)->SetActive(false);
        cell->bgSprites = {"lock_1", "lock_2", "lock_3", "lock_sel"};
        cell->bgSpritesUnlock = {"free_1", "free_2", "free_3", "free_sel"};
        return go;
    }

    static Ref<Button> MakeButton(const char* name, Ref<GameObject> parent) {
        return GameObject::Create(name, parent)->AddComponent<Button>();
    }

    // The gameplay scene as the editor wires it; everything wakes when the build ends.
    void BuildScene() {
        // Lives until the function returns. Components therefore wake after their fields are
        // wired; without the scope they could wake on AddComponent with empty references.
        Engine::BuildScope scope;
        root = GameObject::Create("Canvas");

        auto monsterObject = GameObject::Create("Monster", root);
        monster = monsterObject->AddComponent<CharacterSkinController>();
        // Makes twelve skin names for a part, such as eye/s0 to eye/s11. An item's skin index
        // picks from this list, so item 2 of the eyes step gives eye/s2.
        const auto list = [](const char* part) {
            auto l = std::make_shared<Scripts::Core::SO_CharacterPart>();
            for (int k = 0; k < 12; ++k) l->charPart.push_back(std::string(part) + "/s" + std::to_string(k));
            return l;
        };
        monster->headSkinsSO = list("head");
        monster->accHeadSkinsSO = list("hat");
        monster->eyesSkinsSO = list("eye");
        monster->mouthSkinsSO = list("mouth");
        monster->accSkinsSO = list("acc");
        monster->bodySkinsSO = list("body");
        // Takes the place of the real collection and notes room and eye skin, for example
        // 0:eye/s2. A test that wants the stored collection sets this hook to null.
        monster->addToCollection = [this](const std::string& room, const FinishedLook& look) {
            collected.push_back(room + ":" + look.eyeSkinId);
        };

        auto hud = GameObject::Create("Gameplay", root);
        controller = hud->AddComponent<GameplayUIController>();
        controller->goldTxt = GameObject::Create("GoldTxt", hud)->AddComponent<Text>();
        controller->notEnoughGoldTxt = GameObject::Create("NotEnoughGold", hud);
        controller->notEnoughGoldTxt->SetActive(false);
        // Parent of both the bar and the tabs built below, so switching it off hides the whole
        // food selection.
        controller->foodSelectTab = GameObject::Create("FoodSelectTab", root);
        auto fx = GameObject::Create("WinFX", root);
        fx->SetActive(false);
        controller->endGameFX = {fx};
        controller->endGameEvent = std::make_shared<GameEvent<>>();
        controller->endGameEvent->OnRaised().Add([this] { ++endGameRaised; });
        controller->showSelectCharacter = [this] { ++selectOpened; };
        // The answer is read when the hook is called, so a test may set offerOpens after Boot.
        controller->showSkinAdsOffer = [this] { ++offersTried; return offerOpens; };
        controller->openEndGame = [this](const Skin&) { ++endScreens; };
        // Notes the scene name and runs the callback at once, but loads nothing: the old scene
        // stays until the test calls ReloadScene.
        controller->loadScene = [this](const std::string& scene, std::function<void()> before) {
            loads.push_back(scene);
            before();
        };
        controller->setFreeCoinIcon = [] {};

        auto barObject = GameObject::Create("Bar", controller->foodSelectTab);
        bar = barObject->AddComponent<ObjectTypeBarController>();
        bar->nextBtn = MakeButton("BtnNext", barObject);
        bar->prevBtn = MakeButton("BtnPrev", barObject);
        bar->prevTxt = GameObject::Create("PrevTxt", barObject)->AddComponent<Text>();
        bar->prevAdsBtn = GameObject::Create("BtnPrevAds", barObject);
        bar->prevAdsDesc = GameObject::Create("PrevAdsDesc", bar->prevAdsBtn)->AddComponent<Text>();
        bar->prevImg = bar->prevBtn->GetGameObject().AddComponent<Image>();
        bar->activeBtn = "prev_on";
        bar->inactiveBtn = "prev_off";
        bar->btnDone = MakeButton("BtnDone", barObject);
        bar->animations = {GameObject::Create("DoneAnim0", bar->btnDone->gameObject())->AddComponent<Image>(),
                           GameObject::Create("DoneAnim1", bar->btnDone->gameObject())->AddComponent<Image>()};
        // The icons are added in step order, so an icon's place in objectItems equals its
        // tabIndex.
        for (int s = 0; s < 6; ++s) {
            auto icon = GameObject::Create("Step" + std::to_string(s), barObject)->AddComponent<ObjectTypeItem>();
            icon->tabIndex = s;
            icon->objectImg = icon->GetGameObject().AddComponent<Image>();
            icon->normal = "normal";
            icon->selected = "selected";
            bar->objectItems.push_back(icon);
        }

        auto tabsObject = GameObject::Create("Tabs", controller->foodSelectTab);
        tabs = tabsObject->AddComponent<FoodTabController>();
        for (int s = 0; s < 6; ++s) {
            auto tabObject = GameObject::Create("Tab" + std::to_string(s), tabsObject);
            // Tabs start inactive; showing one is left to the tab controller.
            tabObject->SetActive(false);
            auto tab = tabObject->AddComponent<TabFoodItem>();
            tab->tabIndex = s;
            tab->nativeAdIndex = options.nativeAdIndex;
            // Parent of the cells. Cell and Pattern read the children of this object.
            tab->content = GameObject::Create("Content", tabObject)->transformRef();
            tab->block = GameObject::Create("Block", tabObject);
            tabs->tabs.push_back(tab);
        }

        auto preload = GameObject::Create("NativeAdsPreload", root)->AddComponent<NativeAdsPreload>();
        // The template carries a NativeProbe, which is how Pattern tells an ad from a food cell.
        preload->prefNativeFood = Template("food", [] {
            auto go = GameObject::Create("NativeFood");
            go->AddComponent<NativeProbe>();
            return go;
        });
    }

    // Starts the scene and, once the select popup is up, the level with monster 3.
    void StartLevel() {
        Seconds(0.5);  // scene start, its pause, the tab fill
        controller->OnGameStart(3, "Blue Blob");
        Seconds(0.5);
    }

    // A new load of the gameplay scene.
    void ReloadScene() {
        // One frame passes between the destroy and the new build so that the old objects are gone
        // first. The fixture's scene references then point to the new scene; a reference a test
        // took earlier does not. Data, manager, counters and lists carry over, so a second select
        // popup brings selectOpened to 2.
        Destroy(root);
        Frames(1);
        BuildScene();
    }

    // Finds the k-th food cell (from 0) in content order, passing over native ads. With the
    // children F, A, F, k = 1 gives the third child. Returns an empty reference when the tab has
    // too few food cells.
    Ref<FoodItem> Cell(int step, int k) const {
        const auto& content = tabs->tabs[static_cast<std::size_t>(step)]->content;
        int seen = 0;
        for (int i = 0; i < content->childCount(); ++i) {
            auto cell = content->GetChild(i)->GetGameObject().GetComponent<FoodItem>();
            if (cell && seen++ == k) return cell;
        }
        return {};
    }
    // The cells of a tab in list order: F for food, A for a native ad.
    std::string Pattern(int step) const {
        std::string out;
        const auto& content = tabs->tabs[static_cast<std::size_t>(step)]->content;
        for (int i = 0; i < content->childCount(); ++i) {
            auto& object = content->GetChild(i)->GetGameObject();
            // A child that is neither shows up as a question mark, so a stray object breaks the
            // comparison.
            out += object.GetComponent<FoodItem>() ? 'F' : object.GetComponent<NativeProbe>() ? 'A' : '?';
        }
        return out;
    }

    void Next(int times = 1) {
        for (int i = 0; i < times; ++i) {
            bar->OnNextPress();
            Seconds(0.3);  // the new tab fills
        }
    }
    // From the first step: on to the last, Done, and the win's sequence to its end.
    void WinLevel() {
        // Five moves take step 0 to step 5, so the level must stand on the first step. The moves
        // use 1.5 s and the win 3 s of simulated time.
        Next(5);
        bar->btnDone->Press();
        Seconds(3);
    }

    // Copies the matching records in order of arrival, from the whole run and not just the current
    // scene.
    std::vector<Sdk::BackendRecord> Events(std::string_view name) const {
        std::vector<Sdk::BackendRecord> out;
        for (auto& r : Received("firebase")) if (r.name == name) out.push_back(r);
        return out;
    }
    // The event names received since `from`, in order, of the given set only.
    std::vector<std::string> NamesSince(std::size_t from, const std::vector<std::string>& only) const {
        // The start is an index into all received names, normally their number just before the
        // action under test. If nothing came since, the result is empty.
        std::vector<std::string> out;
        const auto names = ReceivedNames("firebase");
        for (std::size_t i = from; i < names.size(); ++i) {
            if (std::find(only.begin(), only.end(), names[i]) != only.end()) out.push_back(names[i]);
        }
        return out;
    }
    static std::string Value(const Sdk::BackendRecord& r, std::string_view key) { return Testing::ParamText(r, key); }

    // The copy of Boot's argument that later scene builds use.
    LevelOptions options;
    std::shared_ptr<DataFoodItem> data;
    std::shared_ptr<VariablesAddressBook> book;
    Ref<GameManager> manager;
    // References into the current scene, replaced by each BuildScene.
    Ref<GameObject> root;
    Ref<CharacterSkinController> monster;
    Ref<GameplayUIController> controller;
    Ref<ObjectTypeBarController> bar;
    Ref<FoodTabController> tabs;
    // What the scene's hooks reported: looks as room:eyeSkinId, then the scene names asked for.
    std::vector<std::string> collected;
    std::vector<std::string> loads;
    int endGameRaised = 0, selectOpened = 0, offersTried = 0, endScreens = 0;
    bool offerOpens = false;
};

}  // namespace LevelRig
