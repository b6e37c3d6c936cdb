/*
 * Keeps texts by locale, table and entry, and looks them up in the current locale. Switching the
 * locale, or changing texts of the current one, tells the change listeners after the new state is
 * stored, so a listener that reads texts again gets the new ones. The state belongs to the current
 * engine.
 */
#include "platform/assets/Localization.h"

#include <functional>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;
using Locale = std::map<std::string, Table, std::less<>>;

class ChangeListeners : public Listeners<> {
public:
    void Tell() {
        // The condition is constantly true, so a change made inside a listener does not cut the
        // outer round short.
        if (!Notify([] { return true; })) {
            Debug::LogError("Localization: change listeners keep changing the texts (a likely loop); not told again");
        }
    }
};

struct LocalizationState {
    std::string current{Localization::kDefaultLocale};
    std::map<std::string, Locale, std::less<>> locales;
    ChangeListeners listeners;
};

LocalizationState& State() { return Engine::Current().Static<LocalizationState>(); }

// Creates the locale and table if missing, so it serves writers only; lookups search without
// adding anything. The returned reference stays valid when other tables are added, since map
// elements do not move.
Table& TableOf(std::string_view locale, std::string_view table) {
    auto& locales = State().locales;
    auto loc = locales.find(locale);
    if (loc == locales.end()) loc = locales.emplace(std::string(locale), Locale{}).first;
    auto tab = loc->second.find(table);
    if (tab == loc->second.end()) tab = loc->second.emplace(std::string(table), Table{}).first;
    return tab->second;
}

// Changes to another locale stay silent, because no text readable at the moment has changed.
void TellIfCurrent(std::string_view locale) {
    LocalizationState& s = State();
    if (s.current == locale) s.listeners.Tell();
}

}  // namespace

std::string Localization::CurrentLocale() { return State().current; }

void Localization::SetCurrentLocale(std::string locale) {
    if (locale.empty()) {
        Debug::LogError("Localization: an empty locale was refused; it stays \"" + State().current + "\"");
        return;
    }
    LocalizationState& s = State();
    // Choosing the current locale again is no change, so listeners are not told.
    if (s.current == locale) return;
    s.current = std::move(locale);
    s.listeners.Tell();
}

void Localization::SetEntry(std::string_view locale, std::string_view table, std::string_view entry, std::string text) {
    // Adds or overwrites a single entry. Each call for the current locale notifies, even when the
    // text is the same, so LoadTable suits many entries better: it notifies once.
    TableOf(locale, table)[std::string(entry)] = std::move(text);
    TellIfCurrent(locale);
}

bool Localization::LoadTable(std::string_view locale, std::string_view table, const nlohmann::json& entries) {
    const std::string where = "Localization: table \"" + std::string(table) + "\" of \"" + std::string(locale) + "\"";
    if (!entries.is_object()) {
        Debug::LogError(where + " is not a JSON object; nothing was loaded");
        return false;
    }
    // Collected aside so that the old table stays whole until the new one is ready.
    Table loaded;
    int skipped = 0;
    std::string firstSkipped;
    for (const auto& [entry, text] : entries.items()) {
        // Entries that are not strings are skipped without failing the load: {"a": "x", "b": 5,
        // "c": null} keeps a, counts 2 skipped and names b as the first.
        if (!text.is_string()) {
            if (skipped++ == 0) firstSkipped = entry;
            continue;
        }
        loaded.emplace(entry, text.get<std::string>());
    }
    if (skipped > 0) {
        Debug::LogError(where + ": " + std::to_string(skipped) + " entries are not texts and were skipped (first: \"" +
                        firstSkipped + "\")");
    }
    // Replaces the table rather than merging, so entries missing from the new data are gone
    // afterwards.
    TableOf(locale, table) = std::move(loaded);
    TellIfCurrent(locale);
    return true;
}

// Searches the current locale only; an entry missing there is not looked for in the default
// locale.
std::optional<std::string> Localization::Find(std::string_view table, std::string_view entry) {
    const LocalizationState& s = State();
    const auto loc = s.locales.find(s.current);
    if (loc == s.locales.end()) return std::nullopt;
    const auto tab = loc->second.find(table);
    if (tab == loc->second.end()) return std::nullopt;
    const auto it = tab->second.find(entry);
    if (it == tab->second.end()) return std::nullopt;
    return it->second;
}

std::string Localization::Get(std::string_view table, std::string_view entry) {
    // A missing text shows as its entry name, without a log line. An entry stored as an empty text
    // counts as found and returns empty.
    if (auto text = Find(table, entry)) return *std::move(text);
    return std::string(entry);
}

Listeners<>& Localization::OnChanged() { return State().listeners; }

}  // namespace Platform
