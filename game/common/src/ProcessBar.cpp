/*
 * Shows a value as the fill of an image: SetValueFillImg clamps and stores it with its direction,
 * then a separate SetFillImage call draws it, at once when falling or as a short tween when
 * rising.
 */
#include "game/common/ProcessBar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace Plumvale {

void ProcessBar::Initialized(float value) {
    currentvalue = value;
    SetFillImage();
}

void ProcessBar::SetFillImage() {
    if (!img) return;
    if (!up) {
        img->SetFillAmount(currentvalue);
        return;
    }
    // Two live tweens would both drive the fill.
    tw_Shrink.Kill();
    tw_Shrink = Platform::Tweens::Fill(img, currentvalue, 0.1f).SetEase(easeShrink);
    if (currentvalue == MaxValue) Platform::Debug::Log("check_max_value_process");
}

void ProcessBar::SetValueFillImg(float value, bool rising) {
    up = rising;
    // NaN would pass through both comparisons below and be stored.
    if (std::isnan(value)) {
        Platform::Debug::LogError("ProcessBar: a NaN value is refused; the bar keeps " + std::to_string(currentvalue));
        return;
    }
    // Not std::clamp: a bar set up with MinValue above MaxValue must not be undefined behaviour.
    currentvalue = std::max(std::min(value, MaxValue), MinValue);
}

void ProcessBar::SetCheckPointPosition(float scale) {
    if (!checkPoint) return;
    checkPoint->localPosition = {checkPoint->localPosition.x, currentvalue * scale, 0.f};
}

}  // namespace Plumvale
