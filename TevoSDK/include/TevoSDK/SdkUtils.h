#pragma once
// Small helpers of the services and ad layers.

#include <functional>
#include <string>

#include "platform/engine/Routine.h"

namespace Tevo {

struct SdkUtils {
    // "Wifi" through a local network, "Carrier" through mobile data, "NoConnection" otherwise.
    static std::string GetInternetString();
    // A routine that runs `callback` (when set) in its first step and ends in the next frame.
    static Platform::Routine ActionWrapper(std::function<void()> callback);
};

}  // namespace Tevo
