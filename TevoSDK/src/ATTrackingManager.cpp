/*
 * Keeps completion listeners for tracking requests on the one claimed instance and calls them when
 * a request is made. The static entry points reach the list through Instance(), so Awake must have
 * claimed the instance first. A request finishes within its own call: the new listener is stored,
 * then the whole list runs.
 */
#include "TevoSDK/ATTrackingManager.h"

#include "TevoSDK/ServiceInstance.h"
#include "TevoSDK/TevoLogger.h"

namespace Tevo {

void ATTrackingManager::Awake() { ServiceInstance<ATTrackingManager>::Claim(*this); }

Platform::Ref<ATTrackingManager> ATTrackingManager::Instance() { return ServiceInstance<ATTrackingManager>::Get(); }

void ATTrackingManager::AddOnRequestATTrackingComplete(std::function<void()> listener) {
    const auto self = Instance();
    if (self && listener) self->onRequestATTrackingComplete_.push_back(std::move(listener));
}

void ATTrackingManager::RequestATTracking(std::function<void()> listener) {
    const auto self = Instance();
    if (!self) {
        TevoLogger::LogError("ATTrackingManager: RequestATTracking without an ATTrackingManager instance");
        return;
    }
    if (listener) self->onRequestATTrackingComplete_.push_back(std::move(listener));
    // Runs a copy, because a listener may add another one and growing the member vector would
    // invalidate the loop. The list isn't cleared, so earlier listeners run again on each later
    // request.
    const auto listeners = self->onRequestATTrackingComplete_;
    for (const auto& l : listeners) l();
}

const char* ToString(ATTrackingManager::Status status) {
    switch (status) {
        case ATTrackingManager::Status::NOT_SUPPORTED: return "NOT_SUPPORTED";
        case ATTrackingManager::Status::DENIED: return "DENIED";
        case ATTrackingManager::Status::AUTHORIZED: return "AUTHORIZED";
        case ATTrackingManager::Status::NOT_DETERMINED: return "NOT_DETERMINED";
        case ATTrackingManager::Status::RESTRICTED: return "RESTRICTED";
    }
    return "NOT_SUPPORTED";
}

}  // namespace Tevo
