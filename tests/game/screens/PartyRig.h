/*
 * Builds a whole party screen out of game objects in code, with clone slots, strip cells, a coin
 * counter and a gift panel, so that tests can drive it without any art. Begin must run first: it
 * starts the ads, loads the assets, puts an empty record into the variables book and registers the
 * builders that later make the screen. Tests then add rooms to that record, set any stored choices
 * and call Open, which shows the screen and keeps the live instance. The record, the skeleton data
 * and the claim event are shared between the fixture and the built objects, so a test can watch or
 * change them from outside.
 */
#pragma once
// A small party screen laid out in screen pixels, with the collection it shows, for the party
// screen's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "ServicesRig.h"
#include "framework/UIElement.h"
#include "game/ads/GlobalManager.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/PartyThemeCollection.h"
#include "game/data/VariablesAddressBook.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/UIEndGame.h"
#include "game/screens/CollectionRooms.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/sdk/Firebase.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

namespace PartyRig {

using namespace Platform;
using namespace Plumvale;

// One skeleton serves slots and cells alike. Skins body_1 and eye_1 are the ones AddRoom gives to
// its looks, and the tests check the animations "idle" and "dance" by name, so keep these names in
// step.
inline std::shared_ptr<const SkeletonData> MonsterData() {
    std::vector<Skin> skins;
    for (const char* name : {"char/1", "char/2", "char/3", "body_1", "eye_1"}) {
        Skin skin(name);
        // Each skin fills the single slot "body" with an attachment of its own name, which keeps
        // the skins distinguishable.
        skin.SetAttachment("body", name);
        skins.push_back(skin);
    }
    std::vector<SkeletonData::Animation> anims;
    for (const char* name : {"idle", "Wing", "open", "win", "win3", "win4", "win5", "dance", "dance_2", "dance_4",
                             "dance_5", "dance_6", "dance_8", "dance_9", "dance_10"}) {
        anims.push_back({name, 1.f});
    }
    return std::make_shared<SkeletonData>("monster", std::vector<std::string>{"body"}, skins, anims);
}

// A small party screen laid out in screen pixels: the back wall under everything, the clone
// parent at the screen's centre, a drag box of 600 x 600 around it, a hold delay of 0.3 s, a
// full-screen picture drawn above the clones that catches nothing, the strip, the gift panel and
// the coin counter at the top.
class PartyTest : public Testing::AdsTest {
protected:
    // Call it once, before AddRoom and Open, because record, book and data are null until it has
    // run. The remote values are written ahead of StartAds, so the ads start with them already in
    // place. The native positions go unchanged into IndexNativeParty, where the room list tests
    // also pass negative ones.
    void Begin(std::map<std::string, std::string> remote = {}, std::vector<int> nativePositions = {}) {
        for (const auto& [key, value] : remote) Sdk::Firebase::Simulation().remoteValues[key] = value;
        StartAds(Tevo::AdNetwork::Admob, Tevo::AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);
        book = LoadAsset<VariablesAddressBook>(nlohmann::json::object(), "VariablesAddressBook");
        // With 20 coins per character, one claimed gift takes a balance of 100 to 120.
        LoadAsset<GameConfig>(nlohmann::json{{"IndexNativeParty", nativePositions}, {"coinRewardCollectionPerChar", 20}},
                              "GameConfig");
        // Only theme 0 and music 7 exist here, so a stored theme id such as 9 stands for a theme
        // that cannot be found.
        LoadAsset<PartyThemeCollection>(
            nlohmann::json{{"partyThemes", nlohmann::json::array({{{"id", 0}, {"themeBG", "bg0"}, {"sprTable", "t0"}}})},
                           {"partyMusics", nlohmann::json::array({{{"id", 7}, {"musicClip", "Audio/Party/seven"}}})}},
            "PartyThemeCollection");
        // The manager loads the stored (empty) collection when it is made; the test's comes after.
        GameManager::Instance();
        record = std::make_shared<MainGameSaveData>();
        // The book and the fixture hold the same record, which is why rooms added after this line
        // still show up when the screen opens.
        book->mainGameSaveDataVariable->SetValue(record);
        // BuildSlot hands this data to each slot, so it has to be filled before the screen is
        // loaded below.
        data = MonsterData();
        // The builder runs through a callback that captures the fixture, so it may only be called
        // while the test is alive.
        Resources::Register("UI/TestParty", [this] { return BuildScreen(); });
        GameManager::Instance()->prefScreenParty = Resources::Load("UI/TestParty");
    }

    // Appends a room to the record that the book holds. The returned pointer is that same room, so
    // a test can read or clear canClaimData on it after the screen has changed it.
    std::shared_ptr<CharacterSaveInfo> AddRoom(const std::string& id, int looks, int gifts = 0) {
        auto room = std::make_shared<CharacterSaveInfo>();
        room->baseCharacterID = id;
        for (int i = 0; i < looks; ++i) {
            auto look = std::make_shared<ItemCharacterData>();
            look->bodySkinId = "body_1";
            look->eyeSkinId = "eye_1";
            // The gifts go to the first looks: with looks 2 and gifts 1, look 0 can be claimed and
            // look 1 cannot. Zero gifts marks none, and a number above looks marks them all.
            look->canClaimData = i < gifts;
            room->listItemCharacterTransfer.push_back(look);
        }
        record->listCharacterSave.push_back(room);
        return room;
    }

    // Builds one clone slot. The gift picture, the hold animation and the claim button are
    // separate children, so each can be switched on and off alone.
    Ref<GameObject> BuildSlot() {
        auto go = GameObject::Create("Slot");
        go->transform().sizeDelta = {100.f, 100.f};
        go->AddComponent<BoxCollider2D>()->layer = "UI";
        auto slot = go->AddComponent<SlotItemCharacterCollection>();
        auto monster = GameObject::Create("Monster", go);
        slot->skeletonGraphic = monster->AddComponent<SkeletonGraphic>();
        slot->skeletonGraphic->skeletonData = data;
        slot->imgGift = GameObject::Create("ImgGift", go);
        slot->AnimHold = GameObject::Create("AnimHold", go);
        slot->AnimHold->SetActive(false);
        auto claim = GameObject::Create("BtnClaim", go);
        slot->btnClaim = claim->AddComponent<Button>();
        // The listener keeps a Ref and tests it before the call, so a press that arrives after the
        // slot is destroyed does nothing.
        const Ref<SlotItemCharacterCollection> self = slot;
        slot->btnClaim->onClick.AddListener([self] { if (self) self->OnClaimGift(); });
        return go;
    }

    // Builds one strip cell. The notice lies inside ItemContain and disappears with it, while the
    // border and the background are its siblings and have to be switched separately. No skeleton
    // graphic is set, so a test that looks at the cell's animation adds its own.
    Ref<GameObject> BuildCell() {
        auto go = GameObject::Create("Cell");
        auto cell = go->AddComponent<CharacterCollectionItem>();
        cell->ItemContain = GameObject::Create("ItemContain", go);
        cell->notice = GameObject::Create("Notice", cell->ItemContain);
        cell->border = GameObject::Create("Border", go);
        cell->backgroundImage = GameObject::Create("Bg", go)->AddComponent<Image>();
        cell->bgChoose = "choose";
        cell->bgUnChoose = "unchoose";
        cell->PrefNativeAds = Template("UI/NativeTest", [] { return GameObject::Create("NativeAd"); });
        return go;
    }

    // Builds the complete screen. The order in which children are created is also their drawing
    // order, later ones in front, apart from the back wall, which is moved to the first place.
    Ref<GameObject> BuildScreen() {
        auto go = GameObject::Create("Party");
        go->AddComponent<Canvas>();
        auto screen = go->AddComponent<ScreenPartyMonsters>();
        screen->cameraParty = GameObject::Create("Camera", go)->AddComponent<Camera>();
        screen->MainSlot = GameObject::Create("MainSlot", go)->transformRef();
        screen->CloneSlotActive = GameObject::Create("CloneSlotActive", go)->transformRef();
        auto parked = GameObject::Create("CloneSlotDeactive", go);
        // Slots parked under this inactive parent vanish from the screen without being destroyed,
        // which is what lets the pool reuse them.
        parked->SetActive(false);
        screen->CloneSlotDeactive = parked->transformRef();
        screen->PrefSlotItem = Template("UI/TestSlot", [this] { return BuildSlot(); });
        screen->boxSpawn = {600.f, 600.f};
        screen->timeDelay = 0.3f;
        // The back wall is drawn under everything and catches the presses nothing else takes.
        auto bg = GameObject::Create("Bg", go);
        bg->transform().SetAsFirstSibling();
        bg->transform().sizeDelta = {1080.f, 1920.f};
        screen->BgParty = bg->AddComponent<BackGroundParty>();
        screen->BgParty->ImgBackGround = bg->AddComponent<Image>();
        screen->BgParty->ImgTable = GameObject::Create("Table", go)->AddComponent<Image>();
        // The table does not catch the pointer, so a press on it goes on to whatever lies below.
        screen->BgParty->ImgTable->raycastTarget = false;
        screen->BtnHome = GameObject::Create("BtnHome", go)->AddComponent<Button>();
        screen->BtnTheme = GameObject::Create("BtnTheme", go)->AddComponent<Button>();
        screen->BtnMusic = GameObject::Create("BtnMusic", go)->AddComponent<Button>();
        auto strip = GameObject::Create("Strip", go);
        strip->transform().sizeDelta = {1080.f, 200.f};
        auto list = strip->AddComponent<RecyclableScrollList>();
        list->cellSize = {150.f, 150.f};
        auto prototype = BuildCell();
        prototype->SetParent(strip, false);
        list->prototypeCell = prototype;
        screen->scrollCharParty = strip->AddComponent<ScrollCharParty>();
        screen->scrollCharParty->scrollList = list;
        auto coins = GameObject::Create("Coins", go);
        coins->transform().localPosition = {330.f, 850.f, 0.f};  // at the top, clear of the clones
        screen->coinBar = coins->AddComponent<CoinBar>();
        screen->coinBar->txtCoin = coins->AddComponent<Text>();
        auto panelObject = GameObject::Create("Panel", go);
        // The panel starts hidden, so finding it active later proves that a claim or
        // OnShowGiftPanel opened it.
        panelObject->SetActive(false);
        auto panel = panelObject->AddComponent<PanelClaimGiftCollection>();
        panel->uiElement = panelObject->AddComponent<VexaEngine::UI::UIElement>();
        panel->coinShow = GameObject::Create("CoinShow", panelObject)->AddComponent<Text>();
        panel->goldTxt = GameObject::Create("GoldTxt", panelObject)->AddComponent<Text>();
        auto fx = GameObject::Create("CoinFX", panelObject);
        fx->SetActive(false);
        panel->coinFX = fx->AddComponent<UIParticleEffect>();
        panel->coinIcon = GameObject::Create("CoinIcon", panelObject)->transformRef();
        // The panel raises the fixture's own event, so a test can count how often a collection
        // finishes.
        panel->claimCoinSuccessEvent = claimed;
        screen->panelClaim = panel;
        // Drawn above the clones and the size of the screen, but it does not catch the pointer.
        auto cover = GameObject::Create("Cover", go);
        cover->transform().sizeDelta = {1080.f, 1920.f};
        cover->AddComponent<Image>()->raycastTarget = false;
        // The audio source sits below the screen object, where the tests find it with
        // GetComponentInChildren.
        auto music = GameObject::Create("Music", go);
        auto audio = music->AddComponent<AudioManager>();
        audio->audioSource = music->AddComponent<AudioSource>();
        audio->winClip = {AudioClip{"Audio/win"}};
        // Written on each build, so it refers to the meter of the screen built last.
        meter = go->AddComponent<TapDanceInParty>();
        return go;
    }

    // Opens the screen through its static entry and then stores the live instance. It can be
    // called again after Hide, and the member is refreshed each time.
    Ref<ScreenPartyMonsters> Open() {
        ScreenPartyMonsters::Open();
        screen = ScreenPartyMonsters::InstanceRaw();
        return screen;
    }

    // Valid only after Open, since screen is empty before that.
    Vector2 Centre() const { return screen->CloneSlotActive->position().xy(); }
    Vector2 WorldOf(const Ref<SlotItemCharacterCollection>& slot) const { return slot->transform().position().xy(); }
    // Counts the received firebase events whose name matches exactly.
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& r : Received("firebase")) n += r.name == event ? 1 : 0;
        return n;
    }
    // Counts lines and not occurrences: a line that holds the fragment twice still adds one.
    int LogLines(const std::string& fragment) {
        int n = 0;
        for (const auto& line : engine().log().Lines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    std::shared_ptr<VariablesAddressBook> book;
    std::shared_ptr<MainGameSaveData> record;
    std::shared_ptr<const SkeletonData> data;
    // Made together with the fixture, so it already exists when BuildScreen hands it to the panel.
    std::shared_ptr<ClaimCoinCollectionEvent> claimed = std::make_shared<ClaimCoinCollectionEvent>();
    Ref<ScreenPartyMonsters> screen;
    Ref<TapDanceInParty> meter;
};

}  // namespace PartyRig
