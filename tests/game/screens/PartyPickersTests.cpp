/*
 * Builds the party screen's theme and music pickers around small collections and checks their
 * rows, cell states, selection, coin and video unlocks, events and opening. The fixture starts ads
 * and analytics, then makes the GameManager whose collection and config the pickers read. Whatever
 * the first layout should show is put into the config and GameData before a picker is opened, and
 * cells are pressed only after the two frames that opening waits. Choices are then read back from
 * GameData, calls to the party screen from the recorded hooks, and events from the received
 * records. Videos end only when a test tells the scripted ad adapter how.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "game/common/AudioManager.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/screens/PartyPickers.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/media/Audio.h"
#include "platform/sdk/Firebase.h"
#include "support/RecordLine.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using Tevo::AdShowStatus;
using Tevo::ScriptedAdmobAdapter;
using Lines = std::vector<std::string>;

// Picture names are derived from the id, so a test can tell which theme a cell shows: theme 1 has
// "icon_1". The price matters only for the Gold type.
PartyTheme Theme(int id, std::string name, UseType use, int coins = 0) {
    PartyTheme t;
    t.id = id;
    t.themeName = std::move(name);
    t.themeBG = "bg_" + std::to_string(id);
    t.themeIcon = "icon_" + std::to_string(id);
    t.itemBG = "item_bg";
    t.useType = use;
    t.coinAmount = coins;
    return t;
}

// The clip name carries the id, so the audio source tells which music was chosen: "Audio/party_3"
// is music 3.
PartyMusic Music(int id, UseType use, int coins = 0) {
    PartyMusic m;
    m.id = id;
    m.musicName = "Track " + std::to_string(id);
    m.itemBG = "music_bg";
    m.musicClip = AudioClip{"Audio/party_" + std::to_string(id), 30.f};
    m.useType = use;
    m.coinAmount = coins;
    return m;
}

// What a cell shows: its buttons, the tick, the music highlight and the native view.
struct Shown {
    bool select = false, coin = false, video = false, tick = false, native = false;
    // Compares all five flags, so a button that should be hidden fails a test just as a missing
    // one does.
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << "{select " << s.select << ", coin " << s.coin << ", video " << s.video << ", tick " << s.tick
                  << ", native " << s.native << "}";
    }
};
// The flags stand in the order select, coin, video, tick, native.
constexpr Shown kSelect{true, false, false, false, false};
constexpr Shown kCoin{false, true, false, false, false};
constexpr Shown kVideo{false, false, true, false, false};
// An item in use shows its tick and no button at all, whatever its unlock type.
constexpr Shown kInUse{false, false, false, true, false};
constexpr Shown kNative{false, false, false, false, true};

class PartyPickers : public Testing::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Takes the network from the member, so a derived fixture can change it in its
        // constructor, which runs before SetUp.
        StartAds(network, network, /*autoInit=*/true);
        Seconds(1);  // analytics ready, so events reach the back ends
        collection = std::make_shared<PartyThemeCollection>();
        // One theme for each way to unlock, with ids equal to list positions. Theme 3 has no name,
        // to reach the fallback used in events, and the highest price, to be out of reach.
        collection->partyThemes = {Theme(0, "Living Room", UseType::Free), Theme(1, "Beach", UseType::Gold, 30),
                                   Theme(2, "Candy", UseType::Ads), Theme(3, "", UseType::Gold, 60)};
        collection->partyMusics = {Music(0, UseType::Free), Music(1, UseType::Gold, 20), Music(2, UseType::Ads),
                                   Music(3, UseType::Gold, 40)};
        config = std::make_shared<GameConfig>();
        Engine::BuildScope scope;
        // The manager is given the same collection and config objects that the fixture keeps, so a
        // test can still change a price or a native position after SetUp and the pickers follow.
        auto manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->partyThemeCollection = collection;
        manager->gameConfig = config;
    }

    // Each hook writes down the stored value at the moment it is called. "InitTheme 1" therefore
    // also proves that the choice was stored before the party screen was told.
    PartyScreenHooks Hooks() {
        return {[this] { calls.push_back("InitTheme " + std::to_string(GameData::ThemePartySelected())); },
                [this] { calls.push_back("UpdateCoin " + std::to_string(GameData::Gold())); }};
    }

    // A list `visibleRows` cells tall, with its prototype cell outside the content.
    template <class Source>
    Ref<Source> MakeList(const Ref<GameObject>& root, int visibleRows, Ref<RecyclableScrollList>& out) {
        // The list is as wide as one cell, which gives a single column; scrolling by 100 moves it
        // by one row.
        auto grid = GameObject::Create("List", root);
        grid->transform().sizeDelta = {100.f, 100.f * static_cast<float>(visibleRows)};
        out = grid->AddComponent<RecyclableScrollList>();
        out->cellSize = {100.f, 100.f};
        // No spare rows beyond the view: a list two rows tall holds exactly two cells, which the
        // recycling tests depend on.
        out->marginLines = 0;
        auto source = grid->AddComponent<Source>();
        source->list = out;
        return source;
    }

    Ref<Button> MakeButton(const Ref<GameObject>& parent, std::string name) {
        auto go = GameObject::Create(std::move(name), parent);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }

    // The theme picker as its template holds it, made hidden; Show opens it.
    void MakeThemePicker(int visibleRows = 8) {
        // The picker and its cell template are wired completely and left hidden. Nothing starts
        // until it is shown, which is how a test can see a free theme still locked before opening.
        Engine::BuildScope scope;
        auto root = GameObject::Create("PopupSelectTheme");
        theme = root->AddComponent<PopupSelectTheme>();
        // MakeList also fills in themeList, which is needed below to hand over the prototype cell.
        theme->scrollTheme = MakeList<ScrollTheme>(root, visibleRows, themeList);
        theme->BtnDone = MakeButton(root, "BtnDone");
        auto go = GameObject::Create("ThemeCell", root);
        auto cell = go->AddComponent<ItemTheme>();
        cell->ContainItem = GameObject::Create("Contain", go);
        // The native view is given as a template and not as a child, so a cell has to make its own
        // when it first shows a native row.
        cell->prefNativeAdsTheme = Template("UI/NativeTheme", [] { return GameObject::Create("NativeTheme"); });
        cell->imgBg = go->AddComponent<Image>();
        cell->imgIconTheme = GameObject::Create("Icon", cell->ContainItem)->AddComponent<Image>();
        cell->iconTick = GameObject::Create("Tick", cell->ContainItem);
        cell->txtThemeName = GameObject::Create("Name", cell->ContainItem)->AddComponent<Text>();
        cell->btnSelect = MakeButton(cell->ContainItem, "BtnSelect");
        cell->btnSelectAds = MakeButton(cell->ContainItem, "BtnAds");
        cell->btnSelectCoin = MakeButton(cell->ContainItem, "BtnCoin");
        cell->txtAmount = GameObject::Create("Amount", cell->btnSelectCoin->gameObject())->AddComponent<Text>();
        themeList->prototypeCell = go;
        theme->screenParty = Hooks();
        root->SetActive(false);
    }

    void MakeMusicPicker(int visibleRows = 8) {
        Engine::BuildScope scope;
        auto root = GameObject::Create("PopupSelectMusic");
        music = root->AddComponent<PopupSelectMusic>();
        music->scrollMusic = MakeList<ScrollMusic>(root, visibleRows, musicList);
        music->BtnDone = MakeButton(root, "BtnDone");
        auto go = GameObject::Create("MusicCell", root);
        auto cell = go->AddComponent<ItemMusic>();
        cell->ContainItem = GameObject::Create("Contain", go);
        cell->prefNativeAdsMusic = Template("UI/NativeMusic", [] { return GameObject::Create("NativeMusic"); });
        cell->imgBg = go->AddComponent<Image>();
        cell->imgIconMusic = GameObject::Create("Icon", cell->ContainItem)->AddComponent<Image>();
        // Gives the template a picture of its own, so a test can see that filling a music cell
        // leaves the icon alone.
        cell->imgIconMusic->sprite = "template_note";
        cell->iconTick = GameObject::Create("Tick", cell->ContainItem);
        // The highlight hangs on the cell itself and not on the container with the buttons, so
        // hiding the container does not hide it.
        cell->Selected = GameObject::Create("Selected", go);
        cell->txtMusicName = GameObject::Create("Name", cell->ContainItem)->AddComponent<Text>();
        cell->btnSelect = MakeButton(cell->ContainItem, "BtnSelect");
        cell->btnSelectAds = MakeButton(cell->ContainItem, "BtnAds");
        cell->btnSelectCoin = MakeButton(cell->ContainItem, "BtnCoin");
        cell->txtAmount = GameObject::Create("Amount", cell->btnSelectCoin->gameObject())->AddComponent<Text>();
        musicList->prototypeCell = go;
        music->screenParty = Hooks();
        root->SetActive(false);
    }

    // Tests in which a music gets chosen make this first, then read from the source which clip was
    // started.
    void MakeAudio() {
        Engine::BuildScope scope;
        auto go = GameObject::Create("AudioManager");
        audio = go->AddComponent<AudioManager>();
        audio->audioSource = go->AddComponent<AudioSource>();
    }

    // The cells are laid out in the first frame and register their buttons in the next.
    void OpenTheme() {
        theme->Show();
        Frames(2);
    }
    void OpenMusic() {
        music->Show();
        Frames(2);
    }

    // Rows count native placeholders too, so a row is not a theme id: with one placeholder at row
    // 2, theme 3 sits in row 4. The result is empty for a row that has no cell on screen.
    Ref<ItemTheme> ThemeCell(int row) const {
        auto go = themeList->CellFor(row);
        return go ? go->GetComponent<ItemTheme>() : Ref<ItemTheme>();
    }
    Ref<ItemMusic> MusicCell(int row) const {
        auto go = musicList->CellFor(row);
        return go ? go->GetComponent<ItemMusic>() : Ref<ItemMusic>();
    }

    // Works for both cell types because they use the same field names. A button counts as shown
    // only if its parents are active too, so hiding the container switches off all the buttons at
    // once.
    template <class Cell>
    static Shown Read(const Cell& cell) {
        auto on = [](const auto& ref) { return ref && ref->GetGameObject().activeInHierarchy(); };
        // A native view counts only while the normal content is hidden; both visible at once would
        // not pass as a native cell.
        const bool native = cell.nativeAd && cell.nativeAd->activeInHierarchy() && !cell.ContainItem->activeSelf();
        return {on(cell.btnSelect), on(cell.btnSelectCoin), on(cell.btnSelectAds), cell.iconTick->activeInHierarchy(), native};
    }

    // Events of the pickers as "name k=v ...", parameters in their order.
    Lines Events() const {
        Lines out;
        for (const auto& r : Received("firebase")) {
            // Keeps names that start with one of the two prefixes; a prefix further inside a name
            // does not count.
            if (r.name.find("theme_") != 0 && r.name.find("music_") != 0) continue;
            out.push_back(Testing::RecordLine(r));
        }
        return out;
    }


    Tevo::AdNetwork network = Tevo::AdNetwork::Admob;
    std::shared_ptr<PartyThemeCollection> collection;
    std::shared_ptr<GameConfig> config;
    Ref<PopupSelectTheme> theme;
    Ref<PopupSelectMusic> music;
    Ref<RecyclableScrollList> themeList;
    Ref<RecyclableScrollList> musicList;
    Ref<AudioManager> audio;
    // Calls to the party screen hooks, in the order they came.
    Lines calls;
};

// --- rows ---------------------------------------------------------------------------------------

struct RowsCase {
    // Native positions as the config gives them, in the order they are applied.
    std::vector<int> positions;
    Lines rows;  // id text, "P" for a placeholder
};

Lines RowIds(const std::vector<PartyPickerRow>& rows) {
    Lines out;
    // A native row with an id other than -1 comes out as "P?" and that id, so it cannot pass for a
    // proper placeholder.
    for (const auto& r : rows) out.push_back(r.isNative ? (r.id == "-1" ? "P" : "P?" + r.id) : r.id);
    return out;
}

TEST_F(PartyPickers, NativeCellsGoAtTheirPositionsBelowTheGrowingCount) {
    MakeThemePicker();
    // Each position is compared with the row count at that moment. For {1, 3}: 1 is below 4,
    // giving 0 P 1 2 3; then 3 is below 5, giving 0 P 1 P 2 3. For {4}, 4 is not below 4.
    const RowsCase cases[] = {
        {{}, {"0", "1", "2", "3"}},
        {{1, 3}, {"0", "P", "1", "P", "2", "3"}},
        {{4}, {"0", "1", "2", "3"}},  // a position equal to the count is skipped
        {{0}, {"P", "0", "1", "2", "3"}},
        {{3, 4}, {"0", "1", "2", "P", "P", "3"}},  // the first placeholder makes room for the second
    };
    for (const auto& c : cases) {
        config->IndexNativeTheme = c.positions;
        // Called again for each case on the same list, so it has to rebuild the rows from nothing
        // instead of adding to the last ones.
        theme->scrollTheme->SetupContactList();
        EXPECT_EQ(RowIds(theme->scrollTheme->_contactList), c.rows);
        EXPECT_EQ(theme->scrollTheme->GetItemCount(), static_cast<int>(c.rows.size()));
    }
}

TEST_F(PartyPickers, ANegativeNativePositionIsSkippedWithALine) {
    MakeMusicPicker();
    // The bad position comes first, to show that it is passed over and the good one after it still
    // applies.
    config->IndexNativeMusic = {-1, 2};
    music->scrollMusic->SetupContactList();
    EXPECT_EQ(RowIds(music->scrollMusic->_contactList), (Lines{"0", "1", "P", "2", "3"}));
    EXPECT_TRUE(LogContains("ScrollMusic: native position -1 is skipped"));
}

class PartyPickersNativeOff : public PartyPickers {
protected:
    void SetUp() override {
        // Set before the base SetUp, because the services read remote values once they are started
        // there.
        Sdk::Firebase::Simulation().remoteValues["ad_native_active"] = "false";
        PartyPickers::SetUp();
    }
};

TEST_F(PartyPickersNativeOff, NoNativeCellWhileNativeAdsAreSwitchedOff) {
    // Without this check the test could pass for the wrong reason, for instance if the remote
    // value had not arrived.
    ASSERT_TRUE(Tevo::DataSdkManager::IsRemoveNative());
    config->IndexNativeTheme = {1, 3};
    config->IndexNativeMusic = {0};
    MakeThemePicker();
    MakeMusicPicker();
    theme->scrollTheme->SetupContactList();
    music->scrollMusic->SetupContactList();
    EXPECT_EQ(RowIds(theme->scrollTheme->_contactList), (Lines{"0", "1", "2", "3"}));
    EXPECT_EQ(RowIds(music->scrollMusic->_contactList), (Lines{"0", "1", "2", "3"}));
}

// --- cells --------------------------------------------------------------------------------------

TEST_F(PartyPickers, OpeningUnlocksFreeThemesAndEachCellShowsItsLockState) {
    // Four themes and a placeholder at row 2 make five rows: theme 2 moves to row 3 and theme 3 to
    // row 4.
    config->IndexNativeTheme = {2};
    GameData::SetThemePartySelected(3);
    // Selected and unlocked are stored separately, so both are set to make theme 3 properly in
    // use.
    GameData::UnlockTheme(3);
    MakeThemePicker();
    EXPECT_FALSE(GameData::CheckThemeUnlock(0));
    OpenTheme();
    EXPECT_TRUE(GameData::CheckThemeUnlock(0)) << "a Free theme is unlocked when the picker starts";
    ASSERT_EQ(themeList->ItemCount(), 5);
    EXPECT_EQ(Read(*ThemeCell(0)), kSelect);
    EXPECT_EQ(Read(*ThemeCell(1)), kCoin);
    // The price of 30 is displayed as 300, while a purchase takes 30 from the stored gold.
    // Displayed and stored amounts must not be mixed.
    EXPECT_EQ(ThemeCell(1)->txtAmount->text, "300") << "the price shows times the coin multiplier";
    EXPECT_EQ(Read(*ThemeCell(2)), kNative);
    EXPECT_EQ(Read(*ThemeCell(3)), kVideo);
    // Theme 3 costs coins, but being unlocked and in use hides its price button.
    EXPECT_EQ(Read(*ThemeCell(4)), kInUse);
    EXPECT_EQ(theme->currentItemTheme, ThemeCell(4));

    EXPECT_EQ(ThemeCell(1)->txtThemeName->text, "Beach");
    EXPECT_EQ(ThemeCell(1)->imgIconTheme->sprite, "icon_1");
    EXPECT_EQ(ThemeCell(1)->imgBg->sprite, "item_bg");
    // The name used in unlock events is the id, an underscore and the theme name.
    EXPECT_EQ(ThemeCell(1)->_themeNameTracking, "1_Beach");
    EXPECT_EQ(ThemeCell(4)->_themeNameTracking, "3_theme") << "an empty name is \"theme\"";
    EXPECT_EQ(ThemeCell(2)->_themeNameTracking, "0_theme") << "a placeholder takes the all-default theme";
}

TEST_F(PartyPickers, AMusicCellInUseShowsItsHighlightAndKeepsTheTemplatesIcon) {
    // A placeholder at row 1 puts music 1 in row 2 and music 2 in row 3.
    config->IndexNativeMusic = {1};
    GameData::SetMusicPartySelected(2);
    GameData::UnlockMusic(2);
    MakeMusicPicker();
    OpenMusic();
    ASSERT_EQ(musicList->ItemCount(), 5);
    EXPECT_EQ(Read(*MusicCell(0)), kSelect);
    EXPECT_EQ(Read(*MusicCell(1)), kNative);
    EXPECT_EQ(Read(*MusicCell(2)), kCoin);
    EXPECT_EQ(MusicCell(2)->txtAmount->text, "200");
    EXPECT_EQ(Read(*MusicCell(3)), kInUse);
    EXPECT_TRUE(MusicCell(3)->Selected->activeSelf());
    EXPECT_FALSE(MusicCell(0)->Selected->activeSelf());
    // A music is tracked by id alone; its visible name is not part of it, unlike for a theme.
    EXPECT_EQ(MusicCell(3)->_musicNameTracking, "music_2");
    EXPECT_EQ(MusicCell(3)->txtMusicName->text, "Track 2");
    EXPECT_EQ(MusicCell(3)->imgIconMusic->sprite, "template_note");
}

TEST_F(PartyPickers, APriceAtTheTopOfIntShowsTheLargestAmount) {
    // Ten times this value does not fit an int, so the displayed price must stop at the maximum
    // instead of wrapping to a wrong or negative number.
    collection->partyThemes[1].coinAmount = std::numeric_limits<int>::max();
    collection->partyMusics[1].coinAmount = std::numeric_limits<int>::max();
    MakeThemePicker();
    OpenTheme();
    EXPECT_EQ(ThemeCell(1)->txtAmount->text, "2147483647");
    MakeMusicPicker();
    OpenMusic();
    EXPECT_EQ(MusicCell(1)->txtAmount->text, "2147483647");
}

TEST_F(PartyPickers, ARecycledCellSwitchesBetweenItemAndNativeViewAndKeepsItsView) {
    config->IndexNativeTheme = {1};
    MakeThemePicker();
    OpenTheme();
    auto cell = ThemeCell(1);
    ASSERT_EQ(Read(*cell), kNative);
    // Kept for comparison: the same view must come back after the cell has been used for a normal
    // item.
    const auto view = cell->nativeAd;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->transform().parent().Get(), &cell->transform());
    // Fills the cell directly, as happens when scrolling reuses it for another row.
    cell->InitCell("1", false);
    EXPECT_FALSE(view->activeSelf());
    EXPECT_TRUE(cell->ContainItem->activeSelf());
    EXPECT_EQ(Read(*cell), kCoin);
    cell->InitCell("-1", true);
    EXPECT_EQ(cell->nativeAd, view) << "a cell makes one native view in its life";
    EXPECT_EQ(Read(*cell), kNative);
}

// --- selecting ----------------------------------------------------------------------------------

TEST_F(PartyPickers, SelectingStoresTheThemeMovesTheTickAndChangesTheBackground) {
    // Unlocked but not chosen, so the cell offers its select button, which can then be pressed.
    GameData::UnlockTheme(1);
    MakeThemePicker();
    OpenTheme();
    ASSERT_EQ(theme->currentItemTheme, ThemeCell(0));
    ASSERT_TRUE(ThemeCell(1)->btnSelect->Press());
    EXPECT_EQ(GameData::ThemePartySelected(), 1);
    EXPECT_EQ(Read(*ThemeCell(0)), kSelect) << "the earlier theme loses its tick";
    EXPECT_EQ(Read(*ThemeCell(1)), kInUse);
    EXPECT_EQ(theme->currentItemTheme, ThemeCell(1));
    // No coin update is expected, since nothing was paid.
    EXPECT_EQ(calls, (Lines{"InitTheme 1"}));
}

TEST_F(PartyPickers, SelectingAMusicStartsItUnlessMusicIsMuted) {
    MakeAudio();
    GameData::UnlockMusic(3);
    MakeMusicPicker();
    OpenMusic();
    MusicCell(3)->OnSelected();
    EXPECT_EQ(GameData::MusicPartySelected(), 3);
    EXPECT_EQ(audio->audioSource->clip.name, "Audio/party_3");
    EXPECT_TRUE(audio->audioSource->isPlaying());
    EXPECT_TRUE(MusicCell(3)->Selected->activeSelf());
    EXPECT_FALSE(MusicCell(0)->Selected->activeSelf());

    // From here on a choice must still be stored, but the source keeps the clip it had.
    GameData::SetMutedMusic(true);
    MusicCell(0)->OnSelected();
    EXPECT_EQ(GameData::MusicPartySelected(), 0);
    EXPECT_EQ(audio->audioSource->clip.name, "Audio/party_3") << "muted: the choice is stored, nothing new plays";
}

TEST_F(PartyPickers, SelectingWorksWhenTheThemeInUseHasNoCellOnScreen) {
    GameData::SetThemePartySelected(3);
    GameData::UnlockTheme(3);
    // Only rows 0 and 1 are on screen, so theme 3, which is in use, has no cell and the picker
    // starts without a current one.
    MakeThemePicker(/*visibleRows=*/2);
    OpenTheme();
    ASSERT_EQ(themeList->ActiveCellCount(), 2);
    EXPECT_FALSE(theme->currentItemTheme) << "theme 3 is below the view";
    // There is no earlier cell to take the tick from, and the selection has to cope with that.
    ThemeCell(0)->OnSelected();
    EXPECT_EQ(GameData::ThemePartySelected(), 0);
    EXPECT_EQ(theme->currentItemTheme, ThemeCell(0));

    // The current cell scrolls away and is reused for a theme not in use: it is no longer current,
    // and a later choice finds no current cell rather than a stale one.
    themeList->SetContentPosition({0.f, 200.f});
    // The content has moved by 200, so after this frame the two cells show rows 2 and 3 instead of
    // 0 and 1.
    Frames(1);
    EXPECT_FALSE(theme->currentItemTheme);
    GameData::UnlockTheme(2);
    ThemeCell(2)->OnSelected();
    EXPECT_EQ(Read(*ThemeCell(2)), kInUse);
    // Theme 3 was in use at the start; it is still unlocked, so it goes back to the select button
    // and not to a price.
    EXPECT_EQ(Read(*ThemeCell(3)), kSelect);

    // A current cell that was destroyed is skipped.
    Destroy(ThemeCell(2)->gameObject());
    Frames(1);
    EXPECT_FALSE(theme->currentItemTheme);
    // An empty reference is accepted, and the next selection works as usual.
    theme->RefreshItem(Ref<ItemTheme>());
    ThemeCell(3)->OnSelected();
    EXPECT_EQ(GameData::ThemePartySelected(), 3);
}

// --- coin unlock --------------------------------------------------------------------------------

class CoinUnlock : public PartyPickers, public ::testing::WithParamInterface<int> {};

// Runs with 29, 30 and 31 coins: one too few, exactly enough and one to spare. A purchase leaves 0
// or 1, a refusal leaves the 29 untouched.
TEST_P(CoinUnlock, ATheme30CoinsUnlocksWithAtLeast30StoredCoins) {
    const int gold = GetParam();
    const bool bought = gold >= 30;
    GameData::SetGold(gold);
    MakeThemePicker();
    OpenTheme();
    ASSERT_TRUE(ThemeCell(1)->btnSelectCoin->Press());
    EXPECT_EQ(GameData::Gold(), bought ? gold - 30 : gold);
    EXPECT_EQ(GameData::CheckThemeUnlock(1), bought);
    EXPECT_EQ(GameData::ThemePartySelected(), bought ? 1 : 0);
    EXPECT_EQ(Read(*ThemeCell(1)), bought ? kInUse : kCoin);
    if (bought) {
        // The order counts: the theme is chosen and shown first, then the coin display is
        // refreshed, and the gold is already reduced by then.
        EXPECT_EQ(calls, (Lines{"InitTheme 1", "UpdateCoin " + std::to_string(gold - 30)}));
        EXPECT_EQ(Events(), (Lines{"theme_unlock_click level_id=0000 position=coin name=1_Beach",
                                   "theme_unlock_success level_id=0000 position=coin name=1_Beach"}));
    } else {
        EXPECT_TRUE(calls.empty());
        // The click is logged before the coins are checked, so a refused purchase also leaves two
        // events.
        EXPECT_EQ(Events(), (Lines{"theme_unlock_click level_id=0000 position=coin name=1_Beach",
                                   "theme_unlock_failed level_id=0000 position=coin name=1_Beach status=NotEnoughCoin"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Price30, CoinUnlock, ::testing::Values(29, 30, 31));

TEST_F(PartyPickers, AMusicBoughtWithCoinsLogsTheCoinFunnelAndPlays) {
    MakeAudio();
    GameData::SetGold(25);
    MakeMusicPicker();
    OpenMusic();
    ASSERT_TRUE(MusicCell(1)->btnSelectCoin->Press());
    // 25 coins less the price of 20.
    EXPECT_EQ(GameData::Gold(), 5);
    EXPECT_TRUE(GameData::CheckMusicUnlock(1));
    EXPECT_EQ(audio->audioSource->clip.name, "Audio/party_1");
    // A chosen music does not go through the theme hook; only the coins are reported to the party
    // screen.
    EXPECT_EQ(calls, (Lines{"UpdateCoin 5"}));
    // The price of 40 is more than the 5 coins left, so this second purchase ends in the failed
    // event.
    ASSERT_TRUE(MusicCell(3)->btnSelectCoin->Press());
    EXPECT_EQ(Events(), (Lines{"music_unlock_click level_id=0000 position=coin name=music_1",
                               "music_unlock_success level_id=0000 position=coin name=music_1",
                               "music_unlock_click level_id=0000 position=coin name=music_3",
                               "music_unlock_failed level_id=0000 position=coin name=music_3 status=NotEnoughCoin"}));
}

TEST_F(PartyPickers, ANegativePriceIsRefusedWithALine) {
    // A plain comparison would let this through, since 7 is at least -5, and paying it would raise
    // the gold to 12. The price has to be refused before that.
    collection->partyThemes[1].coinAmount = -5;
    collection->partyMusics[1].coinAmount = -5;
    GameData::SetGold(7);
    MakeThemePicker();
    MakeMusicPicker();
    OpenTheme();
    OpenMusic();
    ThemeCell(1)->OnClickBtnSelectCoin();
    MusicCell(1)->OnClickBtnSelectCoin();
    EXPECT_EQ(GameData::Gold(), 7);
    EXPECT_FALSE(GameData::CheckThemeUnlock(1));
    EXPECT_FALSE(GameData::CheckMusicUnlock(1));
    EXPECT_TRUE(LogContains("ItemTheme: theme 1 has a negative price"));
    EXPECT_TRUE(LogContains("ItemMusic: music 1 has a negative price"));
}

// --- video unlock -------------------------------------------------------------------------------

struct VideoCase {
    // Only printed. The suite has no name generator, so a label may contain a space, as "load
    // failed" does.
    const char* label;
    // A plain function pointer, so the lambdas in the cases cannot capture anything; they act on
    // the adapter they are given.
    void (*answer)(ScriptedAdmobAdapter&);
    bool unlocked;
    const char* themeLast;  // the theme funnel's last event
    const char* musicLast;
    // Whether the answer makes the game ask for the next video at once.
    bool reloads;
};
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.label; }

class VideoUnlock : public PartyPickers, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoUnlock, OnlyAGrantedVideoUnlocksAndSelects) {
    const auto& c = GetParam();
    MakeAudio();
    MakeThemePicker();
    MakeMusicPicker();
    OpenTheme();
    OpenMusic();

    ThemeCell(2)->OnClickBtnSelectAds();
    // Cleared after the click, so a load found below was requested because of the answer and not
    // because of the click.
    admob->calls.clear();
    c.answer(*admob);
    // The answer is given frames to reach the picker before the result is read.
    Frames(2);
    EXPECT_EQ(GameData::CheckThemeUnlock(2), c.unlocked);
    EXPECT_EQ(GameData::ThemePartySelected(), c.unlocked ? 2 : 0);
    EXPECT_EQ(Read(*ThemeCell(2)), c.unlocked ? kInUse : kVideo);
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.reloads);

    // Runs the same answer through the music picker, so both funnels end up in one event list,
    // themes first.
    MusicCell(2)->OnClickBtnSelectAds();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(GameData::CheckMusicUnlock(2), c.unlocked);
    EXPECT_EQ(GameData::MusicPartySelected(), c.unlocked ? 2 : 0);
    EXPECT_EQ(audio->audioSource->clip.name, c.unlocked ? "Audio/party_2" : "");
    EXPECT_EQ(Events(), (Lines{"theme_unlock_click level_id=0000 position=video name=2_Candy", c.themeLast,
                               "music_unlock_click level_id=0000 position=video name=music_2", c.musicLast}));
}

// A reward is granted before the video is closed; closing without a grant counts as skipped. Only
// the failed load asks for a new video.
INSTANTIATE_TEST_SUITE_P(Answers, VideoUnlock, ::testing::Values(
    VideoCase{"reward", [](ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); }, true,
              "theme_unlock_success level_id=0000 position=video name=2_Candy",
              "music_unlock_success level_id=0000 position=video name=music_2", false},
    VideoCase{"skip", [](ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, false,
              "theme_unlock_failed level_id=0000 position=video name=2_Candy status=SkipVideo",
              "music_unlock_failed level_id=0000 position=video name=music_2 status=SkipVideo", false},
    VideoCase{"load failed", [](ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::LoadFailed); }, false,
              "theme_unlock_failed level_id=0000 position=video name=2_Candy status=LoadFailed",
              "music_unlock_failed level_id=0000 position=video name=music_2 status=LoadFailed", true}));

TEST_F(PartyPickers, AFailedVideoOfflineRequestsNoNextVideo) {
    MakeThemePicker();
    OpenTheme();
    // Compare the load failure above, which requests the next video while online: without a
    // connection no such request is made.
    Device::Get().reachability = NetworkReachability::NotReachable;
    ThemeCell(2)->OnClickBtnSelectAds();
    admob->calls.clear();
    admob->FailRewarded(AdShowStatus::NoInternet);
    Frames(2);
    EXPECT_FALSE(admob->Called("LoadRewardedVideo()"));
    EXPECT_EQ(Events().back(), "theme_unlock_failed level_id=0000 position=video name=2_Candy status=NoInternet");
}

TEST_F(PartyPickers, AVideoAnsweredAfterItsCellShowsAnotherThemeUnlocksTheClickedOne) {
    // With two more themes there are six rows for a view of three, so the list can scroll until
    // none of the first rows is left.
    collection->partyThemes.push_back(Theme(4, "Jungle", UseType::Ads));
    collection->partyThemes.push_back(Theme(5, "Disco", UseType::Ads));
    MakeThemePicker(/*visibleRows=*/3);
    OpenTheme();
    auto cell = ThemeCell(2);
    cell->OnClickBtnSelectAds();
    // The list scrolls on while the video plays: the cell is reused for a theme further down.
    themeList->SetContentPosition({0.f, 300.f});
    Frames(1);
    ASSERT_FALSE(themeList->CellFor(2));
    // Which theme the cell gets on reuse is left open, so it is read from the cell instead of
    // being written down here.
    const int shownNow = cell->idTheme;
    ASSERT_NE(shownNow, 2);
    // The reward must go to the theme that was clicked, so its id has to be remembered from the
    // click and not read from the cell now.
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_TRUE(GameData::CheckThemeUnlock(2));
    EXPECT_FALSE(GameData::CheckThemeUnlock(shownNow)) << "the theme the cell shows now stays locked";
    EXPECT_EQ(GameData::ThemePartySelected(), 2);
    EXPECT_EQ(calls, (Lines{"InitTheme 2"}));
    // The late answer must not turn the reused cell back into the clicked theme, nor give it the
    // tick.
    EXPECT_EQ(cell->idTheme, shownNow);
    EXPECT_FALSE(Read(*cell).tick);
    EXPECT_EQ(Events().back(), "theme_unlock_success level_id=0000 position=video name=2_Candy");

    // Back at the top, row 2 is filled again and takes its state from the stored selection.
    themeList->SetContentPosition({0.f, 0.f});
    Frames(1);
    EXPECT_EQ(Read(*ThemeCell(2)), kInUse) << "the cell showing the clicked theme takes the tick";
}

TEST_F(PartyPickers, AVideoAnsweredAfterItsCellWasDestroyedStillUnlocksAndChooses) {
    MakeAudio();
    MakeMusicPicker();
    OpenMusic();
    MusicCell(2)->OnClickBtnSelectAds();
    // The cell goes while its video is still open, so the unlock, the choice, the music and the
    // event must all work without it.
    Destroy(MusicCell(2)->gameObject());
    Frames(1);
    admob->GrantReward({"coin", 1});
    Frames(2);
    EXPECT_TRUE(GameData::CheckMusicUnlock(2));
    EXPECT_EQ(GameData::MusicPartySelected(), 2);
    EXPECT_EQ(audio->audioSource->clip.name, "Audio/party_2");
    EXPECT_EQ(Events().back(), "music_unlock_success level_id=0000 position=video name=music_2");
}

// The running game today: no ad network adapter is set up.
class PartyPickersNoAdNetwork : public PartyPickers {
protected:
    // Set in the constructor because SetUp already starts the ads with this value.
    PartyPickersNoAdNetwork() { network = Tevo::AdNetwork::None; }
};

TEST_F(PartyPickersNoAdNetwork, AVideoFailsCleanlyWithNoMediation) {
    MakeThemePicker();
    OpenTheme();
    ThemeCell(2)->OnClickBtnSelectAds();
    // No scripted answer is given: without a network the request fails by itself.
    Frames(1);
    EXPECT_FALSE(GameData::CheckThemeUnlock(2));
    EXPECT_EQ(Events().back(), "theme_unlock_failed level_id=0000 position=video name=2_Candy status=NoMediation");
}

// --- done and opening ---------------------------------------------------------------------------

TEST_F(PartyPickers, DoneLogsTheItemInUseAndHidesThePicker) {
    // The level id in the events comes from this count, written with four digits: 7 becomes 0007,
    // and the other tests see 0000.
    GameData::SetDoneLevelCount(7);
    GameData::SetThemePartySelected(3);
    GameData::SetMusicPartySelected(2);
    MakeThemePicker();
    MakeMusicPicker();
    OpenTheme();
    OpenMusic();
    ASSERT_TRUE(theme->BtnDone->Press());
    ASSERT_TRUE(music->BtnDone->Press());
    EXPECT_FALSE(theme->GetGameObject().activeSelf());
    EXPECT_FALSE(music->GetGameObject().activeSelf());
    // The use events name a theme by its type and id, "theme_3", and not in the "3_theme" form of
    // the unlock events.
    EXPECT_EQ(Events(), (Lines{"theme_use level_id=0007 name=theme_3", "music_use level_id=0007 name=music_2"}));
}

TEST_F(PartyPickers, ThePartyScreensHooksShowAndHideEitherPicker) {
    MakeThemePicker();
    MakeMusicPicker();
    // Takes away the hooks set when the picker was made, so the call recorded below can only come
    // through the ones handed to ShowPartyPicker.
    theme->screenParty = {};
    ASSERT_TRUE(ShowPartyPicker(theme->gameObject(), Hooks()));
    ASSERT_TRUE(ShowPartyPicker(music->gameObject(), Hooks()));
    EXPECT_TRUE(theme->GetGameObject().activeSelf());
    EXPECT_TRUE(music->GetGameObject().activeSelf());
    // ShowPartyPicker does not wait, so the frames for laying out the cells and registering their
    // buttons are added here.
    Frames(2);
    GameData::UnlockTheme(1);
    ThemeCell(1)->OnSelected();
    EXPECT_EQ(calls, (Lines{"InitTheme 1"})) << "the picker uses the hooks it was shown with";

    HidePartyPicker(theme->gameObject());
    HidePartyPicker(music->gameObject());
    EXPECT_FALSE(theme->GetGameObject().activeSelf());
    EXPECT_FALSE(music->GetGameObject().activeSelf());

    Ref<GameObject> other;
    {
        Engine::BuildScope scope;
        other = GameObject::Create("NotAPicker");
    }
    // An object without a picker is reported by name and gives false; an empty reference gives
    // false too.
    EXPECT_FALSE(ShowPartyPicker(other, Hooks()));
    EXPECT_TRUE(LogContains("Party: \"NotAPicker\" holds no theme or music picker"));
    EXPECT_FALSE(ShowPartyPicker({}, Hooks()));
}

TEST_F(PartyPickers, WithoutThePartyScreensHooksASelectionLogsALine) {
    GameData::UnlockTheme(1);
    MakeThemePicker();
    // The picker is opened with Show directly, so nothing gives it hooks again.
    theme->screenParty = {};
    OpenTheme();
    ThemeCell(1)->OnSelected();
    // The choice is still stored; only the change of the party screen's background is replaced by
    // a log line.
    EXPECT_EQ(GameData::ThemePartySelected(), 1);
    EXPECT_TRUE(LogContains("PopupSelectTheme: no party screen to show theme 1"));
}

}  // namespace
