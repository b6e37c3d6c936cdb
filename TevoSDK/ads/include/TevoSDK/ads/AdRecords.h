#pragma once
// What every ad request answers: an AdShowStatus (TevoSDK/AdTypes.h) and, for a rewarded show,
// the reward when the network granted one. A rewarded callback that gets no AdRewarded got no
// reward, whatever the status.

#include <functional>
#include <optional>
#include <string>

#include "TevoSDK/AdTypes.h"

namespace Tevo {

struct AdRewarded {
    std::string Type;  // the network's reward label
    double Amount = 0.0;
    friend bool operator==(const AdRewarded&, const AdRewarded&) = default;
};

using AdShowCallback = std::function<void(AdShowStatus)>;
using AdRewardCallback = std::function<void(AdShowStatus, std::optional<AdRewarded>)>;

}  // namespace Tevo
