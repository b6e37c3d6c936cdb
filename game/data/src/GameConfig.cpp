#include "game/data/GameConfig.h"

namespace Plumvale {

void GameConfig::ReadFields(const nlohmann::json& data) {
    ReadField(data, "goldStartGame", goldStartGame);
    ReadField(data, "freeBackAmount", freeBackAmount);
}

}  // namespace Plumvale
