#pragma once
// The party themes and music tracks. Lookups by id never fail: an id no entry has gives a record
// with every field at its zero value (id 0, no references, Free, 0 coins).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/GlobalConfig.h"
#include "game/data/Enums.h"
#include "platform/engine/Math.h"
#include "platform/media/Audio.h"

namespace Plumvale {

// Sprites and templates are resource paths, the skeleton a skeleton name; empty is none.
struct PartyTheme {
    int id = 0;
    bool isNative = false;
    std::string themeName;
    std::string themeBG;
    std::string themeIcon;
    std::string itemBG;
    std::string shadow;
    std::string themeAnim;
    std::string prefTheme;
    std::string sprTable;
    Platform::Vector2 boxSpawn;
    Platform::Vector2 offsetSpawn;
    std::string VFXSlot;  // particle system template
    UseType useType = UseType::Free;
    int coinAmount = 0;
};

struct PartyMusic {
    int id = 0;
    bool isNative = false;
    std::string musicName;
    std::string musicIcon;
    std::string itemBG;
    Platform::AudioClip musicClip;
    UseType useType = UseType::Free;
    int coinAmount = 0;
};

class PartyThemeCollection : public VexaEngine::Core::GlobalConfig<PartyThemeCollection> {
public:
    std::vector<PartyTheme> partyThemes;
    std::vector<PartyMusic> partyMusics;

    // The theme at a list position; outside the list, one error line and a zero theme.
    PartyTheme GetTheme(int index) const;
    PartyTheme GetPartyThemeWithID(int id) const;
    PartyMusic GetPartyMusicWithID(int id) const;

    // A malformed entry is skipped with one error line; the rest is kept.
    void ReadFields(const nlohmann::json& data) override;
};

}  // namespace Plumvale
