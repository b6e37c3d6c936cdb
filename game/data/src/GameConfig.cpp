/*
 * Reads the game's tuning numbers from JSON, each under a key equal to its field name, and
 * shortens large amounts for display.
 */
#include "game/data/GameConfig.h"

namespace Plumvale {

// Cuts off instead of rounding: 999999 stays "999999", 2500000 gives "2 M" and 1999999999 gives "1
// B". Negative amounts are below the first limit, so they are written out in full.
std::string GameConfig::FomatText(int value) {
    constexpr int kMillion = 1'000'000;
    constexpr int kBillion = 1'000'000'000;
    if (value < kMillion) return std::to_string(value);
    if (value < kBillion) return std::to_string(value / kMillion) + " M";
    return std::to_string(value / kBillion) + " B";
}

void GameConfig::ReadFields(const nlohmann::json& data) {
    ReadField(data, "defaultGoldMultiplierEndGame", defaultGoldMultiplierEndGame);
    ReadField(data, "goldStartGame", goldStartGame);
    ReadField(data, "defaultGoldEndGame", defaultGoldEndGame);
    ReadField(data, "freeBackAmount", freeBackAmount);
    ReadField(data, "freeGoldGift", freeGoldGift);
    ReadField(data, "goldGiftAds", goldGiftAds);
    ReadField(data, "coinRewardCollectionPerChar", coinRewardCollectionPerChar);
    ReadField(data, "AdsToBlock", AdsToBlock);
    ReadField(data, "TimeAdsToBlock", TimeAdsToBlock);
    ReadField(data, "IndexNativeParty", IndexNativeParty);
    ReadField(data, "IndexNativeTheme", IndexNativeTheme);
    ReadField(data, "IndexNativeMusic", IndexNativeMusic);
}

}  // namespace Plumvale
