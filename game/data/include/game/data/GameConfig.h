#pragma once
// The game's tuning asset. GameConfig::Instance() is the asset loaded last (empty until one is
// loaded). A field of the wrong type in the data logs one error and keeps the value of a new
// asset. Coin amounts are internal units: every coin text shows the amount times coinMultiplier.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/GlobalConfig.h"

namespace Plumvale {

class GameConfig : public VexaEngine::Core::GlobalConfigSerialized<GameConfig> {
public:
    static constexpr int coinMultiplier = 10;
    // Transformation slots of one collection room.
    static constexpr int maxSlotInroom = 8;

    // End-of-level payout factors; the done panel draws one of positions 1 to 3.
    std::vector<int> defaultGoldMultiplierEndGame;
    // Coin balance of a fresh install (the default of GameData::Gold).
    int goldStartGame = 0;
    int defaultGoldEndGame = 20;
    // Free step-backs of a fresh install (the default of GameData::FreeBackAmount).
    int freeBackAmount = 5;
    int freeGoldGift = 50;
    int goldGiftAds = 100;
    int coinRewardCollectionPerChar = 20;
    int AdsToBlock = 1;
    int TimeAdsToBlock = 180;
    // List positions of native-ad cells: party rooms, theme list, music list.
    std::vector<int> IndexNativeParty;
    std::vector<int> IndexNativeTheme;
    std::vector<int> IndexNativeMusic;

    // Plain digits below a million, whole millions + " M" below a billion, whole billions + " B"
    // from a billion on; the division truncates and negatives print as they are.
    static std::string FomatText(int value);

    void ReadFields(const nlohmann::json& data) override;
};

}  // namespace Plumvale
