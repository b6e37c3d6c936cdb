#pragma once
// The localisation table: texts by locale, table and entry, read in the current locale. A text
// that the current locale lacks reads as the entry's own key, so a missing translation shows the
// term rather than nothing. The tables live in the current engine.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/Listeners.h"

namespace Platform {

struct Localization {
    static constexpr std::string_view kDefaultLocale = "en";

    // "en" until set.
    static std::string CurrentLocale();
    // Switches the locale and tells the change listeners when it differs from the current one.
    // An empty locale is refused with one error line.
    static void SetCurrentLocale(std::string locale);

    // Sets one text; the change listeners hear of it when `locale` is the current one.
    static void SetEntry(std::string_view locale, std::string_view table, std::string_view entry, std::string text);
    // Replaces the whole table with the entries of a JSON object (entry -> text). Entries whose
    // value is not a text are skipped with one error line for the table; data that is not an
    // object loads nothing, logs one error line and returns false. Tells the listeners when
    // `locale` is the current one.
    static bool LoadTable(std::string_view locale, std::string_view table, const nlohmann::json& entries);

    // The text in the current locale, or nullopt.
    static std::optional<std::string> Find(std::string_view table, std::string_view entry);
    // The text in the current locale, or `entry` itself when there is none.
    static std::string Get(std::string_view table, std::string_view entry);

    // Run after the texts of the current locale may have changed (a locale switch, a table of the
    // current locale set).
    static Listeners<>& OnChanged();
};

}  // namespace Platform
