// The monster select popup: its cells' lock states, the grid, choosing and playing.

#include "MonsterSelectRig.h"

namespace {

using namespace MonsterSelectRig;

// --- the lock table -----------------------------------------------------------------------------

struct LockCase {
    const char* label;
    UnlockType type;
    bool played;  // "first_time_play"
    // Ownership is stored by roster position, which is 3 for the monster in these cases, and not
    // by its id, 7.
    bool owned;   // "character_item_ui" + position
    bool chosen;  // "character_selected" is this position
    Shown shown;
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.label; }

class LockTable : public MonsterSelect, public ::testing::WithParamInterface<LockCase> {};

// Each case sets the stored flags first and fills the cell afterwards, because the buttons are
// worked out from those flags in InitCell().
TEST_P(LockTable, ACellShowsTheButtonsOfItsLockState) {
    const auto& c = GetParam();
    MakeManager({});
    GameData::SetFirstTimePlay(c.played);
    if (c.owned) GameData::SetUnlockCharacterItemUI(3);
    // Position 5 stands for another monster being chosen, so a case with a stored choice that is
    // not this cell is covered too.
    GameData::SetIDCharacterSelected(c.chosen ? 3 : 5);
    auto cell = MakeCell();
    cell->InitCell(Entry(3, 7, "Bob", c.type, 30), {});
    EXPECT_EQ(Read(*cell), c.shown);
}

// The rows show which rule wins. The chosen monster gets the tick, even on a fresh install. Before
// the first play the rest can be selected, apart from those whose type is exactly Popup. After it,
// owned monsters can be selected, Gold goes before Ads, and a monster with neither of them and no
// owner is black.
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
    // The spaces around the name are deliberate: the label keeps them, while the tracking name
    // trims them, turns to lower case and joins the words with underscores, giving 1_big_bob.
    auto entry = Entry(1, 1, " Big Bob ", UnlockType::Gold, 25);
    entry.BG = "bg_card_2";
    cell->InitCell(entry, {});
    EXPECT_EQ(cell->charName->text, " Big Bob ");
    EXPECT_EQ(cell->goldTxt->text, "250") << "the price shows times the coin multiplier";
    EXPECT_EQ(cell->BG->sprite, "bg_card_2");
    EXPECT_EQ(cell->_charNameTracking, "1_big_bob");
    // The base skin "monster/1" would put m1 in this slot, so b1 proves that the entry's own look
    // was applied over it.
    EXPECT_EQ(cell->skeletonGraphic->skeleton().GetAttachment("body"), "b1");
    EXPECT_EQ(cell->skeletonGraphic->skeleton().GetAttachment("eye"), "e1");
}

// The list hands the same cell to one monster after another, so InitCell() has to reset the colour
// as well as set it. Position 1 is free but not owned and turns black; position 2 is owned and
// must appear in its normal colour.
TEST_F(MonsterSelect, AReusedCellDrawnBlackTurnsBackWhenItShowsAnUnlockedMonster) {
    MakeManager({});
    GameData::SetFirstTimePlay(true);
    GameData::SetUnlockCharacterItemUI(2);
    auto cell = MakeCell();
    cell->InitCell(Entry(1, 1, "a", kNone), {});
    ASSERT_TRUE(Read(*cell).black);
    cell->InitCell(Entry(2, 2, "b", kNone), {});
    EXPECT_EQ(Read(*cell), (Shown{true, false, false, false, false}));
}

// --- the grid -----------------------------------------------------------------------------------

TEST_F(MonsterSelect, TheGridFillsMonsterMysteryAndNativeCellsAndKeepsTheirViewsAcrossReuse) {
    auto mystery = Entry(1, 1, "box", kNone);
    mystery.isMysteryBox = true;
    auto native = Entry(2, 2, "ad", kNone);
    native.isNativeAd = true;
    MakeManager({Entry(0, 0, "a", kNone), mystery, native, Entry(3, 3, "d", kNone)});
    {
        // The pool that lends native views to the cells has to be in the scene before the popup
        // fills its grid.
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
    // The view hangs on the cell itself. Under the holder it would disappear, because the holder
    // is switched off for a native entry.
    EXPECT_EQ(ad->nativeAds->transform().parent().Get(), &ad->transform());
    EXPECT_FALSE(ad->CharacterItemHolder->activeSelf());

    // The same cell showing a monster and then the box again keeps the box it made.
    const auto madeBox = box->mysteryBox;
    // InitCell() is called directly to imitate the list giving this cell another entry. The box is
    // hidden, not destroyed, so it can be shown again.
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
        // Has to come before the base SetUp, which starts the ads; a value set afterwards would be
        // too late for that start.
        Sdk::Firebase::Simulation().remoteValues["ad_native_active"] = "false";
        MonsterSelect::SetUp();
    }
};

// Entries 2 and 5 of the eight are native ads, which leaves six monsters when they are filtered
// out.
std::vector<CharacterItemUIConfig> EightWithTwoNative() {
    std::vector<CharacterItemUIConfig> entries;
    for (int i = 0; i < 8; ++i) {
        entries.push_back(Entry(i, i, "m", kNone));
        entries.back().isNativeAd = i == 2 || i == 5;
    }
    return entries;
}

TEST_F(MonsterSelect, WithNativeAdsOnEveryEntryIsInTheGrid) {
    MakeManager(EightWithTwoNative());
    MakeSelectPopup();
    select->scrollLoopChar->InitData();
    EXPECT_EQ(select->scrollLoopChar->_dataLength, 8);
    // Eight entries at two to a column make four columns, numbered 0 to 3, so the last one is 3.
    EXPECT_EQ(select->scrollLoopChar->maxPoint, 3);
}

TEST_F(NativeOff, NativeEntriesLeaveTheGridAndTheLastColumnFollowsTheShorterList) {
    // Confirms that the remote switch took effect; without it the shorter list below would have no
    // cause.
    ASSERT_TRUE(Tevo::DataSdkManager::IsRemoveNative());
    MakeManager(EightWithTwoNative());
    MakeSelectPopup();
    select->scrollLoopChar->InitData();
    const auto& shown = select->scrollLoopChar->characterItemUIConfig;
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const auto& e) { return e.isNativeAd; }));
    // Six entries make three columns, so the last one is 2. Counting from the full roster would
    // give 3 and allow a column that is not there.
    EXPECT_EQ(select->scrollLoopChar->maxPoint, 2);
    EXPECT_EQ(select->scrollLoopChar->_contactList.size(), 6u);
    // The labels are numbered within the shorter list, 0 to 5, and not by the roster positions,
    // which run up to 7.
    EXPECT_EQ(select->scrollLoopChar->_contactList.back(), "item : 5");
}

struct OpeningCase {
    int chosen;
    // For example, 9 means the grid starts 900 units in when a column is 100 wide.
    float columns;  // x in column widths
};

// The offset is first checked on its own and then through the list, where it is applied with a
// negative sign.
TEST_F(MonsterSelect, TheGridOpensOnTheColumnOfTheChosenMonster) {
    std::vector<CharacterItemUIConfig> entries;
    for (int i = 0; i < 20; ++i) entries.push_back(Entry(i, i, "m", kNone));
    MakeManager(entries);
    MakeSelectPopup();
    select->scrollLoopChar->InitData();
    ASSERT_EQ(select->scrollLoopChar->maxPoint, 9);
    // The offset takes one of three values here and does not follow each column: up to position 3
    // it is 0, from 4 to 13 it is one column, and from 14 on it is the last column. No choice, -1,
    // counts as the start, and 40, past the end of the roster, still stops at column 9.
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
    // Opening again without a choice must bring the content back to 0, so the earlier offset of
    // one column does not stick.
    GameData::SetIDCharacterSelected(-1);
    select->Show();
    Frames(1);
    EXPECT_EQ(list->ContentPosition().x, 0.f);
}

// --- choosing and playing -----------------------------------------------------------------------

TEST_F(MonsterSelect, ChoosingBeforeTheFirstLevelStoresTheChoiceMovesTheTickAndEnablesPlay) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "b", kNone), Entry(2, 12, "c", kNone)});
    MakeSelectPopup();
    select->Show();
    Frames(1);
    EXPECT_FALSE(select->BtnPlayGame->interactable) << "nothing chosen on a fresh install";
    EXPECT_FALSE(select->animBtnPlay->enabled());

    // No level has been played, so this choice is also stored as the first character. Choosing
    // again before the first level replaces it, which is why it reads 2 at the end.
    CellAt(1)->OnSelect();
    EXPECT_EQ(GameData::GetIDCharacterSelected(), 1);
    EXPECT_TRUE(GameData::GetUnlockCharacterItemUISelected(1));
    EXPECT_EQ(GameData::GetCharacterSelectedCount(1), 1);
    EXPECT_EQ(GameData::FirstCharacterPlayed(), 1);
    // The roster position as text, not the monster's id, which is 11.
    EXPECT_EQ(GameData::SelectedCharacterID(), "1");
    EXPECT_EQ(select->currentSelected, CellAt(1));
    EXPECT_TRUE(select->BtnPlayGame->interactable);
    EXPECT_TRUE(select->animBtnPlay->enabled());

    CellAt(2)->OnSelect();
    EXPECT_EQ(Read(*CellAt(1)), (Shown{true, false, false, false, false})) << "the earlier choice loses its tick";
    EXPECT_EQ(Read(*CellAt(2)), (Shown{false, false, false, true, false}));
    EXPECT_EQ(GameData::FirstCharacterPlayed(), 2);
}

TEST_F(MonsterSelect, AChoiceMadeBeforeAnEarlierCloseEnablesPlayWhenThePopupOpens) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "b", kNone)});
    GameData::SetIDCharacterSelected(1);  // chosen, but no level started yet
    MakeSelectPopup();
    select->Show();
    // No cell was clicked. The cell that shows the stored choice reports itself to the popup while
    // the grid is being filled, and that enables the button.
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
    // Called directly because the button is disabled at this point; PlayGame() has to refuse on
    // its own when nothing is chosen.
    select->PlayGame();
    EXPECT_TRUE(calls.empty()) << "no monster chosen yet: nothing happens";
    EXPECT_TRUE(SelectOpen());

    CellAt(1)->OnSelect();
    GameData::SetNumStartGame(4);
    ASSERT_TRUE(select->BtnPlayGame->Press());
    // The order is part of the check: the tutorial hook comes first and belongs to the first play
    // alone, then the body is set, then the level starts. The 11 is the monster's id, not its
    // position 1.
    EXPECT_EQ(calls, (Lines{"ActiveTutItem", "SetBodyStartGame(11,body/b11)", "OnGameStart(11,Bo)"}));
    EXPECT_TRUE(GameData::FirstTimePlay());
    // One second of tolerance is allowed between the clock set above and the stored time. The
    // later comparison is exact, since a second play must not write the value again.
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
    EXPECT_EQ(GameData::FirstTimeInGame(), first);
}

TEST_F(MonsterSelect, AnEarlierChoiceWhoseCellNowShowsALockedMonsterKeepsItsLockedButtons) {
    MakeManager({Entry(0, 10, "a", UnlockType::Gold, 5), Entry(1, 11, "b", UnlockType::Gold, 5),
                 Entry(2, 12, "c", UnlockType::Gold, 5)});
    GameData::SetFirstTimePlay(true);
    GameData::SetUnlockCharacterItemUI(0);
    GameData::SetUnlockCharacterItemUI(1);
    GameData::SetIDCharacterSelected(0);
    MakeSelectPopup();
    // These two cells are made by hand instead of by the list, so the test decides exactly when
    // one is reused.
    auto first = MakeCell();
    auto second = MakeCell();
    first->InitCell(roster->characterItemUIConfig[0], select);
    second->InitCell(roster->characterItemUIConfig[1], select);
    ASSERT_EQ(select->currentSelected, first);
    // The list reuses the chosen cell for a locked monster, then another one is chosen.
    first->InitCell(roster->characterItemUIConfig[2], select);
    // Choosing another cell takes the tick from the remembered one. That cell must work out its
    // buttons anew from the monster it shows now; just switching select back on would offer a
    // locked monster.
    second->OnSelect();
    EXPECT_EQ(Read(*first), (Shown{false, true, false, false, false})) << "a locked monster never offers select";
    EXPECT_EQ(select->currentSelected, second);
}

TEST_F(MonsterSelect, WithoutHooksPlayReachesTheScenesLevelFlow) {
    MakeManager({Entry(0, 10, "a", kNone), Entry(1, 11, "Bo", kNone)});
    // With the hooks empty, PlayGame() has to find the controller in the scene, and the
    // level_start event is the proof that it did.
    MonsterSelectHooks::Current() = {};
    {
        Engine::BuildScope scope;
        GameObject::Create("GameplayUIController")->AddComponent<GameplayUIController>();
    }
    MakeSelectPopup();
    GameData::SetIDCharacterSelected(1);
    select->PlayGame();
    const auto names = ReceivedNames("firebase");
    // Ends the test when the event is missing, because start is dereferenced below and would then
    // be the end iterator.
    ASSERT_NE(std::find(names.begin(), names.end(), "level_start"), names.end());
    const auto events = Received("firebase");
    const auto start = std::find_if(events.begin(), events.end(), [](const auto& r) { return r.name == "level_start"; });
    // Level events are named by the monster's id, 11, although the stored choice is position 1.
    EXPECT_EQ(Testing::Param(*start, "name"), Sdk::RecordValue{std::string("11_bo")});
    EXPECT_FALSE(LogContains("MonsterSelect: no OnGameStart hook"));
}

TEST_F(MonsterSelect, PlayRefusesAStoredChoiceOutsideTheRosterOrWithoutABaseBody) {
    auto broken = Entry(1, 11, "b", kNone);
    broken.skinName = "monster";
    MakeManager({Entry(0, 10, "a", kNone), broken});
    MakeSelectPopup();
    // The roster has two entries, so 0 and 1 are valid: 2 is the first position past the end, 99
    // is far beyond it and -5 lies below.
    for (int chosen : {2, 99, -5}) {
        GameData::SetIDCharacterSelected(chosen);
        select->PlayGame();
    }
    // Position 1 is inside the roster, so this play gets past the range check and is refused
    // because its skin name ends in no number.
    GameData::SetIDCharacterSelected(1);
    select->PlayGame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(LogContains("PopupSelectCharacter: monster 1 has no base body in \"monster\""));
    // A refused play leaves no trace: the first play is not marked and no start is counted.
    EXPECT_FALSE(GameData::FirstTimePlay());
    EXPECT_EQ(GameData::NumStartGame(), 0);
}

}  // namespace
