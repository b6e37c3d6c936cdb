/*
 * Drives a loading display, with a fill bar and a text that shows either a percentage or moving
 * dots.
 */
#include "TevoSDK/ads/PlayLoading.h"

#include <string>

#include "TevoSDK/ScreenUtils.h"
#include "platform/engine/Time.h"

namespace Tevo {

// Takes a fraction: 0.456 becomes 45.6 and the cast drops the rest, giving "45" with no percent
// sign.
void PlayLoading::SetFill(float percent) {
    if (typeTextLoading == TypeTextLoading::Percent && txtLoading) {
        txtLoading->text = std::to_string(static_cast<int>(percent * 100.f));
    }
    if (progressSlider) progressSlider->SetFillAmount(percent);
}

void PlayLoading::OnEnable() {
    if (transform().childCount() == 0) return;
    const float scale = ScreenUtils::IsTablet() ? 1.25f : 1.f;
    if (auto first = transform().GetChild(0)) first->localScale = {scale, scale, 0.f};
}

void PlayLoading::Start() {
    if (!txtLoading) return;
    if (typeTextLoading == TypeTextLoading::Percent) {
        txtLoading->text = "0";
    } else {
        ShowDots();
    }
}

void PlayLoading::Update() {
    if (typeTextLoading != TypeTextLoading::Dot || !txtLoading) return;
    _timeCheck += Platform::Time::deltaTime();
    if (_timeCheck <= 1.f) return;
    // Cycles 1, 2, 3 and back to 1, one step each time more than a second has built up.
    _numDot = _numDot >= 3 ? 1 : _numDot + 1;
    ShowDots();
    _timeCheck = 0.f;
}

void PlayLoading::ShowDots() { txtLoading->text = "Loading" + std::string(static_cast<std::size_t>(_numDot < 0 ? 0 : _numDot), '.'); }

}  // namespace Tevo
