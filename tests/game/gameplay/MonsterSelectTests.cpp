/*
 * Tests the monster roster from the grid of cells through choosing, unlocking and starting a
 * level, and the popup that offers a monster for a video. The shared fixture starts scripted ads
 * and analytics; its builders then make the roster, cells and popups in code. Tests drive these
 * and read the outcome from GameData, the active buttons, the recorded hook calls and the events
 * received. MakeManager comes before MakeSelectPopup, because the grid is handed the roster it
 * creates. A monster has two numbers: its position, which keys ownership and the stored choice,
 * and its id, which goes to the level and into the offer markers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/PopupSelectCharacter.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/PopupSkinAds.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"
#include "platform/sdk/Firebase.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using Tevo::AdShowStatus;
using Tevo::ScriptedAdmobAdapter;
using Lines = std::vector<std::string>;

// No flag is set, so this is a free monster with no way to unlock it. It can be selected on a
// fresh install, but turns black once a level has been played if it is not owned.
constexpr UnlockType kNone = UnlockType{0};

// The play button's attention animation: any switchable component.
struct Pulse : Behaviour {};

// index is the position in the roster and id the monster's own number. Entry(3, 7, ...) gives
// "monster/7" and "body/b7", while ownership is stored under 3. Tests pass differing values to
// show which of the two the code used.
CharacterItemUIConfig Entry(int index, int id, std::string name, UnlockType type, int gold = 0) {
    CharacterItemUIConfig e;
    e.index = index;
    e.id = id;
    e.characterName = std::move(name);
    // The part after the slash matters: play refuses a monster whose skin name is plain "monster",
    // because no base body can be found in it.
    e.skinName = "monster/" + std::to_string(id);
    e.animName = "idle";
    e.unlockType = type;
    e.goldToBuy = gold;
    auto look = std::make_shared<SkinData>();
    // The body ends up in the hook call, so id 11 gives the "body/b11" that the play test expects
    // from SetBodyStartGame.
    look->Body = "body/b" + std::to_string(id);
    look->Eye = "eye/e1";
    e.DefaultData = look;
    return e;
}

// Two slots and just enough skins to tell the layers apart. "monster/1" and "body/b1" both fill
// the body slot, with m1 and b1, so a test can see which one won. Bodies exist for ids 1 and 2
// only; an entry with another id names skins this skeleton lacks.
std::shared_ptr<const SkeletonData> MonsterData() {
    auto skin = [](std::string name, std::string slot, std::string att) {
        Skin s(std::move(name));
        s.SetAttachment(slot, std::move(att));
        return s;
    };
    return std::make_shared<SkeletonData>(
        "monster", std::vector<std::string>{"body", "eye"},
        std::vector<Skin>{Skin("default"), skin("monster/1", "body", "m1"), skin("body/b1", "body", "b1"),
                          skin("body/b2", "body", "b2"), skin("eye/e1", "eye", "e1")},
        std::vector<SkeletonData::Animation>{{"idle", 1.f}});
}

// What a cell shows.
struct Shown {
    // Expectations fill these flags by position, so their order must not change: {true, false,
    // false, false, false} is select alone, and a single true in fourth place is the tick.
    bool select = false, buy = false, ads = false, tick = false, black = false;
    // Compares all five flags, so a test also fails when an extra button shows beside the right
    // one.
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << "{select " << s.select << ", buy " << s.buy << ", ads " << s.ads << ", tick " << s.tick
                  << ", black " << s.black << "}";
    }
};

// The builders run only when a test calls them, so roster, manager, select, list and offer stay
// empty until the matching Make method has run. A test that needs a given player state writes it
// to GameData before the cell or popup is filled.
class MonsterSelect : public Testing::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        StartAds(Tevo::AdNetwork::Admob, Tevo::AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready, so events reach the back ends
        // The group holds a single clip, so the buying test can expect that exact path as the last
        // sound played.
        SoundLibrary::RegisterGroup("ui_unlock", {AudioClip{"Audio/ui_unlock_1"}});
        auto& hooks = MonsterSelectHooks::Current();
        // Each hook writes its name and arguments to calls, so one comparison checks which hooks
        // ran, with what values and in which order. With the hooks in place, tests can play a
        // level without a level controller in the scene.
        hooks.SetBodyStartGame = [this](int base, const SkinData& d) { calls.push_back("SetBodyStartGame(" + std::to_string(base) + "," + d.Body + ")"); };
        hooks.OnGameStart = [this](int id, const std::string& name) { calls.push_back("OnGameStart(" + std::to_string(id) + "," + name + ")"); };
        hooks.NotEnoughGold = [this](Vector3) { calls.push_back("NotEnoughGold"); };
        hooks.SetGoldText = [this](int gold) { calls.push_back("SetGoldText(" + std::to_string(gold) + ")"); };
        hooks.ActiveTutItem = [this] { calls.push_back("ActiveTutItem"); };
    }

    void MakeManager(std::vector<CharacterItemUIConfig> entries) {
        // The test and the manager hold the same roster object, so a test can replace its entries
        // later and the manager has the new ones.
        roster = std::make_shared<DataCharacterItemUI>();
        roster->characterItemUIConfig = std::move(entries);
        Engine::BuildScope scope;
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->CharacterItemUI = roster;
    }

    // A cell as the template holds it: the monster holder with its buttons, tick and texts.
    Ref<CharacterItemUI> MakeCell(Ref<GameObject> parent = {}) {
        Engine::BuildScope scope;
        auto go = GameObject::Create("Cell", parent);
        auto cell = go->AddComponent<CharacterItemUI>();
        // The monster, buttons, tick and texts hang under the holder, while the background sits on
        // the cell itself. Switching the holder off hides the monster's parts together and leaves
        // the cell free to show a mystery box or a native ad.
        auto holder = GameObject::Create("Holder", go);
        cell->CharacterItemHolder = holder;
        cell->skeletonGraphic = holder->AddComponent<SkeletonGraphic>();
        cell->skeletonGraphic->skeletonData = MonsterData();
        cell->selectBtn = GameObject::Create("BtnSelect", holder);
        cell->buyBtn = GameObject::Create("BtnBuy", holder);
        cell->adsBtn = GameObject::Create("BtnAds", holder);
        cell->IconTick = GameObject::Create("Tick", holder);
        cell->charName = GameObject::Create("Name", holder)->AddComponent<Text>();
        cell->goldTxt = GameObject::Create("Gold", holder)->AddComponent<Text>();
        cell->BG = go->AddComponent<Image>();
        // A template and not a box: the cell makes its own box from it and keeps that box when it
        // is reused, which the grid test checks.
        cell->prefMysteryBox = Template("UI/MysteryBox", [] { return GameObject::Create("MysteryBox"); });
        return cell;
    }

    static Shown Read(const CharacterItemUI& cell) {
        // Black means exactly opaque black; a dark tint would not count as locked.
        const Color black{0.f, 0.f, 0.f, 1.f};
        return {cell.selectBtn->activeSelf(), cell.buyBtn->activeSelf(), cell.adsBtn->activeSelf(),
                cell.IconTick->activeSelf(), cell.skeletonGraphic->color == black};
    }

    // The select popup as the scene holds it: panel closed, the grid three columns wide.
    void MakeSelectPopup() {
        // MakeManager must have run, because the scroll loop is given the roster as it stands at
        // this moment.
        Engine::BuildScope scope;
        auto root = GameObject::Create("PopupSelectCharacter");
        select = root->AddComponent<PopupSelectCharacter>();
        auto panel = GameObject::Create("Content", root);
        select->content = panel->AddComponent<VexaEngine::UI::UIElement>();
        auto grid = GameObject::Create("Grid", panel);
        list = grid->AddComponent<RecyclableScrollList>();
        // With two cells per line and horizontal scrolling, entries fill columns of two: positions
        // 0 and 1 are column 0, position 4 starts column 2. The area of 300 by 200 fits three
        // columns of 100.
        list->direction = RecyclableScrollList::Direction::Horizontal;
        list->cellSize = {100.f, 100.f};
        list->cellsPerLine = 2;
        list->marginLines = 1;
        grid->transform().sizeDelta = {300.f, 200.f};
        // The one prototype serves as the list's cell and as the popup's template, so grid cells
        // have the same parts as the cells tests make directly.
        auto prototype = MakeCell(root);
        list->prototypeCell = prototype->gameObject();
        select->characterItemTemplate = prototype->gameObject();
        auto loop = grid->AddComponent<ScrollLoopCharacter>();
        loop->list = list;
        loop->dataCharacterItemUI = roster;
        loop->popupSelectCharacter = select;
        select->scrollLoopChar = loop;
        auto play = GameObject::Create("BtnPlayGame", panel);
        // No press handler is attached here. A test that uses Press() therefore also checks that
        // the popup connects the button to its play step.
        select->BtnPlayGame = play->AddComponent<Button>();
        select->animBtnPlay = play->AddComponent<Pulse>();
        // Only the panel is switched off. The popup component sits on the root, which is left
        // active, and SelectOpen reads this same panel.
        panel->SetActive(false);
    }

    // Stands on its own, without the select popup, so a test can offer and claim a monster with
    // only this popup in the scene.
    void MakeOfferPopup() {
        Engine::BuildScope scope;
        auto root = GameObject::Create("PopupSkinAds");
        offer = root->AddComponent<PopupSkinAds>();
        auto panel = GameObject::Create("Content", root);
        offer->content = panel->AddComponent<VexaEngine::UI::UIElement>();
        offer->skinName = GameObject::Create("Name", panel)->AddComponent<Text>();
        offer->skeletonGraphic = GameObject::Create("Monster", panel)->AddComponent<SkeletonGraphic>();
        offer->skeletonGraphic->skeletonData = MonsterData();
        panel->SetActive(false);
    }

    bool SelectOpen() const { return select->content->GetGameObject().activeSelf(); }
    bool OfferOpen() const { return offer->content->GetGameObject().activeSelf(); }

    // Returns an empty reference when the list has no cell for that position. Tests look the cell
    // up again rather than keep it, because the list may reuse a cell for another monster.
    Ref<CharacterItemUI> CellAt(int index) const {
        auto go = list->CellFor(index);
        return go ? go->GetComponent<CharacterItemUI>() : Ref<CharacterItemUI>();
    }

    // Events of this feature as "name k=v ...", parameters in their order.
    Lines Events() const {
        Lines out;
        for (const auto& r : Received("firebase")) {
            // rfind with start 0 can match only at the beginning, so this keeps the names that
            // start with one of the two prefixes. Level and other events drop out, which lets
            // tests compare the complete list, order included.
            if (r.name.rfind("character_unlock", 0) != 0 && r.name.rfind("skin_ad", 0) != 0) continue;
            std::string line = r.name;
            for (const auto& [k, v] : r.params) line += " " + k + "=" + Sdk::ToText(v);
            out.push_back(line);
        }
        return out;
    }

    // Searches the calls the scripted adapter has recorded so far. A test that cares only about
    // later requests has to clear that list first, as the video unlock test does.
    bool Requested(const std::string& call) const {
        return std::find(admob->calls.begin(), admob->calls.end(), call) != admob->calls.end();
    }

    std::shared_ptr<DataCharacterItemUI> roster;
    Ref<GameManager> manager;
    Ref<PopupSelectCharacter> select;
    Ref<RecyclableScrollList> list;
    Ref<PopupSkinAds> offer;
    Lines calls;
};

// --- the lock table -----------------------------------------------------------------------------

struct LockCase {
    const char* label;
    UnlockType type;
    bool played;  // "first_time_play"
    bool owned;   // "character_item_ui" + position
    bool chosen;  // "character_selected" is this position
    Shown shown;
};
// gtest finds this function through the argument's type and uses it to show the row's label;
// without it a failing row would be printed as raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.label; }

class LockTable : public MonsterSelect, public ::testing::WithParamInterface<LockCase> {};

// The cell has position 3 and id 7, so one that looked up ownership or the choice by id would fail
// the owned and chosen rows. The state is stored before InitCell, because that call decides the
// buttons. The cell gets no popup and must work without one.
TEST_P(LockTable, ACellShowsTheButtonsOfItsLockState) {
    const auto& c = GetParam();
    MakeManager({});
    GameData::SetFirstTimePlay(c.played);
    if (c.owned) GameData::SetUnlockCharacterItemUI(3);
    GameData::SetIDCharacterSelected(c.chosen ? 3 : 5);
    auto cell = MakeCell();
    cell->InitCell(Entry(3, 7, "Bob", c.type, 30), {});
    EXPECT_EQ(Read(*cell), c.shown);
}

// The rows fix the order of the rules. A chosen monster shows the tick instead of select. Before
// the first play only a type of exactly Popup is locked. After it ownership decides: an unowned
// monster shows buy ahead of ads, and a free one turns black.
INSTANTIATE_TEST_SUITE_P(Cells, LockTable, ::testing::Values(
    LockCase{"fresh install, free", kNone, false, false, false, {true, false, false, false, false}},
    LockCase{"fresh install, gold", UnlockType::Gold, false, false, false, {true, false, false, false, false}},
    LockCase{"fresh install, popup only", UnlockType::Popup, false, false, false, {false, false, false, false, true}},
    LockCase{"fresh install, popup and ads is not exactly popup", UnlockType::Popup | UnlockType::Ads, false, false, false, {true, false, false, false, false}},
    LockCase{"fresh install, chosen", kNone, false, false, true, {false, false, false, true, false}},
    LockCase{"played, gold", UnlockType::Gold, true, false, false, {false, true, false, false, false}},
    LockCase{"played, ads", UnlockType::Ads, true, false, false, {false, false, true, false, false}},
    LockCase{"played, gold and ads shows only buy", UnlockType::Gold | UnlockType::Ads, true, false, false, {false, true, false, false, false}},
    LockCase{"played, free but not owned is black", kNone, true, false, false, {false, false, false, false, true}},
    LockCase{"played, owned gold", UnlockType::Gold, true, true, false, {true, false, false, false, false}},
    LockCase{"played, owned popup, chosen", UnlockType::Popup, true, true, true, {false, false, false, true, false}}));

TEST_F(MonsterSelect, ACellShowsTheMonsterItsTextsAndItsComposedLook) {
    MakeManager({});
    auto cell = MakeCell();
    // The padded, mixed-case name has two uses: the label keeps it untouched, while the tracking
    // name is trimmed, lower-cased and joined with underscores behind a number, giving
    // "1_big_bob".
    auto entry = Entry(1, 1, " Big Bob ", UnlockType::Gold, 25);
    entry.BG = "bg_card_2";
    cell->InitCell(entry, {});
    EXPECT_EQ(cell->charName->text, " Big Bob ");
    // Only the text is multiplied, 25 to 250. The player's gold is kept in the unit of the price:
    // the buying test takes 30 for a price of 30.
    EXPECT_EQ(cell->goldTxt->text, "250") << "the price shows times the coin multiplier";
    EXPECT_EQ(cell->BG->sprite, "bg_card_2");
    EXPECT_EQ(cell->_charNameTracking, "1_big_bob");
    // The base skin "monster/1" would put m1 in this slot. Finding b1 shows that the body of the
    // entry's look is laid over the base skin.
    EXPECT_EQ(cell->skeletonGraphic->skeleton().GetAttachment("body"), "b1");
    EXPECT_EQ(cell->skeletonGraphic->skeleton().GetAttachment("eye"), "e1");
}

TEST_F(MonsterSelect, AReusedCellDrawnBlackTurnsBackWhenItShowsAnUnlockedMonster) {
    MakeManager({});
    GameData::SetFirstTimePlay(true);
    GameData::SetUnlockCharacterItemUI(2);
    auto cell = MakeCell();
    // Monster 1 is free but not owned after the first play, so it is drawn black; monster 2 is
    // owned. InitCell has to set the color back itself, or the black would carry over to the next
    // monster.
    cell->InitCell(Entry(1, 1, "a", kNone), {});
    ASSERT_TRUE(Read(*cell).black);
    cell->InitCell(Entry(2, 2, "b", kNone), {});
    EXPECT_EQ(Read(*cell), (Shown{true, false, false, false, false}));
}

// --- the grid -----------------------------------------------------------------------------------

TEST_F(MonsterSelect, TheGridFillsMonsterMysteryAndNativeCellsAndKeepsTheirViewsAcrossReuse) {
    // The flags on the entry pick the kind of view, not the unlock type: the box and the ad are
    // both kNone, like the monsters beside them.
    auto mystery = Entry(1, 1, "box", kNone);
    mystery.isMysteryBox = true;
    auto native = Entry(2, 2, "ad", kNone);
    native.isNativeAd = true;
    MakeManager({Entry(0, 0, "a", kNone), mystery, native, Entry(3, 3, "d", kNone)});
    {
        // The pool is built, and given a frame, before the grid is filled, because the native cell
        // takes its view from it.
        Engine::BuildScope scope;
        auto pool = GameObject::Create("NativeAdsPreload")->AddComponent<NativeAdsPreload>();
        pool->prefNativeCharacter = Template("UI/NativeChar", [] { return GameObject::Create("NativeChar"); });
        pool->prefNativeFood = Template("UI/NativeFood", [] { return GameObject::Create("NativeFood"); });
    }
    Frames(1);
    MakeSelectPopup();
    select->Show();
    Frames(1);
    ASSERT_EQ(list->ItemCount(), 4);
    auto box = CellAt(1);
    auto ad = CellAt(2);
    ASSERT_TRUE(box && ad);
    EXPECT_TRUE(CellAt(0)->CharacterItemHolder->activeSelf());
    ASSERT_TRUE(box->mysteryBox);
    EXPECT_TRUE(box->mysteryBox->activeSelf());
    EXPECT_FALSE(box->CharacterItemHolder->activeSelf());
    ASSERT_TRUE(ad->nativeAds);
    EXPECT_TRUE(ad->nativeAds->activeSelf());
    // The view has to hang under the cell and not under the holder: the holder is off for a native
    // entry and would hide the ad with it.
    EXPECT_EQ(ad->nativeAds->transform().parent().Get(), &ad->transform());
    EXPECT_FALSE(ad->CharacterItemHolder->activeSelf());

    // The same cell showing a monster and then the box again keeps the box it made.
    const auto madeBox = box->mysteryBox;
    // Calling InitCell directly stands in for the list reusing a cell, so reuse is tested without
    // scrolling.
    box->InitCell(Entry(3, 3, "d", kNone), select);
    EXPECT_FALSE(madeBox->activeSelf());
    EXPECT_TRUE(box->CharacterItemHolder->activeSelf());
    box->InitCell(mystery, select);
    EXPECT_EQ(box->mysteryBox, madeBox);
    EXPECT_TRUE(madeBox->activeSelf());
    const auto view = ad->nativeAds;
    ad->InitCell(Entry(0, 0, "a", kNone), select);
    EXPECT_FALSE(view->activeSelf());
    ad->InitCell(native, select);
    EXPECT_EQ(ad->nativeAds, view) << "a cell takes one view from the pool in its life";
}

// Native ads switched off remotely before the scene starts.
class NativeOff : public MonsterSelect {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, because that call starts the ads and lets a second pass.
        Sdk::Firebase::Simulation().remoteValues["ad_native_active"] = "false";
        MonsterSelect::SetUp();
    }
};

std::vector<CharacterItemUIConfig> EightWithTwoNative() {
    std::vector<CharacterItemUIConfig> entries;
    for (int i = 0; i < 8; ++i) {
        entries.push_back(Entry(i, i, "m", kNone));
        // The native entries lie inside the list, so taking them out shifts the ones behind them:
        // the indexes left are 0, 1, 3, 4, 6 and 7.
        entries.back().isNativeAd = i == 2 || i == 5;
    }
    return entries;
}

TEST_F(MonsterSelect, WithNativeAdsOnEveryEntryIsInTheGrid) {
    MakeManager(EightWithTwoNative());
    MakeSelectPopup();
    select->scrollLoopChar->InitData();
    EXPECT_EQ(select->scrollLoopChar->_dataLength, 8);
    // maxPoint is the index of the last column: eight entries in columns of two make four columns,
    // so 8 / 2 - 1 = 3.
    EXPECT_EQ(select->scrollLoopChar->maxPoint, 3);
}

TEST_F(NativeOff, NativeEntriesLeaveTheGridAndTheLastColumnFollowsTheShorterList) {
    ASSERT_TRUE(Tevo::DataSdkManager::IsRemoveNative());
    MakeManager(EightWithTwoNative());
    MakeSelectPopup();
    select->scrollLoopChar->InitData();
    const auto& shown = select->scrollLoopChar->characterItemUIConfig;
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const auto& e) { return e.isNativeAd; }));
    // Six entries are left in three columns, so the last column is 2.
    EXPECT_EQ(select->scrollLoopChar->maxPoint, 2);
    EXPECT_EQ(select->scrollLoopChar->_contactList.size(), 6u);
    // The label follows the place in the shortened list: the last entry still has index 7, but it
    // is sixth in line and reads 5.
    EXPECT_EQ(select->scrollLoopChar->_contactList.back(), "item : 5");
}

struct OpeningCase {
    int chosen;
    float columns;  // x in column widths
};

TEST_F(MonsterSelect, TheGridOpensOnTheColumnOfTheChosenMonster) {
    std::vector<CharacterItemUIConfig> entries;
    for (int i = 0; i < 20; ++i) entries.push_back(Entry(i, i, "m", kNone));
    MakeManager(entries);
    MakeSelectPopup();
    select->scrollLoopChar->InitData();
    ASSERT_EQ(select->scrollLoopChar->maxPoint, 9);
    // Twenty entries make columns 0 to 9. The offset moves in three steps: no shift up to position
    // 3, one column for the positions tried from 4 to 13, and the last column from 14 on. The
    // values -1 and 40 show that no choice and a position past the end are held at the two ends.
    const OpeningCase cases[] = {{-1, 0}, {0, 0}, {3, 0}, {4, 1}, {9, 1}, {13, 1}, {14, 9}, {17, 9}, {19, 9}, {40, 9}};
    for (const auto& c : cases) {
        GameData::SetIDCharacterSelected(c.chosen);
        EXPECT_FLOAT_EQ(select->scrollLoopChar->OpeningOffset(100.f), c.columns * 100.f) << "chosen " << c.chosen;
    }

    // Through the list: the content moves left by that much once the layout is ready.
    GameData::SetIDCharacterSelected(6);
    select->Show();
    Frames(1);
    EXPECT_EQ(list->ContentPosition().x, -100.f);
    // Going back to no choice shows that opening the popup sets the position anew instead of
    // leaving it at -100.
    GameData::SetIDCharacterSelected(-1);
    select->Show();
    Frames(1);
    EXPECT_EQ(list->ContentPosition().x, 0.f);
}

// --- choosing and playing -----------------------------------------------------------------------

TEST_F(MonsterSelect, ChoosingBeforeTheFirstLevelStoresTheChoiceMovesTheTickAndEnablesPlay) {
    // The ids 10 to 12 differ from the positions 0 to 2, so the checks below prove that positions
    // are stored: choosing the second cell stores 1, not 11.
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "b", kNone), Entry(2, 12, "c", kNone)});
    MakeSelectPopup();
    select->Show();
    Frames(1);
    EXPECT_FALSE(select->BtnPlayGame->interactable) << "nothing chosen on a fresh install";
    EXPECT_FALSE(select->animBtnPlay->enabled());

    CellAt(1)->OnSelect();
    EXPECT_EQ(GameData::GetIDCharacterSelected(), 1);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUISelected(1));
    EXPECT_EQ(GameData::GetCharacterSelectedCount(1), 1);
    EXPECT_EQ(GameData::FirstCharacterPlayed(), 1);
    EXPECT_EQ(GameData::SelectedCharacterID(), "1");
    EXPECT_EQ(select->currentSelected, CellAt(1));
    EXPECT_TRUE(select->BtnPlayGame->interactable);
    EXPECT_TRUE(select->animBtnPlay->enabled());

    // The popup remembers the chosen cell in currentSelected; choosing another one has to redraw
    // that earlier cell, or two ticks would show.
    CellAt(2)->OnSelect();
    EXPECT_EQ(Read(*CellAt(1)), (Shown{true, false, false, false, false})) << "the earlier choice loses its tick";
    EXPECT_EQ(Read(*CellAt(2)), (Shown{false, false, false, true, false}));
    // No level has been played yet, so the first character still follows the choice: it was 1
    // after the first choice and is 2 now.
    EXPECT_EQ(GameData::FirstCharacterPlayed(), 2);
}

TEST_F(MonsterSelect, AChoiceMadeBeforeAnEarlierCloseEnablesPlayWhenThePopupOpens) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "b", kNone)});
    GameData::SetIDCharacterSelected(1);  // chosen, but no level started yet
    MakeSelectPopup();
    select->Show();
    // Filling the cell whose position is the stored choice makes it the popup's current one, so
    // play is enabled without a click.
    EXPECT_EQ(select->currentSelected, CellAt(1));
    EXPECT_TRUE(select->BtnPlayGame->interactable);
}

TEST_F(MonsterSelect, PlayStartsTheLevelWithTheChosenMonsterAndMarksTheFirstPlay) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "Bo", kNone)});
    MakeSelectPopup();
    const DateTime now = DateTime::FromParts(2026, 3, 4, 5, 6, 7);
    WallClock::SetLocal(now);
    select->Show();
    Frames(1);
    // Called directly, past the disabled button, so the method's own guard against a missing
    // choice is tested.
    select->PlayGame();
    EXPECT_TRUE(calls.empty()) << "no monster chosen yet: nothing happens";
    EXPECT_TRUE(SelectOpen());

    CellAt(1)->OnSelect();
    GameData::SetNumStartGame(4);
    ASSERT_TRUE(select->BtnPlayGame->Press());
    // The tutorial hook comes first and belongs to the first play alone; the body is set before
    // the level starts. The level gets number 11 and the name as written, not the position or the
    // tracking name.
    EXPECT_EQ(calls, (Lines{"ActiveTutItem", "SetBodyStartGame(11,body/b11)", "OnGameStart(11,Bo)"}));
    EXPECT_TRUE(GameData::FirstTimePlay());
    // The second of slack allows for time that passes between setting the clock and the press.
    EXPECT_LE(std::abs(GameData::FirstTimeInGame().TotalSecondsSince(now)), 1.0);
    EXPECT_EQ(GameData::NumStartGame(), 5);
    EXPECT_FALSE(SelectOpen());

    // A later level: no first-play steps.
    calls.clear();
    const auto first = GameData::FirstTimeInGame();
    select->Show();
    Frames(1);
    select->PlayGame();
    EXPECT_EQ(calls, (Lines{"SetBodyStartGame(11,body/b11)", "OnGameStart(11,Bo)"}));
    // The time of the first play is written once; a later start must not overwrite it.
    EXPECT_EQ(GameData::FirstTimeInGame(), first);
}

TEST_F(MonsterSelect, AnEarlierChoiceWhoseCellNowShowsALockedMonsterKeepsItsLockedButtons) {
    MakeManager({Entry(0, 10, "a", UnlockType::Gold, 5), Entry(1, 11, "b", UnlockType::Gold, 5),
                 Entry(2, 12, "c", UnlockType::Gold, 5)});
    // Positions 0 and 1 are owned and 2 is not, so the first cell goes from an owned monster to a
    // locked one below.
    GameData::SetFirstTimePlay(true);
    GameData::SetUnlockCharacterItemUI(0);
    GameData::SetUnlockCharacterItemUI(1);
    GameData::SetIDCharacterSelected(0);
    MakeSelectPopup();
    auto first = MakeCell();
    auto second = MakeCell();
    // Filling this cell with the chosen position makes it currentSelected, which gives the later
    // OnSelect an earlier choice to clear.
    first->InitCell(roster->characterItemUIConfig[0], select);
    second->InitCell(roster->characterItemUIConfig[1], select);
    ASSERT_EQ(select->currentSelected, first);
    // The list reuses the chosen cell for a locked monster, then another one is chosen.
    first->InitCell(roster->characterItemUIConfig[2], select);
    // Clearing the earlier choice must go by the monster the cell shows now. Position 2 is unowned
    // and costs gold, so buy has to stay; switching select on without a check would offer a locked
    // monster.
    second->OnSelect();
    EXPECT_EQ(Read(*first), (Shown{false, true, false, false, false})) << "a locked monster never offers select";
    EXPECT_EQ(select->currentSelected, second);
}

TEST_F(MonsterSelect, WithoutHooksPlayReachesTheScenesLevelFlow) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "Bo", kNone)});
    // With the hooks emptied, play has to find the controller in the scene, and the level_start
    // event proves that it got there.
    MonsterSelectHooks::Current() = {};
    {
        Engine::BuildScope scope;
        GameObject::Create("GameplayUIController")->AddComponent<GameplayUIController>();
    }
    MakeSelectPopup();
    GameData::SetIDCharacterSelected(1);
    select->PlayGame();
    const auto names = ReceivedNames("firebase");
    ASSERT_NE(std::find(names.begin(), names.end(), "level_start"), names.end());
    const auto events = Received("firebase");
    const auto start = std::find_if(events.begin(), events.end(), [](const auto& r) { return r.name == "level_start"; });
    // The level event puts the id, 11, in front of the name, while a cell's unlock events put the
    // position there.
    EXPECT_EQ(Testing::Param(*start, "name"), Sdk::RecordValue{std::string("11_bo")});
    EXPECT_FALSE(LogContains("MonsterSelect: no OnGameStart hook"));
}

TEST_F(MonsterSelect, PlayRefusesAStoredChoiceOutsideTheRosterOrWithoutABaseBody) {
    auto broken = Entry(1, 11, "b", kNone);
    broken.skinName = "monster";
    MakeManager({Entry(0, 10, "a", kNone), broken});
    MakeSelectPopup();
    // The roster has two entries, so 2 is the first position past the end. -5 is negative without
    // being -1, the value stored when nothing is chosen.
    for (int chosen : {2, 99, -5}) {
        GameData::SetIDCharacterSelected(chosen);
        select->PlayGame();
    }
    GameData::SetIDCharacterSelected(1);
    select->PlayGame();
    EXPECT_TRUE(calls.empty());
    // The message names the position, 1, and not the id, 11.
    EXPECT_TRUE(LogContains("PopupSelectCharacter: monster 1 has no base body in \"monster\""));
    // A refused play leaves no trace: neither the first-play flag nor the start count may change.
    EXPECT_FALSE(GameData::FirstTimePlay());
    EXPECT_EQ(GameData::NumStartGame(), 0);
}

// --- unlocking ----------------------------------------------------------------------------------

class BuyUnlock : public MonsterSelect, public ::testing::WithParamInterface<int> {};

// The parameter is the player's gold against a price of 30. Having exactly the price is enough: 30
// buys and leaves 0, while 29 is refused.
TEST_P(BuyUnlock, BuyingNeedsThePriceInCoins) {
    const int gold = GetParam();
    const bool bought = gold >= 30;
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "Bob", UnlockType::Gold, 30)});
    GameData::SetFirstTimePlay(true);
    GameData::SetGold(gold);
    MakeSelectPopup();
    select->Show();
    Frames(1);
    ASSERT_EQ(Read(*CellAt(1)), (Shown{false, true, false, false, false}));
    CellAt(1)->OnBuyClick();
    if (bought) {
        EXPECT_EQ(GameData::Gold(), gold - 30);
        EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(1));
        // Buying also chooses the monster, which is why the cell goes straight from buy to tick
        // without offering select.
        EXPECT_EQ(GameData::GetIDCharacterSelected(), 1);
        EXPECT_EQ(calls, (Lines{"SetGoldText(" + std::to_string(gold - 30) + ")"}));
        EXPECT_EQ(Read(*CellAt(1)), (Shown{false, false, false, true, false}));
        ASSERT_FALSE(SoundLibrary::History().empty());
        EXPECT_EQ(SoundLibrary::History().back(), "Audio/ui_unlock_1");
        // The click is reported before the outcome. The name starts with the position, so the
        // monster with id 11 is reported as 1_bob.
        EXPECT_EQ(Events(), (Lines{"character_unlock_click level_id=0000 position=coin name=1_bob",
                                   "character_unlock_success level_id=0000 position=coin name=1_bob"}));
    } else {
        EXPECT_EQ(GameData::Gold(), gold);
        EXPECT_FALSE(GameData::GetUnlockCharacterItemUI(1));
        EXPECT_EQ(GameData::GetIDCharacterSelected(), -1);
        // Too little gold changes nothing that is stored. The hook is the only call, and the
        // failed event carries the reason as its status.
        EXPECT_EQ(calls, (Lines{"NotEnoughGold"}));
        EXPECT_EQ(Read(*CellAt(1)), (Shown{false, true, false, false, false}));
        EXPECT_EQ(Events(), (Lines{"character_unlock_click level_id=0000 position=coin name=1_bob",
                                   "character_unlock_failed level_id=0000 position=coin name=1_bob status=NotEnoughCoin"}));
    }
}

// One below the price, the price itself and one above it.
INSTANTIATE_TEST_SUITE_P(Price30, BuyUnlock, ::testing::Values(29, 30, 31));

TEST_F(MonsterSelect, ANegativePriceIsRefused) {
    MakeManager({Entry(0, 10, "a", UnlockType::Gold, -5)});
    GameData::SetFirstTimePlay(true);
    // A bare comparison would let this through, since 7 >= -5, and taking the price would then add
    // gold: 7 - (-5) = 12. The sign has to be checked before the gold is touched.
    GameData::SetGold(7);
    auto cell = MakeCell();
    cell->InitCell(roster->characterItemUIConfig[0], {});
    cell->OnBuyClick();
    EXPECT_EQ(GameData::Gold(), 7);
    EXPECT_FALSE(GameData::GetUnlockCharacterItemUI(0));
    EXPECT_TRUE(LogContains("CharacterItemUI: monster 0 has a negative price"));
}

struct VideoCase {
    const char* label;
    // A plain function pointer is enough, because the lambdas in the table capture nothing; each
    // one plays the ad network's answer on the adapter.
    void (*answer)(ScriptedAdmobAdapter&);
    bool unlocked;
    const char* last;  // the last event
    // Whether the answer must lead to a request for another rewarded video.
    bool reloads;
};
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
    // Cleared after the click and before the answer, so the reload check sees only requests that
    // follow the answer.
    admob->calls.clear();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(GameData::GetUnlockCharacterItemUI(1), c.unlocked);
    EXPECT_EQ(GameData::GetIDCharacterSelected(), c.unlocked ? 1 : -1);
    // After a failure the ads button shows again, so the player can try once more.
    const Shown expected = c.unlocked ? Shown{false, false, false, true, false} : Shown{false, false, true, false, false};
    EXPECT_EQ(Read(*CellAt(1)), expected);
    EXPECT_EQ(Events(), (Lines{"character_unlock_click level_id=0000 position=video name=1_bob", c.last}));
    EXPECT_EQ(Requested("LoadRewardedVideo()"), c.reloads);
}

// Only the ad that was not available asks for a new load; a reward or a skip does not. A skip is a
// close without a grant before it.
INSTANTIATE_TEST_SUITE_P(Answers, VideoUnlock, ::testing::Values(
    VideoCase{"reward", [](ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); }, true,
              "character_unlock_success level_id=0000 position=video name=1_bob", false},
    VideoCase{"skip", [](ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, false,
              "character_unlock_failed level_id=0000 position=video name=1_bob status=SkipVideo", false},
    VideoCase{"not available", [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::AdNotAvailable); }, false,
              "character_unlock_failed level_id=0000 position=video name=1_bob status=AdNotAvailable", true}));

TEST_F(MonsterSelect, AVideoGrantedAfterTheCellWentStillUnlocksTheMonster) {
    MakeManager({Entry(0, 10, "a", UnlockType::Ads)});
    GameData::SetFirstTimePlay(true);
    auto cell = MakeCell();
    cell->InitCell(roster->characterItemUIConfig[0], {});
    cell->OnShowRewardAdClick();
    // The cell is gone before the reward arrives, so the unlock must rest on what was kept at the
    // click, the position and the tracking name, and not reach through the cell. The grant alone
    // is enough here; the video is never closed.
    Destroy(cell->gameObject());
    Frames(1);
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUI(0));
    EXPECT_EQ(Events().back(), "character_unlock_success level_id=0000 position=video name=0_a");
}

// --- the offer ----------------------------------------------------------------------------------

struct MarkerCase {
    const char* label;
    // The ids already offered, each in brackets, one after the other in the order they were shown.
    std::string stored;
    std::vector<int> owned;  // roster positions
    bool offered;
    int id;  // the monster offered
    std::string after;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.label; }

class OfferMarkers : public MonsterSelect, public ::testing::WithParamInterface<MarkerCase> {};

// Show searches in roster order, returns whether it found a monster and opened, and adds that
// monster's marker at once. A monster therefore counts as offered even if its video is never
// watched.
TEST_P(OfferMarkers, TheFirstPopupMonsterNeitherOwnedNorOfferedIsOfferedOnce) {
    const auto& c = GetParam();
    // Popup-only monsters have ids 1, 4 and 11 at positions 1, 3 and 4.
    MakeManager({Entry(0, 0, "free", kNone), Entry(1, 1, "One", UnlockType::Popup), Entry(2, 2, "gold", UnlockType::Gold),
                 Entry(3, 4, "Four", UnlockType::Popup | UnlockType::Ads), Entry(4, 11, "Eleven", UnlockType::Popup)});
    MakeOfferPopup();
    PlayerPrefs::SetString("popup_skin_ads_id_shown", c.stored);
    // Ownership is stored by position while markers hold ids: owning position 3 means owning the
    // monster with id 4.
    for (int p : c.owned) GameData::SetUnlockCharacterItemUI(p);
    EXPECT_EQ(offer->Show(), c.offered);
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), c.after);
    EXPECT_EQ(OfferOpen(), c.offered);
    if (c.offered) {
        ASSERT_TRUE(offer->characterItemUI);
        EXPECT_EQ(offer->characterItemUI->id, c.id);
        // _id holds the position and not the id: for the monster with id 4 it is 3.
        EXPECT_EQ(offer->_id, offer->characterItemUI->index);
        EXPECT_EQ(offer->skinName->text, offer->characterItemUI->characterName);
    } else {
        EXPECT_FALSE(offer->characterItemUI);
    }
}

// The brackets keep ids apart: in "[4][11]" a bare search for 1 would match inside 11, but "[1]"
// is not there, so id 1 is still offered. An owned monster is passed over without a marker. Id 4
// is Popup combined with Ads, so for the offer the Popup flag counts in a combination too.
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
    // Gold and ads without the Popup flag do not make a monster fit for the offer.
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
    // Marks the only popup monster, id 1, as already shown, which leaves nothing to offer.
    if (!c.offerAvailable) GameData::SetPopupSkinAdsIdShown("[1]");
    GameData::SetNumStartGame(c.count);
    MakeOfferPopup();
    MakeSelectPopup();
    {
        Engine::BuildScope scope;
        auto flow = GameObject::Create("GameplayUIController")->AddComponent<GameplayUIController>();
        // The result tells the flow whether the offer opened; on false it goes on to the select
        // popup. Both functions look their popup up when they are called.
        flow->showSkinAdsOffer = [] { auto popup = PopupSkinAds::Instance(); return popup && popup->Show(); };
        flow->showSelectCharacter = [] { if (auto popup = PopupSelectCharacter::Instance()) popup->Show(); };
    }
    Seconds(0.5);
    EXPECT_EQ(OfferOpen(), c.offerOpens);
    EXPECT_EQ(SelectOpen(), !c.offerOpens);
    // The offer's turn comes when the count leaves 2 on division by 5: 7 % 5 = 2 is a turn, 13 % 5
    // = 3 is not.
    const bool tried = c.count % 5 == 2;
    // When there is nothing to offer, the marker set at the start is still there, so "[1]" is
    // expected whether or not the offer was tried.
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), tried || !c.offerAvailable ? "[1]" : "")
        << "only a tried offer marks its monster";
}

INSTANTIATE_TEST_SUITE_P(Counts, OfferOrSelect, ::testing::Values(
    TurnCase{0, true, false}, TurnCase{1, true, false}, TurnCase{2, true, true}, TurnCase{3, true, false},
    TurnCase{4, true, false}, TurnCase{5, true, false}, TurnCase{6, true, false}, TurnCase{7, true, true},
    TurnCase{12, true, true}, TurnCase{13, true, false}, TurnCase{2, false, false}, TurnCase{7, false, false}));

TEST_F(MonsterSelect, ClosingTheOfferOpensTheSelectPopup) {
    MakeManager({Entry(0, 0, "a", kNone), Entry(1, 1, "b", UnlockType::Popup)});
    MakeOfferPopup();
    MakeSelectPopup();
    ASSERT_TRUE(offer->Show());
    // Turning the offer down leads on to the select popup. A claim closes the offer too, but does
    // not open that popup, as the offer video test checks.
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
    // Six levels done and seven starts are kept different, so level_id=0006 shows that the event
    // counts the levels done.
    GameData::SetDoneLevelCount(6);
    GameData::SetNumStartGame(7);
    // The stored choice is position 0 and the offered monster is at position 1, so a claim that
    // overwrote the choice would be noticed.
    GameData::SetIDCharacterSelected(0);
    // Set before the claim, so that the check below can see the claim clear it.
    manager->SetGameCompleted(true);
    ASSERT_TRUE(offer->Show());
    offer->OnAdRewardClick();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(Events(), (Lines{"skin_ad_click level_id=0006 name=5_pop_star", c.last}));
    EXPECT_EQ(Requested("LoadRewardedVideo()"), c.reloads);
    EXPECT_EQ(GameData::GetUnlockCharacterItemUI(1), c.claimed);
    EXPECT_EQ(OfferOpen(), !c.claimed);
    EXPECT_FALSE(SelectOpen()) << "neither a claim nor a failure opens the select popup";
    if (c.claimed) {
        EXPECT_EQ(calls, (Lines{"SetBodyStartGame(5,body/b5)"})) << "a claim does not start the level";
        EXPECT_EQ(GameData::NumStartGame(), 8);
        // The selected character is recorded apart from the stored choice: it becomes "1" here
        // while the choice stays 0.
        EXPECT_EQ(GameData::SelectedCharacterID(), "1");
        EXPECT_EQ(GameData::GetCharacterSelectedCount(1), 1);
        EXPECT_EQ(GameData::GetIDCharacterSelected(), 0) << "the offer leaves the stored choice alone";
        EXPECT_FALSE(manager->GameCompleted()) << "an earlier win does not carry into this level";
    } else {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(GameData::NumStartGame(), 7);
    }
}

// A failed show asks for a new video; a reward or a skip does not.
INSTANTIATE_TEST_SUITE_P(Answers, OfferVideo, ::testing::Values(
    OfferVideoCase{"reward", [](ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); }, true,
                   "skin_ad_success level_id=0006 name=5_pop_star", false},
    OfferVideoCase{"skip", [](ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, false,
                   "skin_ad_failed level_id=0006 name=5_pop_star status=SkipVideo", false},
    OfferVideoCase{"show failed", [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); }, false,
                   "skin_ad_failed level_id=0006 name=5_pop_star status=ShowFailed", true}));

TEST_F(MonsterSelect, CountersAndPricesAtTheTopOfIntStopThere) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 5, "Pop Star", UnlockType::Popup)});
    auto cell = MakeCell();
    // The shown price is multiplied by 10, which does not fit an int here, so the text stops at
    // the largest value.
    cell->InitCell(Entry(3, 7, "Bob", UnlockType::Gold, INT_MAX), {});
    EXPECT_EQ(cell->goldTxt->text, "2147483647") << "the price shown times 10";

    MakeSelectPopup();
    // Adding one to the largest int is undefined in C++, so a counter has to be checked before it
    // is raised. This start count is raised by play and again by the claim further down.
    GameData::SetNumStartGame(INT_MAX);
    // The key is "selected_count" followed by the position. Writing it directly puts monster 0's
    // count at the limit without choosing it that many times.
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
    // Sends the start count through its second path, the claim of an offered monster.
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    ASSERT_TRUE(GameData::GetUnlockCharacterItemUI(1));
    EXPECT_EQ(GameData::NumStartGame(), INT_MAX) << "the claim counts a start too";
}

TEST_F(MonsterSelect, AnOfferVideoGrantedAfterThePopupWentStillUnlocksTheMonster) {
    MakeManager({Entry(0, 0, "a", kNone), Entry(1, 5, "b", UnlockType::Popup)});
    MakeOfferPopup();
    ASSERT_TRUE(offer->Show());
    offer->OnAdRewardClick();
    // Between the click and the reward the popup disappears. The monster must still be unlocked
    // from what was kept at the click, but no body is set, because the popup that would start with
    // it is gone.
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
    // Show was not called, so no monster is on offer. Claim must stop before it marks a reward,
    // sets a body or counts a start.
    offer->Claim();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(offer->getReward);
    EXPECT_EQ(GameData::NumStartGame(), 0);
}

TEST_F(MonsterSelect, AMissingHookIsReportedOnce) {
    MakeManager({Entry(0, 10, "a", kNone)});
    // Takes away the hooks in a scene without a controller, so play has nobody to hand the level
    // to.
    MonsterSelectHooks::Current() = {};
    MakeSelectPopup();
    GameData::SetIDCharacterSelected(0);
    select->PlayGame();
    EXPECT_TRUE(LogContains("MonsterSelect: no SetBodyStartGame hook and no controller in the scene"));
    EXPECT_TRUE(LogContains("MonsterSelect: no OnGameStart hook and no controller in the scene"));
    // A missing receiver is logged but does not stop play: the start is still counted, from 0 to
    // 1.
    EXPECT_EQ(GameData::NumStartGame(), 1);
}

}  // namespace
