#pragma once
// The gameplay scene's camera shakes: one running shake of the camera and one of a target
// transform (the dance background). A scene singleton.

#include "framework/Singleton.h"
#include "platform/tween/Tween.h"

namespace Plumvale {

class CameraController : public VexaEngine::Core::Singleton<CameraController> {
public:
    Platform::Ref<Platform::Transform> cameraMain;  // the camera's transform
    Platform::Tween tw_ShakeCamera;
    Platform::Tween tw_ShakeTarget;

    CameraController() = default;
    CameraController(const CameraController&) = default;

    // Shakes `target`'s position, fading out, then puts it at local zero. Does nothing while an
    // earlier target shake still runs.
    void ShakeTarget(Platform::Ref<Platform::Transform> target, float duration, float strength, int vibrato,
                     float randomness, bool snapping);
    // The same on the camera, which goes back to local zero when the shake ends.
    void ShakeCamera(float duration, float strength, int vibrato, float randomness, bool fadeOut);

    void OnDestroy() override;
};

}  // namespace Plumvale
