#pragma once
// The tracking-permission step. On this platform tracking is always authorised and no system
// prompt exists: a request runs the whole listener list at once.

#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Tevo {

class ATTrackingManager : public Platform::Behaviour {
public:
    enum class Status { NOT_SUPPORTED = -1, DENIED = 0, AUTHORIZED = 1, NOT_DETERMINED = 2, RESTRICTED = 3 };

    void Awake() override;
    static Platform::Ref<ATTrackingManager> Instance();

    static Status GetAuthorizationTrackingStatus() { return Status::AUTHORIZED; }
    // Listeners are kept for the run: each later request runs them all again.
    static void AddOnRequestATTrackingComplete(std::function<void()> listener);
    static void RequestATTracking(std::function<void()> listener);

private:
    std::vector<std::function<void()>> onRequestATTrackingComplete_;
};

const char* ToString(ATTrackingManager::Status status);

}  // namespace Tevo
