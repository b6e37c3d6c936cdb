/*
 * Maps the device's network reachability to a fixed label and wraps a callback in a routine that
 * waits one frame after calling it.
 */
#include "TevoSDK/SdkUtils.h"

#include "platform/engine/Device.h"

namespace Tevo {

std::string SdkUtils::GetInternetString() {
    switch (Platform::Application::internetReachability()) {
        case Platform::NetworkReachability::ReachableViaLocalAreaNetwork: return "Wifi";
        case Platform::NetworkReachability::ReachableViaCarrierDataNetwork: return "Carrier";
        case Platform::NetworkReachability::NotReachable: break;
    }
    return "NoConnection";
}

Platform::Routine SdkUtils::ActionWrapper(std::function<void()> callback) {
    // Calling an empty std::function throws, so an empty callback is skipped; the frame wait still
    // happens.
    if (callback) callback();
    co_await Platform::NextFrame();
}

}  // namespace Tevo
