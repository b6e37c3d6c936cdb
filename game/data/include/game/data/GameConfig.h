#pragma once
// The game's tuning asset. For now it carries the two values that stored game data falls back
// on; GameConfig::Instance() is the asset loaded last (empty until one is loaded). A field of the
// wrong type in the data logs one error and keeps the value of a new asset.

#include <nlohmann/json.hpp>

#include "framework/GlobalConfig.h"

namespace Plumvale {

class GameConfig : public VexaEngine::Core::GlobalConfigSerialized<GameConfig> {
public:
    // Coin balance of a fresh install (the default of GameData::Gold).
    int goldStartGame = 0;
    // Free step-backs of a fresh install (the default of GameData::FreeBackAmount).
    int freeBackAmount = 5;

    void ReadFields(const nlohmann::json& data) override;
};

}  // namespace Plumvale
