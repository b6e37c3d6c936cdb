#pragma once
// What the AppLovin adapter's two source files share: the clock, the event parameter values and
// the SDK subscriptions.

#include <cstdint>
#include <limits>
#include <string>

#include "TevoSDK/ads/ApplovinManager.h"
#include "platform/engine/Time.h"

namespace Tevo {

namespace applovin {

// Real seconds since start-up, as every stamp of the adapter.
float Now();
bool Within(float stamp, float window);
// "duration": whole seconds of the SDK's load latency, saturated to 0 .. the largest 32-bit int.
std::int32_t Duration(std::int64_t latencyMillis);
// "message": "[Error {code}] {text}".
std::string Message(const Platform::Sdk::Max::ErrorInfo& error);
// "status": "[<internet>] [<waterfall>]".
std::string Status(const Platform::Sdk::Max::ErrorInfo& error);

}  // namespace applovin

template <class... Args>
void ApplovinManager::Subscribe(Platform::Sdk::Max::Event<Args...>& event, void (ApplovinManager::*handler)(const Args&...)) {
    const Platform::Ref<ApplovinManager> self(this);
    const auto id = event.Add([self, handler](const Args&... args) {
        if (self) (self.Get()->*handler)(args...);
    });
    unsubscribe_.push_back([&event, id] { event.Remove(id); });
}

}  // namespace Tevo
