// The party screen and the collection pieces it is built from: the room list, the clone pool and
// places, the gift and its panel, the tap meter and the home button.

#include <gtest/gtest.h>

#include <string>

#include "PartyRig.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using PartyRig::PartyTest;

// --- the room list ---------------------------------------------------------------------------

struct RoomsCase {
    const char* name;
    int rooms;
    // List indexes counted from 0 in the finished list, so placeholders that are already in it
    // count too.
    std::vector<int> positions;
    bool nativeOff;
    std::string shown;  // R real, P placeholder
    // Only a negative position logs the counted line; one past the end is dropped without it.
    int warnings;       // positions refused with a line
};

// Lets gtest print the case by name instead of dumping the bytes of the struct. It has to stay in
// the namespace of RoomsCase to be found.
std::ostream& operator<<(std::ostream& out, const RoomsCase& c) { return out << c.name; }

// PartyTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PartyRooms : public PartyTest, public ::testing::WithParamInterface<RoomsCase> {};

// Opens the screen on a given number of rooms and spells the resulting list as letters, so order,
// length and the closing placeholder are checked in one comparison.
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
    // The strip has to offer as many items as the list has entries, placeholders included.
    EXPECT_EQ(screen->scrollCharParty->GetItemCount(), static_cast<int>(c.shown.size()));
    // Without rooms, entry 0 is the placeholder and the record has no first room to compare with.
    if (c.rooms > 0) {
        EXPECT_EQ(screen->ListCharacterOwner[0]->baseCharacter, record->listCharacterSave[0]) << "shared, not copied";
    }
}

// Traced for five rooms with positions 2 and 5: rooms take indexes 0, 1, 3, 4 and 6, placeholders
// take 2 and 5, and the closing one takes 7. With native ads off even the closing placeholder is
// left out. The index serves as the test name because gtest does not accept names with spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, PartyRooms,
    ::testing::Values(RoomsCase{"five rooms, positions 2 and 5", 5, {2, 5}, false, "RRPRRPRP", 0},
                      RoomsCase{"native ads off", 5, {2, 5}, true, "RRRRR", 0},
                      RoomsCase{"no room", 0, {2, 5}, false, "P", 0},
                      RoomsCase{"a position past the count is skipped", 1, {3}, false, "RP", 0},
                      RoomsCase{"a negative position is skipped with a line", 2, {-1, 1}, false, "RPRP", 1}),
    [](const auto& info) { return std::to_string(info.index); });

// The stored selection is an index into the mixed list, so it can land on a placeholder when the
// positions change. The screen then falls back to the first real room and writes that index back.
TEST_F(PartyTest, AStoredRoomOnAPlaceholderOpensTheFirstRealRoomAndStoresIt) {
    Begin({}, {1});
    AddRoom("3", 2);
    AddRoom("4", 1);
    GameData::SetRoomSelected(1);  // the placeholder after room "3"
    Open();
    EXPECT_EQ(GameData::RoomSelected(), 0);
    EXPECT_EQ(screen->mainChar->_cacheBaseSkin(), "3");
    // Room "3" has two looks and room "4" has one, so the number of clones also tells which room
    // was built.
    EXPECT_EQ(screen->listCloneCharActive.size(), 2u);
}

TEST_F(PartyTest, APressOnAPlaceholderCellPutsTheBorderOnTheRoomItShows) {
    Begin({}, {1});
    AddRoom("3", 2);
    AddRoom("4", 1);  // the strip: R0 P R1 P
    // The selection starts on room "4", so the press on the placeholder has a border to move away.
    GameData::SetRoomSelected(2);
    Open();
    Frames(1);
    const auto& list = screen->scrollCharParty->scrollList;
    // CellFor takes the index in the mixed list: 0 and 2 are rooms, 1 and 3 are placeholders.
    auto cellOf = [&](int i) { return list->CellFor(i)->GetComponent<CharacterCollectionItem>(); };
    ASSERT_TRUE(cellOf(2)->Selected);
    cellOf(1)->OnChooseCharacter();
    EXPECT_EQ(GameData::RoomSelected(), 0) << "the placeholder shows the first real room";
    EXPECT_EQ(screen->mainChar->_cacheBaseSkin(), "3");
    // All four cells are checked, because the pressed placeholder and the formerly selected cell
    // must both end up without a border.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cellOf(i)->Selected, i == 0) << "cell " << i;
        EXPECT_EQ(cellOf(i)->border->activeSelf(), i == 0) << "cell " << i;
    }
    EXPECT_EQ(screen->currentRoomSelected(), cellOf(0));
    // Cell 0 can only lose its border here if the press before recorded it, and not the pressed
    // placeholder, as the selected cell.
    cellOf(2)->OnChooseCharacter();
    EXPECT_FALSE(cellOf(0)->border->activeSelf()) << "the next choice moves the border on as usual";
    EXPECT_TRUE(cellOf(2)->border->activeSelf());
}

// --- clones ----------------------------------------------------------------------------------

TEST_F(PartyTest, ClonesArePooledBetweenRooms) {
    // The rooms need 5, 3 and 7 clones. Going from 5 to 3 parks two slots, and going from 3 to 7
    // takes those two back and makes two more.
    Begin();
    AddRoom("1", 5);
    AddRoom("2", 3);
    AddRoom("3", 7);
    Open();
    ASSERT_EQ(screen->listCloneCharActive.size(), 5u);
    // A copy of the list, so the five original slots can still be recognised after the screen has
    // rearranged its own.
    const auto first = screen->listCloneCharActive;
    GameData::SetRoomSelected(1);
    // InitCharacter reads the stored selection, so the new index has to be set before it is
    // called.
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

// A clone without a stored place gets one near the centre, and its text keeps whole numbers only.
// The next opening reads that text, so the clone then stands on the whole numbers and not on the
// original fractions.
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
        // The cast cuts towards zero: a place of (12.7, -3.9) is stored as "12_-3".
        EXPECT_EQ(stored, std::to_string(static_cast<int>(p.x)) + "_" + std::to_string(static_cast<int>(p.y)));
        places.push_back({static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y)), 0.f});
    }
    screen->Hide();
    Open();
    for (auto& slot : screen->listCloneCharActive) {
        EXPECT_EQ(slot->transform().localPosition, places[static_cast<std::size_t>(slot->index)]);
    }
}

// Unreadable text must neither stop the opening nor stay in the store: the slot gets a fresh
// place, and that place replaces the bad text.
TEST_F(PartyTest, AStoredPlaceThatDoesNotReadGetsANewPlaceThatIsStored) {
    Begin();
    AddRoom("1", 5);
    // Each text fails in its own way: no separator, nothing after it, nothing before it, a comma
    // inside a number, and a word that some number parsers would accept as a float.
    const char* bad[] = {"abc", "12_", "_7", "1,5_2", "nan_3"};
    for (int i = 0; i < 5; ++i) GameData::SetCloneCharPos("1", std::to_string(i), bad[i]);
    Open();
    for (auto& slot : screen->listCloneCharActive) {
        const std::string stored = GameData::GetCloneCharPos("1", std::to_string(slot->index));
        Vector2 read;
        // An assertion and not an expectation, because the comparisons below mean nothing if the
        // text was not read.
        ASSERT_TRUE(ScreenPartyMonsters::ConvertPos(stored, read)) << stored;
        // The clone itself keeps its fractions on this opening, so it is cut to whole numbers
        // before it is compared with the stored text.
        EXPECT_EQ(static_cast<float>(static_cast<int>(slot->transform().localPosition.x)), read.x);
        EXPECT_EQ(static_cast<float>(static_cast<int>(slot->transform().localPosition.y)), read.y);
        EXPECT_LT(slot->transform().localPosition.Magnitude(), 100.f);
    }
    // One line for each of the five bad texts.
    EXPECT_EQ(LogLines("does not read as two numbers"), 5);
}

// Later siblings are drawn in front, so the clones are sorted from the highest y to the lowest.
TEST_F(PartyTest, DrawingOrderPutsTheLowestCloneInFront) {
    Begin();
    AddRoom("1", 3);
    // The y values of slots 0, 1 and 2 are -50, 40 and 10, which gives the order 1, 2, 0 from back
    // to front.
    const char* places[] = {"0_-50", "0_40", "0_10"};
    for (int i = 0; i < 3; ++i) GameData::SetCloneCharPos("1", std::to_string(i), places[i]);
    Open();
    std::vector<int> order;
    for (auto& slot : screen->listCloneCharActive) order.push_back(slot->index);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    // The list and the sibling order have to agree, not just the list.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->listCloneCharActive[static_cast<std::size_t>(i)]->transform().GetSiblingIndex(), i);
}

// --- gifts -----------------------------------------------------------------------------------

TEST_F(PartyTest, AGiftIsPaidWithItsClaimAndCollectingShowsItOnce) {
    Begin();
    // Two looks with one gift: slot 0 offers the claim button and slot 1 must not.
    auto room = AddRoom("1", 2, /*gifts=*/1);
    GameData::SetGold(100);
    Open();
    Frames(1);
    auto cell = screen->currentRoomSelected();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->notice->activeSelf());
    Ref<SlotItemCharacterCollection> gifted;
    // Slots are picked by their index and not by their place in the list, since the list is sorted
    // for drawing.
    for (auto& slot : screen->listCloneCharActive) {
        EXPECT_EQ(slot->btnClaim->GetGameObject().activeSelf(), slot->index == 0);
        if (slot->index == 0) gifted = slot;
    }
    ASSERT_TRUE(gifted);
    gifted->btnClaim->Press();
    // The flag is cleared on the room of the record itself, which is why the pointer returned by
    // AddRoom sees it.
    EXPECT_FALSE(room->listItemCharacterTransfer[0]->canClaimData);
    EXPECT_FALSE(gifted->btnClaim->GetGameObject().activeSelf());
    EXPECT_FALSE(gifted->imgGift->activeSelf());
    // That was the room's only gift, so the notice on its strip cell goes out as well.
    EXPECT_FALSE(cell->notice->activeSelf());
    EXPECT_EQ(Count("party_claim_coin"), 1);
    EXPECT_TRUE(screen->panelClaim->GetGameObject().activeSelf());
    // The texts show ten times the stored amount: 20 coins read as 200 here, and a balance of 120
    // reads as 1200 further down.
    EXPECT_EQ(screen->panelClaim->coinShow->text, "+200");
    // The claim itself has stored the coins with the cleared flag: an app closed now keeps both.
    const auto stored = SaveFile::GetJson(GameManager::kSaveMainGameDataKey, nullptr);
    ASSERT_TRUE(stored.is_object());
    EXPECT_FALSE(stored["listCharacterSave"][0]["listItemCharacterTransfer"][0]["canClaimData"].get<bool>());
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 120);

    int raised = 0;
    claimed->OnRaised().Add([&] { ++raised; });
    // Collecting only plays the coins and closes the panel. The 20 coins were added by the claim,
    // so the balance stays at 120 however often this is called.
    screen->panelClaim->CollectionCoin();
    screen->panelClaim->CollectionCoin();  // a double tap
    EXPECT_EQ(GameData::Gold(), 120);
    Seconds(1);
    // Two calls in a row lead to a single closing, so the event is raised once.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(screen->panelClaim->goldTxt->text, "1200");
    screen->panelClaim->CollectionCoin();  // after the close
    EXPECT_EQ(GameData::Gold(), 120);

    // The panel opened again without a claim has nothing to pay.
    screen->OnShowGiftPanel();
    screen->panelClaim->CollectionCoin();
    Seconds(1);
    EXPECT_EQ(GameData::Gold(), 120);
    // The second opening still closes and raises the event, although it paid nothing.
    EXPECT_EQ(raised, 2);
}

TEST_F(PartyTest, APressWhileThePanelClosesPaysNothing) {
    Begin();
    AddRoom("1", 1, 1);
    // From 0, one gift gives exactly 20, so a second payment would show up as 40.
    GameData::SetGold(0);
    Open();
    screen->listCloneCharActive[0]->OnClaimGift();
    screen->panelClaim->CollectionCoin();
    Seconds(0.7);  // the first coin has landed: the panel closes
    screen->panelClaim->CollectionCoin();
    Seconds(1);
    EXPECT_EQ(GameData::Gold(), 20);
}

// The main character stands for the room and not for one of its looks, so it has no gift to claim.
// The press must be turned down before anything is logged as claimed, shown, changed or saved.
TEST_F(PartyTest, AGiftPressOnASlotWithoutALookIsIgnored) {
    Begin();
    auto room = AddRoom("1", 1, 1);
    Open();
    screen->mainChar->OnClaimGift();
    EXPECT_EQ(Count("party_claim_coin"), 0);
    EXPECT_FALSE(screen->panelClaim->GetGameObject().activeSelf());
    EXPECT_EQ(LogLines("a gift press on a slot that shows no look is ignored"), 1);
    // The real gift on look 0 is still there to be claimed from its own slot.
    EXPECT_TRUE(room->listItemCharacterTransfer[0]->canClaimData);
    EXPECT_TRUE(SaveFile::GetJson(GameManager::kSaveMainGameDataKey, nullptr).is_null()) << "nothing saved";
}

// --- the selected room cell ------------------------------------------------------------------

TEST_F(PartyTest, TheSelectedCellCountsAsGoneOnceTheStripsRefillDestroysIt) {
    Begin();
    AddRoom("1", 1, 1);
    AddRoom("2", 1, 1);
    Open();
    // Held across the refill on purpose, to see when the Ref stops counting as alive.
    auto old = screen->currentRoomSelected();
    ASSERT_TRUE(old);
    // Reopening in the same frame: the strip destroys the old cells at the end of the frame.
    screen->Show();
    EXPECT_TRUE(old) << "the old cell finishes the frame";
    auto now = screen->currentRoomSelected();
    ASSERT_TRUE(now);
    // Show has already moved the selection to a cell of the new strip, without waiting for the
    // frame to end.
    EXPECT_NE(now, old);
    // The new cells go too: a gift claimed in that frame finds no selected cell and skips it.
    screen->scrollCharParty->InitData(screen->ListCharacterOwner);
    // Points the selection back at a cell the refill has just given up. The getter must report
    // none, although the object itself lasts until the end of the frame.
    screen->SetCurrentRoomSelected(now);
    EXPECT_FALSE(screen->currentRoomSelected());
    // The claim goes through without a selected cell and just has no notice to update.
    screen->listCloneCharActive[0]->OnClaimGift();
    EXPECT_EQ(Count("party_claim_coin"), 1);
    // Refreshing with an empty Ref has to be harmless too.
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
    // No native positions are set, so the strip is room, room, placeholder, and index 1 is room
    // "2".
    auto second = screen->scrollCharParty->scrollList->CellFor(1)->GetComponent<CharacterCollectionItem>();
    ASSERT_TRUE(first && second);
    second->OnChooseCharacter();
    EXPECT_EQ(GameData::RoomSelected(), 1);
    // The old cell is still alive at this point: choosing a room moves the mark between cells and
    // does not refill the strip.
    EXPECT_FALSE(first->Selected);
    EXPECT_FALSE(first->border->activeSelf());
    EXPECT_TRUE(second->Selected);
    EXPECT_EQ(screen->currentRoomSelected(), second);
    EXPECT_EQ(screen->mainChar->_cacheBaseSkin(), "2");
    // Room "2" has three looks against one in room "1", so the count shows that the clones were
    // rebuilt.
    EXPECT_EQ(screen->listCloneCharActive.size(), 3u);
}

TEST_F(PartyTest, CoinTextsAtTheTopOfIntShowTheLargestAmount) {
    Begin();
    AddRoom("1", 1, /*gifts=*/1);
    // Both the reward and the balance are set to the largest int, so multiplying by ten for
    // display would overflow.
    GameConfig::Instance()->coinRewardCollectionPerChar = std::numeric_limits<int>::max();
    GameData::SetGold(std::numeric_limits<int>::max());
    Open();
    Frames(1);
    // Ten times the balance does not fit into an int, so the text stops at 2147483647 and does not
    // wrap to a negative number.
    EXPECT_EQ(screen->coinBar->txtCoin->text, "2147483647");
    screen->OnShowGiftPanel();
    EXPECT_EQ(screen->panelClaim->coinShow->text, "+" + GameConfig::FomatText(std::numeric_limits<int>::max()));
    screen->panelClaim->SetGoldText(std::numeric_limits<int>::max());
    Seconds(1);
    EXPECT_EQ(screen->panelClaim->goldTxt->text, "2147483647");
}

// --- the tap meter ---------------------------------------------------------------------------

TEST_F(PartyTest, TapsSpeedTheDanceUpAndItDecaysBack) {
    Begin();
    AddRoom("1", 2);
    Open();
    Frames(1);
    // Press and release fall into separate frames, so each round is seen as one complete tap.
    for (int i = 0; i < 10; ++i) {
        PointerInput::Down({5.f, 5.f});
        Frames(1);
        PointerInput::Up({5.f, 5.f});
        Frames(1);
    }
    EXPECT_NEAR(meter->currentTimescale, 1.25f, 1e-5);
    // The meter passes its speed on to the clones on show, so their animations must run at the
    // same 1.25.
    for (auto& slot : screen->listCloneCharActive) EXPECT_NEAR(slot->skeletonGraphic->animationState().timeScale(), 1.25f, 1e-5);
    Seconds(2);
    // Compared exactly, because the decay has to end on the default itself and not merely close to
    // it.
    EXPECT_EQ(meter->currentTimescale, 1.f);
    EXPECT_FALSE(meter->up);
}

TEST_F(PartyTest, ATapMeterSpeedOutsideItsTableReadsTheTableEnds) {
    Begin();
    AddRoom("1", 1);
    Open();
    Frames(1);
    // A speed above the table uses its last entry: 2.5 plus 0.1 gives 2.6. The maximum is raised
    // to 3 so that it does not cut the result.
    meter->step = {0.1f};
    meter->maxTimescale = 3.f;
    meter->currentTimescale = 2.5f;  // index 3 of a one-entry table
    PointerInput::Down({5.f, 5.f});
    Frames(1);
    PointerInput::Up({5.f, 5.f});
    EXPECT_NEAR(meter->currentTimescale, 2.6f, 1e-5);
    // Two different steps show which end is read: 0.2 plus the first entry gives 0.3, while the
    // second entry would give 0.4.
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
    // Registers a scene that can be loaded by name and holds nothing of the party screen.
    engine().buildList.push_back({"Home", [] { GameObject::Create("HomeRoot"); }});
    Open();
    // A copy of the Ref, since Open overwrites the member and the two are compared at the end.
    const auto first = screen;
    screen->OnClickBtnHome();
    // The home button hides the screen and keeps the object, so the next opening can show the same
    // one.
    EXPECT_FALSE(first->GetGameObject().activeSelf());
    SceneManager::LoadScene("Home");
    Frames(2);
    // The screen has to outlive the scene change; a destroyed object would make this Ref false.
    ASSERT_TRUE(first);
    Open();
    EXPECT_EQ(screen, first);
    EXPECT_TRUE(first->GetGameObject().activeSelf());
}

// The home button acts differently depending on where the screen was opened from: without a level
// it starts the home playlist, and over a won level it lets the dance take taps again.
TEST_F(PartyTest, HomeFromTheDanceGivesItsTapsBackAndFromHomeRestartsTheHomeMusic) {
    Begin();
    AddRoom("1", 1);
    GameData::SetMusicPartySelected(7);
    Open();
    EXPECT_TRUE(screen->GetGameObject().GetComponentInChildren<AudioSource>()->isPlaying());
    // Registered before the press, because the press is what starts this playlist.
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
    // Taps are switched off first, so that finding them on afterwards can only come from the home
    // button.
    endGame->SetCanTap(false);
    Open();
    screen->OnClickBtnHome();
    EXPECT_TRUE(endGame->tapToDance->CanTap);
}

TEST_F(PartyTest, HomeGoesThroughThePacingGateOnce) {
    // All pacing values are zero, so neither a step count nor a waiting time holds the
    // interstitial back.
    Begin({{"ad_inters_step", "0"}, {"ad_inters_time_interval", "0"}, {"ad_inters_time_reduce_reward", "0"},
           {"ad_inters_time_play_to_show", "0"}, {"ad_inters_time_first_open_to_show", "0"}});
    GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
    AddRoom("1", 1);
    // Opening five times before one press would reveal a button that gains another listener with
    // each opening: there would be more than one show.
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
    // The rig sets no picker prefabs, so the click is still counted as an event and the missing
    // picker is only logged.
    screen->BtnTheme->Press();
    screen->BtnMusic->Press();
    EXPECT_EQ(Count("party_theme_click"), 1);
    EXPECT_EQ(Count("party_music_click"), 1);
    EXPECT_EQ(LogLines("no theme picker in this build"), 1);
    EXPECT_EQ(LogLines("no music picker in this build"), 1);
    int shown = 0;
    // Replaces the step that displays a picker with a counter, so the test needs no real popup.
    screen->showPicker = [&](Ref<GameObject>) { ++shown; };
    screen->prefPopupTheme = Template("UI/ThemeTest", [] { return GameObject::Create("PopupTheme"); });
    screen->BtnTheme->Press();
    // The second press asks for the picker again, so the counter reaches two.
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
    // The collection has no theme 9. The wall's picture is cleared and the table hidden, so
    // nothing of theme 0 stays behind.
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
    // BuildCell leaves the skeleton graphic out, so one is added here to see which animation a
    // real room starts.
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
    // The cell shares the room, so CheckNoti sees the cleared flag without another setData.
    room->listItemCharacterTransfer[0]->canClaimData = false;
    cell->CheckNoti();
    EXPECT_FALSE(cell->notice->activeSelf());
}

// Asking for the animation that is already playing must return the running entry, so that a
// repeated request does not make the dance jump back to its start.
TEST_F(PartyTest, ASlotKeepsAPlayingDanceAndIgnoresAnAnimationPastItsThree) {
    Begin();
    auto slot = BuildSlot()->GetComponent<SlotItemCharacterCollection>();
    slot->SetMainData("1");
    auto entry = SlotItemCharacterCollection::PlayAnimation(slot->skeletonGraphic, "dance", 0, true);
    Seconds(0.5);
    int called = 0;
    // The callback belongs to a request that started nothing, so it is not called at this point.
    auto again = SlotItemCharacterCollection::PlayAnimation(slot->skeletonGraphic, "dance", 0, true, [&] { ++called; });
    EXPECT_EQ(again, entry);
    EXPECT_EQ(called, 0);
    EXPECT_GT(again->trackTime(), 0.4f) << "not restarted";
    // The valid indexes are 0 to 2, so 3 leaves the current dance running.
    slot->ChangeAnimation(3);
    EXPECT_EQ(slot->skeletonGraphic->animationState().GetCurrent(0)->animationName(), "dance");
    slot->ChangeAnimation(1);
    EXPECT_EQ(slot->skeletonGraphic->animationState().GetCurrent(0)->animationName(), slot->animations[1]);
    // An empty graphic gives an empty entry back.
    EXPECT_FALSE(SlotItemCharacterCollection::PlayAnimation({}, "dance", 0, true));
}

}  // namespace
