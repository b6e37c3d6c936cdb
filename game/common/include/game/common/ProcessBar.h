#pragma once
// The fill bar of the dance meters. Callers write `currentvalue` and `up` (rising) directly; each
// frame the bar applies the value: at once while not rising, by a new 0.1 s eased fill tween
// every frame while rising.

#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class ProcessBar : public Platform::Behaviour {
public:
    float MaxValue = 1.f;
    float MinValue = 0.f;
    Platform::Ref<Platform::Image> img;
    Platform::Ease easeShrink = Platform::kDefaultEase;
    float currentvalue = 0.f;
    bool up = false;
    Platform::Tween tw_Shrink;
    Platform::Ref<Platform::Transform> checkPoint;

    void Initialized(float value);
    void SetFillImage();
    // `currentvalue` = value clamped into [MinValue, MaxValue]; NaN is refused with one error
    // line and the old value kept.
    void SetValueFillImg(float value, bool rising);
    // The marker's local position becomes (its x, currentvalue * scale, 0).
    void SetCheckPointPosition(float scale);

    void Update() override { SetFillImage(); }
    void OnDestroy() override { tw_Shrink.Kill(); }
};

}  // namespace Plumvale
