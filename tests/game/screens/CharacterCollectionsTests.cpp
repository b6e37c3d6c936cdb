/*
 * Builds the character collection screen by hand, with a panel, a grid of room cells and a stage
 * of monster slots, and checks how a chosen room spreads through it. Rooms come from the save
 * record in the shared address book, and the stored room index picks the theme at once. After a
 * short wait the matching cell is chosen, which writes the book's choice variable, and the stage
 * dresses its slots from that value. Saved data should be set before MakeView, or followed by
 * ShowListCharacter to fill the grid again. Most tests call Settle after MakeView, because until
 * then no room has been chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/UIGrid.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/Tutorial.h"
#include "game/screens/CharacterCollections.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

using namespace Platform;
using namespace Plumvale;

// Each call returns new skeleton data with skins for the ids 1 to 3, the ones used by the tests
// that choose rooms. The grid test goes up to id 7 but does not look at skins.
std::shared_ptr<const SkeletonData> Monster() {
    std::vector<Skin> skins{Skin("default"), Skin("char/1"), Skin("char/2"), Skin("char/3")};
    std::vector<SkeletonData::Animation> anims;
    for (const char* name : {"idle", "Wing", "win", "win3", "win4", "win5", "dance", "dance_2", "dance_4", "dance_5",
                             "dance_6", "dance_8", "dance_9", "dance_10"}) {
        anims.push_back({name, 1.f});
    }
    return std::make_shared<SkeletonData>("monster", std::vector<std::string>{"body"}, std::move(skins), std::move(anims));
}

// Makes a room with the given number of looks, each a separate object with its own body skin id.
// Zero looks is valid and gives a room that adds nothing to the counter and fills no look slot.
std::shared_ptr<CharacterSaveInfo> Room(std::string id, int looks) {
    auto room = std::make_shared<CharacterSaveInfo>();
    room->baseCharacterID = std::move(id);
    for (int i = 0; i < looks; ++i) {
        auto look = std::make_shared<ItemCharacterData>();
        look->bodySkinId = "body/body_" + std::to_string(i);
        look->canClaimData = false;
        room->listItemCharacterTransfer.push_back(look);
    }
    return room;
}

// The book, the themes and the manager are made once per test, while MakeView replaces panel, list
// and stage. A second view in the same test therefore sees the choice that the first one left in
// the book.
class CharacterCollections : public Testing::EngineFixture {
protected:
    void SetUp() override {
        book = std::make_shared<VariablesAddressBook>();
        themes = std::make_shared<PartyThemeCollection>();
        SetThemes(6);
        for (int i = 1; i <= 6; ++i) {
            // Playlists are named from 1 while theme ids start at 0, so theme 0 plays
            // party_sound_1. One clip per playlist lets a test tell from the clip name which
            // playlist ran.
            SoundLibrary::RegisterPlaylist("party_sound_" + std::to_string(i), {AudioClip{"Audio/party_" + std::to_string(i), 60.f}});
        }
        Engine::BuildScope scope;
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->addressBook = book;
        manager->partyThemeCollection = themes;
    }

    // Refills the existing collection in place. The manager holds the same shared object, so a
    // test can change the number of themes after the view is built.
    void SetThemes(int n) {
        themes->partyThemes.clear();
        for (int i = 0; i < n; ++i) {
            PartyTheme t;
            t.id = i;
            t.themeBG = "bg_" + std::to_string(i);
            t.shadow = "shadow_" + std::to_string(i);
            t.VFXSlot = "VFX/slot_" + std::to_string(i);
            themes->partyThemes.push_back(t);
            const std::string path = t.VFXSlot;
            // The factory runs later, when an effect is loaded, so it keeps its own copy of the
            // path. The object takes the path as its name, which is how tests recognise whose
            // effect is on the stage.
            Resources::Register(path, [path] {
                auto go = GameObject::Create(path);
                go->AddComponent<ParticleSystem>();
                return go;
            });
        }
    }

    // Stores a whole new record, so earlier rooms do not linger. A view that already exists shows
    // the change after ShowListCharacter.
    void SetRooms(std::vector<std::shared_ptr<CharacterSaveInfo>> rooms) {
        auto record = std::make_shared<MainGameSaveData>();
        record->listCharacterSave = std::move(rooms);
        book->mainGameSaveDataVariable->SetValue(record);
    }

    // Only the length of the roster matters here: the counter's maximum is that length times
    // eight, and the entries stay at their defaults.
    void SetRoster(int n) {
        auto roster = std::make_shared<DataCharacterItemUI>();
        roster->characterItemUIConfig.resize(static_cast<std::size_t>(n));
        manager->CharacterItemUI = roster;
    }

    // Gives a slot each part the tests look at. The skeleton graphic's active state tells whether
    // the slot dances, and VFXForward is the parent under which its effect is hung.
    Ref<SlotItemCharacterCollection> MakeSlot(const Ref<GameObject>& parent, std::string name) {
        auto go = GameObject::Create(std::move(name), parent);
        auto slot = go->AddComponent<SlotItemCharacterCollection>();
        slot->bgShadow = GameObject::Create("Shadow", go)->AddComponent<Image>();
        slot->skeletonGraphic = GameObject::Create("Monster", go)->AddComponent<SkeletonGraphic>();
        slot->skeletonGraphic->skeletonData = Monster();
        slot->VFXForward = GameObject::Create("VFXForward", go)->transformRef();
        slot->imgGift = GameObject::Create("Gift", go);
        slot->btnClaim = GameObject::Create("BtnClaim", go)->AddComponent<Button>();
        return slot;
    }

    // The view as a scene holds it, woken at once: the panel over its stage with `slots` look
    // slots, the grid with its cell template, and the tutorial already done unless asked.
    void MakeView(int slots = 8) {
        // The scope lasts to the end of the method, so the components wake with their references
        // already set and not halfway through the wiring.
        Engine::BuildScope scope;
        auto root = GameObject::Create("PanelCharacterCollections");
        auto stageObject = GameObject::Create("Stage", root);
        stage = stageObject->AddComponent<PanelSlotCharacterCollectionTransform>();
        stage->slotMainCharacter = MakeSlot(stageObject, "Main");
        for (int i = 0; i < slots; ++i) stage->listSlotTransform.push_back(MakeSlot(stageObject, "Slot" + std::to_string(i)));
        stage->VFXTap = GameObject::Create("VFXTap", stageObject)->AddComponent<ParticleSystem>();
        // Stage and panel share the book's variable, and this is the link between them: a choice
        // made on the panel's side reaches the stage through it.
        stage->chooseCharacterCollectionVariable = book->chooseCharacterCollectionVariable;

        auto listObject = GameObject::Create("List", root);
        list = listObject->AddComponent<PanelListCharacter>();
        list->attachMent = GameObject::Create("Grid", listObject);
        auto cellObject = GameObject::Create("CellTemplate", listObject);
        auto cell = cellObject->AddComponent<CharacterCollectionItem>();
        cell->ItemContain = GameObject::Create("Contain", cellObject);
        cell->backgroundImage = cellObject->AddComponent<Image>();
        cell->bgChoose = "choose";
        cell->bgUnChoose = "unchoose";
        cell->border = GameObject::Create("Border", cellObject);
        cell->skeletonGraphic = GameObject::Create("Monster", cell->ItemContain)->AddComponent<SkeletonGraphic>();
        cell->skeletonGraphic->skeletonData = Monster();
        // The template is switched off so that it does not appear as a room of its own. It also
        // sits beside the grid object and not inside it, which keeps it out of the grid's child
        // count.
        cellObject->SetActive(false);
        list->itemTemplate = cell;
        list->nativeAd = Template("UI/NativeTile", [] { return GameObject::Create("NativeTile"); });

        panel = root->AddComponent<PanelCharacterCollections>();
        panel->textCount = GameObject::Create("TxtCount", root)->AddComponent<Text>();
        panel->textCoin = GameObject::Create("TxtCoin", root)->AddComponent<Text>();
        panel->themeBG = GameObject::Create("ThemeBG", root)->AddComponent<Image>();
        panel->onUpdateClaimCoin = std::make_shared<ClaimCoinCollectionEvent>();
        panel->chooseCharacterCollectionVariable = book->chooseCharacterCollectionVariable;
        panel->panelListCharacter = list;
        list->panel = panel;
        // Done before the scope closes, so that the panel wakes with the tutorial already
        // finished.
        if (!withTutorial) GameData::SetTutorialPartyTap(true);
    }

    // Past the first choice's 100 ms wait.
    void Settle() { Seconds(0.2); }

    std::vector<Ref<CharacterCollectionItem>> Views() const {
        std::vector<Ref<CharacterCollectionItem>> out;
        // Skips references whose object was destroyed and cells that are switched off, leaving the
        // cells a player could tap, in grid order.
        for (const auto& v : list->Items()) {
            if (v && v->GetGameObject().activeSelf()) out.push_back(v);
        }
        return out;
    }

    // Counts the look slots alone. The main slot is not in this list, so a room with three looks
    // gives 3 and not 4.
    int DancingSlots() const {
        int n = 0;
        for (const auto& slot : stage->listSlotTransform) {
            if (slot->skeletonGraphic->GetGameObject().activeSelf()) ++n;
        }
        return n;
    }

    std::shared_ptr<VariablesAddressBook> book;
    std::shared_ptr<PartyThemeCollection> themes;
    Ref<GameManager> manager;
    Ref<PanelCharacterCollections> panel;
    Ref<PanelListCharacter> list;
    Ref<PanelSlotCharacterCollectionTransform> stage;
    Ref<GameObject> holder;
    // Read by MakeView alone, so a test has to set it before building the view.
    bool withTutorial = false;
};

// --- the panel ----------------------------------------------------------------------------------

TEST_F(CharacterCollections, TheCounterAddsTheLooksOfEveryRoomOverRosterTimesEight) {
    SetRooms({Room("1", 2), Room("2", 0), Room("3", 5)});
    SetRoster(18);
    GameData::SetGold(7);
    MakeView();
    // The three rooms have 2, 0 and 5 looks, which makes 7, and 18 roster entries times eight make
    // 144. The coin text shows ten times the stored gold, so 7 becomes 70.
    EXPECT_EQ(panel->textCount->text, "Monsters: 7/144");
    EXPECT_EQ(panel->textCoin->text, "70");
    // The smaller roster also serves the last check: with 40 on screen, a later 144 has to come
    // from the fallback and cannot be left over from the first text.
    SetRoster(5);
    panel->ShowListCharacter();
    EXPECT_EQ(panel->textCount->text, "Monsters: 7/40");
    manager->CharacterItemUI = nullptr;
    panel->ShowListCharacter();
    EXPECT_EQ(panel->textCount->text, "Monsters: 7/144") << "without a roster the maximum is 144";
}

TEST_F(CharacterCollections, TheFirstPanelStaysAndALaterOneRemovesItself) {
    SetRooms({Room("1", 1), Room("2", 4)});
    MakeView();
    Settle();
    // MakeView overwrites the fixture's fields, so the first panel and stage are kept here for the
    // checks after the second build.
    const auto first = panel;
    const auto firstStage = stage;
    // Makes any action of the second panel visible. Had it chosen its room, the id would be "2"
    // and Audio/party_2 would have played.
    GameData::SetRoomSelected(1);
    MakeView();
    Settle();
    EXPECT_EQ(PanelCharacterCollections::Instance(), first);
    // The reference itself is still held by the fixture; it tests false because the object behind
    // it is gone.
    EXPECT_FALSE(panel) << "the later panel destroyed its own object";
    EXPECT_EQ(book->chooseCharacterCollectionVariable->Value().currentCharacterData->baseCharacterID, "1")
        << "and chose no room on its way out";
    EXPECT_EQ(firstStage->slotActive, 1);
    const auto& playing = SoundLibrary::Playing();
    EXPECT_EQ(std::count(playing.begin(), playing.end(), "Audio/party_2"), 0) << "nor showed its theme";
    EXPECT_EQ(first->shadows.size(), 9u) << "the shadows of the main slot and the eight look slots";
}

struct ThemeCase {
    int themes;
    int room;
    int theme;           // shown
    const char* music;   // playlist clip that plays
};

TEST_F(CharacterCollections, ARoomPositionChoosesItsThemeAndPlaylistGoingRoundBothLists) {
    MakeView();
    // The theme is the room position wrapped into the theme count, and the playlist is the theme
    // wrapped into six. Room 4 of 3 themes gives theme 1 and party_2, where wrapping the room
    // itself by six would give party_5. Theme 7 of 8 wraps to party_2 as well, and room -1 counts
    // back from the end to theme 5.
    const ThemeCase cases[] = {
        {6, 0, 0, "Audio/party_1"}, {6, 7, 1, "Audio/party_2"},
        {6, 13, 1, "Audio/party_2"},  // twice the theme count and more
        {3, 4, 1, "Audio/party_2"},   {8, 7, 7, "Audio/party_2"},  // a theme beyond the six playlists
        {6, -1, 5, "Audio/party_6"},
    };
    for (const auto& c : cases) {
        SetThemes(c.themes);
        panel->ShowTheme(c.room);
        EXPECT_EQ(panel->themeSelect, c.theme) << c.themes << " themes, room " << c.room;
        EXPECT_EQ(panel->themeBG->sprite, "bg_" + std::to_string(c.theme));
        for (const auto& shadow : panel->shadows) EXPECT_EQ(shadow->sprite, "shadow_" + std::to_string(c.theme));
        ASSERT_FALSE(SoundLibrary::Playing().empty());
        // The last entry is the clip started most recently, which matters because the loop starts
        // a playlist for each case.
        EXPECT_EQ(SoundLibrary::Playing().back(), c.music) << c.themes << " themes, room " << c.room;
    }
}

// --- choosing -----------------------------------------------------------------------------------

TEST_F(CharacterCollections, TheStoredRoomIsChosenAfterItsThemeShows) {
    SetRooms({Room("1", 1), Room("2", 3), Room("3", 0)});
    GameData::SetRoomSelected(1);
    MakeView();
    EXPECT_EQ(panel->themeSelect, 1) << "the theme at once";
    // The choice waits while the theme does not, so right after the build the variable must still
    // be empty.
    EXPECT_FALSE(book->chooseCharacterCollectionVariable->Value().currentCharacterData);
    Settle();
    const auto chosen = book->chooseCharacterCollectionVariable->Value().currentCharacterData;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->baseCharacterID, "2");
    EXPECT_EQ(panel->currentChooseData->baseCharacter, chosen);
    // Fatal, because the next line reads through the reference to the chosen cell.
    ASSERT_TRUE(panel->currentChooseIndex);
    EXPECT_TRUE(panel->currentChooseIndex->Selected);
    EXPECT_EQ(DancingSlots(), 3);
    EXPECT_EQ(stage->slotMainCharacter->_cacheBaseSkin(), "2");
}

TEST_F(CharacterCollections, TheFirstChoiceStartsTheRoomsPlaylistOnceAndATapStartsItAgain) {
    SetRooms({Room("1", 1), Room("2", 3)});
    GameData::SetRoomSelected(1);
    const auto starts = [](const std::string& clip) {
        // The history keeps every start of a clip, so a restart shows up as a second entry. The
        // list of playing clips alone would not answer how often a clip began.
        const auto& history = SoundLibrary::History();
        return std::count(history.begin(), history.end(), clip);
    };
    MakeView();
    Settle();
    // Guards the count below. If the wait had not ended, a single start would prove nothing about
    // whether the choice starts the music again.
    ASSERT_TRUE(book->chooseCharacterCollectionVariable->Value().currentCharacterData) << "the choice was made";
    EXPECT_EQ(starts("Audio/party_2"), 1);
    auto views = Views();
    ASSERT_EQ(views.size(), 2u);
    views[0]->OnChooseCharacter();
    EXPECT_EQ(starts("Audio/party_1"), 1);
    views[1]->OnChooseCharacter();
    EXPECT_EQ(starts("Audio/party_2"), 2) << "a tap on a room plays its music from the start";
}

TEST_F(CharacterCollections, TheCoinTextAtTheTopOfIntShowsTheLargestAmount) {
    // Ten times this amount does not fit in an int, so the text has to stop at the largest value
    // and not wrap round to a negative number.
    GameData::SetGold(std::numeric_limits<int>::max());
    SetRooms({Room("1", 1)});
    MakeView();
    EXPECT_EQ(panel->textCoin->text, "2147483647");
}

TEST_F(CharacterCollections, AStoredRoomBeyondThisListChoosesTheFirstRoomAndKeepsTheStoredIndex) {
    SetRooms({Room("1", 2), Room("2", 3)});
    // The values cover the first index past two rooms, one far past the end and one below zero.
    // All three fall back to room "1".
    for (int stored : {2, 9, -3}) {
        GameData::SetRoomSelected(stored);
        MakeView();
        Settle();
        const auto chosen = book->chooseCharacterCollectionVariable->Value().currentCharacterData;
        ASSERT_TRUE(chosen) << stored;
        EXPECT_EQ(chosen->baseCharacterID, "1") << stored;
        EXPECT_EQ(GameData::RoomSelected(), stored) << "the party screen's index is left alone";
        // The panel has to be gone before the next round, because a second panel removes itself
        // while the first one exists. The frame lets the destruction finish.
        Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(CharacterCollections, TheFirstChoiceSkipsAViewOrGridThatWentDuringItsWait) {
    SetRooms({Room("1", 2)});
    MakeView();
    // The cell goes while the first choice is still waiting for it. When the wait ends, the step
    // must find it missing and leave the variable empty.
    Destroy(list->Items().front()->gameObject());
    Frames(1);
    Settle();
    EXPECT_FALSE(book->chooseCharacterCollectionVariable->Value().currentCharacterData);

    panel->ShowListCharacter();  // a new view for the room, and a new wait
    // This time the whole screen goes during the wait, grid included, so the pending step has no
    // list left to look in.
    Destroy(panel->gameObject());
    Frames(1);
    Settle();
    EXPECT_FALSE(book->chooseCharacterCollectionVariable->Value().currentCharacterData);
}

// The views were made by the grid's first filling: they hear the tap at once.
TEST_F(CharacterCollections, TappingARoomSelectsOnlyItsCellShowsItsThemeAndDressesTheStage) {
    SetRooms({Room("1", 1), Room("2", 2), Room("3", 4)});
    MakeView();
    Settle();
    auto views = Views();
    ASSERT_EQ(views.size(), 3u);
    // Tapping the third cell stores index 2, and the same index picks the theme, here without
    // wrapping because there are six themes.
    views[2]->OnChooseCharacter();
    EXPECT_EQ(GameData::RoomSelected(), 2);
    EXPECT_FALSE(views[0]->Selected);
    EXPECT_FALSE(views[1]->Selected);
    EXPECT_TRUE(views[2]->Selected);
    EXPECT_EQ(views[2]->backgroundImage->sprite, "choose");
    EXPECT_EQ(views[0]->backgroundImage->sprite, "unchoose");
    EXPECT_EQ(panel->themeSelect, 2);
    EXPECT_EQ(DancingSlots(), 4);
    EXPECT_EQ(stage->slotMainCharacter->_cacheBaseSkin(), "3");
    // Entry 0 of the effects belongs to the main slot; the look slots follow from entry 1.
    ASSERT_TRUE(stage->VFXSlots[0]);
    EXPECT_EQ(stage->VFXSlots[0]->GetGameObject().name(), "VFX/slot_2") << "the effects of the room's own theme";
    EXPECT_TRUE(stage->VFXSlots[0]->isPlaying());
    EXPECT_EQ(stage->VFXSlots[0]->transform().parent(), stage->slotMainCharacter->VFXForward);
}

// --- the stage ----------------------------------------------------------------------------------

struct SlotCase {
    int slots;
    int looks;
    int dancing;
};

TEST_F(CharacterCollections, AtMostEightLooksDanceWhateverTheSceneHolds) {
    // The number that dance is the smallest of the slots, the looks and eight: 10 slots with 10
    // looks give 8, and 4 slots with 6 looks give 4.
    const SlotCase cases[] = {{8, 10, 8}, {8, 3, 3}, {10, 10, 8}, {12, 9, 8}, {4, 6, 4}};
    for (const auto& c : cases) {
        SetRooms({Room("1", c.looks)});
        MakeView(c.slots);
        Settle();
        EXPECT_EQ(stage->slotActive, c.dancing) << c.slots << " slots, " << c.looks << " looks";
        EXPECT_EQ(DancingSlots(), c.dancing) << c.slots << " slots, " << c.looks << " looks";
        int effects = 0;
        for (const auto& e : stage->VFXSlots) effects += e ? 1 : 0;
        // One effect more than the dancing looks, because the main slot has its own. Empty entries
        // in the list are not counted.
        EXPECT_EQ(effects, c.dancing + 1);
        stage->OnUpdateSlot(1.5f);  // every slot in use gets the speed, none beyond
        for (int i = 0; i < c.slots; ++i) {
            // Slots beyond the ones in use must keep speed 1, so the speed change may not simply
            // run over the whole list.
            const float expected = i < c.dancing ? 1.5f : 1.f;
            EXPECT_FLOAT_EQ(stage->listSlotTransform[static_cast<std::size_t>(i)]->skeletonGraphic->animationState().timeScale(), expected);
        }
        Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(CharacterCollections, ChoosingAnotherRoomReplacesTheEffectsAndHidesTheSlotsItDoesNotUse) {
    auto big = Room("1", 5);
    auto small = Room("2", 2);
    SetRooms({big, small});
    MakeView();
    Settle();
    // Entry 3 is the effect of the third look slot, counting the main slot as 0. The room with
    // five looks uses it and the room with two does not, so it has to be empty after the switch.
    const auto first = stage->VFXSlots[3];
    ASSERT_TRUE(first);
    // Writes the variable directly, without tapping a cell, which shows that the stage reacts to
    // the value itself.
    book->chooseCharacterCollectionVariable->SetValue(ChooseCharacterCollection{small});
    Frames(1);
    EXPECT_FALSE(first) << "the earlier effects are destroyed";
    EXPECT_EQ(DancingSlots(), 2);
    EXPECT_FALSE(stage->VFXSlots[3]);
    // A value without a character must be ignored: the stage keeps the room it shows and does not
    // clear its slots.
    book->chooseCharacterCollectionVariable->SetValue(ChooseCharacterCollection{});
    EXPECT_EQ(DancingSlots(), 2) << "no room: nothing changes";
}

TEST_F(CharacterCollections, TapsRaiseTheDanceSpeedAndItFallsBackAfterAPause) {
    SetRooms({Room("1", 2)});
    MakeView();
    Settle();
    for (int i = 0; i < 3; ++i) {
        PointerInput::Down({500.f, 600.f});
        // Press and release get a frame each, so that both states are seen and each round counts
        // as a separate tap.
        Frames(1);
        PointerInput::Up({500.f, 600.f});
        Frames(1);
    }
    // Each tap adds 0.1 to a starting speed of 1, so three taps give 1.3. The small tolerance
    // allows for rounding in the repeated additions.
    EXPECT_NEAR(stage->currentTimescale, 1.3f, 1e-4);
    EXPECT_TRUE(stage->up);
    EXPECT_TRUE(stage->VFXTap->isPlaying());
    EXPECT_EQ(stage->VFXTap->transform().position().x, 500.f);
    EXPECT_NEAR(stage->slotMainCharacter->skeletonGraphic->animationState().timeScale(), 1.3f, 1e-4);
    for (int i = 0; i < 12; ++i) {
        PointerInput::Down({0.f, 0.f});
        Frames(1);
        PointerInput::Up({0.f, 0.f});
        Frames(1);
    }
    // Twelve more taps would reach 2.5 without a limit, so this is a test of the upper bound.
    EXPECT_FLOAT_EQ(stage->currentTimescale, 2.f) << "held at the maximum";
    Seconds(0.6);
    EXPECT_FALSE(stage->up);
    const float before = stage->currentTimescale;
    Frames(10);
    // Ten frames at 0.005 each make 0.05. The fall goes by frames, so at most 200 of them lead
    // from the maximum of 2 back to 1.
    EXPECT_NEAR(before - stage->currentTimescale, 0.05f, 1e-4) << "0.005 a frame";
    Seconds(10);
    EXPECT_FLOAT_EQ(stage->currentTimescale, 1.f);
}

// --- the grid's native tiles and the tutorial ---------------------------------------------------

TEST_F(CharacterCollections, NativeTilesGoAmongTheRoomsAndOneEndsTheGrid) {
    std::vector<std::shared_ptr<CharacterSaveInfo>> rooms;
    for (int i = 0; i < 7; ++i) rooms.push_back(Room(std::to_string(i + 1), 0));
    SetRooms(rooms);
    MakeView();
    Frames(2);
    auto& grid = list->attachMent->transform();
    // Seven rooms and three tiles. With tiles at 2, 7 and 9, the rooms stand in groups of two,
    // four and one, and the last tile follows the last room.
    ASSERT_EQ(grid.childCount(), 10);
    EXPECT_EQ(grid.GetChild(2)->GetGameObject().name(), "NativeTile");
    EXPECT_EQ(grid.GetChild(7)->GetGameObject().name(), "NativeTile");
    EXPECT_EQ(grid.GetChild(9)->GetGameObject().name(), "NativeTile");
}

TEST_F(CharacterCollections, TheTapTutorialShowsUntilItsFirstPress) {
    withTutorial = true;
    SetRooms({Room("1", 1)});
    {
        Engine::BuildScope scope;
        // The holder is made apart from the view, so it does not depend on the panel being
        // switched off and on below.
        holder = GameObject::Create("TutHolder");
    }
    MakeView();
    // The panel woke without a tutorial template or holder. It is switched off while both are set,
    // and switching it on again is what creates the tutorial under the holder.
    panel->GetGameObject().SetActive(false);
    panel->TutTapParty = Template("UI/TutTap", [] {
        auto go = GameObject::Create("TutTap");
        go->AddComponent<Image>();
        go->AddComponent<Tutorial>();
        return go;
    });
    panel->TutHolder = holder->transformRef();
    panel->GetGameObject().SetActive(true);
    ASSERT_EQ(holder->transform().childCount(), 1);
    // Gives the new tutorial a frame to start before the press, so that it is there to notice it.
    Frames(1);
    PointerInput::Down({10.f, 10.f});
    Frames(1);
    PointerInput::Up({10.f, 10.f});
    Frames(1);
    EXPECT_TRUE(GameData::TutorialPartyTap());
}

}  // namespace
