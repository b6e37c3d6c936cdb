/*
 * Shakes a transform or the camera with a position tween, one at a time for each of the two: a
 * request that comes while the earlier shake still runs is dropped, and both tweens are killed on
 * destruction.
 */
#include "game/gameplay/CameraController.h"

#include "platform/engine/Math.h"

namespace Plumvale {

using Platform::Ref;
using Platform::Transform;

namespace {
Platform::Tween Shake(Ref<Transform> target, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    // The end callback puts the target at local zero, so only a transform that rests there may be
    // shaken.
    return Platform::Tweens::ShakePosition(target, duration, strength, vibrato, randomness, snapping, fadeOut)
        .OnComplete([target] { if (target) target->localPosition = Platform::Vector3{}; });
}
}  // namespace

void CameraController::ShakeTarget(Ref<Transform> target, float duration, float strength, int vibrato,
                                   float randomness, bool snapping) {
    if (tw_ShakeTarget.IsActive()) return;
    tw_ShakeTarget = Shake(target, duration, strength, vibrato, randomness, snapping, true);
}

void CameraController::ShakeCamera(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    if (tw_ShakeCamera.IsActive()) return;
    tw_ShakeCamera = Shake(cameraMain, duration, strength, vibrato, randomness, false, fadeOut);
}

void CameraController::OnDestroy() {
    tw_ShakeCamera.Kill();
    tw_ShakeTarget.Kill();
}

}  // namespace Plumvale
