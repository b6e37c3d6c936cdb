/*
 * Gives the game named access to its persistent values, kept in two separate stores: the save file
 * and the preference store. Small helpers pair each store with a value type, and the public
 * getters and setters add the key and the default. A value has to be read and written through the
 * same store, since neither sees the other's keys. Two defaults come from the tuning asset, the
 * mute setters also act on the audio, and a few values live only in the state of the current
 * engine.
 */
#include "game/data/GameData.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "game/data/GameConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioSettings.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"

namespace Plumvale {

namespace {

using Platform::PlayerPrefs;
using Platform::SaveFile;

// What the facade holds besides the stores, per engine (one engine is one run of the app).
struct GameDataState {
    std::shared_ptr<Platform::ResourceRequest> noInternet;
    // Lives only as long as the engine's state and is not written to either store, so each run
    // starts with no character chosen.
    std::string selectedCharacterId;
    // Keeps the error about the absent tuning asset to one line, however often the affected
    // getters are called.
    bool missingConfigLogged = false;
};

// Every member goes through here first, so the first use in a run starts the request.
GameDataState& State() {
    auto& state = Platform::Engine::Current().Static<GameDataState>();
    // The request is kept, so later calls reuse it instead of loading the popup again.
    if (!state.noInternet) state.noInternet = Platform::Resources::LoadAsync("UI/PopupNoInternet");
    return state;
}

// Joins the parts with no separator, so a prefix that needs one must bring it:
// "theme_party_unlock_" and 3 give "theme_party_unlock_3", while "food_item" and "12" give
// "food_item12". Changing a prefix cuts players off from the values already stored.
std::string Key(std::string_view prefix, int suffix) { return std::string(prefix) + std::to_string(suffix); }
std::string Key(std::string_view prefix, std::string_view suffix) { return std::string(prefix).append(suffix); }

int SaveInt(std::string_view key, int defaultValue) {
    // Called for its side effect alone: it makes sure the popup request has been started before a
    // store is used. The other store helpers do the same.
    State();
    return SaveFile::GetInt(key, defaultValue);
}
void SetSaveInt(std::string_view key, int value) {
    State();
    SaveFile::SetInt(key, value);
}
bool SaveBool(std::string_view key, bool defaultValue) {
    State();
    return SaveFile::GetBool(key, defaultValue);
}
void SetSaveBool(std::string_view key, bool value) {
    State();
    SaveFile::SetBool(key, value);
}
Platform::DateTime SaveDate(std::string_view key) {
    State();
    // A date that was never stored reads as the smallest possible one, so any later time compares
    // as after it.
    return SaveFile::GetDateTime(key, Platform::DateTime::MinValue());
}
void SetSaveDate(std::string_view key, Platform::DateTime value) {
    State();
    SaveFile::SetDateTime(key, value);
}
int PrefInt(std::string_view key, int defaultValue) {
    State();
    return PlayerPrefs::GetInt(key, defaultValue);
}
void SetPrefInt(std::string_view key, int value) {
    State();
    PlayerPrefs::SetInt(key, value);
}
std::string PrefText(std::string_view key) {
    State();
    return PlayerPrefs::GetString(key, "");
}
void SetPrefText(std::string_view key, std::string value) {
    State();
    PlayerPrefs::SetString(key, std::move(value));
}

// An int of the save file whose default comes from the tuning asset, read on each call. Without
// a loaded asset a missing key reads as a new asset's value, with one error line per run.
template <class Read>
int SaveIntOrConfig(std::string_view key, Read read) {
    GameDataState& state = State();
    // The asset's number is only handed over as the default and not written. Until the key is
    // first set, a changed asset therefore changes what the player sees; afterwards the stored
    // value wins.
    if (auto config = GameConfig::Instance()) return SaveFile::GetInt(key, read(*config));
    // A freshly constructed config supplies the fallback, so the defaults are written in one place
    // only.
    const int fresh = read(GameConfig());
    // With a stored value the config is not needed, so this case returns before the error is
    // logged.
    if (SaveFile::HasKey(key)) return SaveFile::GetInt(key, fresh);
    if (!state.missingConfigLogged) {
        state.missingConfigLogged = true;
        Platform::Debug::LogError("GameData: GameConfig is not loaded; a new asset's values stand in");
    }
    return fresh;
}

// At least four digits after the sign, as the level ids are written.
std::string LevelId(std::int64_t count) {
    // The sign is split off so that it does not use up one of the four places: 7 gives "0007", -1
    // gives "-0001" and 12345 stays "12345". The 64-bit parameter lets even the lowest int be
    // negated without overflow.
    const std::string digits = fmt::format("{:04}", count < 0 ? -count : count);
    return count < 0 ? "-" + digits : digits;
}

}  // namespace

// --- save file --------------------------------------------------------------------------------

int GameData::Gold() {
    // Until gold is first stored, the player has the start amount of the tuning asset.
    return SaveIntOrConfig("gold", [](const GameConfig& c) { return c.goldStartGame; });
}
void GameData::SetGold(int value) { SetSaveInt("gold", value); }

bool GameData::GetUnlockFoodItem(std::string_view id) { return SaveBool(Key("food_item", id), false); }
// Unlocking goes one way: the setter takes no value and stores true. The character item setters
// below work alike.
void GameData::SetUnlockFoodItem(std::string_view id) { SetSaveBool(Key("food_item", id), true); }

bool GameData::FirstTimePlay() { return SaveBool("first_time_play", false); }
void GameData::SetFirstTimePlay(bool value) { SetSaveBool("first_time_play", value); }

bool GameData::GetUnlockCharacterItemUI(int index) { return SaveBool(Key("character_item_ui", index), false); }
void GameData::SetUnlockCharacterItemUI(int index) { SetSaveBool(Key("character_item_ui", index), true); }

bool GameData::GetUnlockCharacterItemUISelected(int index) {
    return SaveBool(Key("character_item_ui_selected", index), false);
}
void GameData::SetUnlockCharacterItemUISelected(int index) { SetSaveBool(Key("character_item_ui_selected", index), true); }

// -1 stands for no stored choice, because 0 could be a real index.
int GameData::GetIDCharacterSelected() { return SaveInt("character_selected", -1); }
void GameData::SetIDCharacterSelected(int index) { SetSaveInt("character_selected", index); }

int GameData::RoomSelected() { return SaveInt("room_selected", 0); }
void GameData::SetRoomSelected(int value) { SetSaveInt("room_selected", value); }
int GameData::ThemePartySelected() { return SaveInt("theme_party_selected", 0); }
void GameData::SetThemePartySelected(int value) { SetSaveInt("theme_party_selected", value); }
int GameData::MusicPartySelected() { return SaveInt("music_party_selected", 0); }
void GameData::SetMusicPartySelected(int value) { SetSaveInt("music_party_selected", value); }

int GameData::FreeBackAmount() {
    // Follows the same rule as Gold: the stored amount if there is one, else the tuning asset's.
    return SaveIntOrConfig("free_back", [](const GameConfig& c) { return c.freeBackAmount; });
}
void GameData::SetFreeBackAmount(int value) { SetSaveInt("free_back", value); }

bool GameData::MutedSound() { return SaveBool("muted_sound", false); }
// Stores the choice and applies it to the running audio in the same call. The getter reads the
// save file only, so muting the audio by another route would not show in it.
void GameData::SetMutedSound(bool value) {
    SetSaveBool("muted_sound", value);
    Platform::AudioSettings::SetEffectsMuted(value);
    // The effects volume follows the flag as well, and unmuting sets it to full, not to an earlier
    // level.
    Platform::AudioSettings::SetEffectsVolume(value ? 0.f : 1.f);
}

bool GameData::MutedMusic() { return SaveBool("muted_music", false); }
// Unlike the sound setter, this one leaves the volume alone and only switches the mute.
void GameData::SetMutedMusic(bool value) {
    SetSaveBool("muted_music", value);
    Platform::AudioSettings::SetMusicMuted(value);
}

// Defaults to 1, not 0, when nothing has been stored.
int GameData::FirstCharacterPlayed() { return SaveInt("first_character_played", 1); }
void GameData::SetFirstCharacterPlayed(int value) { SetSaveInt("first_character_played", value); }

Platform::DateTime GameData::TimeFreeCoin() { return SaveDate("time_free_coin"); }
void GameData::SetTimeFreeCoin(Platform::DateTime value) { SetSaveDate("time_free_coin", value); }
Platform::DateTime GameData::FirstTimeInGame() { return SaveDate("first_time_in_game"); }
void GameData::SetFirstTimeInGame(Platform::DateTime value) { SetSaveDate("first_time_in_game", value); }

int GameData::DoneLevelCount() { return SaveInt("done_level_count", 0); }
void GameData::SetDoneLevelCount(int value) { SetSaveInt("done_level_count", value); }

int GameData::ShowRateCount() { return SaveInt("show_rate_count", 0); }
void GameData::SetShowRateCount(int value) { SetSaveInt("show_rate_count", value); }
int GameData::RateCount() { return SaveInt("rate_count", 0); }
void GameData::SetRateCount(int value) { SetSaveInt("rate_count", value); }
bool GameData::RateDone() { return SaveBool("rate_done", false); }
void GameData::SetRateDone(bool value) { SetSaveBool("rate_done", value); }
int GameData::RateNextCount() { return SaveInt("rate_next_count", 0); }
void GameData::SetRateNextCount(int value) { SetSaveInt("rate_next_count", value); }

int GameData::TutorialEndGame() { return SaveInt("tut_end_game", 0); }
void GameData::SetTutorialEndGame(int value) { SetSaveInt("tut_end_game", value); }
bool GameData::TutorialPartyTap() { return SaveBool("tut_party_tap", false); }
void GameData::SetTutorialPartyTap(bool value) { SetSaveBool("tut_party_tap", value); }

// The key's spelling differs from its neighbours', but it is the name under which existing saves
// hold the count, so it has to stay.
int GameData::NumStartGame() { return SaveInt("CountStartGame", 0); }
void GameData::SetNumStartGame(int value) { SetSaveInt("CountStartGame", value); }

// Defaults to true, unlike the other flags here: without a stored value the app counts as never
// opened, and a caller has to store false to end that.
bool GameData::FirstTimeOpenApp() { return SaveBool("first_time_open_app", true); }
void GameData::SetFirstTimeOpenApp(bool value) { SetSaveBool("first_time_open_app", value); }
bool GameData::TutorialItem() { return SaveBool("tut_item", false); }
void GameData::SetTutorialItem(bool value) { SetSaveBool("tut_item", value); }
bool GameData::TutorialParty() { return SaveBool("tut_party", false); }
void GameData::SetTutorialParty(bool value) { SetSaveBool("tut_party", value); }

// --- preference store -------------------------------------------------------------------------

std::string GameData::GetCloneCharPos(std::string_view baseId, std::string_view index) {
    // The key is built in two steps to put an underscore between the two ids: base "3" and index
    // "0" give "clone_char_3_0". The separator keeps "1" with "23" apart from "12" with "3". The
    // setter must build the same key.
    return PrefText(Key(Key("clone_char_", baseId) + "_", index));
}
void GameData::SetCloneCharPos(std::string_view baseId, std::string_view index, std::string value) {
    SetPrefText(Key(Key("clone_char_", baseId) + "_", index), std::move(value));
}

void GameData::UnlockTheme(int id) { SetPrefInt(Key("theme_party_unlock_", id), 1); }
// Only a stored 1 counts as unlocked; an absent key reads as 0 and so as locked.
bool GameData::CheckThemeUnlock(int id) { return PrefInt(Key("theme_party_unlock_", id), 0) == 1; }
void GameData::UnlockMusic(int id) { SetPrefInt(Key("music_party_unlock_", id), 1); }
bool GameData::CheckMusicUnlock(int id) { return PrefInt(Key("music_party_unlock_", id), 0) == 1; }

int GameData::GetCharacterSelectedCount(int index) { return PrefInt(Key("selected_count", index), 0); }
// Takes no count: each call adds one to the number stored for this index.
void GameData::SetCharacterSelectedCount(int index) {
    const std::string key = Key("selected_count", index);
    // The addition stops at the top of the int range instead of wrapping to a negative count.
    SetPrefInt(key, Platform::SaturatingAdd(PrefInt(key, 0), 1));
}

int GameData::DoneLevelSetupCountLast() { return PrefInt("done_level_setup_count_last", 0); }
void GameData::SetDoneLevelSetupCountLast(int value) { SetPrefInt("done_level_setup_count_last", value); }
int GameData::LevelSetupCount() { return PrefInt("level_setup_count", 0); }
void GameData::SetLevelSetupCount(int value) { SetPrefInt("level_setup_count", value); }
int GameData::DoneLevelStartCountLast() { return PrefInt("done_level_start_count_last", 0); }
void GameData::SetDoneLevelStartCountLast(int value) { SetPrefInt("done_level_start_count_last", value); }
int GameData::LevelStartCount() { return PrefInt("level_start_count", 0); }
void GameData::SetLevelStartCount(int value) { SetPrefInt("level_start_count", value); }

// Reads as empty text when nothing has been stored.
std::string GameData::PopupSkinAdsIdShown() { return PrefText("popup_skin_ads_id_shown"); }
void GameData::SetPopupSkinAdsIdShown(std::string value) { SetPrefText("popup_skin_ads_id_shown", std::move(value)); }

bool GameData::IsShownPrivacyScreen() { return PrefInt("IsShownPrivacyScreen", 0) == 1; }
// The preference helpers here handle ints and text, so a flag is stored as 1 or 0 and read back by
// comparing with 1.
void GameData::SetIsShownPrivacyScreen(bool value) { SetPrefInt("IsShownPrivacyScreen", value ? 1 : 0); }

int GameData::CurrentTimeBlock() { return PrefInt("time_ads_block", 0); }
void GameData::SetCurrentTimeBlock(int value) { SetPrefInt("time_ads_block", value); }
int GameData::CurrentProcessAds() { return PrefInt("process_ads_block", 0); }
void GameData::SetCurrentProcessAds(int value) { SetPrefInt("process_ads_block", value); }
std::string GameData::OtherGame() { return PrefText("other_games"); }

bool GameData::GetBool(std::string_view key, bool defaultValue) {
    State();
    // The key is looked for first so that the caller's default applies only when nothing is
    // stored. A stored number other than 1 reads as false, even if the default is true.
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    return PlayerPrefs::GetInt(key, 0) == 1;
}
void GameData::SetBool(std::string_view key, bool value) { SetPrefInt(key, value ? 1 : 0); }

// --- level ids --------------------------------------------------------------------------------

std::string GameData::DoneLevelCountString() { return LevelId(DoneLevelCount()); }
// The count is widened before the subtraction, so the lowest int cannot overflow. With no level
// done yet the result is "-0001", and after 12 levels it is "0011".
std::string GameData::LastDoneLevelCountString() { return LevelId(static_cast<std::int64_t>(DoneLevelCount()) - 1); }

// --- values that are not stored -----------------------------------------------------------------

bool GameData::PassReview() {
    // The answer is fixed, but the call still starts the popup request if this is the first use in
    // the run.
    State();
    return true;
}

// Returns a reference to the live text, so a later SetSelectedCharacterID changes what the caller
// sees; copy it to keep the old id.
const std::string& GameData::SelectedCharacterID() { return State().selectedCharacterId; }
void GameData::SetSelectedCharacterID(std::string id) { State().selectedCharacterId = std::move(id); }

// Asking for the request is enough to start it, and later calls in the same run return the same
// one.
std::shared_ptr<Platform::ResourceRequest> GameData::NoInternet() { return State().noInternet; }

}  // namespace Plumvale
