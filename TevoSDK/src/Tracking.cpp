/*
 * Builds the names and parameters of the game's analytics events. The Log methods pass their event
 * name and arguments to Funnel, which adds the current level id and sends the result through
 * AnalyticsManager. The name helpers produce the lower-case, underscore-joined labels that callers
 * can pass as an event's name. Apart from the finished-level count, read from the save file when
 * an event is logged, there is no state here.
 */
#include "TevoSDK/Tracking.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "TevoSDK/AnalyticsManager.h"
#include "platform/store/SaveFile.h"

namespace {

using Tevo::EventParams;

// The game data's finished-level key; the services layer cannot see the game's GameData.
constexpr const char* kDoneLevelCountKey = "done_level_count";

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, and plain char may be signed;
    // taking unsigned char avoids that for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A fixed set of blanks, independent of the locale, unlike std::isspace.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Takes pointers to avoid copying the strings into the list. They must not be null and need to
// stay valid only during this call, since the values are read before it returns.
void Funnel(const char* event, std::initializer_list<std::pair<const char*, const std::string*>> pairs) {
    // The level id is put in first and read afresh, so an event carries the count at the moment it
    // is logged.
    EventParams params{{Tracking::Params::level_id, Tracking::LevelId()}};
    for (const auto& [key, value] : pairs) params.Set(key, *value);
    Tevo::AnalyticsManager::LogEvent(event, params);
}

}  // namespace

// Joins the id and a cleaned-up name: 7 with " Big Bear " gives "7_big_bear", and 7 with an empty
// name gives "7_empty".
std::string Tracking::GetCharName(int monsterId, std::string_view monsterName) {
    std::string name = "empty";
    if (!monsterName.empty()) {
        // b and e bound the kept part, with e one past its end. A name made only of blanks shrinks
        // to nothing and gives "7_", not "7_empty", because the emptiness test came before
        // trimming.
        std::size_t b = 0, e = monsterName.size();
        while (b < e && IsBlank(monsterName[b])) ++b;
        while (e > b && IsBlank(monsterName[e - 1])) --e;
        name = Lower(monsterName.substr(b, e - b));
        // Only spaces are replaced, one for one: two spaces inside a name become two underscores,
        // and an inner tab stays.
        std::replace(name.begin(), name.end(), ' ', '_');
    }
    return fmt::format("{0}_{1}", monsterId, name);
}

// The body part comes first and is lower-cased, while the item id is kept as given: id "A12" with
// "Head" gives "head_A12".
std::string Tracking::GetFoodItemName(std::string_view itemId, std::string_view bodyPartName) {
    return fmt::format("{0}_{1}", Lower(bodyPartName), itemId);
}

// A count of 7 gives "0007" and 12345 stays "12345", as the width is a minimum. The negative
// branch widens to long long before negating, because the lowest int has no positive counterpart
// in int.
std::string Tracking::LevelId() {
    // A save without this key counts as zero finished levels and gives "0000".
    const int count = Platform::SaveFile::GetInt(kDoneLevelCountKey, 0);
    // At least four digits after the sign, as "D4" writes them (-1 gives -0001).
    return count < 0 ? "-" + fmt::format("{:04}", -static_cast<long long>(count)) : fmt::format("{:04}", count);
}

// The box reward events carry a status at all three stages: click, success and failure.
void Tracking::LogClaimBoxRewardClick(const std::string& position, const std::string& status) {
    Funnel(Events::claim_box_reward_click, {{Params::position, &position}, {Params::status, &status}});
}
void Tracking::LogClaimBoxRewardSuccess(const std::string& position, const std::string& status) {
    Funnel(Events::claim_box_reward_success, {{Params::position, &position}, {Params::status, &status}});
}
void Tracking::LogClaimBoxRewardFailed(const std::string& position, const std::string& status) {
    Funnel(Events::claim_box_reward_failed, {{Params::position, &position}, {Params::status, &status}});
}

// For the unlock events that follow, click and success carry the position and the item's name;
// only the failed stage adds a status.
void Tracking::LogFoodItemUnlockClick(const std::string& position, const std::string& name) {
    Funnel(Events::food_item_unlock_click, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogFoodItemUnlockSuccess(const std::string& position, const std::string& name) {
    Funnel(Events::food_item_unlock_success, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogFoodItemUnlockFailed(const std::string& position, const std::string& name, const std::string& status) {
    Funnel(Events::food_item_unlock_failed, {{Params::position, &position}, {Params::name, &name}, {Params::status, &status}});
}

// The name is sent as given. Nothing here runs it through GetCharName, so a caller wanting that
// form must build it first.
void Tracking::LogCharacterUnlockClick(const std::string& position, const std::string& name) {
    Funnel(Events::character_unlock_click, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogCharacterUnlockSuccess(const std::string& position, const std::string& name) {
    Funnel(Events::character_unlock_success, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogCharacterUnlockFailed(const std::string& position, const std::string& name, const std::string& status) {
    Funnel(Events::character_unlock_failed, {{Params::position, &position}, {Params::name, &name}, {Params::status, &status}});
}

void Tracking::LogThemeUnlockClick(const std::string& position, const std::string& name) {
    Funnel(Events::theme_unlock_click, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogThemeUnlockSuccess(const std::string& position, const std::string& name) {
    Funnel(Events::theme_unlock_success, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogThemeUnlockFailed(const std::string& position, const std::string& name, const std::string& status) {
    Funnel(Events::theme_unlock_failed, {{Params::position, &position}, {Params::name, &name}, {Params::status, &status}});
}

void Tracking::LogMusicUnlockClick(const std::string& position, const std::string& name) {
    Funnel(Events::music_unlock_click, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogMusicUnlockSuccess(const std::string& position, const std::string& name) {
    Funnel(Events::music_unlock_success, {{Params::position, &position}, {Params::name, &name}});
}
void Tracking::LogMusicUnlockFailed(const std::string& position, const std::string& name, const std::string& status) {
    // The braces hold addresses of the caller's strings, which is fine because Funnel has finished
    // with them when this statement ends.
    Funnel(Events::music_unlock_failed, {{Params::position, &position}, {Params::name, &name}, {Params::status, &status}});
}
