/*
 * Plays a logo's appear animation once and then loops its idle animation, with a coroutine waiting
 * between the two.
 */
#include "game/screens/AnimatedLogo.h"

#include "platform/engine/Log.h"

namespace Plumvale {

void AnimatedLogo::Start() {
    logoAnim = GetComponent<Platform::SkeletonGraphic>();
    if (!logoAnim) {
        Platform::Debug::LogError("AnimatedLogo: no skeleton graphic on " + name() + "; the logo does not animate");
        return;
    }
    StartCoroutine(PlayAnimations());
}

Platform::Routine AnimatedLogo::PlayAnimations() {
    float appearLength = 0.f;
    if (auto entry = logoAnim->animationState().SetAnimation(0, appearAnimation, false)) {
        entry->SetTimeScale(appearSpeed);
        appearLength = entry->duration();  // as authored, not divided by the speed
    }
    // Without an appear entry the length stays 0, so the idle animation follows almost at once.
    co_await Platform::WaitForSeconds(appearLength);
    // The graphic may have been destroyed during the wait.
    if (!logoAnim) co_return;
    if (auto entry = logoAnim->animationState().SetAnimation(0, idleAnimation, true)) entry->SetTimeScale(idleSpeed);
}

}  // namespace Plumvale
