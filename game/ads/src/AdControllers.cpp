/*
 * Starts interstitial and rewarded ads and reports their end through events, and keeps a collider
 * switched off while a drag lasts. Both Show methods pass a callback holding a Ref to the
 * controller and raise the event only if that Ref is still set when the answer comes. The drag
 * handler disables its collider when a drag begins and uses a coroutine to enable it again later.
 */
#include "game/ads/AdControllers.h"

#include "TevoSDK/ads/AdsManager.h"
#include "game/ads/GlobalManager.h"
#include "game/data/GameData.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace Plumvale {

using Platform::Ref;

void ShowInterstitialController::Show() {
    const Ref<ShowInterstitialController> self(this);
    GlobalManager::ShowInterstitial(placement, GameData::DoneLevelCountString(), [self] {
        // The ad may answer after the scene that held this button is gone.
        if (self) self->onFinished.Invoke();
    });
}

void ShowRewardController::Show() {
    const Ref<ShowRewardController> self(this);
    // The listener gets true only for ShowOK with a reward present; ShowOK without one still
    // reports false.
    Tevo::AdsManager::VideoReward::Show([self](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
        bool result = false;
        if (status != Tevo::AdShowStatus::ShowOK) {
            // After a failed show another video is requested, but not while the network is
            // unreachable.
            if (Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) {
                Tevo::AdsManager::VideoReward::Load();
            }
        } else {
            result = reward.has_value();
        }
        if (self) self->onRewardedAdDone.Invoke(result);
    });
}

void NativeAdHandler::OnBeginDrag(const Platform::PointerEventData&) {
    if (_collider) _collider->SetEnabled(false);
    Platform::Debug::Log("OnBeginDrag");
}

void NativeAdHandler::OnDrag(const Platform::PointerEventData&) {}

void NativeAdHandler::OnEndDrag(const Platform::PointerEventData&) {
    StartCoroutine(EnableCollider());
    Platform::Debug::Log("OnEndDrag");
}

Platform::Routine NativeAdHandler::EnableCollider() {
    co_await Platform::WaitForSeconds(waitTime);
    // Tested after the wait, since the collider may have gone meanwhile.
    if (_collider) _collider->SetEnabled(true);
}

Platform::Routine NativeAdHandler::DisableCollider() {
    co_await Platform::WaitForSeconds(waitTime);
    if (_collider) _collider->SetEnabled(false);
}

}  // namespace Plumvale
