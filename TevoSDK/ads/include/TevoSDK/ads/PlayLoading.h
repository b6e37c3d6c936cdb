#pragma once
// The full-screen loading overlay shown while the resume app-open ad loads: a fill bar and an
// optional text showing the percentage or "Loading" with one to three dots.

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace Tevo {

class PlayLoading : public Platform::Behaviour {
public:
    enum class TypeTextLoading { Percent = 0, Dot = 1 };

    Platform::Ref<Platform::Image> progressSlider;
    Platform::Ref<Platform::Text> txtLoading;  // may be missing
    TypeTextLoading typeTextLoading = TypeTextLoading::Percent;
    float _timeCheck = 0.f;  // scaled seconds gathered towards the next dot step
    int _numDot = 3;

    // Percent from 0 to 1: the bar in every mode, the text in Percent mode.
    void SetFill(float percent);

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ShowDots();
};

}  // namespace Tevo
