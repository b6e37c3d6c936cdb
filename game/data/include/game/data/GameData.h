#pragma once
// The player's persisted game values. Each accessor is bound to one fixed key in the save file or
// the preference store; every read asks the store at that moment (a missing key gives the
// default and writes nothing back) and every write is stored at once. Ids and indices are
// appended to their key as decimal digits ("food_item" and "12" give "food_item12").
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/DateTime.h"
#include "platform/engine/Resources.h"

namespace Plumvale {

class GameData {
public:
    // --- save file ----------------------------------------------------------------------------

    // "gold": coin balance in internal units; default GameConfig.goldStartGame.
    static int Gold();
    static void SetGold(int value);
    // "food_item" + item id: the food item is unlocked; the setter writes true.
    static bool GetUnlockFoodItem(std::string_view id);
    static void SetUnlockFoodItem(std::string_view id);
    // "first_time_play": a level has been started at least once.
    static bool FirstTimePlay();
    static void SetFirstTimePlay(bool value);
    // "character_item_ui" + roster index: the roster monster is owned; the setter writes true.
    static bool GetUnlockCharacterItemUI(int index);
    static void SetUnlockCharacterItemUI(int index);
    // "character_item_ui_selected" + roster index: chosen once; the setter writes true.
    static bool GetUnlockCharacterItemUISelected(int index);
    static void SetUnlockCharacterItemUISelected(int index);
    // "character_selected": roster index of the chosen monster, -1 when none yet.
    static int GetIDCharacterSelected();
    static void SetIDCharacterSelected(int index);
    // "room_selected", "theme_party_selected", "music_party_selected" (0 by default).
    static int RoomSelected();
    static void SetRoomSelected(int value);
    static int ThemePartySelected();
    static void SetThemePartySelected(int value);
    static int MusicPartySelected();
    static void SetMusicPartySelected(int value);
    // "free_back": free step-backs left; default GameConfig.freeBackAmount.
    static int FreeBackAmount();
    static void SetFreeBackAmount(int value);
    // "muted_sound": the setter also sets the audio settings' effects mute, and their effects
    // volume to 0 when muting and 1 when unmuting. The getter reads the save file only.
    static bool MutedSound();
    static void SetMutedSound(bool value);
    // "muted_music": the setter also sets the audio settings' music mute.
    static bool MutedMusic();
    static void SetMutedMusic(bool value);
    // "first_character_played": roster index of the first level's monster (1 by default).
    static int FirstCharacterPlayed();
    static void SetFirstCharacterPlayed(int value);
    // "time_free_coin", "first_time_in_game": local date-times; the minimum date by default.
    static Platform::DateTime TimeFreeCoin();
    static void SetTimeFreeCoin(Platform::DateTime value);
    static Platform::DateTime FirstTimeInGame();
    static void SetFirstTimeInGame(Platform::DateTime value);
    // "done_level_count": finished levels, the source of every level id.
    static int DoneLevelCount();
    static void SetDoneLevelCount(int value);
    // "show_rate_count", "rate_count", "rate_done", "rate_next_count": the rating prompt.
    static int ShowRateCount();
    static void SetShowRateCount(int value);
    static int RateCount();
    static void SetRateCount(int value);
    static bool RateDone();
    static void SetRateDone(bool value);
    static int RateNextCount();
    static void SetRateNextCount(int value);
    // "tut_end_game" (times completed), "tut_party_tap" (done).
    static int TutorialEndGame();
    static void SetTutorialEndGame(int value);
    static bool TutorialPartyTap();
    static void SetTutorialPartyTap(bool value);
    // "CountStartGame": levels started.
    static int NumStartGame();
    static void SetNumStartGame(int value);
    // "first_time_open_app" (true by default), "tut_item", "tut_party".
    static bool FirstTimeOpenApp();
    static void SetFirstTimeOpenApp(bool value);
    static bool TutorialItem();
    static void SetTutorialItem(bool value);
    static bool TutorialParty();
    static void SetTutorialParty(bool value);

    // --- preference store (truth values are the ints 1 and 0) ---------------------------------

    // "clone_char_" + base monster id + "_" + slot index: party position text "x_y", empty when
    // none.
    static std::string GetCloneCharPos(std::string_view baseId, std::string_view index);
    static void SetCloneCharPos(std::string_view baseId, std::string_view index, std::string value);
    // "theme_party_unlock_" + id and "music_party_unlock_" + id: unlocking writes 1; only a
    // stored 1 reads as unlocked.
    static void UnlockTheme(int id);
    static bool CheckThemeUnlock(int id);
    static void UnlockMusic(int id);
    static bool CheckMusicUnlock(int id);
    // "selected_count" + roster index: times chosen; the setter adds 1.
    static int GetCharacterSelectedCount(int index);
    static void SetCharacterSelectedCount(int index);
    // "done_level_setup_count_last", "level_setup_count", "done_level_start_count_last",
    // "level_start_count".
    static int DoneLevelSetupCountLast();
    static void SetDoneLevelSetupCountLast(int value);
    static int LevelSetupCount();
    static void SetLevelSetupCount(int value);
    static int DoneLevelStartCountLast();
    static void SetDoneLevelStartCountLast(int value);
    static int LevelStartCount();
    static void SetLevelStartCount(int value);
    // "popup_skin_ads_id_shown": "[id]" markers of the monsters already offered.
    static std::string PopupSkinAdsIdShown();
    static void SetPopupSkinAdsIdShown(std::string value);
    // "IsShownPrivacyScreen": only a stored 1 reads as shown; the setter stores 1 or 0.
    static bool IsShownPrivacyScreen();
    static void SetIsShownPrivacyScreen(bool value);
    // "time_ads_block", "process_ads_block", "other_games" (read only).
    static int CurrentTimeBlock();
    static void SetCurrentTimeBlock(int value);
    static int CurrentProcessAds();
    static void SetCurrentProcessAds(int value);
    static std::string OtherGame();
    // Any preference key: true when it holds 1, false when it holds anything else, the default
    // when it is absent; the setter stores 1 or 0.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);

    // --- level ids ----------------------------------------------------------------------------

    // "done_level_count" with at least four digits, zero-padded after the sign: 0 -> "0000",
    // 7 -> "0007", 12345 -> "12345".
    static std::string DoneLevelCountString();
    // The count minus 1 in the same form (0 gives "-0001").
    static std::string LastDoneLevelCountString();

    // --- values that are not stored -------------------------------------------------------------

    // Always true: the native-ad cells of the lists are placed.
    static bool PassReview();
    // Set when a monster is chosen; nothing reads it.
    static const std::string& SelectedCharacterID();
    static void SetSelectedCharacterID(std::string id);
    // The request for the "UI/PopupNoInternet" template, started the first time any member of
    // GameData is used in this engine.
    static std::shared_ptr<Platform::ResourceRequest> NoInternet();
};

}  // namespace Plumvale
