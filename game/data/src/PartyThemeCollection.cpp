/*
 * Reads the party themes and music tracks from the asset's JSON into two lists and looks them up
 * by position or id. ReadFields passes each list to ReadList, which calls ReadTheme or ReadMusic
 * per entry and turns an exception into one log line and a skipped entry. The lookups return
 * copies, so changing a result does not change the collection.
 */
#include "game/data/PartyThemeCollection.h"

#include <exception>

#include "JsonRead.h"
#include "platform/engine/Log.h"

namespace Plumvale {

namespace {

// Throws on the first field of a wrong type, which costs the whole theme; a missing key keeps the
// default of PartyTheme.
PartyTheme ReadTheme(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("it is not an object");
    PartyTheme t;
    detail::Opt(j, "id", t.id);
    detail::Opt(j, "isNative", t.isNative);
    detail::Opt(j, "themeName", t.themeName);
    detail::Opt(j, "themeBG", t.themeBG);
    detail::Opt(j, "themeIcon", t.themeIcon);
    detail::Opt(j, "itemBG", t.itemBG);
    detail::Opt(j, "shadow", t.shadow);
    detail::Opt(j, "themeAnim", t.themeAnim);
    detail::Opt(j, "prefTheme", t.prefTheme);
    detail::Opt(j, "sprTable", t.sprTable);
    detail::OptVector2(j, "boxSpawn", t.boxSpawn);
    detail::OptVector2(j, "offsetSpawn", t.offsetSpawn);
    detail::Opt(j, "VFXSlot", t.VFXSlot);
    // A number that UseTypeFromInt does not accept throws as well.
    detail::OptEnum(j, "useType", t.useType, &UseTypeFromInt);
    detail::Opt(j, "coinAmount", t.coinAmount);
    return t;
}

PartyMusic ReadMusic(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("it is not an object");
    PartyMusic m;
    detail::Opt(j, "id", m.id);
    detail::Opt(j, "isNative", m.isNative);
    detail::Opt(j, "musicName", m.musicName);
    detail::Opt(j, "musicIcon", m.musicIcon);
    detail::Opt(j, "itemBG", m.itemBG);
    detail::Opt(j, "musicClip", m.musicClip.name);
    detail::OptEnum(j, "useType", m.useType, &UseTypeFromInt);
    detail::Opt(j, "coinAmount", m.coinAmount);
    return m;
}

template <class R>
void ReadList(const nlohmann::json& data, const char* key, const std::string& asset, std::vector<R>& out,
              R (*read)(const nlohmann::json&)) {
    const auto it = data.find(key);
    if (it == data.end()) return;
    if (!it->is_array()) {
        Platform::Debug::LogError("PartyThemeCollection \"" + asset + "\": " + key + " is not an array");
        return;
    }
    // Cleared only once the array is known to be there, so a missing or mistyped key keeps the
    // present list, while an empty array empties it.
    out.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            // Skipped entries leave no gap. If entry 1 of three is bad, entry 2 ends up at
            // position 1, so GetTheme positions can differ from those in the asset and in the log.
            out.push_back(read((*it)[i]));
        } catch (const std::exception& e) {
            Platform::Debug::LogError("PartyThemeCollection \"" + asset + "\": entry " + std::to_string(i) + " of " +
                                      key + " is skipped: " + e.what());
        }
    }
}

}  // namespace

// A position outside the list is logged and gives a default theme.
PartyTheme PartyThemeCollection::GetTheme(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= partyThemes.size()) {
        Platform::Debug::LogError("PartyThemeCollection: no theme at position " + std::to_string(index));
        return {};
    }
    return partyThemes[static_cast<std::size_t>(index)];
}

// The first theme with the id wins. An unknown id gives a default theme without a log line, unlike
// GetTheme.
PartyTheme PartyThemeCollection::GetPartyThemeWithID(int id) const {
    for (const auto& t : partyThemes) {
        if (t.id == id) return t;
    }
    return {};
}

PartyMusic PartyThemeCollection::GetPartyMusicWithID(int id) const {
    for (const auto& m : partyMusics) {
        if (m.id == id) return m;
    }
    return {};
}

void PartyThemeCollection::ReadFields(const nlohmann::json& data) {
    ReadList(data, "partyThemes", name(), partyThemes, &ReadTheme);
    ReadList(data, "partyMusics", name(), partyMusics, &ReadMusic);
}

}  // namespace Plumvale
