// A level as the gameplay scene runs it: set-up, start, part changes, the win and the way home,
// read back from what the analytics back end received.

#include "LevelRig.h"

namespace {

using namespace LevelRig;

// --- the level -----------------------------------------------------------------------------------

TEST_F(Level, SetUpAndStartCountersCountPerLevelIdAndRestartAfterAWin) {
    // The first two rounds play the same level id because nothing was won between them, so the
    // second set-up and the second start both count 2.
    Boot();
    StartLevel();
    ReloadScene();
    StartLevel();
    auto setups = Events("level_setup");
    auto starts = Events("level_start");
    ASSERT_EQ(setups.size(), 2u);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(Value(setups[0], "total_num"), "1");
    EXPECT_EQ(Value(setups[1], "total_num"), "2");
    EXPECT_EQ(Value(starts[0], "total_num"), "1");
    EXPECT_EQ(Value(starts[1], "total_num"), "2");
    EXPECT_EQ(Value(starts[1], "name"), "3_blue_blob");

    // The win moves the level id from 0000 to 0001, and both counters begin again at 1. Records
    // pile up over the run, so the new level's are at index 2.
    WinLevel();
    ReloadScene();
    StartLevel();
    setups = Events("level_setup");
    starts = Events("level_start");
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(Value(setups[2], "total_num"), "1");
    EXPECT_EQ(Value(setups[2], "level_id"), "0001");
    EXPECT_EQ(Value(starts[2], "total_num"), "1");
}

// One saved start count, the answer the offer hook gives, and the two call counts expected half a
// second into the scene.
struct OfferCase {
    int countStartGame;
    bool offerOpens;
    int offersTried;
    int selectOpened;
};
// GoogleTest finds this by its name and uses it to describe a failing case.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << "CountStartGame " << c.countStartGame; }

class OfferOrSelect : public Level, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferOrSelect, EveryFifthCountFromTwoTriesTheOfferFirst) {
    const auto& c = GetParam();
    Boot();
    // Set after Boot but before time moves on, so the scene start reads this count.
    GameData::SetNumStartGame(c.countStartGame);
    offerOpens = c.offerOpens;
    // At 0.2 s the pause still runs; the next 0.3 s take the scene to 0.5 s, past its end.
    Seconds(0.2);
    EXPECT_EQ(selectOpened, 0) << "the popups wait for the 0.25 s pause";
    Seconds(0.3);
    EXPECT_EQ(offersTried, c.offersTried);
    EXPECT_EQ(selectOpened, c.selectOpened);
}

// The first five counts do not reach the offer even though it would open. Counts 2, 7 and 12 are
// two above a multiple of 5: when the offer opens (2 and 12) the select popup stays shut, and when
// it does not (7) the popup opens instead.
INSTANTIATE_TEST_SUITE_P(Counts, OfferOrSelect, ::testing::Values(
    OfferCase{0, true, 0, 1}, OfferCase{1, true, 0, 1}, OfferCase{3, true, 0, 1}, OfferCase{5, true, 0, 1},
    OfferCase{6, true, 0, 1}, OfferCase{2, true, 1, 0}, OfferCase{7, false, 1, 1}, OfferCase{12, true, 1, 0}));

TEST_F(Level, EveryEventOfAWonLevelCarriesTheIdOfTheLevelPlayed) {
    Boot();
    // Six levels done means this one has the id 0006. The win raises the count to 7 while the
    // sequence is still logging, which is why the id in late events needs checking.
    GameData::SetDoneLevelCount(6);
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    Next(3);
    Cell(3, 2)->OnFoodItemClick();
    Next(2);
    // Everything received so far is left out of the order check below.
    const auto before = ReceivedNames("firebase").size();
    bar->btnDone->Press();
    EXPECT_EQ(GameData::DoneLevelCount(), 7) << "the count rises as the win sequence starts";
    Seconds(3);
    EXPECT_EQ(endScreens, 1);
    // Room 0 with skin 2 of the eyes step, the item clicked last.
    EXPECT_EQ(collected, (std::vector<std::string>{"0:eye/s2"}));
    controller->BackToHome();
    const std::vector<std::string> flow = {"level_done", "food_item_use", "done_show", "home_ingame_click", "done_end"};
    // Two food_item_use records, one for the body and one for the eyes, as no other part was
    // tried.
    EXPECT_EQ(NamesSince(before, flow),
              (std::vector<std::string>{"level_done", "food_item_use", "food_item_use", "done_show", "home_ingame_click", "done_end"}));
    // Goes over all records of these names in the run, so one late event with 0007 would fail.
    for (const auto& name : flow) {
        for (const auto& r : Events(name)) EXPECT_EQ(Value(r, "level_id"), "0006") << name;
    }
    EXPECT_EQ(Value(Events("home_ingame_click")[0], "status"), "win");
    EXPECT_EQ(endGameRaised, 1);
    EXPECT_TRUE(Events("level_quit").empty());
    EXPECT_EQ(loads, (std::vector<std::string>{"Home"}));
}

TEST_F(Level, FoodItemUseFollowsThePartOrderAndKeepsTheLastTry) {
    Boot();
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();  // body
    Next(3);
    Cell(3, 1)->OnFoodItemClick();  // eyes, then another eyes item
    Cell(3, 3)->OnFoodItemClick();
    Next(2);
    bar->btnDone->Press();
    // Read straight after the press, with no time passing: the uses are logged at Done, not at the
    // end of the win sequence.
    const auto uses = Events("food_item_use");
    ASSERT_EQ(uses.size(), 2u);
    // Eyes come before the body although the body was played first. Of the two eyes items the
    // later one counts, giving eyes_403, then body_101.
    EXPECT_EQ(Value(uses[0], "name"), "eyes_" + std::to_string(ItemId(3, 3)));
    EXPECT_EQ(Value(uses[1], "name"), "body_" + std::to_string(ItemId(0, 1)));
}

TEST_F(Level, TheFirstWinWithTheHomeTutorialOpenUnlocksThePartyMode) {
    Boot();
    StartLevel();
    WinLevel();
    // The address book is the one MakeManager put in place, so this reads what the game wrote to
    // the shared variable.
    const auto& list = book->unlockFeatureData->Value().listUnlockFeature;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].nameOfFeature, "PartyMode");
    EXPECT_EQ(list[0].currentMode, UnlockFeatureMode::PartyMonster);
}

TEST_F(Level, WithTheHomeTutorialDoneTheFeatureVariableIsLeftAlone) {
    Boot();
    // The one difference from the test before: with this flag set, the same win adds no feature.
    manager->isCompletedTutorialStep1 = true;
    StartLevel();
    WinLevel();
    EXPECT_TRUE(book->unlockFeatureData->Value().listUnlockFeature.empty());
}

TEST_F(Level, LeavingAnUnfinishedLevelLogsAQuit) {
    Boot();
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    controller->BackToHome();
    ASSERT_EQ(Events("level_quit").size(), 1u);
    const auto quit = Events("level_quit")[0];
    // No level is done yet, so the id is 0000. The clicked item needed no unlocking, which leaves
    // num_unlock at 0.
    EXPECT_EQ(Value(quit, "level_id"), "0000");
    EXPECT_EQ(Value(quit, "num_unlock"), "0");
    EXPECT_EQ(Value(quit, "total_num"), "1");
    EXPECT_EQ(Value(Events("home_ingame_click")[0], "status"), "quit");
    EXPECT_TRUE(Events("done_end").empty());
    // The end game event belongs to leaving a won level; a quit does not raise it.
    EXPECT_EQ(endGameRaised, 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"Home"}));
}

// Leaving during the win effect or waiting it out: either way the counted level's monster is in
// the stored collection, once.
class WinWait : public Level, public ::testing::WithParamInterface<bool> {};

TEST_P(WinWait, TheCountedLevelsLookIsStoredOnceWithTheCount) {
    const bool leaveDuringTheWait = GetParam();
    Boot();
    // Has to be cleared after Boot, since the scene build sets the recording hook, and before the
    // win uses it.
    monster->addToCollection = nullptr;  // the scene's own: GameManager, saved at once
    GameData::SetDoneLevelCount(4);
    StartLevel();
    Next(3);
    Cell(3, 2)->OnFoodItemClick();
    Next(2);
    bar->btnDone->Press();
    // One second in, the count has risen but the end screen is not up yet.
    Seconds(1);
    if (leaveDuringTheWait) controller->BackToHome();
    // Runs in both cases. After leaving, it gives a sequence that had not stopped the time to show
    // its end screen or store the look again.
    Seconds(3);

    EXPECT_EQ(GameData::DoneLevelCount(), 5);
    // Read from the save file and not from memory, so it shows that the look was written out along
    // with the count.
    const auto stored = ReadCollection(SaveFile::GetJson("SaveMainGameData", nullptr));
    ASSERT_EQ(stored.record.listCharacterSave.size(), 1u);
    const auto& room = *stored.record.listCharacterSave[0];
    EXPECT_EQ(room.baseCharacterID, "0");
    ASSERT_EQ(room.listItemCharacterTransfer.size(), 1u) << "stored once";
    EXPECT_EQ(room.listItemCharacterTransfer[0]->eyeSkinId, "eye/s2");
    EXPECT_TRUE(room.listItemCharacterTransfer[0]->canClaimData);
    // The manager's own copy must agree: a second entry here would reach the file with the next
    // save.
    EXPECT_EQ(manager->MainData()->listCharacterSave[0]->listItemCharacterTransfer.size(), 1u);

    if (leaveDuringTheWait) {
        // The sequence stops: no end screen, and the level is left as a quit of the raised count.
        EXPECT_TRUE(Events("done_show").empty());
        EXPECT_EQ(endScreens, 0);
        EXPECT_FALSE(manager->GameCompleted());
        ASSERT_EQ(Events("level_quit").size(), 1u);
        // The count went from 4 to 5 when Done was pressed, so the quit carries 0005 and not the
        // 0004 that was played.
        EXPECT_EQ(Value(Events("level_quit")[0], "level_id"), "0005");
        EXPECT_EQ(Value(Events("home_ingame_click")[0], "status"), "quit");
    } else {
        EXPECT_EQ(Events("done_show").size(), 1u);
        EXPECT_EQ(endScreens, 1);
    }
}

// Names the two cases in the test output; true means leaving during the wait.
INSTANTIATE_TEST_SUITE_P(HomeOrNot, WinWait, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HomeDuringTheWait" : "WaitCompletes"; });

// After a win the next attempt is a new load of the scene: by the replay button, or from home.
// Leaving it from the select popup, before Play, is a quit of the new level.
class AfterAWin : public Level, public ::testing::WithParamInterface<bool> {};

TEST_P(AfterAWin, LeavingTheNextSceneBeforePlayIsAQuit) {
    const bool replay = GetParam();
    Boot();
    StartLevel();
    WinLevel();
    ASSERT_TRUE(manager->GameCompleted());
    // Both ways out log the won level's done_end, but only going home raises the end game event,
    // as the last check shows.
    if (replay) controller->LogDoneUIEnd(true);  // what the replay button logs before the load
    else controller->BackToHome();
    ReloadScene();
    Seconds(0.5);  // scene start: the select popup is up, Play not pressed
    // The counter spans both scenes: one popup for each load.
    ASSERT_EQ(selectOpened, 2);
    // The new scene's start has cleared the flag already, without Play being pressed.
    EXPECT_FALSE(manager->GameCompleted());
    // Taken after the reload, so the won level's own home click and done_end stay out of the
    // comparison.
    const auto before = ReceivedNames("firebase").size();
    controller->BackToHome();

    EXPECT_EQ(NamesSince(before, {"home_ingame_click", "level_quit", "done_end"}),
              (std::vector<std::string>{"home_ingame_click", "level_quit"}));
    const auto clicks = Events("home_ingame_click");
    EXPECT_EQ(Value(clicks.back(), "status"), "quit");
    // One level is done by now, so the scene that is being left has the id 0001.
    EXPECT_EQ(Value(clicks.back(), "level_id"), "0001");
    EXPECT_EQ(Events("done_end").size(), 1u) << "only the won level's";
    EXPECT_EQ(endGameRaised, replay ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(ReplayOrHome, AfterAWin, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Replay" : "Home"; });

TEST_F(Level, AWinEarlierInTheRunDoesNotMakeALaterUnfinishedLevelCountAsWon) {
    Boot();
    StartLevel();
    WinLevel();
    ASSERT_TRUE(manager->GameCompleted());
    // Reloaded with neither replay nor home in between, so the home click further down is the
    // first of the run and no done_end has been logged.
    ReloadScene();
    StartLevel();
    EXPECT_FALSE(manager->GameCompleted()) << "a level start clears the flag";
    controller->BackToHome();
    ASSERT_EQ(Events("home_ingame_click").size(), 1u);
    EXPECT_EQ(Value(Events("home_ingame_click")[0], "status"), "quit");
    EXPECT_EQ(Value(Events("home_ingame_click")[0], "level_id"), "0001");
    EXPECT_EQ(Events("level_quit").size(), 1u);
    EXPECT_TRUE(Events("done_end").empty());
    EXPECT_EQ(endGameRaised, 0);
}

TEST_F(Level, CountersAndPricesAtTheEndsOfIntStopThere) {
    Boot();
    // A gold price at the top of the range. The cell shows prices times 10, so the product has to
    // stop at INT_MAX instead of wrapping.
    Item(0, 1).useType = UseType::Gold;
    Item(0, 1).goldAmount = INT_MAX;
    GameData::SetDoneLevelCount(INT_MAX);
    // The last-counted values equal the done count, which marks this as the same level: the
    // counters go on from INT_MAX rather than restarting at 1.
    GameData::SetDoneLevelSetupCountLast(INT_MAX);
    GameData::SetLevelSetupCount(INT_MAX);
    GameData::SetDoneLevelStartCountLast(INT_MAX);
    GameData::SetLevelStartCount(INT_MAX);
    // INT_MIN - 2 is -2147483650, or 5 times -429496730. It does not fit in an int, so the check
    // for every fifth count must get there without overflowing.
    GameData::SetNumStartGame(INT_MIN);
    GameData::SetFreeBackAmount(INT_MIN);
    StartLevel();
    EXPECT_EQ(GameData::LevelSetupCount(), INT_MAX);
    EXPECT_EQ(GameData::LevelStartCount(), INT_MAX);
    EXPECT_EQ(offersTried, 1) << "INT_MIN - 2 is a multiple of 5";
    EXPECT_EQ(Cell(0, 1)->goldTxt->text, "2147483647") << "the price shown times 10 stops at the top";

    // One step on and one back: the back press leaves the amount at INT_MIN, and the level stands
    // on the first step again, as WinLevel needs.
    Next();
    bar->OnPrevPress();
    EXPECT_EQ(GameData::FreeBackAmount(), INT_MIN);
    WinLevel();
    EXPECT_EQ(GameData::DoneLevelCount(), INT_MAX);
    // The id of a won level is one below the raised count. The count could not rise here, so the
    // record shows INT_MAX - 1.
    EXPECT_EQ(Value(Events("done_show")[0], "level_id"), "2147483646");
}

TEST_F(Level, APartChangeLogsItsItemAndAPartOutsideTheSixChangesNothing) {
    Boot();
    // The value 9 is none of the six step parts. It is set before the tab fills.
    Item(3, 2).bodyPartChange = static_cast<BodyPart>(9);
    StartLevel();
    Next(3);
    Cell(3, 1)->OnFoodItemClick();
    EXPECT_TRUE(LogContains("check_set_part_Eyes_skin_id_" + std::to_string(ItemId(3, 1)) + "_food_1"));
    EXPECT_EQ(controller->EyesSkin(), "eye/s1");
    // Clicked after a valid eyes item, so a wrongly applied change would show as eye/s2 in place
    // of eye/s1.
    Cell(3, 2)->OnFoodItemClick();
    EXPECT_EQ(controller->EyesSkin(), "eye/s1") << "no skin change";
    bar->btnDone->GetGameObject().SetActive(false);
    Next(2);
    bar->btnDone->Press();
    const auto uses = Events("food_item_use");
    ASSERT_EQ(uses.size(), 1u) << "no record for the unknown part";
    // The earlier eyes item, 401, stays the recorded one; the later click on 402 does not replace
    // it.
    EXPECT_EQ(Value(uses[0], "name"), "eyes_" + std::to_string(ItemId(3, 1)));
}

TEST_F(Level, ACommitPlaysTheTransformationOnceAndOpensAgainOnANewTry) {
    Boot();
    // Registers nine clips whose names all start with pv, so a play is counted whichever of them
    // is chosen.
    for (int n = 1; n <= 9; ++n) SoundLibrary::RegisterSound("pv_tranform_" + std::to_string(n), AudioClip{"pv" + std::to_string(n), 1.f});
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    auto cell = Cell(0, 1);
    const auto transformations = [] {
        int n = 0;
        // rfind with position 0 matches at the start of the name only, so this is a prefix test.
        for (const auto& clip : SoundLibrary::History()) n += clip.rfind("pv", 0) == 0 ? 1 : 0;
        return n;
    };
    // The first commit plays the sound, marks the step done and puts the block over the tab.
    cell->OnUseItem(false);
    EXPECT_EQ(transformations(), 1);
    EXPECT_TRUE(tabs->tabs[0]->OnDoneStep);
    EXPECT_TRUE(tabs->tabs[0]->block->activeSelf());
    cell->OnUseItem(false);
    EXPECT_EQ(transformations(), 1) << "a committed step is not committed twice";
    Cell(0, 2)->OnFoodItemClick();
    EXPECT_FALSE(tabs->tabs[0]->OnDoneStep) << "a new try opens the step again";
    // Moving on commits the reopened step by itself: the sound count goes to 2 without a call to
    // OnUseItem.
    Next();
    EXPECT_EQ(transformations(), 2);
    EXPECT_EQ(controller->BodySkin(), "body/s2");
}

TEST_F(Level, AVideoWatchedAfterTheCellWentStillUnlocksTheItem) {
    Boot();
    Item(0, 1).useType = UseType::Ads;
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    // The cell is gone before the reward arrives, so the unlock must not depend on it. The item's
    // id, 101, is what the saved unlock is checked by.
    Destroy(Cell(0, 1)->gameObject());
    Frames(1);
    // The reward is granted first and the ad closed after it; the two frames let the result reach
    // the game.
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    EXPECT_TRUE(GameData::GetUnlockFoodItem(std::to_string(ItemId(0, 1))));
    EXPECT_EQ(controller->NumFoodItemUnlock(), 1);
    EXPECT_EQ(Events("food_item_unlock_success").size(), 1u);
}

TEST_F(Level, TheSceneStartSetsTheLevelUpAndTheLevelStartPreloadsAdsWhenOnline) {
    // Registered before the scene starts, so the home music has a clip to play.
    SoundLibrary::RegisterPlaylist("HomeSound", {AudioClip{"home_1", 1.f}});
    Boot();
    GameData::SetFirstTimePlay(true);
    GameData::SetFirstCharacterPlayed(4);
    // Goes offline after the ads have started but before the scene's first frame.
    Device::Get().reachability = NetworkReachability::NotReachable;
    int noInternet = 0;
    controller->showNoInternet = [&] { ++noInternet; };
    Seconds(0.5);
    EXPECT_EQ(noInternet, 1);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(4)) << "the first monster played stays owned";
    EXPECT_NE(std::find(SoundLibrary::History().begin(), SoundLibrary::History().end(), "home_1"), SoundLibrary::History().end());
    EXPECT_EQ(selectOpened, 1) << "the set-up goes on offline";

    // Drops the calls made during Boot and the scene start, so the checks see just what
    // OnGameStart asks for.
    admob->calls.clear();
    controller->OnGameStart(3, "Blue Blob");
    EXPECT_FALSE(admob->Called("LoadRewardedVideo()")) << "no preload offline";
    Device::Get().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    admob->calls.clear();
    controller->OnGameStart(3, "Blue Blob");
    EXPECT_TRUE(admob->Called("LoadRewardedVideo()"));
    EXPECT_TRUE(admob->Called("LoadInterstitial()"));
}

TEST_F(Level, LevelDoneCarriesTheRealDurationAndTheUnlocks) {
    Boot();
    Item(0, 1).useType = UseType::Gold;
    Item(0, 1).goldAmount = 3;
    GameData::SetGold(10);
    // Enough for the price of 3, so the click buys the item at once and counts as one unlock.
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    Seconds(4.2);
    Next(5);
    bar->btnDone->Press();
    const auto done = Events("level_done");
    ASSERT_EQ(done.size(), 1u);
    // 0.5 s from StartLevel, 4.2 s here and five moves of 0.3 s make 6.2 s.
    EXPECT_EQ(Value(done[0], "duration"), "6") << "whole seconds since the level start, cut";
    EXPECT_EQ(Value(done[0], "num_unlock"), "1");
    EXPECT_EQ(Value(done[0], "total_num"), "1");
    // At the press itself the effect comes on and the food selection goes away; the effect is off
    // again when the sequence has run.
    EXPECT_TRUE(controller->endGameFX[0]->activeSelf());
    EXPECT_FALSE(controller->foodSelectTab->activeSelf());
    Seconds(3);
    EXPECT_FALSE(controller->endGameFX[0]->activeSelf());
}

TEST_F(Level, FlyingCoinsRefreshTheCounterWhenTheFirstLandsAndLeaveTheirCopyInactive) {
    Boot();
    StartLevel();
    // The template has no parent, so the search under the controller further down can find only
    // the copy.
    auto fxTemplate = GameObject::Create("CoinFX");
    auto fx = fxTemplate->AddComponent<UIParticleEffect>();
    fx->count = 3;
    fxTemplate->SetActive(false);
    controller->coinFX = fx;
    controller->coinIcon = GameObject::Create("CoinIcon", root)->transformRef();
    int claimed = 0;
    controller->OnClaimGoldSuccess.AddListener([&] { ++claimed; });
    GameData::SetGold(25);
    controller->PlayCoinFX();
    EXPECT_EQ(claimed, 0);
    // Long enough for the first of the three coins to land. The next half second covers the
    // others, which must not raise the event again.
    Seconds(0.65);
    EXPECT_EQ(claimed, 1);
    Seconds(0.5);
    // The counter shows the amount times 10, so 25 reads 250.
    EXPECT_EQ(controller->goldTxt->text, "250");
    EXPECT_EQ(claimed, 1) << "only the first coin";
    // Inactive objects are included because the finished copy has been switched off.
    auto copy = controller->GetGameObject().GetComponentInChildren<UIParticleEffect>(/*includeInactive=*/true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->target, controller->coinIcon);
    EXPECT_FALSE(copy->GetGameObject().activeSelf());
}

TEST_F(Level, BackgroundLoopsRunTheirFramesAndARandomLoopReplacesTheLastOne) {
    Boot();
    // Fifteen sprites, bg0 to bg14, cover the fixed loop and the random ones. bg4 and bg5 are in
    // none of the loops expected here.
    for (int i = 0; i < 15; ++i) controller->bgSprites.push_back("bg" + std::to_string(i));
    controller->bg = GameObject::Create("BG", root)->AddComponent<Image>();
    StartLevel();
    std::vector<std::string> seen;
    controller->SetAnimBG();
    Seconds(0.25);  // sample between frame changes
    // Frames last 0.5 s, so five samples run through the four frames and show the wrap back to
    // bg0.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(controller->bg->sprite);
        Seconds(0.5);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"bg0", "bg1", "bg2", "bg3", "bg0"}));
    // Ends the fixed loop, whose frames would otherwise mix into the samples below.
    controller->StopAllCoroutines();
    controller->SetRandomBG();
    controller->SetRandomBG();
    std::set<std::string> shown;
    // Twelve samples span 6 s, three rounds of the longest loop with its four frames. Each frame
    // is seen, and a second loop still running would add sprites from another set.
    for (int i = 0; i < 12; ++i) {
        shown.insert(controller->bg->sprite);
        Seconds(0.5);
    }
    const std::vector<std::set<std::string>> loops = {{"bg6", "bg7"}, {"bg8", "bg9", "bg10"}, {"bg11", "bg12", "bg13", "bg14"}};
    EXPECT_NE(std::find(loops.begin(), loops.end(), shown), loops.end()) << "one loop only: the first was stopped";
}

TEST_F(Level, TheItemTutorialIsMadeOnceUnderTheBarsParent) {
    Boot();
    int made = 0, shown = 0;
    // Counts the copies made, while the hook below counts how often the tutorial is shown.
    bar->prefTutItem = Template("TutItem", [&] { ++made; return GameObject::Create("TutItem"); });
    bar->initTutorial = [&](Ref<GameObject>) { ++shown; };
    StartLevel();
    bar->ActiveTutItem();
    bar->ActiveTutItem();
    EXPECT_EQ(made, 1);
    // The second call shows the same object again instead of making another.
    EXPECT_EQ(shown, 2);
    ASSERT_TRUE(bar->tutorialItem);
    EXPECT_EQ(bar->tutorialItem->parent(), controller->foodSelectTab);
}

TEST_F(Level, AFlyingFoodIconReachesTheMouthThenShrinksAndGoes) {
    Boot();
    Item(3, 1).Icons[0].value = "icon_eyes_1";
    monster->eatingPos = GameObject::Create("Mouth", root)->transformRef();
    // The flight ends here. From the origin, the halfway point is x = 100.
    monster->eatingPos->SetPosition({200.f, 300.f, 0.f});
    StartLevel();
    auto go = GameObject::Create("Eating", root);
    // Starts inactive, because Init is expected to switch it on.
    go->SetActive(false);
    auto eating = go->AddComponent<EatingFoodItem>();
    eating->icon = go->AddComponent<Image>();
    std::vector<std::string> steps;
    eating->Init(ItemId(3, 1), {0.f, 0.f, 0.f}, [&] { steps.push_back("arrived"); }, [&] { steps.push_back("eaten"); }, 3);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(eating->icon->sprite, "icon_eyes_1");
    Seconds(0.25);
    // 200 units in 0.5 s are 400 a second, so the margin of 10 allows for 0.025 s of frame timing.
    EXPECT_NEAR(go->transform().position().x, 100.f, 10.f) << "linear flight";
    Seconds(0.3);
    // At 0.55 s the flight is over but the shrinking is not, so the second callback has yet to
    // come.
    EXPECT_EQ(steps, (std::vector<std::string>{"arrived"}));
    EXPECT_FLOAT_EQ(go->transform().position().y, 300.f);
    Seconds(0.6);
    EXPECT_EQ(steps, (std::vector<std::string>{"arrived", "eaten"}));
    Frames(1);
    // The reference turns false once the object is destroyed, a frame after the last callback.
    EXPECT_FALSE(go);
}

TEST_F(Level, TheMysteryTileShowsFinishedLevelsOutOfAHundred) {
    Boot();
    GameData::SetDoneLevelCount(37);
    auto go = GameObject::Create("Mystery");
    auto box = go->AddComponent<MysteryBox>();
    box->countTxt = GameObject::Create("Count", go)->AddComponent<Platform::Text>();
    box->fill = GameObject::Create("Fill", go)->AddComponent<Image>();
    // The texts and the fill are wired by now; this frame lets the tile start and read the saved
    // count.
    Frames(1);
    EXPECT_EQ(box->countTxt->text, "37/100");
    EXPECT_FLOAT_EQ(box->fill->fillAmount, 0.37f);
}

}  // namespace
