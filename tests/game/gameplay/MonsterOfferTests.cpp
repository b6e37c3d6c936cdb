// Unlocking a monster with coins or a video, and the monster offer popup.

#include "MonsterSelectRig.h"

namespace {

using namespace MonsterSelectRig;

// --- unlocking ----------------------------------------------------------------------------------

class BuyUnlock : public MonsterSelect, public ::testing::WithParamInterface<int> {};

// Each run goes through the real popup and its cell: the click compares the balance with the price
// of 30, and a purchase takes the coins, stores the unlock under roster position 1 and chooses the
// monster at once.
TEST_P(BuyUnlock, BuyingNeedsThePriceInCoins) {
    const int gold = GetParam();
    // A balance equal to the price is enough: 29 is refused, 30 buys and leaves 0, 31 buys and
    // leaves 1.
    const bool bought = gold >= 30;
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "Bob", UnlockType::Gold, 30)});
    // Before the first play a gold monster shows the select button, so this flag has to be set for
    // the buy button to appear.
    GameData::SetFirstTimePlay(true);
    GameData::SetGold(gold);
    MakeSelectPopup();
    select->Show();
    Frames(1);
    // Checked first so that the click below is one the cell really offers. The flags run in the
    // order select, buy, ads, tick, black.
    ASSERT_EQ(Read(*CellAt(1)), (Shown{false, true, false, false, false}));
    CellAt(1)->OnBuyClick();
    if (bought) {
        EXPECT_EQ(GameData::Gold(), gold - 30);
        EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(1));
        EXPECT_EQ(GameData::GetIDCharacterSelected(), 1);
        // Comparing the whole list also proves that the other hooks stayed silent, NotEnoughGold
        // among them.
        EXPECT_EQ(calls, (Lines{"SetGoldText(" + std::to_string(gold - 30) + ")"}));
        EXPECT_EQ(Read(*CellAt(1)), (Shown{false, false, false, true, false}));
        // Calling back() on an empty vector is undefined, so an empty history has to stop the test
        // here.
        ASSERT_FALSE(SoundLibrary::History().empty());
        EXPECT_EQ(SoundLibrary::History().back(), "Audio/ui_unlock_1");
        // The name starts with the roster position, 1, and not with the monster's id, 11; the
        // display name follows in lower case.
        EXPECT_EQ(Events(), (Lines{"character_unlock_click level_id=0000 position=coin name=1_bob",
                                   "character_unlock_success level_id=0000 position=coin name=1_bob"}));
    } else {
        // A refusal changes no stored state. The -1 read below means that no monster has been
        // chosen.
        EXPECT_EQ(GameData::Gold(), gold);
        EXPECT_FALSE(GameData::GetUnlockCharacterItemUI(1));
        EXPECT_EQ(GameData::GetIDCharacterSelected(), -1);
        EXPECT_EQ(calls, (Lines{"NotEnoughGold"}));
        EXPECT_EQ(Read(*CellAt(1)), (Shown{false, true, false, false, false}));
        EXPECT_EQ(Events(), (Lines{"character_unlock_click level_id=0000 position=coin name=1_bob",
                                   "character_unlock_failed level_id=0000 position=coin name=1_bob status=NotEnoughCoin"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Price30, BuyUnlock, ::testing::Values(29, 30, 31));

// With 7 coins a price of -5 would pass a plain "enough coins" comparison, and 7 - (-5) would
// raise the balance to 12. The refusal therefore has to come before the subtraction.
TEST_F(MonsterSelect, ANegativePriceIsRefused) {
    MakeManager({Entry(0, 10, "a", UnlockType::Gold, -5)});
    GameData::SetFirstTimePlay(true);
    GameData::SetGold(7);
    auto cell = MakeCell();
    // The empty second argument means the cell has no popup behind it, so the refusal does not
    // depend on one.
    cell->InitCell(roster->characterItemUIConfig[0], {});
    cell->OnBuyClick();
    EXPECT_EQ(GameData::Gold(), 7);
    EXPECT_FALSE(GameData::GetUnlockCharacterItemUI(0));
    EXPECT_TRUE(LogContains("CharacterItemUI: monster 0 has a negative price"));
}

struct VideoCase {
    const char* label;
    // Plays the network's reply to the video that was asked for. A plain function pointer is
    // enough because the lambdas in the table capture nothing.
    void (*answer)(ScriptedAdmobAdapter&);
    bool unlocked;
    const char* last;  // the last event
    // Whether the answer itself must lead to a request for another rewarded video.
    bool reloads;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// VideoCase. A failure then names the case by its label.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.label; }

class VideoUnlock : public MonsterSelect, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoUnlock, OneGrantedVideoUnlocksAndChoosesTheMonster) {
    const auto& c = GetParam();
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "Bob", UnlockType::Ads)});
    GameData::SetFirstTimePlay(true);
    MakeSelectPopup();
    select->Show();
    Frames(1);
    CellAt(1)->OnShowRewardAdClick();
    // Drops the calls recorded up to the click, so a LoadRewardedVideo() found later was caused by
    // the answer.
    admob->calls.clear();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(GameData::GetUnlockCharacterItemUI(1), c.unlocked);
    EXPECT_EQ(GameData::GetIDCharacterSelected(), c.unlocked ? 1 : -1);
    const Shown expected = c.unlocked ? Shown{false, false, false, true, false} : Shown{false, false, true, false, false};
    EXPECT_EQ(Read(*CellAt(1)), expected);
    // Exactly two events are allowed, the click and one outcome. An extra failure event from the
    // close that follows a grant would break the comparison.
    EXPECT_EQ(Events(), (Lines{"character_unlock_click level_id=0000 position=video name=1_bob", c.last}));
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.reloads);
}

// A close without a grant counts as SkipVideo, while a close after a grant does not. Of the three
// answers, only AdNotAvailable is followed by a new load.
INSTANTIATE_TEST_SUITE_P(Answers, VideoUnlock, ::testing::Values(
    VideoCase{"reward", [](ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); }, true,
              "character_unlock_success level_id=0000 position=video name=1_bob", false},
    VideoCase{"skip", [](ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, false,
              "character_unlock_failed level_id=0000 position=video name=1_bob status=SkipVideo", false},
    VideoCase{"not available", [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::AdNotAvailable); }, false,
              "character_unlock_failed level_id=0000 position=video name=1_bob status=AdNotAvailable", true}));

// The reward must not depend on the cell that asked for it. The cell is destroyed between click
// and grant, yet position 0 is unlocked and the success event still carries the name 0_a.
TEST_F(MonsterSelect, AVideoGrantedAfterTheCellWentStillUnlocksTheMonster) {
    MakeManager({Entry(0, 10, "a", UnlockType::Ads)});
    GameData::SetFirstTimePlay(true);
    auto cell = MakeCell();
    cell->InitCell(roster->characterItemUIConfig[0], {});
    cell->OnShowRewardAdClick();
    Destroy(cell->gameObject());
    // The frame lets the destroyed cell go before the reward arrives.
    Frames(1);
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(0));
    EXPECT_EQ(Events().back(), "character_unlock_success level_id=0000 position=video name=0_a");
}

// --- the offer ----------------------------------------------------------------------------------

struct MarkerCase {
    const char* label;
    // The marker string before the popup is shown, with one bracketed monster id for each monster
    // offered earlier.
    std::string stored;
    std::vector<int> owned;  // roster positions
    bool offered;
    // A monster id, not a roster position. It is 0 and not compared when nothing is offered.
    int id;  // the monster offered
    std::string after;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.label; }

class OfferMarkers : public MonsterSelect, public ::testing::WithParamInterface<MarkerCase> {};

// The brackets keep ids apart. With "[4][11]" stored, a search for a bare 1 would hit the 11, but
// "[1]" is not found, so id 1 is offered and the string grows to "[4][11][1]".
TEST_P(OfferMarkers, TheFirstPopupMonsterNeitherOwnedNorOfferedIsOfferedOnce) {
    const auto& c = GetParam();
    // Popup-only monsters have ids 1, 4 and 11 at positions 1, 3 and 4.
    MakeManager({Entry(0, 0, "free", kNone), Entry(1, 1, "One", UnlockType::Popup), Entry(2, 2, "gold", UnlockType::Gold),
                 Entry(3, 4, "Four", UnlockType::Popup | UnlockType::Ads), Entry(4, 11, "Eleven", UnlockType::Popup)});
    MakeOfferPopup();
    // Written under its raw key, which ties the test to the key that PopupSkinAdsIdShown() reads.
    PlayerPrefs::SetString("popup_skin_ads_id_shown", c.stored);
    for (int p : c.owned) GameData::SetUnlockCharacterItemUI(p);
    EXPECT_EQ(offer->Show(), c.offered);
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), c.after);
    EXPECT_EQ(OfferOpen(), c.offered);
    if (c.offered) {
        ASSERT_TRUE(offer->characterItemUI);
        EXPECT_EQ(offer->characterItemUI->id, c.id);
        // _id holds the roster position. In the case "id 1 shown" the offered monster has id 4 but
        // sits at position 3, so 3 is expected here.
        EXPECT_EQ(offer->_id, offer->characterItemUI->index);
        EXPECT_EQ(offer->skinName->text, offer->characterItemUI->characterName);
    } else {
        EXPECT_FALSE(offer->characterItemUI);
    }
}

// An owned monster is passed over without a marker: with position 1 owned, id 4 is offered and the
// string becomes "[4]" alone. Id 4 also carries the Ads flag, so having Popup among its flags is
// enough for a monster to be offered.
INSTANTIATE_TEST_SUITE_P(Markers, OfferMarkers, ::testing::Values(
    MarkerCase{"none shown", "", {}, true, 1, "[1]"},
    MarkerCase{"markers are bracketed: [4][11] leaves id 1", "[4][11]", {}, true, 1, "[4][11][1]"},
    MarkerCase{"id 1 shown", "[1]", {}, true, 4, "[1][4]"},
    MarkerCase{"id 1 owned, not marked", "", {1}, true, 4, "[4]"},
    MarkerCase{"all shown", "[1][4][11]", {}, false, 0, "[1][4][11]"},
    MarkerCase{"all owned", "", {1, 3, 4}, false, 0, ""}));

TEST_F(MonsterSelect, NoOfferWithoutPopupMonstersOrRoster) {
    MakeManager({});
    MakeOfferPopup();
    EXPECT_FALSE(offer->Show());
    // The manager holds the same roster object, so replacing its entries here reaches the popup
    // without a new manager. Gold and Ads without Popup still leave nothing to offer.
    roster->characterItemUIConfig = {Entry(0, 0, "a", UnlockType::Gold | UnlockType::Ads)};
    EXPECT_FALSE(offer->Show());
    EXPECT_FALSE(OfferOpen());
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), "");
}

struct TurnCase {
    int count;  // "CountStartGame"
    bool offerAvailable;
    bool offerOpens;
};
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << "count " << c.count << (c.offerAvailable ? "" : ", nothing to offer");
}

class OfferOrSelect : public MonsterSelect, public ::testing::WithParamInterface<TurnCase> {};

// Through the level flow's scene start, wired to the two popups as the gameplay scene wires them.
TEST_P(OfferOrSelect, TheOfferIsTriedOnCounts2And7And12AndOtherwiseTheSelectPopupOpens) {
    const auto& c = GetParam();
    MakeManager({Entry(0, 0, "a", kNone), Entry(1, 1, "b", UnlockType::Popup)});
    // Marks the one popup monster, id 1, as already offered, so Show() has nothing left and
    // returns false.
    if (!c.offerAvailable) GameData::SetPopupSkinAdsIdShown("[1]");
    GameData::SetNumStartGame(c.count);
    MakeOfferPopup();
    MakeSelectPopup();
    {
        Engine::BuildScope scope;
        auto flow = GameObject::Create("GameplayUIController")->AddComponent<GameplayUIController>();
        // The returned value steers the flow: true keeps the select popup closed, while false,
        // also given when there is no offer popup, sends the flow on to it.
        flow->showSkinAdsOffer = [] { auto popup = PopupSkinAds::Instance(); return popup && popup->Show(); };
        flow->showSelectCharacter = [] { if (auto popup = PopupSelectCharacter::Instance()) popup->Show(); };
    }
    Seconds(0.5);
    EXPECT_EQ(OfferOpen(), c.offerOpens);
    EXPECT_EQ(SelectOpen(), !c.offerOpens);
    // 2, 7 and 12 leave a remainder of 2 when divided by 5, while 13 leaves 3.
    const bool tried = c.count % 5 == 2;
    // With nothing to offer, the "[1]" comes from the setup above and must simply remain.
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), tried || !c.offerAvailable ? "[1]" : "")
        << "only a tried offer marks its monster";
}

// Counts 0 to 7 cover a full round of five and the second hit. In the last two cases the offer is
// due but has no monster, so the select popup opens in its place.
INSTANTIATE_TEST_SUITE_P(Counts, OfferOrSelect, ::testing::Values(
    TurnCase{0, true, false}, TurnCase{1, true, false}, TurnCase{2, true, true}, TurnCase{3, true, false},
    TurnCase{4, true, false}, TurnCase{5, true, false}, TurnCase{6, true, false}, TurnCase{7, true, true},
    TurnCase{12, true, true}, TurnCase{13, true, false}, TurnCase{2, false, false}, TurnCase{7, false, false}));

// Closing the offer by hand leads on to the select popup. A claim also closes the offer but does
// not open the other popup, as OfferVideo checks.
TEST_F(MonsterSelect, ClosingTheOfferOpensTheSelectPopup) {
    MakeManager({Entry(0, 0, "a", kNone), Entry(1, 1, "b", UnlockType::Popup)});
    MakeOfferPopup();
    MakeSelectPopup();
    ASSERT_TRUE(offer->Show());
    offer->Close();
    EXPECT_FALSE(OfferOpen());
    EXPECT_TRUE(SelectOpen());
}

struct OfferVideoCase {
    const char* label;
    void (*answer)(ScriptedAdmobAdapter&);
    bool claimed;
    const char* last;
    bool reloads;
};
void PrintTo(const OfferVideoCase& c, std::ostream* os) { *os << c.label; }

class OfferVideo : public MonsterSelect, public ::testing::WithParamInterface<OfferVideoCase> {};

TEST_P(OfferVideo, AGrantedVideoClaimsTheOfferedMonsterAndAFailureLeavesThePopupOpen) {
    const auto& c = GetParam();
    MakeManager({Entry(0, 0, "a", kNone), Entry(1, 5, "Pop Star", UnlockType::Popup)});
    MakeOfferPopup();
    MakeSelectPopup();
    // The number of finished levels becomes the four-digit level_id in the events, here 0006.
    GameData::SetDoneLevelCount(6);
    GameData::SetNumStartGame(7);
    // Position 0 is stored beforehand so that a claim of position 1 that overwrote the choice
    // would show.
    GameData::SetIDCharacterSelected(0);
    manager->SetGameCompleted(true);
    ASSERT_TRUE(offer->Show());
    offer->OnAdRewardClick();
    c.answer(*admob);
    Frames(2);
    // Offer events are named by the monster's id, 5, where the cells' unlock events use the roster
    // position. The space in the name becomes an underscore.
    EXPECT_EQ(Events(), (Lines{"skin_ad_click level_id=0006 name=5_pop_star", c.last}));
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.reloads);
    EXPECT_EQ(GameData::GetUnlockCharacterItemUI(1), c.claimed);
    EXPECT_EQ(OfferOpen(), !c.claimed);
    EXPECT_FALSE(SelectOpen()) << "neither a claim nor a failure opens the select popup";
    if (c.claimed) {
        EXPECT_EQ(calls, (Lines{"SetBodyStartGame(5,body/b5)"})) << "a claim does not start the level";
        EXPECT_EQ(GameData::NumStartGame(), 8);
        // This is the roster position as text; the monster's id is 5.
        EXPECT_EQ(GameData::SelectedCharacterID(), "1");
        EXPECT_EQ(GameData::GetCharacterSelectedCount(1), 1);
        EXPECT_EQ(GameData::GetIDCharacterSelected(), 0) << "the offer leaves the stored choice alone";
        EXPECT_FALSE(manager->GameCompleted()) << "an earlier win does not carry into this level";
    } else {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(GameData::NumStartGame(), 7);
    }
}

// As with the cells, a failed show is followed by a new load and a skip is not.
INSTANTIATE_TEST_SUITE_P(Answers, OfferVideo, ::testing::Values(
    OfferVideoCase{"reward", [](ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); }, true,
                   "skin_ad_success level_id=0006 name=5_pop_star", false},
    OfferVideoCase{"skip", [](ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, false,
                   "skin_ad_failed level_id=0006 name=5_pop_star status=SkipVideo", false},
    OfferVideoCase{"show failed", [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); }, false,
                   "skin_ad_failed level_id=0006 name=5_pop_star status=ShowFailed", true}));

// Adding 1 to INT_MAX or multiplying it by 10 overflows a signed int, which is undefined in C++.
// Each counter and the shown price must therefore stop at 2147483647.
TEST_F(MonsterSelect, CountersAndPricesAtTheTopOfIntStopThere) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 5, "Pop Star", UnlockType::Popup)});
    auto cell = MakeCell();
    cell->InitCell(Entry(3, 7, "Bob", UnlockType::Gold, INT_MAX), {});
    EXPECT_EQ(cell->goldTxt->text, "2147483647") << "the price shown times 10";

    MakeSelectPopup();
    GameData::SetNumStartGame(INT_MAX);
    // The stored key ends in the roster position, here 0, the monster that is chosen below.
    Platform::PlayerPrefs::SetInt("selected_count0", INT_MAX);
    select->Show();
    Frames(1);
    CellAt(0)->OnSelect();
    ASSERT_TRUE(select->BtnPlayGame->Press());
    EXPECT_EQ(GameData::NumStartGame(), INT_MAX);
    EXPECT_EQ(GameData::GetCharacterSelectedCount(0), INT_MAX);

    MakeOfferPopup();
    ASSERT_TRUE(offer->Show());
    offer->OnAdRewardClick();
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    // The claim has to be proven first: the counter already stands at INT_MAX, so the next check
    // would also pass if nothing had been claimed.
    ASSERT_TRUE(GameData::GetUnlockCharacterItemUI(1));
    EXPECT_EQ(GameData::NumStartGame(), INT_MAX) << "the claim counts a start too";
}

// Destroying the popup must not lose the reward. The unlock for position 1 is still stored, but
// the monster is not put on the level, so the hooks stay silent.
TEST_F(MonsterSelect, AnOfferVideoGrantedAfterThePopupWentStillUnlocksTheMonster) {
    MakeManager({Entry(0, 0, "a", kNone), Entry(1, 5, "b", UnlockType::Popup)});
    MakeOfferPopup();
    ASSERT_TRUE(offer->Show());
    offer->OnAdRewardClick();
    Destroy(offer->gameObject());
    Frames(1);
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(1));
    EXPECT_TRUE(calls.empty()) << "no level to put it on";
}

TEST_F(MonsterSelect, ClaimWithoutAnOfferDoesNothing) {
    MakeManager({Entry(0, 0, "a", kNone)});
    MakeOfferPopup();
    // Called without a Show() before it, so there is no monster to claim. A claim that went
    // through would raise the start count from 0 to 1.
    offer->Claim();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(offer->getReward);
    EXPECT_EQ(GameData::NumStartGame(), 0);
}

TEST_F(MonsterSelect, AMissingHookIsReportedOnce) {
    MakeManager({Entry(0, 10, "a", kNone)});
    // Empties the hooks that SetUp filled. With no GameplayUIController in the scene either,
    // PlayGame() has nobody to call.
    MonsterSelectHooks::Current() = {};
    MakeSelectPopup();
    GameData::SetIDCharacterSelected(0);
    select->PlayGame();
    EXPECT_TRUE(LogContains("MonsterSelect: no SetBodyStartGame hook and no controller in the scene"));
    EXPECT_TRUE(LogContains("MonsterSelect: no OnGameStart hook and no controller in the scene"));
    // The start is counted even though neither call could be delivered.
    EXPECT_EQ(GameData::NumStartGame(), 1);
}

}  // namespace
