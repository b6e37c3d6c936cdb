/*
 * Claims the shared component instance, collects initialization listeners on it, and stops game
 * time while the game is hidden.
 */
#include "TevoSDK/FacebookManager.h"

#include "TevoSDK/ServiceInstance.h"
#include "platform/engine/Time.h"

namespace Tevo {

void FacebookManager::Awake() { ServiceInstance<FacebookManager>::Claim(*this); }

Platform::Ref<FacebookManager> FacebookManager::Instance() { return ServiceInstance<FacebookManager>::Get(); }

void FacebookManager::Init(std::function<void()> onInitialized) {
    const auto self = Instance();
    if (self && onInitialized) self->onInitialized_.push_back(std::move(onInitialized));
}

void FacebookManager::SetIDFA(bool /*isAuthorized*/) {}

// Showing the game sets the scale to 1, whatever it was before hiding.
void FacebookManager::OnHideUnity(bool isGameShown) { Platform::Time::SetTimeScale(isGameShown ? 1.f : 0.f); }

}  // namespace Tevo
