#pragma once
// Time helpers of the extension library.

#include "platform/engine/DateTime.h"

namespace Plumvale {

struct TimeExtension {
    // The UTC instant `seconds` after 1970-01-01 00:00:00, as the device's local time. Beyond
    // the calendar's range it stops at its ends; a NaN counts as 0.
    static Platform::DateTime UnixTimeStampToDateTime(double seconds);
};

}  // namespace Plumvale
