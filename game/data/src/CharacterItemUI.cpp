/*
 * Turns the JSON of a character roster into CharacterItemUIConfig entries, and works out an
 * entry's base body number from its skin name. Each entry is built on its own, with its nested
 * skin set read first; a problem inside it travels up as an exception to the roster loop, which
 * logs it and goes on to the next entry.
 */
#include "game/data/CharacterItemUI.h"

#include <charconv>
#include <exception>

#include "JsonRead.h"
#include "platform/engine/Log.h"

namespace Plumvale {

namespace {

// Throws when the value is not an object, so ReadEntry passes the failure on and the whole roster
// entry is dropped, not just its skins.
SkinData ReadSkinData(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("\"DefaultData\" is not an object");
    SkinData s;
    detail::Opt(j, "Head", s.Head);
    detail::Opt(j, "AccHead", s.AccHead);
    detail::Opt(j, "Eye", s.Eye);
    detail::Opt(j, "Mouth", s.Mouth);
    detail::Opt(j, "AccBody", s.AccBody);
    detail::Opt(j, "Body", s.Body);
    return s;
}

CharacterItemUIConfig ReadEntry(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("it is not an object");
    CharacterItemUIConfig e;
    detail::Opt(j, "characterName", e.characterName);
    detail::Opt(j, "isNativeAd", e.isNativeAd);
    detail::Opt(j, "id", e.id);
    detail::Opt(j, "index", e.index);
    detail::Opt(j, "skinName", e.skinName);
    detail::Opt(j, "animName", e.animName);
    // An absent or null "DefaultData" leaves the pointer as a new entry has it; only a value of
    // the wrong shape is an error.
    if (const auto it = j.find("DefaultData"); it != j.end() && !it->is_null()) {
        e.DefaultData = std::make_shared<SkinData>(ReadSkinData(*it));
    }
    detail::Opt(j, "BG", e.BG);
    detail::OptEnum(j, "unlockType", e.unlockType, &UnlockTypeFromInt);
    detail::Opt(j, "goldToBuy", e.goldToBuy);
    detail::Opt(j, "adsAmount", e.adsAmount);
    detail::Opt(j, "isMysteryBox", e.isMysteryBox);
    return e;
}

}  // namespace

// Reads the number after the first slash: "body/12" gives 12. There is no number without a slash
// or with nothing after it, and neither "body/12a" nor "a/b/3" gives one, because the whole rest
// must be digits with at most a leading minus.
std::optional<int> CharacterItemUIConfig::BaseBody() const {
    const auto slash = skinName.find('/');
    if (slash == std::string::npos || slash + 1 >= skinName.size()) return std::nullopt;
    int value = 0;
    const char* first = skinName.data() + slash + 1;
    const char* last = skinName.data() + skinName.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

void DataCharacterItemUI::ReadFields(const nlohmann::json& data) {
    const auto it = data.find("characterItemUIConfig");
    if (it == data.end()) return;
    if (!it->is_array()) {
        Platform::Debug::LogError("DataCharacterItemUI \"" + name() + "\": characterItemUIConfig is not an array");
        return;
    }
    // The old roster goes only once the new value is known to be an array; the returns above keep
    // it.
    characterItemUIConfig.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            // ReadEntry throws before push_back runs, so no half-read entry gets in. Later entries
            // move up: if entry 2 of the data is bad, its entry 3 lands at position 2, while the
            // log keeps counting by the data.
            characterItemUIConfig.push_back(ReadEntry((*it)[i]));
        } catch (const std::exception& e) {
            Platform::Debug::LogError("DataCharacterItemUI \"" + name() + "\": roster entry " + std::to_string(i) +
                                      " is skipped: " + e.what());
        }
    }
}

}  // namespace Plumvale
