#pragma once
// The monster roster: DataCharacterItemUI holds the entries in select-list order, and each
// entry's `index` is its position in that list. `skinName` is "<text>/<base body number>"; the
// whole text is also a skin of the monster skeleton.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/GlobalConfig.h"
#include "game/data/Enums.h"

namespace Plumvale {

// The default part skin names of a monster; an empty text means the part has no skin.
struct SkinData {
    std::string Head;
    std::string AccHead;
    std::string Eye;
    std::string Mouth;
    std::string AccBody;
    std::string Body;
};

// One roster entry. A copy shares the SkinData (by reference, like the editor's record); two
// entries are equal when every field is, the SkinData by identity.
class CharacterItemUIConfig {
public:
    std::string characterName;
    bool isNativeAd = false;
    int id = 0;
    int index = 0;
    std::string skinName;
    std::string animName;
    std::shared_ptr<SkinData> DefaultData;
    std::string BG;  // sprite path; empty: none
    UnlockType unlockType = UnlockType{0};
    int goldToBuy = 0;
    int adsAmount = 1;
    bool isMysteryBox = false;

    friend bool operator==(const CharacterItemUIConfig&, const CharacterItemUIConfig&) = default;

    // The base body number after the "/" of `skinName`; nullopt when it has none.
    std::optional<int> BaseBody() const;
};

class DataCharacterItemUI : public VexaEngine::Core::GlobalConfig<DataCharacterItemUI> {
public:
    std::vector<CharacterItemUIConfig> characterItemUIConfig;

    // A malformed entry is skipped with one error line; the rest is kept.
    void ReadFields(const nlohmann::json& data) override;
};

}  // namespace Plumvale
