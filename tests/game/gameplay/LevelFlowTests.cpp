// A level's step bar, food tabs and their cells as the gameplay scene runs them, driven by
// frames, button presses and rewarded-video answers.

#include "LevelRig.h"

namespace {

using namespace LevelRig;

// --- native cells ------------------------------------------------------------------------------

struct NativeCase {
    // Shown by PrintTo when a case fails.
    const char* label;
    // Positions count from 1 in the finished list, with ads already placed included: {3, 6} puts
    // ads at the third and sixth cell, so four food cells come before the second ad.
    std::vector<int> positions;
    bool offRemotely;
    // One letter per cell in order, F for food and A for an ad. Ads are added to the ten foods and
    // replace none: one ad gives 11 letters, two give 12.
    const char* pattern;
};
void PrintTo(const NativeCase& c, std::ostream* os) { *os << c.label; }

// Each case boots its own level with ten foods in a tab and its own ad positions.
class NativePlacement : public Level, public ::testing::WithParamInterface<NativeCase> {};

TEST_P(NativePlacement, AdCellsSitAtTheirOneBasedPositionsInTheMixedList) {
    const auto& c = GetParam();
    Boot({.itemsPerTab = 10, .nativeAdIndex = c.positions, .nativeOffRemotely = c.offRemotely});
    // Cells arrive one per 10 ms, so even twelve of them are in place well before half a second
    // has passed.
    Seconds(0.5);
    EXPECT_EQ(Pattern(0), c.pattern);
    for (int i = 0; i < tabs->tabs[0]->content->childCount(); ++i) {
        // Just the ad cells carry the probe; food cells give an empty reference and are skipped.
        if (auto probe = tabs->tabs[0]->content->GetChild(i)->GetGameObject().GetComponent<NativeProbe>()) {
            EXPECT_TRUE(probe->loading) << "each ad cell is told to show its ad";
        }
    }
}

// Neighbouring positions give neighbouring ads, as in {3, 4}. Position 1 puts no ad in the list,
// and the remote switch wins over a configured position.
INSTANTIATE_TEST_SUITE_P(Positions, NativePlacement, ::testing::Values(
    NativeCase{"one ad third", {3}, false, "FFAFFFFFFFF"},
    NativeCase{"third and sixth", {3, 6}, false, "FFAFFAFFFFFF"},
    NativeCase{"two ads after the second food", {3, 4}, false, "FFAAFFFFFFFF"},
    NativeCase{"position one never matches", {1}, false, "FFFFFFFFFF"},
    NativeCase{"switched off remotely", {3}, true, "FFFFFFFFFF"}));

TEST_F(Level, ATabFillsOnceWithItsButtonsLockedWhileItFills) {
    Boot({.itemsPerTab = 10, .nativeAdIndex = {}, .nativeOffRemotely = false});
    Frames(2);  // the bar starts and opens tab 0, which starts filling
    EXPECT_FALSE(bar->nextBtn->interactable);
    EXPECT_FALSE(bar->prevBtn->interactable);
    // After two frames the tab cannot hold its ten cells yet, which shows that the lock was
    // observed during the filling and not after it.
    EXPECT_FALSE(tabs->tabs[0]->filled() && Pattern(0).size() == 10u) << "cells come one per 10 ms";
    Seconds(0.5);
    EXPECT_TRUE(bar->nextBtn->interactable);
    EXPECT_FALSE(tabs->tabs[0]->block->activeSelf());
    EXPECT_EQ(Pattern(0), "FFFFFFFFFF");
    // Leaves tab 0 and comes back. A second filling would double the pattern to twenty letters.
    Next();
    bar->OnPrevPress();
    Seconds(0.5);
    EXPECT_EQ(Pattern(0), "FFFFFFFFFF") << "a reopened tab keeps its cells";
}

TEST_F(Level, WithoutThePoolATabStaysEmptyAndItsButtonsComeBackAtOnce) {
    // Goes through the set-up steps one by one instead of calling Boot, so that the level runs
    // without the cell pool. The tab then has nothing to wait for, and the lock must not stay on.
    StartAds(AdNetwork::Admob, AdNetwork::Admob, true);
    Seconds(1);
    MakeData();
    MakeManager();
    BuildScene();
    Frames(3);
    EXPECT_EQ(Pattern(0), "");
    EXPECT_TRUE(bar->nextBtn->interactable);
}

// --- the step bar --------------------------------------------------------------------------------

TEST_F(Level, OneFreeStepBackAtStepThreeLeavesNoneAndSwitchesToTheVideoButton) {
    Boot();
    // Stored before StartLevel, so the bar shows the right button from its first frame.
    GameData::SetFreeBackAmount(1);
    StartLevel();
    EXPECT_TRUE(bar->prevBtn->GetGameObject().activeSelf());
    Next(3);
    ASSERT_EQ(bar->currentIndex, 3);
    EXPECT_EQ(bar->prevImg->sprite, "prev_on");
    // Uses up the single free step-back: index 3 becomes 2 and the amount 1 becomes 0, which swaps
    // the plain button for the video button.
    bar->OnPrevPress();
    EXPECT_EQ(bar->currentIndex, 2);
    EXPECT_EQ(GameData::FreeBackAmount(), 0);
    EXPECT_EQ(bar->prevTxt->text, "Prev(0)");
    EXPECT_FALSE(bar->prevBtn->GetGameObject().activeSelf());
    EXPECT_TRUE(bar->prevAdsBtn->activeSelf());
    EXPECT_EQ(bar->prevAdsDesc->text, "+ 9 Free");

    bar->OnPrevAdsClick();
    // The reward adds 9 step-backs and spends one on the step the player asked for: index 2
    // becomes 1 and 8 remain.
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    EXPECT_EQ(bar->currentIndex, 1) << "the reward steps back at once";
    EXPECT_EQ(GameData::FreeBackAmount(), 8) << "9 given, one spent";
    EXPECT_EQ(bar->prevTxt->text, "Prev(8)");
    EXPECT_TRUE(bar->prevBtn->GetGameObject().activeSelf());
    EXPECT_FALSE(bar->prevAdsBtn->activeSelf());
    ASSERT_EQ(Events("more_prev_click").size(), 1u);
    ASSERT_EQ(Events("more_prev_success").size(), 1u);
    EXPECT_EQ(Value(Events("more_prev_success")[0], "level_id"), "0000");
}

TEST_F(Level, AtStepZeroPreviousDoesNothingAndAVideoOnlyRefills) {
    Boot();
    GameData::SetFreeBackAmount(0);
    StartLevel();
    EXPECT_EQ(bar->prevImg->sprite, "prev_off");
    EXPECT_TRUE(bar->prevAdsBtn->activeSelf()) << "no free step-back: the video button at any step";
    bar->OnPrevPress();
    EXPECT_EQ(bar->currentIndex, 0);
    EXPECT_EQ(GameData::FreeBackAmount(), 0);
    bar->OnPrevAdsClick();
    // The video is rewarded but not closed here; the refill follows from the reward alone. At step
    // 0 there is no step to go back to, so the full 9 stay.
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_EQ(bar->currentIndex, 0);
    EXPECT_EQ(GameData::FreeBackAmount(), 9);
}

struct PrevVideoCase {
    // Shown by PrintTo when a case fails.
    const char* label;
    bool online;
    // The network's answer to the requested video, run after the click.
    std::function<void(Tevo::ScriptedAdmobAdapter&)> answer;
    const char* status;
    bool loadsNewVideo;
};
void PrintTo(const PrevVideoCase& c, std::ostream* os) { *os << c.label; }

// Holds the answers that bring no reward; the rewarded one is covered by the two tests above.
class PrevVideoFailure : public Level, public ::testing::WithParamInterface<PrevVideoCase> {};

TEST_P(PrevVideoFailure, RefillsNothingAndLogsWhy) {
    const auto& c = GetParam();
    Boot();
    GameData::SetFreeBackAmount(0);
    StartLevel();
    // Two steps in, a step back would be possible, so an unchanged index shows that the failure
    // itself prevented it.
    Next(2);
    Device::Get().reachability = c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    bar->OnPrevAdsClick();
    // Forgets the calls made by the click, so that a load seen afterwards belongs to the answer.
    admob->calls.clear();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(bar->currentIndex, 2);
    EXPECT_EQ(GameData::FreeBackAmount(), 0);
    ASSERT_EQ(Events("more_prev_failed").size(), 1u);
    EXPECT_EQ(Value(Events("more_prev_failed")[0], "status"), c.status);
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.loadsNewVideo);
}

// The same rule as for the extra coins: a failed show while online asks for a new video, while a
// skipped video or a missing connection does not.
INSTANTIATE_TEST_SUITE_P(Answers, PrevVideoFailure, ::testing::Values(
    PrevVideoCase{"closed early", true, [](Tevo::ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, "SkipVideo", false},
    PrevVideoCase{"show failed online", true, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); }, "ShowFailed", true},
    PrevVideoCase{"no internet", false, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::NoInternet); }, "NoInternet", false}));

TEST_F(Level, NextCommitsTheTriedItemAndAStepWithoutATryKeepsThePart) {
    Boot();
    StartLevel();
    // Step 0 is the body. Moving on without a try must leave that part empty and must not run the
    // code that sets it.
    Next();  // nothing tried on step 0
    EXPECT_EQ(controller->BodySkin(), "");
    EXPECT_FALSE(LogContains("check_set_part_Body"));
    // The first argument is the tab and the second the item, so this tries head item 2 on step 1.
    // The try shows on the monster at once; Next then marks the tab as done and the item as
    // chosen.
    Cell(1, 2)->OnFoodItemClick();
    EXPECT_EQ(controller->HeadOnlySkin(), "head/s2");
    Next();
    EXPECT_TRUE(tabs->tabs[1]->OnDoneStep);
    EXPECT_TRUE(Cell(1, 2)->isChooseItem());
    EXPECT_EQ(bar->currentIndex, 2);
}

TEST_F(Level, TheDoneButtonStandsInForNextOnStepFiveAndAnimatesAfterATryThere) {
    Boot();
    StartLevel();
    Next(4);
    Cell(4, 1)->OnFoodItemClick();
    // The animation belongs to a try made on step 5. A try on an earlier step must not start it,
    // or the button would already be moving when it appears.
    EXPECT_FALSE(bar->animations[0]->enabled()) << "a try on step 4 leaves the done button alone";
    EXPECT_FALSE(bar->btnDone->GetGameObject().activeSelf());
    Next();
    ASSERT_EQ(bar->currentIndex, 5);
    EXPECT_TRUE(bar->btnDone->GetGameObject().activeSelf());
    EXPECT_FALSE(bar->nextBtn->GetGameObject().activeSelf());
    EXPECT_FALSE(bar->animations[1]->GetGameObject().activeSelf());
    Cell(5, 1)->OnFoodItemClick();
    EXPECT_TRUE(bar->animations[0]->enabled());
    EXPECT_TRUE(bar->animations[1]->GetGameObject().activeSelf());
    // Index 5 is the last of six steps, so a further press has to leave the index inside the
    // range.
    bar->OnNextPress();
    EXPECT_EQ(bar->currentIndex, 5) << "no step after the sixth";
}

// --- cells ---------------------------------------------------------------------------------------

TEST_F(Level, TappingTheItemTheMonsterShowsDoesNothing) {
    Boot();
    StartLevel();
    // Remembers how many events there were, so that NamesSince counts the tries made from here on
    // and not those from the start-up.
    const auto before = ReceivedNames("firebase").size();
    // Two taps on one cell give one try event: the second finds the item already worn and stops
    // before it logs.
    Cell(0, 1)->OnFoodItemClick();
    Cell(0, 1)->OnFoodItemClick();
    EXPECT_EQ(NamesSince(before, {"food_item_try"}).size(), 1u);
    Cell(0, 2)->OnFoodItemClick();
    EXPECT_TRUE(LogContains("check_onpreview"));
    // Selecting another cell must restore the first one's own background. "free_sel" marks the
    // selected cell, and the number in "free_1" is the item's rank.
    EXPECT_EQ(Cell(0, 1)->BG.Get()->sprite, "free_1") << "the earlier try gets its rank background back";
    EXPECT_EQ(Cell(0, 2)->BG.Get()->sprite, "free_sel");
    EXPECT_EQ(tabs->CurrentTab->currentItem, Cell(0, 2));
}

struct CellLookCase {
    // Shown by PrintTo when a case fails.
    const char* label;
    UseType use;
    Rank rank;
    // Written to the saved data before the cell is built, as if the item had been bought in an
    // earlier level.
    bool storedUnlocked;
    const char* background;
    bool goldBadge, videoBadge, special;
};
void PrintTo(const CellLookCase& c, std::ostream* os) { *os << c.label; }

// The cases cross the lock state with the rank, since background and effect depend on them in
// different ways.
class CellLook : public Level, public ::testing::WithParamInterface<CellLookCase> {};

TEST_P(CellLook, ACellShowsItsLockAndRank) {
    const auto& c = GetParam();
    Boot();
    // The item is changed after Boot but before time passes. The cell takes its look while the tab
    // fills, so a later change would come too late.
    Item(0, 1).useType = c.use;
    Item(0, 1).rank = c.rank;
    Item(0, 1).goldAmount = 30;
    if (c.storedUnlocked) GameData::SetUnlockFoodItem(std::to_string(ItemId(0, 1)));
    Seconds(0.5);
    auto cell = Cell(0, 1);
    EXPECT_EQ(cell->BG.Get()->sprite, c.background);
    EXPECT_EQ(cell->gold->activeSelf(), c.goldBadge);
    EXPECT_EQ(cell->adsIcon->activeSelf(), c.videoBadge);
    EXPECT_EQ(cell->VFXSpecial->activeSelf(), c.special);
}

// A locked item takes a "lock_" background and the badge of its price. A stored unlock turns a
// coin item into "free_3" without a badge. The special effect goes with rank 3, locked or not.
INSTANTIATE_TEST_SUITE_P(Looks, CellLook, ::testing::Values(
    CellLookCase{"free rank 1", UseType::Free, Rank::Rank_1, false, "free_1", false, false, false},
    CellLookCase{"coin rank 2", UseType::Gold, Rank::Rank_2, false, "lock_2", true, false, false},
    CellLookCase{"video rank 3", UseType::Ads, Rank::Rank_3, false, "lock_3", false, true, true},
    CellLookCase{"coin item unlocked before", UseType::Gold, Rank::Rank_3, true, "free_3", false, false, true}));

struct UnlockCase {
    // Shown by PrintTo when a case fails.
    const char* label;
    UseType use;
    int coins;
    std::function<void(Tevo::ScriptedAdmobAdapter&)> answer;  // video items only
    bool unlocked;
    std::vector<std::string> events;  // try and funnel events, in order
    const char* failStatus;           // "" when it succeeds
    int coinsAfter;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.label; }

// Every case follows one click on the same locked item through to its outcome: saved unlock,
// coins, monster and events.
class Unlock : public Level, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, ALockedItemIsTriedOnlyOnceItIsPaidFor) {
    const auto& c = GetParam();
    Boot();
    // Item, price and coins are set before StartLevel, so the cell is built with its lock and its
    // price.
    Item(0, 1).useType = c.use;
    Item(0, 1).goldAmount = 30;
    GameData::SetGold(c.coins);
    StartLevel();
    auto cell = Cell(0, 1);
    if (c.use == UseType::Gold) {
        EXPECT_TRUE(cell->gold->activeSelf());
        EXPECT_EQ(cell->goldTxt->text, "300") << "prices show times 10";
    } else {
        EXPECT_TRUE(cell->adsIcon->activeSelf());
    }
    const auto before = ReceivedNames("firebase").size();
    cell->OnFoodItemClick();
    // Coin items have no answer and are settled within the click. An empty std::function tests as
    // false and is skipped.
    if (c.answer) {
        c.answer(*admob);
        Frames(2);
    }
    const std::vector<std::string> funnel = {"food_item_try", "food_item_unlock_click", "food_item_unlock_success",
                                             "food_item_unlock_failed"};
    // Compares the order as well as the names, so a swap of two events fails the case.
    EXPECT_EQ(NamesSince(before, funnel), c.events);
    EXPECT_EQ(GameData::GetUnlockFoodItem(std::to_string(ItemId(0, 1))), c.unlocked);
    EXPECT_EQ(GameData::Gold(), c.coinsAfter);
    EXPECT_EQ(controller->NumFoodItemUnlock(), c.unlocked ? 1 : 0);
    // The monster wears the item just when it was paid for; a refused purchase must not leave a
    // preview behind.
    EXPECT_EQ(controller->BodySkin(), c.unlocked ? "body/s1" : "");
    const auto click = Events("food_item_unlock_click");
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(Value(click[0], "position"), c.use == UseType::Gold ? "coin" : "video");
    EXPECT_EQ(Value(click[0], "name"), "body_" + std::to_string(ItemId(0, 1)));
    EXPECT_EQ(Value(click[0], "level_id"), "0000");
    // Tests the first character, so an empty string means success. The field must not be null, as
    // it is dereferenced here.
    if (*c.failStatus) {
        ASSERT_EQ(Events("food_item_unlock_failed").size(), 1u);
        EXPECT_EQ(Value(Events("food_item_unlock_failed")[0], "status"), c.failStatus);
    } else {
        EXPECT_TRUE(cell->unlockFX->activeSelf());
        EXPECT_EQ(cell->BG.Get()->sprite, "free_sel");
    }
    if (c.use == UseType::Gold) {
        EXPECT_EQ(controller->notEnoughGoldTxt->activeSelf(), !c.unlocked);
    }
}

// 29 and 30 coins check both sides of a price of 30: having exactly the price is enough and leaves
// 0. Coin purchases log the try before the success, video unlocks the other way round. A video
// leaves the 5 coins alone.
INSTANTIATE_TEST_SUITE_P(Table, Unlock, ::testing::Values(
    UnlockCase{"price 30 with 29 coins", UseType::Gold, 29, nullptr, false,
               {"food_item_unlock_click", "food_item_unlock_failed"}, "NotEnoughCoin", 29},
    UnlockCase{"price 30 with 30 coins", UseType::Gold, 30, nullptr, true,
               {"food_item_unlock_click", "food_item_try", "food_item_unlock_success"}, "", 0},
    UnlockCase{"video rewarded", UseType::Ads, 5, [](Tevo::ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); },
               true, {"food_item_unlock_click", "food_item_unlock_success", "food_item_try"}, "", 5},
    UnlockCase{"video skipped", UseType::Ads, 5, [](Tevo::ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, false,
               {"food_item_unlock_click", "food_item_unlock_failed"}, "SkipVideo", 5},
    UnlockCase{"video failed", UseType::Ads, 5, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::AdNotAvailable); },
               false, {"food_item_unlock_click", "food_item_unlock_failed"}, "AdNotAvailable", 5}));

TEST_F(Level, PayingWithCoinsCountsTheCounterDown) {
    Boot();
    Item(0, 1).useType = UseType::Gold;
    Item(0, 1).goldAmount = 30;
    GameData::SetGold(30);
    StartLevel();
    EXPECT_EQ(controller->goldTxt->text, "300") << "the counter counted up to the stored coins";
    Cell(0, 1)->OnFoodItemClick();
    // Caught during the count, the shown number lies strictly between 30 and 0. By 0.4 s it has
    // arrived. shownGold is the plain amount, while the text shows ten times as much.
    Seconds(0.1);
    const int midway = controller->shownGold();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 30);
    Seconds(0.3);
    EXPECT_EQ(controller->goldTxt->text, "0");
}

TEST_F(Level, TheNotEnoughCoinsLabelRisesAtThePointAndHides) {
    Boot();
    StartLevel();
    controller->NotEnoughGold({40.f, 50.f, 0.f});
    auto& label = controller->notEnoughGoldTxt->transform();
    EXPECT_TRUE(controller->notEnoughGoldTxt->activeSelf());
    // Read before a frame passes, so it is the height at which the label starts; the rise of 100
    // is measured from it.
    const float startY = label.position().y;
    EXPECT_FLOAT_EQ(label.position().x, 40.f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(label.position().y, startY + 100.f);
    EXPECT_FALSE(controller->notEnoughGoldTxt->activeSelf());
}

}  // namespace
