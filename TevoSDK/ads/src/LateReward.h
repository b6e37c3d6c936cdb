#pragma once
// Some networks grant a rewarded video's reward just after its ad has closed. A rewarded unit
// therefore answers "closed without a reward" only once this grace has passed with none; a
// reward within it answers the show with the reward instead. Either way the caller hears once.

#include <functional>

namespace Tevo::AdsDetail {

inline constexpr double kLateRewardSeconds = 1.0;  // real time after the close

// Runs `step` after `realSeconds` of real time, from the frame loop; at once when no engine runs.
void AfterRealSeconds(double realSeconds, std::function<void()> step);

}  // namespace Tevo::AdsDetail
