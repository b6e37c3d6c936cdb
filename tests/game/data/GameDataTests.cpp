/*
 * Pins down the stored form of the game's progress and settings: which key, which of the two
 * stores, which type and which default. GameData offers static getters and setters over a save
 * file and a preference store, and the tests look into those stores directly so that a wrong key
 * cannot hide behind a matching getter. The tables run one fixed sequence per entry: read the
 * default, check that nothing was stored, write, check the raw store, restart and read again. The
 * remaining tests cover values with rules of their own, and those kept only for the run. The
 * fixture loads a GameConfig first, because some defaults come from it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/assets/SerializableAsset.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/Helper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/media/AudioSettings.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::AudioSettings;
using Platform::DateTime;
using Platform::PlayerPrefs;
using Platform::SaveFile;

namespace {

// Names the store that a key belongs to, so the table tests can check one and rule out the other.
enum class Store { Save, Prefs };

bool Has(Store store, const std::string& key) {
    return store == Store::Save ? SaveFile::HasKey(key) : PlayerPrefs::HasKey(key);
}
// Used to show that a write did not also land in the wrong store.
Store Other(Store store) { return store == Store::Save ? Store::Prefs : Store::Save; }

// The tuning asset as the game would load it, with values unlike a new asset's (0 and 5).
class GameDataTest : public Testing::EngineFixture {
protected:
    // Loaded in the constructor, before a test body reads a default. Gold then defaults to 30 and
    // FreeBackAmount to 4.
    GameDataTest() { LoadConfig(30, 4); }
    // A second call replaces the first asset, which lets a test change the defaults while it runs.
    static void LoadConfig(int gold, int freeBack) {
        Platform::LoadAsset<GameConfig>(nlohmann::json{{"goldStartGame", gold}, {"freeBackAmount", freeBack}}, "game_config");
    }
    // A restart keeps the stores but drops the loaded asset, so the asset has to be loaded again
    // before a default that depends on it is read.
    void RestartWithConfig() {
        Restart();
        LoadConfig(30, 4);
    }
};

// --- every key with its store, type and default --------------------------------------------------

struct IntBinding {
    const char* name;
    Store store;
    const char* key;
    int defaultValue;
    // Plain function pointers suffice because the accessors are static; a lambda fits too, as long
    // as it captures nothing.
    int (*get)();
    void (*set)(int);
};
// GoogleTest finds this by its name and argument type and uses it when it prints the parameter,
// which would otherwise appear as raw bytes.
void PrintTo(const IntBinding& b, std::ostream* os) { *os << b.name; }

class IntKeys : public GameDataTest, public ::testing::WithParamInterface<IntBinding> {};

TEST_P(IntKeys, ReadTheDefaultWithoutStoringItAndStoreWritesUnderTheKey) {
    const IntBinding& b = GetParam();
    EXPECT_EQ(b.get(), b.defaultValue);
    // Reading must not create the key, or a default would be frozen at the value it had on the
    // first read.
    EXPECT_FALSE(Has(b.store, b.key));
    b.set(41);
    // Reads the raw store with -999 as the fallback, which is neither a default in the table nor
    // the written 41, so a missing key cannot pass.
    EXPECT_EQ(b.store == Store::Save ? SaveFile::GetInt(b.key, -999) : PlayerPrefs::GetInt(b.key, -999), 41);
    EXPECT_FALSE(Has(Other(b.store), b.key));
    EXPECT_EQ(b.get(), 41);
    RestartWithConfig();
    // 41 is no entry's default, so after a restart it can only have come from the store.
    EXPECT_EQ(b.get(), 41);
}

// The rows are the record of the stored format: changing a key or moving it to the other store
// would make existing players lose that value. The defaults 30 and 4 come from the fixture's
// config. The function at the end gives each case its readable name.
INSTANTIATE_TEST_SUITE_P(
    Keys, IntKeys,
    ::testing::Values(
        IntBinding{"Gold", Store::Save, "gold", 30, &GameData::Gold, &GameData::SetGold},
        IntBinding{"IDCharacterSelected", Store::Save, "character_selected", -1, &GameData::GetIDCharacterSelected,
                   &GameData::SetIDCharacterSelected},
        IntBinding{"RoomSelected", Store::Save, "room_selected", 0, &GameData::RoomSelected, &GameData::SetRoomSelected},
        IntBinding{"ThemePartySelected", Store::Save, "theme_party_selected", 0, &GameData::ThemePartySelected,
                   &GameData::SetThemePartySelected},
        IntBinding{"MusicPartySelected", Store::Save, "music_party_selected", 0, &GameData::MusicPartySelected,
                   &GameData::SetMusicPartySelected},
        IntBinding{"FreeBackAmount", Store::Save, "free_back", 4, &GameData::FreeBackAmount, &GameData::SetFreeBackAmount},
        IntBinding{"FirstCharacterPlayed", Store::Save, "first_character_played", 1, &GameData::FirstCharacterPlayed,
                   &GameData::SetFirstCharacterPlayed},
        IntBinding{"DoneLevelCount", Store::Save, "done_level_count", 0, &GameData::DoneLevelCount, &GameData::SetDoneLevelCount},
        IntBinding{"ShowRateCount", Store::Save, "show_rate_count", 0, &GameData::ShowRateCount, &GameData::SetShowRateCount},
        IntBinding{"RateCount", Store::Save, "rate_count", 0, &GameData::RateCount, &GameData::SetRateCount},
        IntBinding{"RateNextCount", Store::Save, "rate_next_count", 0, &GameData::RateNextCount, &GameData::SetRateNextCount},
        IntBinding{"TutorialEndGame", Store::Save, "tut_end_game", 0, &GameData::TutorialEndGame, &GameData::SetTutorialEndGame},
        IntBinding{"NumStartGame", Store::Save, "CountStartGame", 0, &GameData::NumStartGame, &GameData::SetNumStartGame},
        IntBinding{"DoneLevelSetupCountLast", Store::Prefs, "done_level_setup_count_last", 0,
                   &GameData::DoneLevelSetupCountLast, &GameData::SetDoneLevelSetupCountLast},
        IntBinding{"LevelSetupCount", Store::Prefs, "level_setup_count", 0, &GameData::LevelSetupCount, &GameData::SetLevelSetupCount},
        IntBinding{"DoneLevelStartCountLast", Store::Prefs, "done_level_start_count_last", 0,
                   &GameData::DoneLevelStartCountLast, &GameData::SetDoneLevelStartCountLast},
        IntBinding{"LevelStartCount", Store::Prefs, "level_start_count", 0, &GameData::LevelStartCount, &GameData::SetLevelStartCount},
        IntBinding{"CurrentTimeBlock", Store::Prefs, "time_ads_block", 0, &GameData::CurrentTimeBlock, &GameData::SetCurrentTimeBlock},
        IntBinding{"CurrentProcessAds", Store::Prefs, "process_ads_block", 0, &GameData::CurrentProcessAds,
                   &GameData::SetCurrentProcessAds}),
    [](const auto& info) { return std::string(info.param.name); });

// Truth values: the save file stores them as truth values, the preference store as 1 or 0. The
// table writes the opposite of the default (the unlock setters can only write true).
struct BoolBinding {
    const char* name;
    Store store;
    const char* key;
    bool defaultValue;
    bool (*get)();
    // A function without arguments, because the setters differ: some take a value, and the unlock
    // setters take an id and always write true.
    void (*setOpposite)();
};
void PrintTo(const BoolBinding& b, std::ostream* os) { *os << b.name; }

class BoolKeys : public GameDataTest, public ::testing::WithParamInterface<BoolBinding> {};

TEST_P(BoolKeys, ReadTheDefaultWithoutStoringItAndStoreWritesUnderTheKey) {
    const BoolBinding& b = GetParam();
    EXPECT_EQ(b.get(), b.defaultValue);
    EXPECT_FALSE(Has(b.store, b.key));
    b.setOpposite();
    if (b.store == Store::Save) {
        // The fallback is the default and the expected value is its opposite, so an absent key
        // would fail here.
        EXPECT_EQ(SaveFile::GetBool(b.key, b.defaultValue), !b.defaultValue);
    } else {
        // The preference store has no truth values here, so 1 or 0 is expected; -1 would mean that
        // the key was never written.
        EXPECT_EQ(PlayerPrefs::GetInt(b.key, -1), b.defaultValue ? 0 : 1);
    }
    EXPECT_FALSE(Has(Other(b.store), b.key));
    EXPECT_EQ(b.get(), !b.defaultValue);
    RestartWithConfig();
    EXPECT_EQ(b.get(), !b.defaultValue);
}

// Keys with an id are the fixed text followed directly by the number, as in "food_item12".
// FirstTimeOpenApp is the one row that defaults to true, so it is also the one that proves a
// stored false is kept and not read as absent.
INSTANTIATE_TEST_SUITE_P(
    Keys, BoolKeys,
    ::testing::Values(
        BoolBinding{"UnlockFoodItem12", Store::Save, "food_item12", false, [] { return GameData::GetUnlockFoodItem("12"); },
                    [] { GameData::SetUnlockFoodItem("12"); }},
        BoolBinding{"FirstTimePlay", Store::Save, "first_time_play", false, &GameData::FirstTimePlay,
                    [] { GameData::SetFirstTimePlay(true); }},
        BoolBinding{"UnlockCharacterItemUI3", Store::Save, "character_item_ui3", false,
                    [] { return GameData::GetUnlockCharacterItemUI(3); }, [] { GameData::SetUnlockCharacterItemUI(3); }},
        BoolBinding{"UnlockCharacterItemUISelected3", Store::Save, "character_item_ui_selected3", false,
                    [] { return GameData::GetUnlockCharacterItemUISelected(3); },
                    [] { GameData::SetUnlockCharacterItemUISelected(3); }},
        BoolBinding{"MutedSound", Store::Save, "muted_sound", false, &GameData::MutedSound, [] { GameData::SetMutedSound(true); }},
        BoolBinding{"MutedMusic", Store::Save, "muted_music", false, &GameData::MutedMusic, [] { GameData::SetMutedMusic(true); }},
        BoolBinding{"RateDone", Store::Save, "rate_done", false, &GameData::RateDone, [] { GameData::SetRateDone(true); }},
        BoolBinding{"TutorialPartyTap", Store::Save, "tut_party_tap", false, &GameData::TutorialPartyTap,
                    [] { GameData::SetTutorialPartyTap(true); }},
        BoolBinding{"FirstTimeOpenApp", Store::Save, "first_time_open_app", true, &GameData::FirstTimeOpenApp,
                    [] { GameData::SetFirstTimeOpenApp(false); }},
        BoolBinding{"TutorialItem", Store::Save, "tut_item", false, &GameData::TutorialItem, [] { GameData::SetTutorialItem(true); }},
        BoolBinding{"TutorialParty", Store::Save, "tut_party", false, &GameData::TutorialParty,
                    [] { GameData::SetTutorialParty(true); }},
        BoolBinding{"ThemeUnlock4", Store::Prefs, "theme_party_unlock_4", false, [] { return GameData::CheckThemeUnlock(4); },
                    [] { GameData::UnlockTheme(4); }},
        BoolBinding{"MusicUnlock4", Store::Prefs, "music_party_unlock_4", false, [] { return GameData::CheckMusicUnlock(4); },
                    [] { GameData::UnlockMusic(4); }},
        BoolBinding{"IsShownPrivacyScreen", Store::Prefs, "IsShownPrivacyScreen", false, &GameData::IsShownPrivacyScreen,
                    [] { GameData::SetIsShownPrivacyScreen(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDataTest, DateTimesDefaultToTheMinimumDateAndRoundTripExactly) {
    const struct {
        const char* key;
        DateTime (*get)();
        void (*set)(DateTime);
    } bindings[] = {
        {"time_free_coin", &GameData::TimeFreeCoin, &GameData::SetTimeFreeCoin},
        {"first_time_in_game", &GameData::FirstTimeInGame, &GameData::SetFirstTimeInGame},
    };
    // The extra ticks go on top of the whole date and time parts, so a store that rounded the
    // value would fail the exact comparison.
    const DateTime when(DateTime::FromParts(2026, 3, 14, 15, 9, 26).Ticks() + 5358979, DateTime::Kind::Local);
    for (const auto& b : bindings) {
        SCOPED_TRACE(b.key);
        // The minimum date stands for "never happened", and asking for it does not store it.
        EXPECT_EQ(b.get(), DateTime::MinValue());
        EXPECT_FALSE(SaveFile::HasKey(b.key));
        b.set(when);
        EXPECT_EQ(SaveFile::GetDateTime(b.key, DateTime::MinValue()), when);
        EXPECT_EQ(b.get(), when);
    }
}

TEST_F(GameDataTest, TextsLiveInThePreferenceStore) {
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), "");
    GameData::SetPopupSkinAdsIdShown("[3][8]");
    // The fallback "?" tells an absent key from one that holds an empty text.
    EXPECT_EQ(PlayerPrefs::GetString("popup_skin_ads_id_shown", "?"), "[3][8]");
    EXPECT_EQ(GameData::PopupSkinAdsIdShown(), "[3][8]");

    EXPECT_EQ(GameData::GetCloneCharPos("7", "2"), "");
    GameData::SetCloneCharPos("7", "2", "37_-52");
    EXPECT_EQ(PlayerPrefs::GetString("clone_char_7_2", "?"), "37_-52");
    EXPECT_EQ(GameData::GetCloneCharPos("7", "2"), "37_-52");
    EXPECT_EQ(GameData::GetCloneCharPos("72", ""), "");  // the separator keeps 7/2 and 72/"" apart

    EXPECT_EQ(GameData::OtherGame(), "");
    // Written straight to the store, to show that OtherGame reads this key.
    PlayerPrefs::SetString("other_games", "com.example.game");
    EXPECT_EQ(GameData::OtherGame(), "com.example.game");
    EXPECT_FALSE(SaveFile::HasKey("popup_skin_ads_id_shown") || SaveFile::HasKey("clone_char_7_2"));
}

TEST_F(GameDataTest, AFreshInstallReadsAsANewGame) {
    EXPECT_EQ(GameData::Gold(), 30);
    EXPECT_EQ(GameData::FreeBackAmount(), 4);
    EXPECT_EQ(GameData::GetIDCharacterSelected(), -1);
    EXPECT_EQ(GameData::FirstCharacterPlayed(), 1);
    // The minimum date counts as an earlier day, so the free coin is available on a first run
    // without a special case.
    EXPECT_TRUE(Helper::CheckNewDay(GameData::TimeFreeCoin()));
    EXPECT_EQ(GameData::DoneLevelCountString(), "0000");
    // Checked last, after the reads above, to show that a whole round of defaults leaves the save
    // file empty.
    EXPECT_TRUE(SaveFile::Keys().empty());
}

TEST_F(GameDataTest, TheAuthoredTuningFileGivesTheFreshInstallDefaults) {
    // Drops the config that the fixture's constructor loaded, so its values cannot be taken for
    // those in the file.
    Restart();
    std::ifstream in(std::string(PLUMVALE_CONTENT_DATA) + "/game_config.json");
    // Stops the test if the file cannot be opened; parsing an empty stream would throw and hide
    // the real cause.
    ASSERT_TRUE(in);
    auto config = Platform::LoadAsset<GameConfig>(nlohmann::json::parse(in), "game_config");
    ASSERT_TRUE(config);
    EXPECT_EQ(GameConfig::Instance(), config);
    EXPECT_EQ(GameData::Gold(), 30);
    // The fixture's config has 4 here, so 5 shows that the value came from the file. The gold of
    // 30 is the same in both and could not show it.
    EXPECT_EQ(GameData::FreeBackAmount(), 5);
    EXPECT_TRUE(engine().log().Lines().empty());
}

// --- rules of particular keys --------------------------------------------------------------------

TEST_F(GameDataTest, TheConfigDefaultsAreReadOnEachCallAndNeverStored) {
    EXPECT_EQ(GameData::Gold(), 30);
    // Replaces the config between two reads. The second read gives 50, so the getter neither
    // caches the default nor stored it the first time.
    LoadConfig(50, 9);
    EXPECT_EQ(GameData::Gold(), 50);
    EXPECT_EQ(GameData::FreeBackAmount(), 9);
    EXPECT_FALSE(SaveFile::HasKey("gold") || SaveFile::HasKey("free_back"));
}

TEST_F(GameDataTest, WithoutTheTuningAssetANewAssetsValuesStandInWithOneError) {
    Restart();
    EXPECT_EQ(GameData::Gold(), 0);
    EXPECT_EQ(GameData::FreeBackAmount(), 5);
    // A third read without the asset, before the log is counted: the error is reported once, not
    // once per read.
    EXPECT_EQ(GameData::Gold(), 0);
    EXPECT_EQ(engine().log().Count("GameConfig is not loaded"), 1u);
    // A stored value needs no asset.
    GameData::SetFreeBackAmount(2);
    // The error has been logged already, so a restart is needed before its absence can mean
    // something. It also shows that the stored 2 survives without a config being loaded.
    Restart();
    EXPECT_EQ(GameData::FreeBackAmount(), 2);
    EXPECT_FALSE(LogContains("GameConfig is not loaded"));
}

TEST_F(GameDataTest, OnlyAStoredOneReadsAsUnlockedOrShown) {
    const struct {
        const char* key;
        bool (*read)();
    } flags[] = {
        {"theme_party_unlock_4", [] { return GameData::CheckThemeUnlock(4); }},
        {"music_party_unlock_4", [] { return GameData::CheckMusicUnlock(4); }},
        {"IsShownPrivacyScreen", &GameData::IsShownPrivacyScreen},
    };
    for (const auto& f : flags) {
        // The value must equal 1. A test for "not zero" would wrongly take 2 and -1 as unlocked.
        for (const int stored : {2, -1, 0}) {
            PlayerPrefs::SetInt(f.key, stored);
            EXPECT_FALSE(f.read()) << f.key << " holding " << stored;
        }
        PlayerPrefs::SetInt(f.key, 1);
        EXPECT_TRUE(f.read()) << f.key;
    }
    GameData::SetIsShownPrivacyScreen(false);
    // Setting false writes a 0 and does not remove the key; the fallback of -1 would reveal a
    // removal.
    EXPECT_EQ(PlayerPrefs::GetInt("IsShownPrivacyScreen", -1), 0);
}

TEST_F(GameDataTest, SelectedCountAddsOnePerCallUnderItsIndex) {
    EXPECT_EQ(GameData::GetCharacterSelectedCount(5), 0);
    // The argument is the character's index and not a new count: the setter reads the stored count
    // and writes it back plus one. Two calls for 5 and one for 6 give 2 and 1.
    GameData::SetCharacterSelectedCount(5);
    GameData::SetCharacterSelectedCount(5);
    GameData::SetCharacterSelectedCount(6);
    EXPECT_EQ(GameData::GetCharacterSelectedCount(5), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("selected_count5", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("selected_count6", 0), 1);

    PlayerPrefs::SetInt("selected_count5", INT_MAX);
    // Adding one to INT_MAX would overflow a signed int, which is undefined, so the count stays
    // where it is.
    GameData::SetCharacterSelectedCount(5);
    EXPECT_EQ(GameData::GetCharacterSelectedCount(5), INT_MAX) << "stops at the top of int";
}

TEST_F(GameDataTest, MutingEffectsSetsTheEffectsVolumeWhateverItWas) {
    AudioSettings::SetEffectsVolume(0.4f);
    GameData::SetMutedSound(true);
    EXPECT_TRUE(AudioSettings::EffectsMuted());
    EXPECT_FLOAT_EQ(AudioSettings::EffectsVolume(), 0.f);
    // The volume is changed while muted to show that neither this 0.3 nor the earlier 0.4 comes
    // back: muting sets 0 and unmuting sets 1.
    AudioSettings::SetEffectsVolume(0.3f);
    GameData::SetMutedSound(false);
    EXPECT_FALSE(AudioSettings::EffectsMuted());
    EXPECT_FLOAT_EQ(AudioSettings::EffectsVolume(), 1.f);
    // The effects setter must leave the music alone.
    EXPECT_FALSE(AudioSettings::MusicMuted());
}

TEST_F(GameDataTest, MutingMusicSetsTheMusicMuteOnly) {
    AudioSettings::SetMusicVolume(0.6f);
    GameData::SetMutedMusic(true);
    EXPECT_TRUE(AudioSettings::MusicMuted());
    // Unlike the effects, music keeps its volume under the mute, so unmuting needs no value to put
    // back.
    EXPECT_FLOAT_EQ(AudioSettings::MusicVolume(), 0.6f);
    EXPECT_FALSE(AudioSettings::EffectsMuted());
    GameData::SetMutedMusic(false);
    EXPECT_FALSE(AudioSettings::MusicMuted());
}

TEST_F(GameDataTest, TheMuteGettersReadOnlyTheSaveFile) {
    // Only the audio settings are changed, with no key saved. The getters still answer false, so
    // the saved value and the audio state agree only after a change made through GameData's
    // setters.
    AudioSettings::SetEffectsMuted(true);
    AudioSettings::SetMusicMuted(true);
    EXPECT_FALSE(GameData::MutedSound());
    EXPECT_FALSE(GameData::MutedMusic());
}

TEST_F(GameDataTest, GetBoolReadsOneAsTrueAndTheDefaultOnlyForAnAbsentKey) {
    EXPECT_TRUE(GameData::GetBool("any_flag", true));
    EXPECT_FALSE(GameData::GetBool("any_flag", false));
    const struct {
        int stored;
        bool read;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        PlayerPrefs::SetInt("any_flag", c.stored);
        // The default passed in is the opposite of the expected answer, so a getter that fell back
        // to it for a stored value would fail in each row, including 2, which reads as false.
        EXPECT_EQ(GameData::GetBool("any_flag", !c.read), c.read) << c.stored;
    }
    GameData::SetBool("any_flag", true);
    EXPECT_EQ(PlayerPrefs::GetInt("any_flag", -1), 1);
    GameData::SetBool("any_flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("any_flag", -1), 0);
}

TEST_F(GameDataTest, LevelIdsHaveAtLeastFourDigitsAfterTheSign) {
    // The padding counts digits and not the sign, so -5 becomes "-0005". The last id is the count
    // minus one: 10000 gives "9999" and 0 gives "-0001". For INT_MIN that subtraction needs a type
    // wider than int, or it would overflow instead of giving -2147483649.
    const struct {
        int count;
        const char* done;
        const char* last;
    } cases[] = {
        {0, "0000", "-0001"},         {1, "0001", "0000"},   {7, "0007", "0006"},
        {12345, "12345", "12344"},    {10000, "10000", "9999"}, {-5, "-0005", "-0006"},
        {INT_MIN, "-2147483648", "-2147483649"},
    };
    for (const auto& c : cases) {
        GameData::SetDoneLevelCount(c.count);
        EXPECT_EQ(GameData::DoneLevelCountString(), c.done) << c.count;
        EXPECT_EQ(GameData::LastDoneLevelCountString(), c.last) << c.count;
    }
}

// --- values that are not stored -----------------------------------------------------------------

TEST_F(GameDataTest, TheNoInternetRequestStartsOnFirstUseOncePerRun) {
    bool built = false;
    Platform::Resources::Register("UI/PopupNoInternet", [&built] {
        // Runs only if the prefab is instantiated, which lets the test tell loading from building.
        built = true;
        return Platform::GameObject::Create("PopupNoInternet");
    });
    GameData::DoneLevelCount();
    auto request = GameData::NoInternet();
    ASSERT_TRUE(request);
    // The request is handed out before it has finished; a frame has to pass before its asset may
    // be used.
    EXPECT_FALSE(request->isDone());
    Frames(1);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->asset().path(), "UI/PopupNoInternet");
    EXPECT_FALSE(built);  // loaded, not instantiated
    // Asking again returns the same request and does not start a second load.
    EXPECT_EQ(GameData::NoInternet(), request);

    Restart();
    auto next = GameData::NoInternet();
    ASSERT_TRUE(next);
    // A restart begins a new request, so the finished one from the previous run is not carried
    // over.
    EXPECT_NE(next, request);
}

TEST_F(GameDataTest, SelectedCharacterIDIsKeptForTheRunOnly) {
    EXPECT_TRUE(GameData::PassReview());
    EXPECT_EQ(GameData::SelectedCharacterID(), "");
    GameData::SetSelectedCharacterID("4");
    EXPECT_EQ(GameData::SelectedCharacterID(), "4");
    // Setting the id left no key in the save file, which is why the restart below brings back the
    // empty text.
    EXPECT_TRUE(SaveFile::Keys().empty());
    Restart();
    EXPECT_EQ(GameData::SelectedCharacterID(), "");
}

}  // namespace
