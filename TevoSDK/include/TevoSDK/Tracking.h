#pragma once
// The game's analytics vocabulary: event and parameter names, the item names events carry, and
// the unlock and gift funnels. Everything goes through AnalyticsManager::LogEvent with its
// defaults, so each event reaches both back ends with every value as text.
//
// The game's own types live above the services layer, so the builders take the few fields they
// need as plain values (a monster's id and name, a food item's id text and body-part name).

#include <string>
#include <string_view>

struct Tracking {
    // Every constant is a text equal to its own name.
    struct Params {
        static constexpr const char* duration = "duration";
        static constexpr const char* status = "status";
        static constexpr const char* level_id = "level_id";
        static constexpr const char* position = "position";
        static constexpr const char* total_num = "total_num";
        static constexpr const char* character = "character";
        static constexpr const char* num_unlock = "num_unlock";
        static constexpr const char* name = "name";
    };

    struct Events {
        static constexpr const char* loading_end = "loading_end";
        static constexpr const char* home_start_click = "home_start_click";
        static constexpr const char* level_setup = "level_setup";
        static constexpr const char* level_start = "level_start";
        static constexpr const char* level_done = "level_done";
        static constexpr const char* level_quit = "level_quit";
        static constexpr const char* done_show = "done_show";
        static constexpr const char* done_end = "done_end";
        static constexpr const char* done_onemore_click = "done_onemore_click";
        static constexpr const char* home_ingame_click = "home_ingame_click";
        static constexpr const char* done_party_click = "done_party_click";
        static constexpr const char* party_btn_click = "party_btn_click";
        static constexpr const char* party_theme_click = "party_theme_click";
        static constexpr const char* party_music_click = "party_music_click";
        static constexpr const char* party_claim_coin = "party_claim_coin";
        static constexpr const char* claim_box_reward_click = "claim_box_reward_click";
        static constexpr const char* claim_box_reward_success = "claim_box_reward_success";
        static constexpr const char* claim_box_reward_failed = "claim_box_reward_failed";
        static constexpr const char* food_item_try = "food_item_try";
        static constexpr const char* food_item_use = "food_item_use";
        static constexpr const char* food_item_unlock_click = "food_item_unlock_click";
        static constexpr const char* food_item_unlock_success = "food_item_unlock_success";
        static constexpr const char* food_item_unlock_failed = "food_item_unlock_failed";
        static constexpr const char* character_unlock_click = "character_unlock_click";
        static constexpr const char* character_unlock_success = "character_unlock_success";
        static constexpr const char* character_unlock_failed = "character_unlock_failed";
        static constexpr const char* skin_ad_click = "skin_ad_click";
        static constexpr const char* skin_ad_success = "skin_ad_success";
        static constexpr const char* skin_ad_failed = "skin_ad_failed";
        static constexpr const char* extra_gold_click = "extra_gold_click";
        static constexpr const char* extra_gold_success = "extra_gold_success";
        static constexpr const char* extra_gold_failed = "extra_gold_failed";
        static constexpr const char* more_prev_click = "more_prev_click";
        static constexpr const char* more_prev_success = "more_prev_success";
        static constexpr const char* more_prev_failed = "more_prev_failed";
        static constexpr const char* theme_use = "theme_use";
        static constexpr const char* theme_unlock_click = "theme_unlock_click";
        static constexpr const char* theme_unlock_success = "theme_unlock_success";
        static constexpr const char* theme_unlock_failed = "theme_unlock_failed";
        static constexpr const char* music_use = "music_use";
        static constexpr const char* music_unlock_click = "music_unlock_click";
        static constexpr const char* music_unlock_success = "music_unlock_success";
        static constexpr const char* music_unlock_failed = "music_unlock_failed";
        static constexpr const char* show_interstitial = "show_interstitial";
        static constexpr const char* show_interstitial_success = "show_interstitial_success";
        static constexpr const char* show_interstitial_failed = "show_interstitial_failed";
        static constexpr const char* btn_setting_click = "btn_setting_click";
        static constexpr const char* btn_setting_sound_click = "btn_setting_sound_click";
        static constexpr const char* btn_setting_music_click = "btn_setting_music_click";
        static constexpr const char* rate_show = "rate_show";
        static constexpr const char* rate_later = "rate_later";
        static constexpr const char* rate_click = "rate_click";
    };

    // "<id>_<name>": the name trimmed, in lower case, blanks as "_"; "empty" when it is empty.
    static std::string GetCharName(int monsterId, std::string_view monsterName);
    // "<body part name in lower case>_<id>"; the id is the item's decimal text, never padded.
    static std::string GetFoodItemName(std::string_view itemId, std::string_view bodyPartName);

    // The finished-level count ("done_level_count" of the save file) in at least four digits,
    // read at the moment of the call; every funnel event carries it as "level_id".
    static std::string LevelId();

    static void LogClaimBoxRewardClick(const std::string& position, const std::string& status);
    static void LogClaimBoxRewardSuccess(const std::string& position, const std::string& status);
    static void LogClaimBoxRewardFailed(const std::string& position, const std::string& status);
    static void LogFoodItemUnlockClick(const std::string& position, const std::string& name);
    static void LogFoodItemUnlockSuccess(const std::string& position, const std::string& name);
    static void LogFoodItemUnlockFailed(const std::string& position, const std::string& name, const std::string& status);
    static void LogCharacterUnlockClick(const std::string& position, const std::string& name);
    static void LogCharacterUnlockSuccess(const std::string& position, const std::string& name);
    static void LogCharacterUnlockFailed(const std::string& position, const std::string& name, const std::string& status);
    static void LogThemeUnlockClick(const std::string& position, const std::string& name);
    static void LogThemeUnlockSuccess(const std::string& position, const std::string& name);
    static void LogThemeUnlockFailed(const std::string& position, const std::string& name, const std::string& status);
    static void LogMusicUnlockClick(const std::string& position, const std::string& name);
    static void LogMusicUnlockSuccess(const std::string& position, const std::string& name);
    static void LogMusicUnlockFailed(const std::string& position, const std::string& name, const std::string& status);
};
