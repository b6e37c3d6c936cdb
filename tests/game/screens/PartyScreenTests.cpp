// The party screen and the collection pieces it is built from: the room list, the clone pool and
// places, hold and drag, the gift and its panel, the tap meter and the home button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {

using namespace Platform;
using namespace Plumvale;

std::shared_ptr<const SkeletonData> MonsterData() {
    std::vector<Skin> skins;
    for (const char* name : {"char/1", "char/2", "char/3", "body_1", "eye_1"}) {
        Skin skin(name);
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

// A small party screen laid out in screen pixels: the clone parent at the screen's centre, a
// drag box of 600 x 600 around it, a hold delay of 0.3 s, a full-screen picture drawn above the
// clones, the strip, the gift panel and the coin counter.
class PartyTest : public Testing::AdsTest {
protected:
    void Begin(std::map<std::string, std::string> remote = {}, std::vector<int> nativePositions = {}) {
        for (const auto& [key, value] : remote) Sdk::Firebase::Simulation().remoteValues[key] = value;
        StartAds(Tevo::AdNetwork::Admob, Tevo::AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);
        book = LoadAsset<VariablesAddressBook>(nlohmann::json::object(), "VariablesAddressBook");
        LoadAsset<GameConfig>(nlohmann::json{{"IndexNativeParty", nativePositions}, {"coinRewardCollectionPerChar", 20}},
                              "GameConfig");
        LoadAsset<PartyThemeCollection>(
            nlohmann::json{{"partyThemes", nlohmann::json::array({{{"id", 0}, {"themeBG", "bg0"}, {"sprTable", "t0"}}})},
                           {"partyMusics", nlohmann::json::array({{{"id", 7}, {"musicClip", "Audio/Party/seven"}}})}},
            "PartyThemeCollection");
        // The manager loads the stored (empty) collection when it is made; the test's comes after.
        GameManager::Instance();
        record = std::make_shared<MainGameSaveData>();
        book->mainGameSaveDataVariable->SetValue(record);
        data = MonsterData();
        Resources::Register("UI/TestParty", [this] { return BuildScreen(); });
        GameManager::Instance()->prefScreenParty = Resources::Load("UI/TestParty");
    }

    std::shared_ptr<CharacterSaveInfo> AddRoom(const std::string& id, int looks, int gifts = 0) {
        auto room = std::make_shared<CharacterSaveInfo>();
        room->baseCharacterID = id;
        for (int i = 0; i < looks; ++i) {
            auto look = std::make_shared<ItemCharacterData>();
            look->bodySkinId = "body_1";
            look->eyeSkinId = "eye_1";
            look->canClaimData = i < gifts;
            room->listItemCharacterTransfer.push_back(look);
        }
        record->listCharacterSave.push_back(room);
        return room;
    }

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
        const Ref<SlotItemCharacterCollection> self = slot;
        slot->btnClaim->onClick.AddListener([self] { if (self) self->OnClaimGift(); });
        return go;
    }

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

    Ref<GameObject> BuildScreen() {
        auto go = GameObject::Create("Party");
        go->AddComponent<Canvas>();
        auto screen = go->AddComponent<ScreenPartyMonsters>();
        screen->cameraParty = GameObject::Create("Camera", go)->AddComponent<Camera>();
        screen->MainSlot = GameObject::Create("MainSlot", go)->transformRef();
        screen->CloneSlotActive = GameObject::Create("CloneSlotActive", go)->transformRef();
        auto parked = GameObject::Create("CloneSlotDeactive", go);
        parked->SetActive(false);
        screen->CloneSlotDeactive = parked->transformRef();
        screen->PrefSlotItem = Template("UI/TestSlot", [this] { return BuildSlot(); });
        screen->boxSpawn = {600.f, 600.f};
        screen->timeDelay = 0.3f;
        auto bg = GameObject::Create("Bg", go);
        screen->BgParty = bg->AddComponent<BackGroundParty>();
        screen->BgParty->ImgBackGround = bg->AddComponent<Image>();
        screen->BgParty->ImgTable = GameObject::Create("Table", go)->AddComponent<Image>();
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
        screen->coinBar = coins->AddComponent<CoinBar>();
        screen->coinBar->txtCoin = coins->AddComponent<Text>();
        auto panelObject = GameObject::Create("Panel", go);
        panelObject->SetActive(false);
        auto panel = panelObject->AddComponent<PanelClaimGiftCollection>();
        panel->uiElement = panelObject->AddComponent<VexaEngine::UI::UIElement>();
        panel->coinShow = GameObject::Create("CoinShow", panelObject)->AddComponent<Text>();
        panel->goldTxt = GameObject::Create("GoldTxt", panelObject)->AddComponent<Text>();
        auto fx = GameObject::Create("CoinFX", panelObject);
        fx->SetActive(false);
        panel->coinFX = fx->AddComponent<UIParticleEffect>();
        panel->coinIcon = GameObject::Create("CoinIcon", panelObject)->transformRef();
        panel->claimCoinSuccessEvent = claimed;
        screen->panelClaim = panel;
        // Drawn above the clones and the size of the screen: it must not take the hold.
        auto cover = GameObject::Create("Cover", go);
        cover->transform().sizeDelta = {1080.f, 1920.f};
        cover->AddComponent<Image>();
        auto music = GameObject::Create("Music", go);
        auto audio = music->AddComponent<AudioManager>();
        audio->audioSource = music->AddComponent<AudioSource>();
        audio->winClip = {AudioClip{"Audio/win"}};
        meter = go->AddComponent<TapDanceInParty>();
        return go;
    }

    Ref<ScreenPartyMonsters> Open() {
        ScreenPartyMonsters::Open();
        screen = ScreenPartyMonsters::InstanceRaw();
        return screen;
    }

    Vector2 Centre() const { return screen->CloneSlotActive->position().xy(); }
    Vector2 WorldOf(const Ref<SlotItemCharacterCollection>& slot) const { return slot->transform().position().xy(); }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& r : Received("firebase")) n += r.name == event ? 1 : 0;
        return n;
    }
    int LogLines(const std::string& fragment) {
        int n = 0;
        for (const auto& line : engine().log().Lines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    std::shared_ptr<VariablesAddressBook> book;
    std::shared_ptr<MainGameSaveData> record;
    std::shared_ptr<const SkeletonData> data;
    std::shared_ptr<ClaimCoinCollectionEvent> claimed = std::make_shared<ClaimCoinCollectionEvent>();
    Ref<ScreenPartyMonsters> screen;
    Ref<TapDanceInParty> meter;
};

// --- the room list ---------------------------------------------------------------------------

struct RoomsCase {
    const char* name;
    int rooms;
    std::vector<int> positions;
    bool nativeOff;
    std::string shown;  // R real, P placeholder
    int warnings;       // positions refused with a line
};

std::ostream& operator<<(std::ostream& out, const RoomsCase& c) { return out << c.name; }

class PartyRooms : public PartyTest, public ::testing::WithParamInterface<RoomsCase> {};

TEST_P(PartyRooms, PlaceholdersGoWhereTheTuningSaysAndTheListEndsWithOne) {
    const auto& c = GetParam();
    Begin(c.nativeOff ? std::map<std::string, std::string>{{"ad_native_active", "false"}} : std::map<std::string, std::string>{},
          c.positions);
    for (int i = 0; i < c.rooms; ++i) AddRoom(std::to_string(i + 1), 1);
    Open();
    std::string shown;
    for (const auto& room : screen->ListCharacterOwner) shown += room->IsNative() ? "P" : "R";
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(LogLines("is below 0; skipped"), c.warnings);
    EXPECT_EQ(screen->scrollCharParty->GetItemCount(), static_cast<int>(c.shown.size()));
    if (c.rooms > 0) {
        EXPECT_EQ(screen->ListCharacterOwner[0]->baseCharacter, record->listCharacterSave[0]) << "shared, not copied";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PartyRooms,
    ::testing::Values(RoomsCase{"five rooms, positions 2 and 5", 5, {2, 5}, false, "RRPRRPRP", 0},
                      RoomsCase{"native ads off", 5, {2, 5}, true, "RRRRR", 0},
                      RoomsCase{"no room", 0, {2, 5}, false, "P", 0},
                      RoomsCase{"a position past the count is skipped", 1, {3}, false, "RP", 0},
                      RoomsCase{"a negative position is skipped with a line", 2, {-1, 1}, false, "RPRP", 1}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PartyTest, AStoredRoomOnAPlaceholderOpensTheFirstRealRoomAndStoresIt) {
    Begin({}, {1});
    AddRoom("3", 2);
    AddRoom("4", 1);
    GameData::SetRoomSelected(1);  // the placeholder after room "3"
    Open();
    EXPECT_EQ(GameData::RoomSelected(), 0);
    EXPECT_EQ(screen->mainChar->_cacheBaseSkin(), "3");
    EXPECT_EQ(screen->listCloneCharActive.size(), 2u);
}

// --- clones ----------------------------------------------------------------------------------

TEST_F(PartyTest, ClonesArePooledBetweenRooms) {
    Begin();
    AddRoom("1", 5);
    AddRoom("2", 3);
    AddRoom("3", 7);
    Open();
    ASSERT_EQ(screen->listCloneCharActive.size(), 5u);
    const auto first = screen->listCloneCharActive;
    GameData::SetRoomSelected(1);
    screen->InitCharacter();
    EXPECT_EQ(screen->listCloneCharActive.size(), 3u);
    EXPECT_EQ(screen->listCloneCharDeactive.size(), 2u);
    for (auto& parked : screen->listCloneCharDeactive) EXPECT_EQ(parked->transform().parent(), screen->CloneSlotDeactive);
    GameData::SetRoomSelected(2);
    screen->InitCharacter();
    EXPECT_EQ(screen->listCloneCharActive.size(), 7u);
    EXPECT_TRUE(screen->listCloneCharDeactive.empty());
    int reused = 0;
    for (auto& slot : screen->listCloneCharActive) reused += std::count(first.begin(), first.end(), slot) > 0 ? 1 : 0;
    EXPECT_EQ(reused, 5) << "two parked and three shown slots came back before two new ones were made";
}

TEST_F(PartyTest, AFirstOpeningStoresWholeNumbersAndTheNextPutsClonesBack) {
    Begin();
    AddRoom("1", 3);
    Open();
    std::vector<Vector3> places;
    for (int i = 0; i < 3; ++i) {
        const auto& slot = screen->listCloneCharActive[static_cast<std::size_t>(i)];
        const Vector3 p = slot->transform().localPosition;
        EXPECT_LT(p.Magnitude(), 100.f);
        const std::string stored = GameData::GetCloneCharPos("1", std::to_string(slot->index));
        EXPECT_EQ(stored, std::to_string(static_cast<int>(p.x)) + "_" + std::to_string(static_cast<int>(p.y)));
        places.push_back({static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y)), 0.f});
    }
    screen->Hide();
    Open();
    for (auto& slot : screen->listCloneCharActive) {
        EXPECT_EQ(slot->transform().localPosition, places[static_cast<std::size_t>(slot->index)]);
    }
}

TEST_F(PartyTest, AStoredPlaceThatDoesNotReadGetsANewPlaceThatIsStored) {
    Begin();
    AddRoom("1", 5);
    const char* bad[] = {"abc", "12_", "_7", "1,5_2", "nan_3"};
    for (int i = 0; i < 5; ++i) GameData::SetCloneCharPos("1", std::to_string(i), bad[i]);
    Open();
    for (auto& slot : screen->listCloneCharActive) {
        const std::string stored = GameData::GetCloneCharPos("1", std::to_string(slot->index));
        Vector2 read;
        ASSERT_TRUE(ScreenPartyMonsters::ConvertPos(stored, read)) << stored;
        EXPECT_EQ(static_cast<float>(static_cast<int>(slot->transform().localPosition.x)), read.x);
        EXPECT_EQ(static_cast<float>(static_cast<int>(slot->transform().localPosition.y)), read.y);
        EXPECT_LT(slot->transform().localPosition.Magnitude(), 100.f);
    }
    EXPECT_EQ(LogLines("does not read as two numbers"), 5);
}

TEST_F(PartyTest, DrawingOrderPutsTheLowestCloneInFront) {
    Begin();
    AddRoom("1", 3);
    const char* places[] = {"0_-50", "0_40", "0_10"};
    for (int i = 0; i < 3; ++i) GameData::SetCloneCharPos("1", std::to_string(i), places[i]);
    Open();
    std::vector<int> order;
    for (auto& slot : screen->listCloneCharActive) order.push_back(slot->index);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->listCloneCharActive[static_cast<std::size_t>(i)]->transform().GetSiblingIndex(), i);
}

// --- hold and drag ---------------------------------------------------------------------------

TEST_F(PartyTest, AHeldCloneIsDraggedAndItsExactDropPlaceIsStored) {
    Begin();
    AddRoom("1", 2);
    GameData::SetCloneCharPos("1", "0", "0_0");
    GameData::SetCloneCharPos("1", "1", "-200_-200");
    Open();
    Frames(1);
    auto slot = screen->listCloneCharActive[0]->index == 0 ? screen->listCloneCharActive[0] : screen->listCloneCharActive[1];
    PointerInput::Down(WorldOf(slot));
    Frames(1);
    EXPECT_FALSE(screen->currentSelect) << "not before the hold delay";
    Seconds(0.35);
    ASSERT_EQ(screen->currentSelect, slot) << "the full-screen picture above does not take the hold";
    EXPECT_TRUE(LogContains("check_char_click"));
    EXPECT_TRUE(slot->AnimHold->activeSelf());
    const Vector2 to = Centre() + Vector2{120.5f, 33.25f};
    PointerInput::Move(to);
    Frames(1);
    PointerInput::Up(to);
    Frames(1);
    EXPECT_FALSE(screen->currentSelect);
    EXPECT_TRUE(LogContains("check_char_release"));
    EXPECT_EQ(GameData::GetCloneCharPos("1", "0"), "120.5_33.25");
    EXPECT_FALSE(slot->AnimHold->activeSelf());
}

TEST_F(PartyTest, LeavingTheBoxDropsTheCloneAtItsLastPlaceInside) {
    Begin();
    AddRoom("1", 1);
    GameData::SetCloneCharPos("1", "0", "0_0");
    Open();
    Frames(1);
    auto slot = screen->listCloneCharActive[0];
    PointerInput::Down(WorldOf(slot));
    Seconds(0.35);
    ASSERT_TRUE(screen->currentSelect);
    PointerInput::Move(Centre() + Vector2{200.f, 0.f});
    Frames(1);
    PointerInput::Move(Centre() + Vector2{400.f, 0.f});  // past the box edge at 300
    Frames(1);
    EXPECT_FALSE(screen->currentSelect);
    EXPECT_EQ(GameData::GetCloneCharPos("1", "0"), "200_0");
    PointerInput::Move(Centre());
    Seconds(0.5);
    EXPECT_FALSE(screen->currentSelect) << "nothing more until the next touch down";
    PointerInput::Up(Centre());
}

TEST_F(PartyTest, AShortTouchAndTheMainMonsterPickNothing) {
    Begin();
    AddRoom("1", 1);
    GameData::SetCloneCharPos("1", "0", "0_0");
    Open();
    Frames(1);
    PointerInput::Down(Centre());
    Seconds(0.1);
    PointerInput::Up(Centre());
    Seconds(0.5);
    EXPECT_FALSE(LogContains("check_char_click"));
    PointerInput::Down(screen->mainChar->transform().position().xy() + Vector2{0.f, 2000.f});
    screen->mainChar->GetGameObject().transform().localPosition = {0.f, 400.f, 0.f};
    PointerInput::Move(screen->mainChar->transform().position().xy());
    Seconds(0.5);
    EXPECT_FALSE(screen->currentSelect) << "the main monster cannot be moved";
    PointerInput::Up({0.f, 0.f});
}

// --- gifts -----------------------------------------------------------------------------------

TEST_F(PartyTest, AGiftIsPaidWithItsClaimAndCollectingShowsItOnce) {
    Begin();
    auto room = AddRoom("1", 2, /*gifts=*/1);
    GameData::SetGold(100);
    Open();
    Frames(1);
    auto cell = screen->currentRoomSelected();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->notice->activeSelf());
    Ref<SlotItemCharacterCollection> gifted;
    for (auto& slot : screen->listCloneCharActive) {
        EXPECT_EQ(slot->btnClaim->GetGameObject().activeSelf(), slot->index == 0);
        if (slot->index == 0) gifted = slot;
    }
    ASSERT_TRUE(gifted);
    gifted->btnClaim->Press();
    EXPECT_FALSE(room->listItemCharacterTransfer[0]->canClaimData);
    EXPECT_FALSE(gifted->btnClaim->GetGameObject().activeSelf());
    EXPECT_FALSE(gifted->imgGift->activeSelf());
    EXPECT_FALSE(cell->notice->activeSelf());
    EXPECT_EQ(Count("party_claim_coin"), 1);
    EXPECT_TRUE(screen->panelClaim->GetGameObject().activeSelf());
    EXPECT_EQ(screen->panelClaim->coinShow->text, "+200");
    // The claim itself has stored the coins with the cleared flag: an app closed now keeps both.
    const auto stored = SaveFile::GetJson(GameManager::kSaveMainGameDataKey, nullptr);
    ASSERT_TRUE(stored.is_object());
    EXPECT_FALSE(stored["listCharacterSave"][0]["listItemCharacterTransfer"][0]["canClaimData"].get<bool>());
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 120);

    int raised = 0;
    claimed->OnRaised().Add([&] { ++raised; });
    screen->panelClaim->CollectionCoin();
    screen->panelClaim->CollectionCoin();  // a double tap
    EXPECT_EQ(GameData::Gold(), 120);
    Seconds(1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(screen->panelClaim->goldTxt->text, "1200");
    screen->panelClaim->CollectionCoin();  // after the close
    EXPECT_EQ(GameData::Gold(), 120);

    // The panel opened again without a claim has nothing to pay.
    screen->OnShowGiftPanel();
    screen->panelClaim->CollectionCoin();
    Seconds(1);
    EXPECT_EQ(GameData::Gold(), 120);
    EXPECT_EQ(raised, 2);
}

TEST_F(PartyTest, APressWhileThePanelClosesPaysNothing) {
    Begin();
    AddRoom("1", 1, 1);
    GameData::SetGold(0);
    Open();
    screen->listCloneCharActive[0]->OnClaimGift();
    screen->panelClaim->CollectionCoin();
    Seconds(0.7);  // the first coin has landed: the panel closes
    screen->panelClaim->CollectionCoin();
    Seconds(1);
    EXPECT_EQ(GameData::Gold(), 20);
}

TEST_F(PartyTest, AGiftPressOnASlotWithoutALookIsIgnored) {
    Begin();
    auto room = AddRoom("1", 1, 1);
    Open();
    screen->mainChar->OnClaimGift();
    EXPECT_EQ(Count("party_claim_coin"), 0);
    EXPECT_FALSE(screen->panelClaim->GetGameObject().activeSelf());
    EXPECT_EQ(LogLines("a gift press on a slot that shows no look is ignored"), 1);
    EXPECT_TRUE(room->listItemCharacterTransfer[0]->canClaimData);
    EXPECT_TRUE(SaveFile::GetJson(GameManager::kSaveMainGameDataKey, nullptr).is_null()) << "nothing saved";
}

// --- the selected room cell ------------------------------------------------------------------

TEST_F(PartyTest, TheSelectedCellCountsAsGoneOnceTheStripsRefillDestroysIt) {
    Begin();
    AddRoom("1", 1, 1);
    AddRoom("2", 1, 1);
    Open();
    auto old = screen->currentRoomSelected();
    ASSERT_TRUE(old);
    // Reopening in the same frame: the strip destroys the old cells at the end of the frame.
    screen->Show();
    EXPECT_TRUE(old) << "the old cell finishes the frame";
    auto now = screen->currentRoomSelected();
    ASSERT_TRUE(now);
    EXPECT_NE(now, old);
    // The new cells go too: a gift claimed in that frame finds no selected cell and skips it.
    screen->scrollCharParty->InitData(screen->ListCharacterOwner);
    screen->SetCurrentRoomSelected(now);
    EXPECT_FALSE(screen->currentRoomSelected());
    screen->listCloneCharActive[0]->OnClaimGift();
    EXPECT_EQ(Count("party_claim_coin"), 1);
    screen->RefreshItem({});
    Frames(1);
    EXPECT_FALSE(screen->currentRoomSelected());
}

TEST_F(PartyTest, ChoosingARoomMovesTheSelectionAndRebuildsTheRoom) {
    Begin();
    AddRoom("1", 1);
    AddRoom("2", 3);
    Open();
    Frames(1);
    auto first = screen->currentRoomSelected();
    auto second = screen->scrollCharParty->scrollList->CellFor(1)->GetComponent<CharacterCollectionItem>();
    ASSERT_TRUE(first && second);
    second->OnChooseCharacter();
    EXPECT_EQ(GameData::RoomSelected(), 1);
    EXPECT_FALSE(first->Selected);
    EXPECT_FALSE(first->border->activeSelf());
    EXPECT_TRUE(second->Selected);
    EXPECT_EQ(screen->currentRoomSelected(), second);
    EXPECT_EQ(screen->mainChar->_cacheBaseSkin(), "2");
    EXPECT_EQ(screen->listCloneCharActive.size(), 3u);
}

// --- the tap meter ---------------------------------------------------------------------------

TEST_F(PartyTest, TapsSpeedTheDanceUpAndItDecaysBack) {
    Begin();
    AddRoom("1", 2);
    Open();
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        PointerInput::Down({5.f, 5.f});
        Frames(1);
        PointerInput::Up({5.f, 5.f});
        Frames(1);
    }
    EXPECT_NEAR(meter->currentTimescale, 1.25f, 1e-5);
    for (auto& slot : screen->listCloneCharActive) EXPECT_NEAR(slot->skeletonGraphic->animationState().timeScale(), 1.25f, 1e-5);
    Seconds(2);
    EXPECT_EQ(meter->currentTimescale, 1.f);
    EXPECT_FALSE(meter->up);
}

TEST_F(PartyTest, ATapMeterSpeedOutsideItsTableReadsTheTableEnds) {
    Begin();
    AddRoom("1", 1);
    Open();
    Frames(1);
    meter->step = {0.1f};
    meter->maxTimescale = 3.f;
    meter->currentTimescale = 2.5f;  // index 3 of a one-entry table
    PointerInput::Down({5.f, 5.f});
    Frames(1);
    PointerInput::Up({5.f, 5.f});
    EXPECT_NEAR(meter->currentTimescale, 2.6f, 1e-5);
    meter->step = {0.1f, 0.2f};
    meter->defaultTimescale = 0.f;
    meter->currentTimescale = 0.2f;  // below 1: a negative index
    PointerInput::Down({5.f, 5.f});
    Frames(1);
    PointerInput::Up({5.f, 5.f});
    EXPECT_NEAR(meter->currentTimescale, 0.3f, 1e-5);
}

// --- buttons and the screen's life -----------------------------------------------------------

TEST_F(PartyTest, TheScreenSurvivesSceneLoadsAndBothButtonsShowTheSameOne) {
    Begin();
    AddRoom("1", 1);
    engine().buildList.push_back({"Home", [] { GameObject::Create("HomeRoot"); }});
    Open();
    const auto first = screen;
    screen->OnClickBtnHome();
    EXPECT_FALSE(first->GetGameObject().activeSelf());
    SceneManager::LoadScene("Home");
    Frames(2);
    ASSERT_TRUE(first);
    Open();
    EXPECT_EQ(screen, first);
    EXPECT_TRUE(first->GetGameObject().activeSelf());
}

TEST_F(PartyTest, HomeFromTheDanceGivesItsTapsBackAndFromHomeRestartsTheHomeMusic) {
    Begin();
    AddRoom("1", 1);
    GameData::SetMusicPartySelected(7);
    Open();
    EXPECT_TRUE(screen->GetGameObject().GetComponentInChildren<AudioSource>()->isPlaying());
    SoundLibrary::RegisterPlaylist("HomeSound", {AudioClip{"Audio/home"}});
    screen->OnClickBtnHome();
    EXPECT_EQ(SoundLibrary::Playing(), std::vector<std::string>{"Audio/home"});

    // Opened over a won level's dance.
    auto gameplay = GameObject::Create("Gameplay");
    gameplay->AddComponent<GameplayUIController>();
    auto endObject = GameObject::Create("EndGame");
    auto endGame = endObject->AddComponent<UIEndGame>();
    auto tapObject = GameObject::Create("Tap", endObject);
    endGame->tapToDance = tapObject->AddComponent<TapToDance>();
    endGame->SetCanTap(false);
    Open();
    screen->OnClickBtnHome();
    EXPECT_TRUE(endGame->tapToDance->CanTap);
}

TEST_F(PartyTest, HomeGoesThroughThePacingGateOnce) {
    Begin({{"ad_inters_step", "0"}, {"ad_inters_time_interval", "0"}, {"ad_inters_time_reduce_reward", "0"},
           {"ad_inters_time_play_to_show", "0"}, {"ad_inters_time_first_open_to_show", "0"}});
    GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
    AddRoom("1", 1);
    for (int i = 0; i < 5; ++i) Open();
    screen->BtnHome->Press();
    int shows = 0;
    for (auto& r : Received("firebase")) {
        if (r.name == "show_interstitial") {
            ++shows;
            EXPECT_EQ(Sdk::ToText(*Testing::Param(r, "position")), "party_backhome");
        }
    }
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(screen->GetGameObject().activeSelf());
}

TEST_F(PartyTest, ThePickerButtonsLogTheirClickAndSayWhenNoPickerIsThere) {
    Begin();
    AddRoom("1", 1);
    Open();
    screen->BtnTheme->Press();
    screen->BtnMusic->Press();
    EXPECT_EQ(Count("party_theme_click"), 1);
    EXPECT_EQ(Count("party_music_click"), 1);
    EXPECT_EQ(LogLines("no theme picker in this build"), 1);
    EXPECT_EQ(LogLines("no music picker in this build"), 1);
    int shown = 0;
    screen->showPicker = [&](Ref<GameObject>) { ++shown; };
    screen->prefPopupTheme = Template("UI/ThemeTest", [] { return GameObject::Create("PopupTheme"); });
    screen->BtnTheme->Press();
    screen->BtnTheme->Press();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(screen->popupTheme);
    EXPECT_EQ(screen->popupTheme->transform().parent(), screen->PopupContain);
}

TEST_F(PartyTest, ThemeAndMusicComeFromTheStoredIds) {
    Begin();
    AddRoom("1", 1);
    GameData::SetMusicPartySelected(7);
    GameData::SetThemePartySelected(0);
    Open();
    EXPECT_EQ(screen->BgParty->ImgBackGround->sprite, "bg0");
    EXPECT_TRUE(screen->BgParty->ImgTable->GetGameObject().activeSelf());
    EXPECT_EQ(screen->GetGameObject().GetComponentInChildren<AudioSource>()->clip.name, "Audio/Party/seven");
    GameData::SetThemePartySelected(9);
    screen->InitTheme();
    EXPECT_EQ(screen->BgParty->ImgBackGround->sprite, "");
    EXPECT_FALSE(screen->BgParty->ImgTable->GetGameObject().activeSelf());
}

// --- cells and slots on their own ------------------------------------------------------------

TEST_F(PartyTest, APlaceholderCellShowsOnlyItsAdAndARealRoomBringsTheContentBack) {
    Begin();
    auto room = AddRoom("2", 1, 1);
    auto cell = BuildCell()->GetComponent<CharacterCollectionItem>();
    cell->skeletonGraphic = GameObject::Create("Monster", cell->ItemContain)->AddComponent<SkeletonGraphic>();
    cell->skeletonGraphic->skeletonData = data;
    cell->setData(CharacterCollectionData::Placeholder());
    EXPECT_FALSE(cell->ItemContain->activeSelf());
    EXPECT_FALSE(cell->backgroundImage->GetGameObject().activeSelf());
    ASSERT_TRUE(cell->NativeAdsContain);
    EXPECT_TRUE(cell->NativeAdsContain->activeSelf());
    cell->setData(CharacterCollectionData::Of(room));
    EXPECT_TRUE(cell->ItemContain->activeSelf());
    EXPECT_TRUE(cell->backgroundImage->GetGameObject().activeSelf());
    EXPECT_FALSE(cell->NativeAdsContain->activeSelf());
    EXPECT_TRUE(cell->notice->activeSelf());
    EXPECT_EQ(cell->skeletonGraphic->animationState().GetCurrent(0)->animationName(), "idle");
    room->listItemCharacterTransfer[0]->canClaimData = false;
    cell->CheckNoti();
    EXPECT_FALSE(cell->notice->activeSelf());
}

TEST_F(PartyTest, ASlotKeepsAPlayingDanceAndIgnoresAnAnimationPastItsThree) {
    Begin();
    auto slot = BuildSlot()->GetComponent<SlotItemCharacterCollection>();
    slot->SetMainData("1");
    auto entry = SlotItemCharacterCollection::PlayAnimation(slot->skeletonGraphic, "dance", 0, true);
    Seconds(0.5);
    int called = 0;
    auto again = SlotItemCharacterCollection::PlayAnimation(slot->skeletonGraphic, "dance", 0, true, [&] { ++called; });
    EXPECT_EQ(again, entry);
    EXPECT_EQ(called, 0);
    EXPECT_GT(again->trackTime(), 0.4f) << "not restarted";
    slot->ChangeAnimation(3);
    EXPECT_EQ(slot->skeletonGraphic->animationState().GetCurrent(0)->animationName(), "dance");
    slot->ChangeAnimation(1);
    EXPECT_EQ(slot->skeletonGraphic->animationState().GetCurrent(0)->animationName(), slot->animations[1]);
    EXPECT_FALSE(SlotItemCharacterCollection::PlayAnimation({}, "dance", 0, true));
}

}  // namespace
