// A level as the gameplay scene runs it: the step bar, the food tabs and their cells, the
// gameplay controller's set-up, start, part changes, win and the way home, driven by frames,
// button presses and rewarded-video answers, and read back from what the analytics back end
// received.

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

namespace {

using namespace Platform;
using namespace Plumvale;
using Scripts::Core::BaseItem;
using Scripts::Core::DataFoodItem;
using Scripts::Core::SO_FoodTab;
using Tevo::AdNetwork;
using Tevo::AdShowStatus;

// Body part of each of the six steps, in play order.
constexpr BodyPart kStepParts[] = {BodyPart::Body, BodyPart::HeadOnly, BodyPart::Head,
                                   BodyPart::Eyes, BodyPart::Mouth, BodyPart::Accessories};

// Item k (from 0) of step s has the id 100 * (s + 1) + k and the skin index k.
int ItemId(int step, int k) { return 100 * (step + 1) + k; }

// Ad view that only records being asked to load. Level::Pattern recognises an ad cell by finding
// this component on it, so a child made from another template would read as '?'.
struct NativeProbe : Behaviour, Tevo::INativeAdView {
    bool loading = false;
    void LoadAd() override { loading = true; }
};

// Settings that must be known before the scene is built. Boot copies them into the fixture,
// MakeData then reads the item count and BuildScene the ad positions, so changing the copy later
// has no effect on a scene already built.
struct LevelOptions {
    int itemsPerTab = 4;
    std::vector<int> nativeAdIndex;
    bool nativeOffRemotely = false;
};

class Level : public Testing::AdsTest {
protected:
    // Brings the test to a built scene that has not run a frame yet. The order matters: remote
    // values before the ads start, food data, address book and cell pool before the scene wakes.
    // Tests may still change items and stored values after this call, because the tabs fill only
    // once time passes.
    void Boot(const LevelOptions& o = {}) {
        options = o;
        if (o.nativeOffRemotely) Sdk::Firebase::Simulation().remoteValues[Tevo::Keys::RemoteConfig::AdNativeActive] = "false";
        StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready
        MakeData();
        MakeManager();
        // Cells come from this pool when a tab fills. Leave it out and the tabs stay empty, which
        // is what WithoutThePoolATabStaysEmptyAndItsButtonsComeBackAtOnce relies on by repeating
        // the other steps by hand.
        ObjectPool::Register(TabFoodItem::kPoolName, Template(TabFoodItem::kPoolName, [] { return MakeCell(); }));
        BuildScene();
    }

    // Builds six tabs in play order with predictable ids. Step 3, item 2 gets id 100 * 4 + 2 =
    // 402, skin index 2 and part Eyes, and since the skin lists are numbered the same way, trying
    // it must give "eye/s2".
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
        // Puts the new data in the shared config slot, replacing what an earlier test left there.
        // The fixture keeps its own pointer to the same object, so edits made through Item reach
        // the game code.
        VexaEngine::Core::detail::ConfigInstance<DataFoodItem>() = data;
    }

    // Installs a fresh address book before the manager is fetched, so the manager and the scene
    // meet this test's variables. The two party-mode tests read their result from this same book.
    void MakeManager() {
        book = std::make_shared<VariablesAddressBook>();
        VexaEngine::Core::detail::ConfigInstance<VariablesAddressBook>() = book;
        manager = GameManager::Instance();
    }

    // Returns the live config item, not a copy. Change a price, rank or use type before time runs
    // after Boot: a cell takes its look when its tab fills, as the CellLook cases show.
    BaseItem& Item(int step, int k) { return *data->FoodTab[static_cast<std::size_t>(step)]->FoodTab[static_cast<std::size_t>(k)]; }

    // Builds one food cell with its parts wired. Badges and effects are children of the cell, so a
    // test can tell from their active state what the cell code switched on.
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
        // Starts with the badges and effects off. Without this a new object's active state would
        // make the checks for a visible badge pass even if the cell code never touched it.
        for (auto* o : {&cell->adsIcon, &cell->gold, &cell->unlockFX, &cell->VFXSpecial}) (*o)->SetActive(false);
        // The first three names follow Rank_1 to Rank_3 and the fourth is the selected look. The
        // two lists use different prefixes so that one sprite name tells both lock state and rank:
        // a locked Rank_2 item shows "lock_2", an unlocked one "free_2".
        cell->bgSprites = {"lock_1", "lock_2", "lock_3", "lock_sel"};
        cell->bgSpritesUnlock = {"free_1", "free_2", "free_3", "free_sel"};
        return go;
    }

    static Ref<Button> MakeButton(const char* name, Ref<GameObject> parent) {
        return GameObject::Create(name, parent)->AddComponent<Button>();
    }

    // The gameplay scene as the editor wires it; everything wakes when the build ends.
    void BuildScene() {
        // Holds back waking until this function returns. Components are added first and wired
        // afterwards, so without the scope they could wake with their fields still empty.
        Engine::BuildScope scope;
        root = GameObject::Create("Canvas");

        auto monsterObject = GameObject::Create("Monster", root);
        monster = monsterObject->AddComponent<CharacterSkinController>();
        // Makes a skin list whose entry k is named part/sk, for example "eye/s2". Twelve entries
        // cover the largest tab used here, which has ten items, so each skin index made by
        // MakeData falls inside the list.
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
        // Catches the finished monster instead of storing it, as room and eye skin, for example
        // "0:eye/s2". WinWait sets this hook to null to get the real storing through GameManager
        // back.
        monster->addToCollection = [this](const std::string& room, const FinishedLook& look) {
            collected.push_back(room + ":" + look.eyeSkinId);
        };

        auto hud = GameObject::Create("Gameplay", root);
        controller = hud->AddComponent<GameplayUIController>();
        controller->goldTxt = GameObject::Create("GoldTxt", hud)->AddComponent<Text>();
        controller->notEnoughGoldTxt = GameObject::Create("NotEnoughGold", hud);
        controller->notEnoughGoldTxt->SetActive(false);
        controller->foodSelectTab = GameObject::Create("FoodSelectTab", root);
        auto fx = GameObject::Create("WinFX", root);
        fx->SetActive(false);
        controller->endGameFX = {fx};
        controller->endGameEvent = std::make_shared<GameEvent<>>();
        controller->endGameEvent->OnRaised().Add([this] { ++endGameRaised; });
        controller->showSelectCharacter = [this] { ++selectOpened; };
        // The returned flag decides the branch taken at scene start: true means the offer opened
        // and the select popup stays away, false sends the controller on to the select popup. The
        // attempt is counted in both cases.
        controller->showSkinAdsOffer = [this] { ++offersTried; return offerOpens; };
        controller->openEndGame = [this](const Skin&) { ++endScreens; };
        // Notes the scene name and runs the callback at once, but loads nothing. The old scene
        // therefore stays alive after BackToHome and can still be read; a test that needs the next
        // scene calls ReloadScene itself.
        controller->loadScene = [this](const std::string& scene, std::function<void()> before) {
            loads.push_back(scene);
            before();
        };
        controller->setFreeCoinIcon = [] {};

        // The bar and the tabs hang under foodSelectTab, so hiding that one object at a win takes
        // both off the screen. The item tutorial test also expects its object to land under this
        // parent.
        auto barObject = GameObject::Create("Bar", controller->foodSelectTab);
        bar = barObject->AddComponent<ObjectTypeBarController>();
        bar->nextBtn = MakeButton("BtnNext", barObject);
        bar->prevBtn = MakeButton("BtnPrev", barObject);
        bar->prevTxt = GameObject::Create("PrevTxt", barObject)->AddComponent<Text>();
        bar->prevAdsBtn = GameObject::Create("BtnPrevAds", barObject);
        bar->prevAdsDesc = GameObject::Create("PrevAdsDesc", bar->prevAdsBtn)->AddComponent<Text>();
        // Shares the object of prevBtn, so the sprite that shows whether stepping back is possible
        // belongs to the button that does it.
        bar->prevImg = bar->prevBtn->GetGameObject().AddComponent<Image>();
        bar->activeBtn = "prev_on";
        bar->inactiveBtn = "prev_off";
        bar->btnDone = MakeButton("BtnDone", barObject);
        bar->animations = {GameObject::Create("DoneAnim0", bar->btnDone->gameObject())->AddComponent<Image>(),
                           GameObject::Create("DoneAnim1", bar->btnDone->gameObject())->AddComponent<Image>()};
        // One icon for each step, with tabIndex equal to its place in the list. The icons, the
        // tabs and the food data use the same numbering from 0 to 5, and the tests use it as
        // bar->currentIndex.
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
            // Tabs start closed. The bar opens tab 0 when it starts, and opening a tab is what
            // makes it fill, so an active tab here would start on its own.
            tabObject->SetActive(false);
            auto tab = tabObject->AddComponent<TabFoodItem>();
            tab->tabIndex = s;
            // Positions count from one in the mixed list of food and ads, unlike the zero-based
            // step and item numbers elsewhere in the fixture.
            tab->nativeAdIndex = options.nativeAdIndex;
            tab->content = GameObject::Create("Content", tabObject)->transformRef();
            tab->block = GameObject::Create("Block", tabObject);
            tabs->tabs.push_back(tab);
        }

        auto preload = GameObject::Create("NativeAdsPreload", root)->AddComponent<NativeAdsPreload>();
        // Template for ad cells. Each copy carries a NativeProbe, which lets the placement test
        // see both where the ad cell sits and whether it was told to load.
        preload->prefNativeFood = Template("food", [] {
            auto go = GameObject::Create("NativeFood");
            go->AddComponent<NativeProbe>();
            return go;
        });
    }

    // Starts the scene and, once the select popup is up, the level with monster 3.
    void StartLevel() {
        Seconds(0.5);  // scene start, its pause, the tab fill
        // The id and name end up in the level_start event as "3_blue_blob". The call comes after
        // the first wait because the scene start, which does the level set-up, must have run
        // before a level can start.
        controller->OnGameStart(3, "Blue Blob");
        Seconds(0.5);
    }

    // A new load of the gameplay scene.
    void ReloadScene() {
        // Removes the old scene and gives the engine a frame to finish that before the new one is
        // built. Stored values, the manager and the fixture's counters live on, as they would
        // across a scene load, while Ref handles to old cells must be fetched again through Cell.
        Destroy(root);
        Frames(1);
        BuildScene();
    }

    // Finds food cell k, counting from 0 and passing over ad cells. In a tab that reads "FFAF", k
    // = 2 is the fourth child. Gives an empty Ref when the tab has not filled that far, so callers
    // let time pass first.
    Ref<FoodItem> Cell(int step, int k) const {
        const auto& content = tabs->tabs[static_cast<std::size_t>(step)]->content;
        int seen = 0;
        for (int i = 0; i < content->childCount(); ++i) {
            auto cell = content->GetChild(i)->GetGameObject().GetComponent<FoodItem>();
            // The count goes up only for food cells, because the right side of && is skipped when
            // the child has no FoodItem.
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
            // A child that is neither food nor ad shows as '?', so a stray object breaks the
            // comparison with the expected pattern instead of going unnoticed.
            out += object.GetComponent<FoodItem>() ? 'F' : object.GetComponent<NativeProbe>() ? 'A' : '?';
        }
        return out;
    }

    // Steps forward by calling the handler directly, then waits until the new tab has filled. Ten
    // cells at 10 ms each take about 0.1 s, so 0.3 s is enough. Each call costs 0.3 s of level
    // time, which the duration test counts on.
    void Next(int times = 1) {
        for (int i = 0; i < times; ++i) {
            bar->OnNextPress();
            Seconds(0.3);  // the new tab fills
        }
    }

    // Returns copies of the matching records in the order received. The result does not grow when
    // more events arrive, so a test that goes on playing must ask again.
    std::vector<Sdk::BackendRecord> Events(std::string_view name) const {
        std::vector<Sdk::BackendRecord> out;
        for (auto& r : Received("firebase")) if (r.name == name) out.push_back(r);
        return out;
    }
    // The event names received since `from`, in order, of the given set only.
    std::vector<std::string> NamesSince(std::size_t from, const std::vector<std::string>& only) const {
        std::vector<std::string> out;
        // Takes one snapshot of all names. `from` is the number of names received before the
        // action under test, and the filter drops unrelated events so that only the order within
        // `only` is compared.
        const auto names = ReceivedNames("firebase");
        for (std::size_t i = from; i < names.size(); ++i) {
            if (std::find(only.begin(), only.end(), names[i]) != only.end()) out.push_back(names[i]);
        }
        return out;
    }
    static std::string Value(const Sdk::BackendRecord& r, std::string_view key) {
        auto v = Testing::Param(r, key);
        return v ? Sdk::ToText(*v) : "<none>";
    }
    bool RewardedLoadRequested() const {
        // Looks through the whole call history of the ad adapter. Tests clear admob->calls just
        // before the step they care about, otherwise an earlier load would count as a match.
        return std::find(admob->calls.begin(), admob->calls.end(), "LoadRewardedVideo()") != admob->calls.end();
    }

    LevelOptions options;
    std::shared_ptr<DataFoodItem> data;
    std::shared_ptr<VariablesAddressBook> book;
    Ref<GameManager> manager;
    Ref<GameObject> root;
    Ref<CharacterSkinController> monster;
    Ref<GameplayUIController> controller;
    Ref<ObjectTypeBarController> bar;
    Ref<FoodTabController> tabs;
    std::vector<std::string> collected;
    std::vector<std::string> loads;
    // Counters raised by the hooks in BuildScene. They belong to the fixture, so they add up
    // across ReloadScene: two scene starts that each open the select popup give selectOpened == 2.
    int endGameRaised = 0, selectOpened = 0, offersTried = 0, endScreens = 0;
    // Answer of the skin offer hook. Set it before the pause at scene start has passed, since the
    // hook is asked then.
    bool offerOpens = false;
};

// --- native cells ------------------------------------------------------------------------------

struct NativeCase {
    // Input and expected list for one placement. The pattern holds ten F, plus one A for each ad
    // cell expected.
    const char* label;
    std::vector<int> positions;
    bool offRemotely;
    const char* pattern;
};
// The test framework finds this overload by argument type and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const NativeCase& c, std::ostream* os) { *os << c.label; }

class NativePlacement : public Level, public ::testing::WithParamInterface<NativeCase> {};

// Compares the filled first tab with the pattern, then checks that each ad cell found was told to
// load. In cases without ad cells the pattern alone decides and the loop checks nothing.
TEST_P(NativePlacement, AdCellsSitAtTheirOneBasedPositionsInTheMixedList) {
    const auto& c = GetParam();
    Boot({.itemsPerTab = 10, .nativeAdIndex = c.positions, .nativeOffRemotely = c.offRemotely});
    Seconds(0.5);
    EXPECT_EQ(Pattern(0), c.pattern);
    for (int i = 0; i < tabs->tabs[0]->content->childCount(); ++i) {
        if (auto probe = tabs->tabs[0]->content->GetChild(i)->GetGameObject().GetComponent<NativeProbe>()) {
            EXPECT_TRUE(probe->loading) << "each ad cell is told to show its ad";
        }
    }
}

// Positions count the ads already placed. With {3, 6} two foods and an ad come first, then two
// foods, then the ad at place six: "FFAFFA". With {3, 4} the second ad follows the first directly.
INSTANTIATE_TEST_SUITE_P(Positions, NativePlacement, ::testing::Values(
    NativeCase{"one ad third", {3}, false, "FFAFFFFFFFF"},
    NativeCase{"third and sixth", {3, 6}, false, "FFAFFAFFFFFF"},
    NativeCase{"two ads after the second food", {3, 4}, false, "FFAAFFFFFFFF"},
    NativeCase{"position one never matches", {1}, false, "FFFFFFFFFF"},
    NativeCase{"switched off remotely", {3}, true, "FFFFFFFFFF"}));

TEST_F(Level, ATabFillsOnceWithItsButtonsLockedWhileItFills) {
    // Ten items keep the tab filling for about 0.1 s, long enough to look at it after two frames
    // while the buttons are still locked.
    Boot({.itemsPerTab = 10, .nativeAdIndex = {}, .nativeOffRemotely = false});
    Frames(2);  // the bar starts and opens tab 0, which starts filling
    EXPECT_FALSE(bar->nextBtn->interactable);
    EXPECT_FALSE(bar->prevBtn->interactable);
    EXPECT_FALSE(tabs->tabs[0]->filled() && Pattern(0).size() == 10u) << "cells come one per 10 ms";
    Seconds(0.5);
    EXPECT_TRUE(bar->nextBtn->interactable);
    EXPECT_FALSE(tabs->tabs[0]->block->activeSelf());
    EXPECT_EQ(Pattern(0), "FFFFFFFFFF");
    // Leaves tab 0 and comes back to it. Had the tab filled again on opening, the pattern would
    // hold more than ten cells.
    Next();
    bar->OnPrevPress();
    Seconds(0.5);
    EXPECT_EQ(Pattern(0), "FFFFFFFFFF") << "a reopened tab keeps its cells";
}

TEST_F(Level, WithoutThePoolATabStaysEmptyAndItsButtonsComeBackAtOnce) {
    // Does what Boot does apart from registering the cell pool. Three frames then suffice, since
    // with no cells to make the tab has nothing to wait for and must release the buttons by
    // itself.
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
    // Set before the scene's first frame so the bar shows the right button from its start. The
    // numbers then run: 1 free step, spent going from step 3 to 2, leaves 0; the video gives 9 and
    // spends 1 going to step 1, which leaves 8.
    GameData::SetFreeBackAmount(1);
    StartLevel();
    EXPECT_TRUE(bar->prevBtn->GetGameObject().activeSelf());
    Next(3);
    ASSERT_EQ(bar->currentIndex, 3);
    EXPECT_EQ(bar->prevImg->sprite, "prev_on");
    bar->OnPrevPress();
    EXPECT_EQ(bar->currentIndex, 2);
    EXPECT_EQ(GameData::FreeBackAmount(), 0);
    EXPECT_EQ(bar->prevTxt->text, "Prev(0)");
    EXPECT_FALSE(bar->prevBtn->GetGameObject().activeSelf());
    EXPECT_TRUE(bar->prevAdsBtn->activeSelf());
    EXPECT_EQ(bar->prevAdsDesc->text, "+ 9 Free");

    // The click shows the video, and nothing changes until the adapter answers. The reward is
    // granted before the close, the order that marks a fully watched video.
    bar->OnPrevAdsClick();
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
    // The level id is the number of finished levels written with at least four digits, so a new
    // player's events carry "0000".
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
    // There is no step before 0, so the reward is kept whole: 9 stay, where the same video at step
    // 2 leaves 8. The video is not closed here, which shows that the reward alone does the refill.
    bar->OnPrevAdsClick();
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_EQ(bar->currentIndex, 0);
    EXPECT_EQ(GameData::FreeBackAmount(), 9);
}

struct PrevVideoCase {
    const char* label;
    bool online;
    // Plays the ad network's side after the click, so one test body serves a skipped video, a
    // failed show and a missing connection.
    std::function<void(Tevo::ScriptedAdmobAdapter&)> answer;
    const char* status;
    bool loadsNewVideo;
};
void PrintTo(const PrevVideoCase& c, std::ostream* os) { *os << c.label; }

class PrevVideoFailure : public Level, public ::testing::WithParamInterface<PrevVideoCase> {};

TEST_P(PrevVideoFailure, RefillsNothingAndLogsWhy) {
    const auto& c = GetParam();
    Boot();
    GameData::SetFreeBackAmount(0);
    StartLevel();
    Next(2);
    // The connection changes only now, after the level has started, so the start itself runs under
    // the same conditions in all cases.
    Device::Get().reachability = c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    bar->OnPrevAdsClick();
    // Clears the history after the click, so a load found later was asked for by the handling of
    // the answer and not by the start or the click.
    admob->calls.clear();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(bar->currentIndex, 2);
    EXPECT_EQ(GameData::FreeBackAmount(), 0);
    ASSERT_EQ(Events("more_prev_failed").size(), 1u);
    EXPECT_EQ(Value(Events("more_prev_failed")[0], "status"), c.status);
    EXPECT_EQ(RewardedLoadRequested(), c.loadsNewVideo);
}

// A new video is requested in one case only, a failed show with a connection. A skipped video
// requests none, and offline a request is not made either.
INSTANTIATE_TEST_SUITE_P(Answers, PrevVideoFailure, ::testing::Values(
    PrevVideoCase{"closed early", true, [](Tevo::ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, "SkipVideo", false},
    PrevVideoCase{"show failed online", true, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); }, "ShowFailed", true},
    PrevVideoCase{"no internet", false, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::NoInternet); }, "NoInternet", false}));

TEST_F(Level, NextCommitsTheTriedItemAndAStepWithoutATryKeepsThePart) {
    Boot();
    StartLevel();
    Next();  // nothing tried on step 0
    EXPECT_EQ(controller->BodySkin(), "");
    EXPECT_FALSE(LogContains("check_set_part_Body"));
    // A try changes the monster's skin at once, before the step is committed. Next then commits
    // it, which marks the tab as done and the cell as chosen. Step 0 had no try, so its commit
    // sets no part.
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
    // Steps count from 0, so step 4 is the fifth. The done button belongs to step 5, and a try one
    // step earlier must not set off its animation.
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
    bar->OnNextPress();
    EXPECT_EQ(bar->currentIndex, 5) << "no step after the sixth";
}

// --- cells ---------------------------------------------------------------------------------------

TEST_F(Level, TappingTheItemTheMonsterShowsDoesNothing) {
    Boot();
    StartLevel();
    // Remembers how many events have arrived, so the check below counts only those caused by the
    // two taps. The second tap hits the item already shown and must log nothing.
    const auto before = ReceivedNames("firebase").size();
    Cell(0, 1)->OnFoodItemClick();
    Cell(0, 1)->OnFoodItemClick();
    EXPECT_EQ(NamesSince(before, {"food_item_try"}).size(), 1u);
    Cell(0, 2)->OnFoodItemClick();
    EXPECT_TRUE(LogContains("check_onpreview"));
    EXPECT_EQ(Cell(0, 1)->BG.Get()->sprite, "free_1") << "the earlier try gets its rank background back";
    EXPECT_EQ(Cell(0, 2)->BG.Get()->sprite, "free_sel");
    EXPECT_EQ(tabs->CurrentTab->currentItem, Cell(0, 2));
}

// One item setting and the look it must give. storedUnlocked stands for an item paid for in an
// earlier level, which must look open although its use type still asks for payment.
struct CellLookCase {
    const char* label;
    UseType use;
    Rank rank;
    bool storedUnlocked;
    const char* background;
    bool goldBadge, videoBadge, special;
};
void PrintTo(const CellLookCase& c, std::ostream* os) { *os << c.label; }

class CellLook : public Level, public ::testing::WithParamInterface<CellLookCase> {};

TEST_P(CellLook, ACellShowsItsLockAndRank) {
    const auto& c = GetParam();
    Boot();
    Item(0, 1).useType = c.use;
    Item(0, 1).rank = c.rank;
    Item(0, 1).goldAmount = 30;
    // The unlock is stored under the item id as text, here "101", and must be there before the tab
    // fills.
    if (c.storedUnlocked) GameData::SetUnlockFoodItem(std::to_string(ItemId(0, 1)));
    Seconds(0.5);
    auto cell = Cell(0, 1);
    EXPECT_EQ(cell->BG.Get()->sprite, c.background);
    EXPECT_EQ(cell->gold->activeSelf(), c.goldBadge);
    EXPECT_EQ(cell->adsIcon->activeSelf(), c.videoBadge);
    EXPECT_EQ(cell->VFXSpecial->activeSelf(), c.special);
}

// The special effect depends on rank alone: both Rank_3 cases show it, locked or not. The badges
// depend on the lock, so the coin item unlocked before has lost its coin badge and takes its
// background from the unlocked list.
INSTANTIATE_TEST_SUITE_P(Looks, CellLook, ::testing::Values(
    CellLookCase{"free rank 1", UseType::Free, Rank::Rank_1, false, "free_1", false, false, false},
    CellLookCase{"coin rank 2", UseType::Gold, Rank::Rank_2, false, "lock_2", true, false, false},
    CellLookCase{"video rank 3", UseType::Ads, Rank::Rank_3, false, "lock_3", false, true, true},
    CellLookCase{"coin item unlocked before", UseType::Gold, Rank::Rank_3, true, "free_3", false, false, true}));

struct UnlockCase {
    const char* label;
    UseType use;
    int coins;
    std::function<void(Tevo::ScriptedAdmobAdapter&)> answer;  // video items only
    bool unlocked;
    // The order differs by payment. A coin purchase logs the try before the success, a video logs
    // the success before the try, and a failure ends after the failed event with no try at all.
    std::vector<std::string> events;  // try and funnel events, in order
    const char* failStatus;           // "" when it succeeds
    int coinsAfter;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.label; }

class Unlock : public Level, public ::testing::WithParamInterface<UnlockCase> {};

// Runs one purchase from the tap to its result and checks that events, stored unlock, coins,
// unlock count and the monster's skin all agree. On failure nothing may change, so the coins keep
// their number and no part is set.
TEST_P(Unlock, ALockedItemIsTriedOnlyOnceItIsPaidFor) {
    const auto& c = GetParam();
    Boot();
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
    // Coin cases pass nullptr, which makes an empty function that tests false. Those purchases are
    // decided within the tap, so they need no answer and no frames.
    if (c.answer) {
        c.answer(*admob);
        Frames(2);
    }
    const std::vector<std::string> funnel = {"food_item_try", "food_item_unlock_click", "food_item_unlock_success",
                                             "food_item_unlock_failed"};
    EXPECT_EQ(NamesSince(before, funnel), c.events);
    EXPECT_EQ(GameData::GetUnlockFoodItem(std::to_string(ItemId(0, 1))), c.unlocked);
    EXPECT_EQ(GameData::Gold(), c.coinsAfter);
    EXPECT_EQ(controller->NumFoodItemUnlock(), c.unlocked ? 1 : 0);
    EXPECT_EQ(controller->BodySkin(), c.unlocked ? "body/s1" : "");
    const auto click = Events("food_item_unlock_click");
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(Value(click[0], "position"), c.use == UseType::Gold ? "coin" : "video");
    EXPECT_EQ(Value(click[0], "name"), "body_" + std::to_string(ItemId(0, 1)));
    EXPECT_EQ(Value(click[0], "level_id"), "0000");
    // Tests the first character, which is the terminator for the "" of a successful case, so that
    // case goes to the else branch.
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

// The two coin cases sit on either side of the price: 29 of 30 is refused and stays 29, while
// exactly 30 is enough and leaves 0. Video cases start with 5 coins to show that a video never
// costs any.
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
    Seconds(0.1);
    // shownGold is in stored coins, not in the displayed tenfold, so the range to check is 0 to
    // 30. A tenth of a second into the count it must be strictly between the two ends.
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
    // Read after the call has placed the label, so the rise of 100 is measured from where the
    // label really starts.
    const float startY = label.position().y;
    EXPECT_FLOAT_EQ(label.position().x, 40.f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(label.position().y, startY + 100.f);
    EXPECT_FALSE(controller->notEnoughGoldTxt->activeSelf());
}

// --- the level -----------------------------------------------------------------------------------

TEST_F(Level, SetUpAndStartCountersCountPerLevelIdAndRestartAfterAWin) {
    Boot();
    StartLevel();
    // Loads the scene again without a win. The finished-level count is unchanged, so set-up and
    // start count as second tries of the same level and total_num goes to 2.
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

    Next(5);
    // Goes through the button itself, so the listener that the scene attached is tested too. The
    // three seconds that follow let the win sequence run to its end.
    bar->btnDone->Press();
    Seconds(3);
    ReloadScene();
    StartLevel();
    // Fetched again because the earlier vectors are copies. The win moved the level id to "0001",
    // and both counters start over at 1 for the new id.
    setups = Events("level_setup");
    starts = Events("level_start");
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(Value(setups[2], "total_num"), "1");
    EXPECT_EQ(Value(setups[2], "level_id"), "0001");
    EXPECT_EQ(Value(starts[2], "total_num"), "1");
}

struct OfferCase {
    int countStartGame;
    bool offerOpens;
    int offersTried;
    int selectOpened;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << "CountStartGame " << c.countStartGame; }

class OfferOrSelect : public Level, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferOrSelect, EveryFifthCountFromTwoTriesTheOfferFirst) {
    const auto& c = GetParam();
    Boot();
    // Boot has not run a scene frame, so this count is in place before the start sequence reads
    // it.
    GameData::SetNumStartGame(c.countStartGame);
    offerOpens = c.offerOpens;
    Seconds(0.2);
    EXPECT_EQ(selectOpened, 0) << "the popups wait for the 0.25 s pause";
    Seconds(0.3);
    EXPECT_EQ(offersTried, c.offersTried);
    EXPECT_EQ(selectOpened, c.selectOpened);
}

// The offer is tried when the count less 2 divides by 5: 2, 7 and 12 qualify, while 6 gives 4 and
// does not. For 7 the offer refuses to open, so the offer is tried and the select popup opens as
// well.
INSTANTIATE_TEST_SUITE_P(Counts, OfferOrSelect, ::testing::Values(
    OfferCase{0, true, 0, 1}, OfferCase{1, true, 0, 1}, OfferCase{3, true, 0, 1}, OfferCase{5, true, 0, 1},
    OfferCase{6, true, 0, 1}, OfferCase{2, true, 1, 0}, OfferCase{7, false, 1, 1}, OfferCase{12, true, 1, 0}));

TEST_F(Level, EveryEventOfAWonLevelCarriesTheIdOfTheLevelPlayed) {
    Boot();
    // Six finished levels make the level being played "0006". The count turns to 7 at the start of
    // the win, so later events would carry "0007" if they read the count as it stands.
    GameData::SetDoneLevelCount(6);
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    Next(3);
    Cell(3, 2)->OnFoodItemClick();
    Next(2);
    const auto before = ReceivedNames("firebase").size();
    bar->btnDone->Press();
    EXPECT_EQ(GameData::DoneLevelCount(), 7) << "the count rises as the win sequence starts";
    Seconds(3);
    EXPECT_EQ(endScreens, 1);
    EXPECT_EQ(collected, (std::vector<std::string>{"0:eye/s2"}));
    controller->BackToHome();
    const std::vector<std::string> flow = {"level_done", "food_item_use", "done_show", "home_ingame_click", "done_end"};
    // Two items were tried, one for the body and one for the eyes, so food_item_use appears twice.
    // The home click comes before done_end, and both follow the end screen.
    EXPECT_EQ(NamesSince(before, flow),
              (std::vector<std::string>{"level_done", "food_item_use", "food_item_use", "done_show", "home_ingame_click", "done_end"}));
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
    // Two tries on the same step: the second replaces the first, so only item 403 is reported.
    // Eyes is logged before body although body was tried first, which shows that the order comes
    // from the parts and not from the taps.
    Cell(3, 1)->OnFoodItemClick();  // eyes, then another eyes item
    Cell(3, 3)->OnFoodItemClick();
    Next(2);
    bar->btnDone->Press();
    const auto uses = Events("food_item_use");
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(Value(uses[0], "name"), "eyes_" + std::to_string(ItemId(3, 3)));
    EXPECT_EQ(Value(uses[1], "name"), "body_" + std::to_string(ItemId(0, 1)));
}

TEST_F(Level, TheFirstWinWithTheHomeTutorialOpenUnlocksThePartyMode) {
    Boot();
    StartLevel();
    Next(5);
    bar->btnDone->Press();
    Seconds(3);
    const auto& list = book->unlockFeatureData->Value().listUnlockFeature;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].nameOfFeature, "PartyMode");
    EXPECT_EQ(list[0].currentMode, UnlockFeatureMode::PartyMonster);
}

TEST_F(Level, WithTheHomeTutorialDoneTheFeatureVariableIsLeftAlone) {
    Boot();
    // The only difference from the test before it. With this flag set, the same win must leave the
    // feature list empty.
    manager->isCompletedTutorialStep1 = true;
    StartLevel();
    Next(5);
    bar->btnDone->Press();
    Seconds(3);
    EXPECT_TRUE(book->unlockFeatureData->Value().listUnlockFeature.empty());
}

TEST_F(Level, LeavingAnUnfinishedLevelLogsAQuit) {
    Boot();
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    controller->BackToHome();
    ASSERT_EQ(Events("level_quit").size(), 1u);
    const auto quit = Events("level_quit")[0];
    EXPECT_EQ(Value(quit, "level_id"), "0000");
    // The item tried was free, and a free try is not an unlock, so the number stays 0.
    EXPECT_EQ(Value(quit, "num_unlock"), "0");
    EXPECT_EQ(Value(quit, "total_num"), "1");
    EXPECT_EQ(Value(Events("home_ingame_click")[0], "status"), "quit");
    EXPECT_TRUE(Events("done_end").empty());
    EXPECT_EQ(endGameRaised, 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"Home"}));
}

// Leaving during the win effect or waiting it out: either way the counted level's monster is in
// the stored collection, once.
class WinWait : public Level, public ::testing::WithParamInterface<bool> {};

TEST_P(WinWait, TheCountedLevelsLookIsStoredOnceWithTheCount) {
    const bool leaveDuringTheWait = GetParam();
    Boot();
    // Drops the fixture's hook so that the look goes through GameManager into the save file, which
    // is read back below.
    monster->addToCollection = nullptr;  // the scene's own: GameManager, saved at once
    GameData::SetDoneLevelCount(4);
    StartLevel();
    Next(3);
    Cell(3, 2)->OnFoodItemClick();
    Next(2);
    bar->btnDone->Press();
    // One second is inside the win effect: the level is already counted, but the end screen has
    // not opened yet. Leaving at this point stops the sequence, and the later wait shows that
    // nothing more comes from it.
    Seconds(1);
    if (leaveDuringTheWait) controller->BackToHome();
    Seconds(3);

    EXPECT_EQ(GameData::DoneLevelCount(), 5);
    // Reads the saved text rather than the manager's memory, which proves that the look was
    // written. The check on MainData further down makes sure that memory holds the same single
    // entry.
    const auto stored = ReadCollection(SaveFile::GetJson("SaveMainGameData", nullptr));
    ASSERT_EQ(stored.record.listCharacterSave.size(), 1u);
    const auto& room = *stored.record.listCharacterSave[0];
    EXPECT_EQ(room.baseCharacterID, "0");
    ASSERT_EQ(room.listItemCharacterTransfer.size(), 1u) << "stored once";
    EXPECT_EQ(room.listItemCharacterTransfer[0]->eyeSkinId, "eye/s2");
    EXPECT_TRUE(room.listItemCharacterTransfer[0]->canClaimData);
    EXPECT_EQ(manager->MainData()->listCharacterSave[0]->listItemCharacterTransfer.size(), 1u);

    if (leaveDuringTheWait) {
        // The sequence stops: no end screen, and the level is left as a quit of the raised count.
        EXPECT_TRUE(Events("done_show").empty());
        EXPECT_EQ(endScreens, 0);
        EXPECT_FALSE(manager->GameCompleted());
        ASSERT_EQ(Events("level_quit").size(), 1u);
        // The count went from 4 to 5 when the win began, so leaving now logs "0005" although the
        // look stored belongs to the level before.
        EXPECT_EQ(Value(Events("level_quit")[0], "level_id"), "0005");
        EXPECT_EQ(Value(Events("home_ingame_click")[0], "status"), "quit");
    } else {
        EXPECT_EQ(Events("done_show").size(), 1u);
        EXPECT_EQ(endScreens, 1);
    }
}

// Gives the two runs readable names in place of the default parameter text.
INSTANTIATE_TEST_SUITE_P(HomeOrNot, WinWait, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HomeDuringTheWait" : "WaitCompletes"; });

// After a win the next attempt is a new load of the scene: by the replay button, or from home.
// Leaving it from the select popup, before Play, is a quit of the new level.
class AfterAWin : public Level, public ::testing::WithParamInterface<bool> {};

TEST_P(AfterAWin, LeavingTheNextSceneBeforePlayIsAQuit) {
    const bool replay = GetParam();
    Boot();
    StartLevel();
    Next(5);
    bar->btnDone->Press();
    Seconds(3);
    ASSERT_TRUE(manager->GameCompleted());
    // The replay path logs the end of the win screen but does not raise the end-game event. The
    // way home raises it once, which is why the last check expects 0 or 1.
    if (replay) controller->LogDoneUIEnd(true);  // what the replay button logs before the load
    else controller->BackToHome();
    ReloadScene();
    Seconds(0.5);  // scene start: the select popup is up, Play not pressed
    // One opening for each scene start. It shows that the new scene has got as far as its popup
    // and that the wait above was long enough.
    ASSERT_EQ(selectOpened, 2);
    // The scene start alone clears the won flag. If it stayed set until Play, going home from the
    // popup would log done_end for a level nobody played.
    EXPECT_FALSE(manager->GameCompleted());
    const auto before = ReceivedNames("firebase").size();
    controller->BackToHome();

    EXPECT_EQ(NamesSince(before, {"home_ingame_click", "level_quit", "done_end"}),
              (std::vector<std::string>{"home_ingame_click", "level_quit"}));
    const auto clicks = Events("home_ingame_click");
    EXPECT_EQ(Value(clicks.back(), "status"), "quit");
    EXPECT_EQ(Value(clicks.back(), "level_id"), "0001");
    EXPECT_EQ(Events("done_end").size(), 1u) << "only the won level's";
    EXPECT_EQ(endGameRaised, replay ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(ReplayOrHome, AfterAWin, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Replay" : "Home"; });

TEST_F(Level, AWinEarlierInTheRunDoesNotMakeALaterUnfinishedLevelCountAsWon) {
    Boot();
    StartLevel();
    Next(5);
    bar->btnDone->Press();
    Seconds(3);
    ASSERT_TRUE(manager->GameCompleted());
    ReloadScene();
    StartLevel();
    // Unlike AfterAWin, this test presses Play in the second scene before leaving. The first win
    // never went home, so the one home click and the one quit must both belong to the second
    // level.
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
    Item(0, 1).useType = UseType::Gold;
    Item(0, 1).goldAmount = INT_MAX;
    // Each stored counter equals the count it is compared with, so the set-up and start take the
    // path that adds one, not the one that restarts at 1. At the top of the int range that
    // addition must stay at INT_MAX.
    GameData::SetDoneLevelCount(INT_MAX);
    GameData::SetDoneLevelSetupCountLast(INT_MAX);
    GameData::SetLevelSetupCount(INT_MAX);
    GameData::SetDoneLevelStartCountLast(INT_MAX);
    GameData::SetLevelStartCount(INT_MAX);
    GameData::SetNumStartGame(INT_MIN);
    GameData::SetFreeBackAmount(INT_MIN);
    StartLevel();
    EXPECT_EQ(GameData::LevelSetupCount(), INT_MAX);
    EXPECT_EQ(GameData::LevelStartCount(), INT_MAX);
    // The value is -2147483650, which ends in 0 and so divides by 5. It lies below the int range,
    // so the subtraction needs a wider type to get this answer.
    EXPECT_EQ(offersTried, 1) << "INT_MIN - 2 is a multiple of 5";
    EXPECT_EQ(Cell(0, 1)->goldTxt->text, "2147483647") << "the price shown times 10 stops at the top";

    Next();
    bar->OnPrevPress();
    EXPECT_EQ(GameData::FreeBackAmount(), INT_MIN);
    // Reaches the last step whether or not the step back took effect, because pressing Next on
    // step 5 does nothing.
    Next(5);
    bar->btnDone->Press();
    Seconds(3);
    EXPECT_EQ(GameData::DoneLevelCount(), INT_MAX);
    // The count cannot rise above 2147483647, and the id in done_show is one below the count held
    // there.
    EXPECT_EQ(Value(Events("done_show")[0], "level_id"), "2147483646");
}

TEST_F(Level, APartChangeLogsItsItemAndAPartOutsideTheSixChangesNothing) {
    Boot();
    // Nine is outside the parts used by the six steps. The item still sits in the eyes tab and can
    // be tapped, but it must change neither the eyes skin nor the record of what was used.
    Item(3, 2).bodyPartChange = static_cast<BodyPart>(9);
    StartLevel();
    Next(3);
    Cell(3, 1)->OnFoodItemClick();
    EXPECT_TRUE(LogContains("check_set_part_Eyes_skin_id_" + std::to_string(ItemId(3, 1)) + "_food_1"));
    EXPECT_EQ(controller->EyesSkin(), "eye/s1");
    Cell(3, 2)->OnFoodItemClick();
    EXPECT_EQ(controller->EyesSkin(), "eye/s1") << "no skin change";
    bar->btnDone->GetGameObject().SetActive(false);
    Next(2);
    bar->btnDone->Press();
    const auto uses = Events("food_item_use");
    ASSERT_EQ(uses.size(), 1u) << "no record for the unknown part";
    EXPECT_EQ(Value(uses[0], "name"), "eyes_" + std::to_string(ItemId(3, 1)));
}

TEST_F(Level, ACommitPlaysTheTransformationOnceAndOpensAgainOnANewTry) {
    Boot();
    // Registers all nine transformation sounds, since any of them may be played. Their clip names
    // start with "pv", which is how the counter below tells them from other sounds.
    for (int n = 1; n <= 9; ++n) SoundLibrary::RegisterSound("pv_tranform_" + std::to_string(n), AudioClip{"pv" + std::to_string(n), 1.f});
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    auto cell = Cell(0, 1);
    const auto transformations = [] {
        int n = 0;
        // rfind with position 0 matches only at the start of the name, so this adds one for each
        // clip that begins with "pv".
        for (const auto& clip : SoundLibrary::History()) n += clip.rfind("pv", 0) == 0 ? 1 : 0;
        return n;
    };
    // Commits directly, without leaving the step. That makes it possible to commit the same step
    // twice and to see that the second call plays nothing.
    cell->OnUseItem(false);
    EXPECT_EQ(transformations(), 1);
    EXPECT_TRUE(tabs->tabs[0]->OnDoneStep);
    EXPECT_TRUE(tabs->tabs[0]->block->activeSelf());
    cell->OnUseItem(false);
    EXPECT_EQ(transformations(), 1) << "a committed step is not committed twice";
    Cell(0, 2)->OnFoodItemClick();
    EXPECT_FALSE(tabs->tabs[0]->OnDoneStep) << "a new try opens the step again";
    // Leaving the step commits the new try. The sound count goes to 2 because the new try had
    // cleared OnDoneStep.
    Next();
    EXPECT_EQ(transformations(), 2);
    EXPECT_EQ(controller->BodySkin(), "body/s2");
}

TEST_F(Level, AVideoWatchedAfterTheCellWentStillUnlocksTheItem) {
    Boot();
    Item(0, 1).useType = UseType::Ads;
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    // Removes the cell while its video is still showing, and the next frame completes the removal.
    // The unlock has to be stored from data that outlives the cell, since the reward arrives with
    // no cell left to take it.
    Destroy(Cell(0, 1)->gameObject());
    Frames(1);
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    EXPECT_TRUE(GameData::GetUnlockFoodItem(std::to_string(ItemId(0, 1))));
    EXPECT_EQ(controller->NumFoodItemUnlock(), 1);
    EXPECT_EQ(Events("food_item_unlock_success").size(), 1u);
}

TEST_F(Level, TheSceneStartSetsTheLevelUpAndTheLevelStartPreloadsAdsWhenOnline) {
    SoundLibrary::RegisterPlaylist("HomeSound", {AudioClip{"home_1", 1.f}});
    Boot();
    GameData::SetFirstTimePlay(true);
    GameData::SetFirstCharacterPlayed(4);
    // These settings come after Boot and before the first frame, so the scene start runs offline
    // and as a first play.
    Device::Get().reachability = NetworkReachability::NotReachable;
    int noInternet = 0;
    controller->showNoInternet = [&] { ++noInternet; };
    Seconds(0.5);
    EXPECT_EQ(noInternet, 1);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(4)) << "the first monster played stays owned";
    EXPECT_NE(std::find(SoundLibrary::History().begin(), SoundLibrary::History().end(), "home_1"), SoundLibrary::History().end());
    EXPECT_EQ(selectOpened, 1) << "the set-up goes on offline";

    admob->calls.clear();
    controller->OnGameStart(3, "Blue Blob");
    // The history was cleared just before the start, so an empty result means this start asked for
    // nothing. The same call is then repeated with a connection, and only that one may request
    // both ad kinds.
    EXPECT_FALSE(RewardedLoadRequested()) << "no preload offline";
    Device::Get().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    admob->calls.clear();
    controller->OnGameStart(3, "Blue Blob");
    EXPECT_TRUE(RewardedLoadRequested());
    EXPECT_NE(std::find(admob->calls.begin(), admob->calls.end(), "LoadInterstitial()"), admob->calls.end());
}

TEST_F(Level, LevelDoneCarriesTheRealDurationAndTheUnlocks) {
    Boot();
    Item(0, 1).useType = UseType::Gold;
    // Costs 3 of the 10 coins, so the tap pays and num_unlock becomes 1.
    Item(0, 1).goldAmount = 3;
    GameData::SetGold(10);
    StartLevel();
    Cell(0, 1)->OnFoodItemClick();
    Seconds(4.2);
    Next(5);
    bar->btnDone->Press();
    const auto done = Events("level_done");
    ASSERT_EQ(done.size(), 1u);
    // StartLevel leaves 0.5 s after the start, the wait adds 4.2 s and five steps add 1.5 s.
    // Together that is 6.2 s, which is cut to 6.
    EXPECT_EQ(Value(done[0], "duration"), "6") << "whole seconds since the level start, cut";
    EXPECT_EQ(Value(done[0], "num_unlock"), "1");
    EXPECT_EQ(Value(done[0], "total_num"), "1");
    EXPECT_TRUE(controller->endGameFX[0]->activeSelf());
    EXPECT_FALSE(controller->foodSelectTab->activeSelf());
    Seconds(3);
    EXPECT_FALSE(controller->endGameFX[0]->activeSelf());
}

TEST_F(Level, FlyingCoinsRefreshTheCounterWhenTheFirstLandsAndLeaveTheirCopyInactive) {
    Boot();
    StartLevel();
    auto fxTemplate = GameObject::Create("CoinFX");
    auto fx = fxTemplate->AddComponent<UIParticleEffect>();
    fx->count = 3;
    // The template is created outside Canvas and is inactive, so the search under the controller
    // below can find only the copy made from it.
    fxTemplate->SetActive(false);
    controller->coinFX = fx;
    controller->coinIcon = GameObject::Create("CoinIcon", root)->transformRef();
    int claimed = 0;
    controller->OnClaimGoldSuccess.AddListener([&] { ++claimed; });
    GameData::SetGold(25);
    controller->PlayCoinFX();
    EXPECT_EQ(claimed, 0);
    // Long enough for the first of three coins to land. The later wait covers the others, and the
    // claim count must still be 1.
    Seconds(0.65);
    EXPECT_EQ(claimed, 1);
    Seconds(0.5);
    EXPECT_EQ(controller->goldTxt->text, "250");
    EXPECT_EQ(claimed, 1) << "only the first coin";
    // The copy is already switched off at this point, so the search has to include inactive
    // objects.
    auto copy = controller->GetGameObject().GetComponentInChildren<UIParticleEffect>(/*includeInactive=*/true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->target, controller->coinIcon);
    EXPECT_FALSE(copy->GetGameObject().activeSelf());
}

TEST_F(Level, BackgroundLoopsRunTheirFramesAndARandomLoopReplacesTheLastOne) {
    Boot();
    for (int i = 0; i < 15; ++i) controller->bgSprites.push_back("bg" + std::to_string(i));
    controller->bg = GameObject::Create("BG", root)->AddComponent<Image>();
    StartLevel();
    std::vector<std::string> seen;
    controller->SetAnimBG();
    // Frames change every half second. Starting a quarter second in and moving by half seconds
    // keeps each sample in the middle of a frame, and the fifth sample shows the loop back at
    // "bg0".
    Seconds(0.25);  // sample between frame changes
    for (int i = 0; i < 5; ++i) {
        seen.push_back(controller->bg->sprite);
        Seconds(0.5);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"bg0", "bg1", "bg2", "bg3", "bg0"}));
    // Stops the first background loop, which would otherwise keep writing its own sprites into the
    // image while the random loops are sampled.
    controller->StopAllCoroutines();
    controller->SetRandomBG();
    controller->SetRandomBG();
    std::set<std::string> shown;
    // Twelve samples span six seconds. The longest loop has four frames and takes two seconds, so
    // a loop is seen in full more than once.
    for (int i = 0; i < 12; ++i) {
        shown.insert(controller->bg->sprite);
        Seconds(0.5);
    }
    // The set shown must equal one loop exactly. Were the loop from the first SetRandomBG call
    // still running, a different second choice would mix two loops and match none.
    const std::vector<std::set<std::string>> loops = {{"bg6", "bg7"}, {"bg8", "bg9", "bg10"}, {"bg11", "bg12", "bg13", "bg14"}};
    EXPECT_NE(std::find(loops.begin(), loops.end(), shown), loops.end()) << "one loop only: the first was stopped";
}

TEST_F(Level, TheItemTutorialIsMadeOnceUnderTheBarsParent) {
    Boot();
    int made = 0, shown = 0;
    // Counts how often the template is built. Two calls must build one object and run the tutorial
    // on it twice.
    bar->prefTutItem = Template("TutItem", [&] { ++made; return GameObject::Create("TutItem"); });
    bar->initTutorial = [&](Ref<GameObject>) { ++shown; };
    StartLevel();
    bar->ActiveTutItem();
    bar->ActiveTutItem();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, 2);
    ASSERT_TRUE(bar->tutorialItem);
    EXPECT_EQ(bar->tutorialItem->parent(), controller->foodSelectTab);
}

TEST_F(Level, AFlyingFoodIconReachesTheMouthThenShrinksAndGoes) {
    Boot();
    Item(3, 1).Icons[0].value = "icon_eyes_1";
    monster->eatingPos = GameObject::Create("Mouth", root)->transformRef();
    monster->eatingPos->SetPosition({200.f, 300.f, 0.f});
    StartLevel();
    auto go = GameObject::Create("Eating", root);
    go->SetActive(false);
    auto eating = go->AddComponent<EatingFoodItem>();
    eating->icon = go->AddComponent<Image>();
    std::vector<std::string> steps;
    // Starts at the origin with the mouth at (200, 300). The two callbacks mark the arrival and
    // the end of the shrinking, and their order is recorded in `steps`.
    eating->Init(ItemId(3, 1), {0.f, 0.f, 0.f}, [&] { steps.push_back("arrived"); }, [&] { steps.push_back("eaten"); }, 3);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(eating->icon->sprite, "icon_eyes_1");
    Seconds(0.25);
    // Halfway through a half-second flight x should be 100. The tolerance of 10 allows for time
    // moving in whole frames.
    EXPECT_NEAR(go->transform().position().x, 100.f, 10.f) << "linear flight";
    Seconds(0.3);
    EXPECT_EQ(steps, (std::vector<std::string>{"arrived"}));
    EXPECT_FLOAT_EQ(go->transform().position().y, 300.f);
    Seconds(0.6);
    EXPECT_EQ(steps, (std::vector<std::string>{"arrived", "eaten"}));
    // Destruction completes by the end of a frame. After that the Ref tests false, which is how
    // the test sees that the object is gone.
    Frames(1);
    EXPECT_FALSE(go);
}

TEST_F(Level, TheMysteryTileShowsFinishedLevelsOutOfAHundred) {
    Boot();
    GameData::SetDoneLevelCount(37);
    auto go = GameObject::Create("Mystery");
    auto box = go->AddComponent<MysteryBox>();
    box->countTxt = GameObject::Create("Count", go)->AddComponent<Platform::Text>();
    box->fill = GameObject::Create("Fill", go)->AddComponent<Image>();
    // One frame lets the tile start and read the stored count, so the count must be set before it.
    Frames(1);
    EXPECT_EQ(box->countTxt->text, "37/100");
    EXPECT_FLOAT_EQ(box->fill->fillAmount, 0.37f);
}

}  // namespace
