#pragma once
// Small date helpers of the game.

#include "platform/engine/DateTime.h"

namespace Plumvale {

struct Helper {
    // True once the device's local time is at least one whole day past midnight of `t`'s
    // calendar day, that is from 00:00 of the next day on. The minimum date gives true.
    static bool CheckNewDay(const Platform::DateTime& t);
};

}  // namespace Plumvale
